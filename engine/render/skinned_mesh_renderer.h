// A mesh whose vertices follow bone transforms, skinned on the CPU when it is drawn.
//
// Each vertex moves with up to four bones: its world position is the weighted sum of
// bone.localToWorld * bindpose * vertex over its bone weights. Vertices without weights, and the
// share of a bone that is missing (index beyond the bone list, bind pose missing, or the bone
// destroyed), follow the root bone (this object's own transform when no root bone is set), so a
// part bound to an incomplete skeleton still draws where its object is.
//
// The skinned copy is kept between draws: its triangles, colours and uvs are copied again only when
// the source mesh or its version changes, and positions and normals are written in place, so a
// drawn frame allocates nothing once the buffers have their size.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"

namespace eng {

class SkinnedMeshRenderer : public MeshRenderer {
  ENG_COMPONENT(SkinnedMeshRenderer)
 public:
  std::shared_ptr<Mesh> sharedMesh;
  /// The transforms the mesh's bone indices name, in order.
  std::vector<Ref<Transform>> bones;
  /// What unweighted vertices follow; this object's transform when null.
  Ref<Transform> rootBone;

  /// The mesh skinned by the bones' current placement, in world space (empty without a mesh).
  const Mesh& BakeWorld();
  Bounds bounds() const override;
  void Collect(RenderContext& ctx) override;

  template <class B>
  static void Reflect(B& b) {
    MeshRenderer::Reflect(b);
    b.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    b.Field("bones", &SkinnedMeshRenderer::bones);
    b.Field("rootBone", &SkinnedMeshRenderer::rootBone);
  }

 private:
  std::shared_ptr<Mesh> baked_;
  const Mesh* bakedFrom_ = nullptr;
  uint32_t bakedVersion_ = 0;
  std::vector<Matrix4x4> skin_;
};

}  // namespace eng
