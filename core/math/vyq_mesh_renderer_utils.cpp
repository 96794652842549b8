#include "core/math/vyq_mesh_renderer_utils.h"

#include "engine/scene/transform.h"

namespace VYQMeshRendererUtils {

std::vector<eng::Transform*> MatchBones(const std::vector<eng::Transform*>& allBones,
                                        const std::vector<std::string>& partBoneNames) {
  std::vector<eng::Transform*> bones;
  bones.reserve(partBoneNames.size());
  for (const std::string& name : partBoneNames)
    for (eng::Transform* t : allBones)
      if (t && t->name() == name) bones.push_back(t);
  return bones;
}

}  // namespace VYQMeshRendererUtils
