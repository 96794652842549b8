// Moving a skinned model part onto an existing skeleton.
//
// The engine draws meshes without skinning (a mesh renderer has no bone list), so the renderer
// swap of a skinned part has nothing to act on yet. What does apply is the rebinding of a part's
// bones to another skeleton, which the swap uses once the engine draws skinned meshes.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Transform;
}

namespace VYQMeshRendererUtils {

/// The bone list a part needs on another skeleton: for each of the part's bone names, in order,
/// every transform of `allBones` with that name, in the skeleton's order. Null bones are skipped.
std::vector<eng::Transform*> MatchBones(const std::vector<eng::Transform*>& allBones,
                                        const std::vector<std::string>& partBoneNames);

}  // namespace VYQMeshRendererUtils
