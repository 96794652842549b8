// UIVertex and VertexHelper: the vertex stream a UI graphic fills and mesh effects rewrite.
//
// Positions are in the graphic's local space (reference pixels, origin at the pivot). uv0 are
// texture coordinates with a bottom-left origin (as meshes use); uv1 and uv2 are free channels for
// effects. `page` picks the texture of the vertex among the graphic's textures (0 = its main
// texture; texts use it for glyph atlas pages) and is carried along when effects copy vertices.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace eng {

struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector4 uv0, uv1, uv2;
  uint8_t page = 0;

  static UIVertex Simple(Vector3 p, Color32 c, Vector2 uv) {
    UIVertex v;
    v.position = p;
    v.color = c;
    v.uv0 = {uv.x, uv.y, 0, 0};
    return v;
  }
};

class VertexHelper {
 public:
  void Clear() {
    verts_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return int(verts_.size()); }
  int currentIndexCount() const { return int(indices_.size()); }

  void PopulateUIVertex(UIVertex& v, int i) const { v = verts_[size_t(i)]; }
  void SetUIVertex(const UIVertex& v, int i) { verts_[size_t(i)] = v; }

  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  void AddVert(Vector3 position, Color32 color, Vector4 uv0, Vector4 uv1 = {}, Vector4 uv2 = {});
  void AddVert(Vector3 position, Color32 color, Vector2 uv0) { AddVert(position, color, Vector4{uv0.x, uv0.y, 0, 0}); }
  void AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
  }
  /// Four vertices (bottom-left, top-left, top-right, bottom-right) as two triangles.
  void AddUIVertexQuad(const UIVertex quad[4]);
  /// Appends vertices with triangles given by indices relative to the first of them.
  void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices);
  /// Appends a triangle list (every three vertices one triangle).
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  /// The triangles as a triangle list (three vertices each), replacing `stream`'s contents.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  std::vector<UIVertex>& vertices() { return verts_; }
  const std::vector<UIVertex>& vertices() const { return verts_; }
  std::vector<int>& indices() { return indices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> verts_;
  std::vector<int> indices_;
};

}  // namespace eng
