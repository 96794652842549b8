// Moving a skinned model part onto an existing skeleton: the part's mesh (and materials or a
// texture) goes onto a skinned renderer, its bones are looked up by name in the skeleton.
//
// The forms with a model name load the model template through the resource component (a later
// frame); any fault while swapping (part or its renderer missing, target gone) is logged as
// "error = <asset name>" and the callback does not run. A part whose bones the skeleton lacks, or
// has more than once, still swaps: its bones are then matched one to one by name (first match), the
// missing ones left empty so that their vertices follow the part's root, and a warning names them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class SkinnedMeshRenderer;
class Texture;
class Transform;
}  // namespace eng

namespace VYQMeshRendererUtils {

using Callback = std::function<void()>;
using CreateCallback = std::function<void(eng::GameObject*)>;

/// The bone list a part needs on another skeleton: for each of the part's bone names, in order,
/// every transform of `allBones` with that name, in the skeleton's order. Null bones are skipped.
std::vector<eng::Transform*> MatchBones(const std::vector<eng::Transform*>& allBones,
                                        const std::vector<std::string>& partBoneNames);

/// Loads the model, puts the part's mesh and the bones matched in `allBones` on `target`, the texture
/// on the target's first material, switches the target's object on, then calls back. A failed
/// load is logged as "error = <message>".
void UpdateSkeleton(const std::vector<eng::Transform*>& allBones, eng::SkinnedMeshRenderer* target,
                    const std::string& modelName, const std::string& partName,
                    std::shared_ptr<eng::Texture> texture, Callback callback);
/// Loads the model, puts the part's mesh, the matched bones and, with `changeMaterials`, the
/// part's materials on `target`, then calls back. A failed load does nothing.
void UpdateSkeleton(const std::vector<eng::Transform*>& allBones, bool changeMaterials,
                    eng::SkinnedMeshRenderer* target, const std::string& modelName, const std::string& partName,
                    Callback callback);
/// The same swap at once from a model already in the scene (no load, no callback).
void UpdateSkeleton(eng::GameObject* model, const std::vector<eng::Transform*>& allBones, bool changeMaterials,
                    eng::SkinnedMeshRenderer* target, const std::string& partName);
/// Loads the model and makes a copy of the part under `parent` at the world origin with no rotation,
/// with the matched bones, the part's materials and the texture on its first material; the callback
/// receives the copy. A failed load does nothing.
void CreateSkeleton(const std::vector<eng::Transform*>& allBones, eng::Transform* parent, const std::string& modelName,
                    const std::string& partName, std::shared_ptr<eng::Texture> texture, CreateCallback callback);

}  // namespace VYQMeshRendererUtils
