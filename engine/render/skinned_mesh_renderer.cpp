/*
 * Poses a mesh on the CPU: BakeWorld blends the source vertices by bone matrices into a mesh the
 * renderer owns, and Collect submits that mesh. The baked vertices are already in world space, so
 * they go out with an identity matrix. The source pointer and version remembered by BakeWorld
 * decide when topology is copied again, and bounds() compares the same pointer to tell whether the
 * bake can answer for it.
 */
#include "engine/render/skinned_mesh_renderer.h"

namespace eng {

namespace {
// The affine part of a * p, weighted, added into acc (the matrices are rigid or scaled, never
// projective).
inline void AddPoint(Vector3& acc, const Matrix4x4& m, const Vector3& p, float w) {
  acc.x += w * (m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12]);
  acc.y += w * (m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13]);
  acc.z += w * (m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]);
}
// Leaves out the translation in m[12] to m[14], since a direction has no position to move.
inline void AddVector(Vector3& acc, const Matrix4x4& m, const Vector3& v, float w) {
  acc.x += w * (m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z);
  acc.y += w * (m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z);
  acc.z += w * (m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z);
}
}  // namespace

const Mesh& SkinnedMeshRenderer::BakeWorld() {
  if (!baked_) baked_ = std::make_shared<Mesh>();
  Mesh& out = *baked_;
  const Mesh* src = sharedMesh.get();
  if (!src) {
    // Cleared once when the mesh goes away; the null pointer also forces a full copy when a mesh
    // is set again.
    if (bakedFrom_) {
      out.Clear();
      bakedFrom_ = nullptr;
    }
    return out;
  }
  const int nv = src->vertexCount();
  if (bakedFrom_ != src || bakedVersion_ != src->version()) {
    // Topology and what is drawn per vertex, once per mesh change.
    out.vertices.assign(src->vertices.begin(), src->vertices.end());
    out.normals.assign(src->normals.begin(), src->normals.end());
    out.colors = src->colors;
    for (int i = 0; i < 4; ++i) out.uv[i] = src->uv[i];
    out.set_subMeshCount(src->subMeshCount());
    for (int s = 0; s < src->subMeshCount(); ++s) out.SetTriangles(src->GetTriangles(s), s);
    bakedFrom_ = src;
    bakedVersion_ = src->version();
  }

  const Transform* root = rootBone ? rootBone.get() : transform();
  const Matrix4x4& rootMatrix = root->localToWorldMatrix();
  const size_t boneCount = bones.size();
  skin_.resize(boneCount);
  // Per bone: mesh space to world through the bone's bind pose; a missing bone follows the root.
  for (size_t b = 0; b < boneCount; ++b) {
    const Transform* bone = bones[b].get();
    if (bone && b < src->bindposes.size()) skin_[b] = bone->localToWorldMatrix() * src->bindposes[b];
    else skin_[b] = rootMatrix;
  }

  // A weight or normal array of another length than the vertices is not indexed; without weights
  // the vertices take the root path below.
  const bool weighted = int(src->boneWeights.size()) == nv;
  const bool normals = int(src->normals.size()) == nv;
  for (int i = 0; i < nv; ++i) {
    const Vector3& p = src->vertices[size_t(i)];
    Vector3 pos{}, nrm{};
    float total = 0;
    if (weighted) {
      const BoneWeight& bw = src->boneWeights[size_t(i)];
      for (int k = 0; k < 4; ++k) {
        const float w = bw.weight[k];
        if (w <= 0) continue;
        const int bi = bw.boneIndex[k];
        const Matrix4x4& m = bi >= 0 && size_t(bi) < boneCount ? skin_[size_t(bi)] : rootMatrix;
        AddPoint(pos, m, p, w);
        if (normals) AddVector(nrm, m, src->normals[size_t(i)], w);
        total += w;
      }
    }
    // With weights 0.5 and 0.3 the total is 0.8 and the position is multiplied by 1.25. The normal
    // needs no such step, as normalising it drops the scale.
    if (total <= 0) {
      AddPoint(pos, rootMatrix, p, 1);
      if (normals) AddVector(nrm, rootMatrix, src->normals[size_t(i)], 1);
    } else if (total != 1.0f) {
      // Weights that do not sum to one are taken as shares of their sum.
      pos = pos * (1.0f / total);
    }
    out.vertices[size_t(i)] = pos;
    if (normals) out.normals[size_t(i)] = nrm.normalized();
  }
  out.RecalculateBounds();
  return out;
}

Bounds SkinnedMeshRenderer::bounds() const {
  // After a bake the bounds are those of the vertices as posed by that bake; before it, the source
  // mesh's bounds moved by the root stand in.
  if (baked_ && bakedFrom_ && bakedFrom_ == sharedMesh.get()) return baked_->bounds();
  if (!sharedMesh) return {transform()->position(), {}};
  const Transform* root = rootBone ? rootBone.get() : transform();
  return TransformBounds(root->localToWorldMatrix(), sharedMesh->bounds());
}

void SkinnedMeshRenderer::Collect(RenderContext& ctx) {
  if (!sharedMesh) return;
  CollectMesh(ctx, BakeWorld(), Matrix4x4::identity());
}

}  // namespace eng
