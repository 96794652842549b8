/*
 * Grows a mesh made of one vertex list and one index list; indices count from the start of the
 * whole vertex list, so the batch methods read the vertex count before inserting and offset by it.
 */
#include "engine/ui/vertex_helper.h"

namespace eng {

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0, Vector4 uv1, Vector4 uv2) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  v.uv1 = uv1;
  v.uv2 = uv2;
  verts_.push_back(v);
}

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
  int start = currentVertCount();
  for (int i = 0; i < 4; ++i) verts_.push_back(quad[i]);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
  int start = currentVertCount();
  verts_.insert(verts_.end(), verts.begin(), verts.end());
  for (int i : indices) indices_.push_back(start + i);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  int start = currentVertCount();
  verts_.insert(verts_.end(), stream.begin(), stream.end());
  // One or two leftover vertices get no triangle: with 7 entries i takes 0 and 3, and the seventh
  // is stored but not indexed.
  for (int i = 0; i + 2 < int(stream.size()); i += 3) AddTriangle(start + i, start + i + 1, start + i + 2);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_) stream.push_back(verts_[size_t(i)]);
}

}  // namespace eng
