// Mesh: vertices with normals, colours and four uv channels, and sub-meshes of triangles.
// Front faces wind clockwise as seen from outside (left-handed), so cross(b - a, c - a) points out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/math.h"

namespace eng {

/// Up to four bones that move a vertex, with their weights (unused slots weigh 0).
struct BoneWeight {
  int boneIndex[4] = {0, 0, 0, 0};
  float weight[4] = {0, 0, 0, 0};
};

class Mesh : public Asset {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  // optional; per-face normals are used when empty
  std::vector<Color32> colors;   // optional; white when empty
  std::vector<Vector2> uv[4];    // uv0..uv3, optional
  /// Skinning, optional: per-vertex bone weights, and per bone the matrix from the mesh's space
  /// into that bone's space in the bind pose (the inverse of the bone's placement at bind time).
  std::vector<BoneWeight> boneWeights;
  std::vector<Matrix4x4> bindposes;

  int subMeshCount() const { return int(subMeshes_.size()); }
  void set_subMeshCount(int n);
  /// Replaces the triangles of sub-mesh `sub` (grows the count as needed). Indices out of range are
  /// rejected with a log line.
  void SetTriangles(std::vector<int> triangles, int sub = 0);
  const std::vector<int>& GetTriangles(int sub = 0) const;
  /// Every sub-mesh's triangles, concatenated.
  std::vector<int> triangles() const;
  void SetUVs(int channel, std::vector<Vector2> uvs);
  int vertexCount() const { return int(vertices.size()); }
  int triangleCount() const;

  void Clear();
  void RecalculateBounds();
  /// Averages face normals per vertex.
  void RecalculateNormals();
  const Bounds& bounds() const { return bounds_; }
  std::shared_ptr<Mesh> Clone() const;
  /// Bumps when geometry changes through this class's setters or MarkChanged. Code that writes the
  /// fields above in place (same sizes) calls MarkChanged after: a mesh renderer hands back what it
  /// drew last while the version, the sizes and the buffers' addresses stay the same.
  uint32_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  // ---- builders ----
  /// Axis-aligned box of `size` centred on `center`, 24 vertices with flat normals.
  static std::shared_ptr<Mesh> CreateBox(Vector3 size, Vector3 center = {}, Color32 color = {255, 255, 255, 255});
  struct ExtrudeOptions {
    float cellSize = 1.0f;
    /// z of the face toward the camera and the extrusion depth (toward +z, away from the camera).
    float frontZ = -0.5f;
    float depth = 1.0f;
    /// Chamfer width on outer edges of the front face (0 = sharp; clamped to < half a cell).
    float bevel = 0.0f;
    /// Also build the face away from the camera.
    bool back = false;
    /// Offset of cell (0,0)'s lower-left corner.
    Vector2 origin;
    Color32 color{255, 255, 255, 255};
  };
  /// A set of grid cells (each cellSize square, cell (x, y) covering [x, x+1] x [y, y+1] cells)
  /// extruded along z: front faces, outer side walls, an optional bevel with mitred corners.
  /// Duplicate cells are ignored.
  static std::shared_ptr<Mesh> CreateExtrudedCells(const std::vector<Vector2Int>& cells, const ExtrudeOptions& options);

  /// Reads the ".mesh" JSON form: {"vertices":[[x,y,z],...], "triangles":[...] or "subMeshes":[[...],...],
  /// "colors":["#RRGGBB",...], "uv":[[u,v],...], "boneWeights":[[bone,weight, ...up to 4 pairs],...],
  /// "bindposes":[[16 numbers, column by column],...]}. Null with a log line on bad input; bone weights
  /// not one per vertex are dropped with a log line.
  static std::shared_ptr<Mesh> FromJson(const std::string& text, const std::string& nameForLog);

 private:
  std::vector<std::vector<int>> subMeshes_{std::vector<int>()};
  Bounds bounds_;
  uint32_t version_ = 1;
};

void RegisterMeshLoader();

}  // namespace eng
