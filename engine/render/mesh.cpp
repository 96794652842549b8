/*
 * Stores and edits triangle geometry and makes it in three ways: as a box, as an extruded set of
 * grid cells, or from JSON text. All three follow the same path: vertex data goes into the public
 * arrays first, then indices go through SetTriangles, then RecalculateBounds runs. That order
 * matters because SetTriangles checks indices against the vertices present at that moment. The two
 * procedural builders share a small helper that emits flat-shaded quads, so faces don't share
 * vertices. The loader registered at the end feeds file contents to the JSON reader.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <typeindex>

#include "engine/core/log.h"

namespace eng {

void Mesh::set_subMeshCount(int n) {
  // At least one sub-mesh remains even for zero or negative counts. Shrinking discards the
  // triangles of the sub-meshes cut off.
  subMeshes_.resize(size_t(std::max(1, n)));
  ++version_;
}

void Mesh::SetTriangles(std::vector<int> tris, int sub) {
  if (sub < 0) {
    Log::Error("Mesh::SetTriangles: negative sub-mesh index");
    return;
  }
  if (tris.size() % 3 != 0) {
    Log::Error("Mesh::SetTriangles: index count is not a multiple of 3");
    return;
  }
  // The whole list is checked before anything is stored, so a rejected call leaves the old
  // triangles and the version as they were.
  for (int i : tris)
    if (i < 0 || i >= int(vertices.size())) {
      Log::Error("Mesh::SetTriangles: index " + std::to_string(i) + " out of range");
      return;
    }
  // Growing fills the gap with empty sub-meshes: storing into sub-mesh 3 of a mesh that has one
  // also creates empty 1 and 2.
  if (sub >= int(subMeshes_.size())) subMeshes_.resize(size_t(sub) + 1);
  subMeshes_[size_t(sub)] = std::move(tris);
  ++version_;
}

const std::vector<int>& Mesh::GetTriangles(int sub) const {
  // The result is a reference, so a bad index needs a list that outlives the call. The static one
  // serves this and stays empty.
  static const std::vector<int> empty;
  return (sub >= 0 && sub < int(subMeshes_.size())) ? subMeshes_[size_t(sub)] : empty;
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

int Mesh::triangleCount() const {
  size_t n = 0;
  for (auto& s : subMeshes_) n += s.size();
  return int(n / 3);
}

void Mesh::SetUVs(int channel, std::vector<Vector2> uvs) {
  if (channel < 0 || channel > 3) {
    Log::Error("Mesh::SetUVs: channel must be 0..3");
    return;
  }
  uv[channel] = std::move(uvs);
  ++version_;
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  colors.clear();
  for (auto& u : uv) u.clear();
  boneWeights.clear();
  bindposes.clear();
  // One empty sub-mesh is left, the same state a new mesh starts in.
  subMeshes_.assign(1, {});
  bounds_ = {};
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (auto& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  // Bounds hold a centre and half sizes: x values from 2 to 6 give centre 4 and extent 2.
  bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::zero());
  for (auto& s : subMeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      Vector3 a = vertices[size_t(s[i])], b = vertices[size_t(s[i + 1])], c = vertices[size_t(s[i + 2])];
      // The cross product is added at its full length, which is twice the triangle's area, so
      // larger faces pull a shared vertex's normal harder. Scaling to unit length waits until all
      // sub-meshes have been summed.
      Vector3 n = Vector3::Cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) normals[size_t(s[i + k])] += n;
    }
  for (auto& n : normals) n = n.normalized();
  ++version_;
}

std::shared_ptr<Mesh> Mesh::Clone() const {
  // The vectors are copied, so editing the clone leaves the source alone. The version isn't
  // carried over: the clone counts from its own start.
  auto m = std::make_shared<Mesh>();
  m->vertices = vertices;
  m->normals = normals;
  m->colors = colors;
  for (int i = 0; i < 4; ++i) m->uv[i] = uv[i];
  m->boneWeights = boneWeights;
  m->bindposes = bindposes;
  m->subMeshes_ = subMeshes_;
  m->bounds_ = bounds_;
  m->set_name(name());
  return m;
}

// ---- builders -----------------------------------------------------------------------------------

namespace {

// Vertices go straight into the mesh while indices collect in tris. The caller passes tris to
// SetTriangles at the end, when the vertices they refer to exist.
struct Builder {
  Mesh& m;
  Color32 color;
  std::vector<int> tris;
  // The x/y rectangle that maps to uv 0..1. Depth plays no part, so corners differing only in z
  // get the same uv. Vert divides by uvSize, so neither component may be zero.
  Vector2 uvMin{0, 0}, uvSize{1, 1};

  void Vert(Vector3 p, Vector3 n) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(color);
    m.uv[0].push_back({(p.x - uvMin.x) / uvSize.x, (p.y - uvMin.y) / uvSize.y});
  }
  // Orients the polygon so its winding faces `outward`.
  void Tri(Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.sqrMagnitude() < 1e-14f) return;
    if (Vector3::Dot(n, outward) < 0) {
      std::swap(b, c);
      n = -n;
    }
    n = n.normalized();
    int base = int(m.vertices.size());
    Vert(a, n);
    Vert(b, n);
    Vert(c, n);
    tris.insert(tris.end(), {base, base + 1, base + 2});
  }
  // Takes a flat, convex quad with its corners in order round the edge, in either direction;
  // `outward` decides the final winding.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    // If a, b and c lie on a line or coincide, the other half of the quad supplies the normal.
    // When both halves have no area the quad is dropped, which lets callers pass collapsed faces.
    if (n.sqrMagnitude() < 1e-14f) n = Vector3::Cross(c - a, d - a);
    if (n.sqrMagnitude() < 1e-14f) return;
    if (Vector3::Dot(n, outward) < 0) {
      // Swapping b and d reverses the direction round the edge while keeping neighbours adjacent.
      // Swapping b and c instead would make the quad cross itself.
      std::swap(b, d);
      n = -n;
    }
    n = n.normalized();
    int base = int(m.vertices.size());
    Vert(a, n);
    Vert(b, n);
    Vert(c, n);
    Vert(d, n);
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
};

}  // namespace

std::shared_ptr<Mesh> Mesh::CreateBox(Vector3 size, Vector3 center, Color32 color) {
  auto mesh = std::make_shared<Mesh>();
  // The lower limit on the uv size keeps a box with no width or height from dividing by zero.
  Builder b{*mesh, color, {}, {center.x - size.x * 0.5f, center.y - size.y * 0.5f}, {std::max(size.x, 1e-6f), std::max(size.y, 1e-6f)}};
  Vector3 h = size * 0.5f;
  auto P = [&](float sx, float sy, float sz) { return center + Vector3{sx * h.x, sy * h.y, sz * h.z}; };
  b.Quad(P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), {0, 0, -1});  // front (toward camera)
  b.Quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), {0, 0, 1});        // back
  b.Quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), {-1, 0, 0});   // left
  b.Quad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), {1, 0, 0});        // right
  b.Quad(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), {0, 1, 0});        // top
  b.Quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), {0, -1, 0});   // bottom
  mesh->SetTriangles(std::move(b.tris), 0);
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::CreateExtrudedCells(const std::vector<Vector2Int>& cellList, const ExtrudeOptions& o) {
  auto mesh = std::make_shared<Mesh>();
  // The set removes duplicates and also answers the neighbour lookups below.
  std::set<Vector2Int> cells(cellList.begin(), cellList.end());
  if (cells.empty()) return mesh;
  const float cs = o.cellSize > 0 ? o.cellSize : 1.0f;
  const float depth = std::max(o.depth, 1e-4f);
  // Staying under half a cell keeps the inner front face from vanishing, and staying within the
  // depth keeps the bevel from passing the back. With cell size 1, depth 0.3 and bevel 0.5 the
  // result is 0.3; the side walls then have no height and Quad drops them.
  float bevel = Mathf::Clamp(o.bevel, 0.0f, std::min(cs * 0.49f, depth));
  const float bn = bevel / cs;  // bevel in cell units
  const float F = o.frontZ, Bz = o.frontZ + bevel, Back = o.frontZ + depth;

  Vector2Int lo = *cells.begin(), hi = lo;
  for (auto c : cells) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  // One uv square spans the bounding rectangle of all cells. hi is inclusive, hence the + 1:
  // columns 2 to 4 are 3 cells wide.
  Builder b{*mesh, o.color, {}, {o.origin.x + lo.x * cs, o.origin.y + lo.y * cs},
            {(hi.x - lo.x + 1) * cs, (hi.y - lo.y + 1) * cs}};

  for (Vector2Int c : cells) {
    auto has = [&](int dx, int dy) { return cells.count({c.x + dx, c.y + dy}) > 0; };
    auto P = [&](float u, float v, float z) { return Vector3{o.origin.x + (c.x + u) * cs, o.origin.y + (c.y + v) * cs, z}; };
    const Vector3 front{0, 0, -1};
    bool L = has(-1, 0), R = has(1, 0), D = has(0, -1), U = has(0, 1);

    if (bn <= 0) {
      b.Quad(P(0, 0, F), P(0, 1, F), P(1, 1, F), P(1, 0, F), front);
    } else {
      const float i0 = bn, i1 = 1 - bn;
      // Front: at most three bands (bottom, middle, top), each as wide as the outline allows.
      float mx0 = L ? 0 : i0, mx1 = R ? 1 : i1;
      // The middle band reaches the cell edge where a neighbour continues the face and stops short
      // at an open side. With a bevel of 0.1 and only a right neighbour it runs from 0.1 to 1 in x
      // and 0.1 to 0.9 in y.
      b.Quad(P(mx0, i0, F), P(mx0, i1, F), P(mx1, i1, F), P(mx1, i0, F), front);
      if (D) {
        // The band reaches a side edge only if the side and diagonal cells both exist. If just the
        // diagonal is missing, the corner square is left to the bevel strips of the two
        // neighbours, which extend into this cell.
        float x0 = (L && has(-1, -1)) ? 0 : i0, x1 = (R && has(1, -1)) ? 1 : i1;
        b.Quad(P(x0, 0, F), P(x0, i0, F), P(x1, i0, F), P(x1, 0, F), front);
      }
      if (U) {
        float x0 = (L && has(-1, 1)) ? 0 : i0, x1 = (R && has(1, 1)) ? 1 : i1;
        b.Quad(P(x0, i1, F), P(x0, 1, F), P(x1, 1, F), P(x1, i1, F), front);
      }
      // One bevel strip per outline side. Each end is mitred at a convex corner, runs straight on
      // where the outline continues, and reaches into the neighbour at a concave corner.
      struct Side {
        bool open;
        int nx, ny;  // outward
      };
      const Side sides[4] = {{!D, 0, -1}, {!U, 0, 1}, {!L, -1, 0}, {!R, 1, 0}};
      for (const Side& sd : sides) {
        if (!sd.open) continue;
        const int tx = sd.ny != 0 ? 1 : 0, ty = sd.nx != 0 ? 1 : 0;  // along the side
        // Maps side coordinates to the cell: u runs along the side, w inward from it. On the right
        // side w = 0.1 becomes x = 0.9.
        auto M = [&](float u, float w, float z) {
          float cu = sd.ny != 0 ? u : (sd.nx < 0 ? w : 1 - w);
          float cv = sd.ny != 0 ? (sd.ny < 0 ? w : 1 - w) : u;
          return P(cu, cv, z);
        };
        auto innerEnd = [&](int dir) {  // dir -1: the u = 0 end, +1: the u = 1 end
          bool next = has(dir * tx, dir * ty);
          bool diag = has(dir * tx + sd.nx, dir * ty + sd.ny);
          // For a bevel of 0.1 the u = 1 end lands at 0.9 on a convex corner, 1 on a straight run
          // and 1.1 on a concave one. Adjoining strips use matching insets, so they meet without a
          // gap.
          float inset = !next ? bn : (!diag ? 0.0f : -bn);
          return dir < 0 ? inset : 1 - inset;
        };
        b.Quad(M(0, 0, Bz), M(1, 0, Bz), M(innerEnd(1), bn, F), M(innerEnd(-1), bn, F), {float(sd.nx), float(sd.ny), -1});
      }
    }
    // Side walls on the outline, from the bevel's back edge to the back.
    if (!L) b.Quad(P(0, 0, Bz), P(0, 1, Bz), P(0, 1, Back), P(0, 0, Back), {-1, 0, 0});
    if (!R) b.Quad(P(1, 0, Bz), P(1, 1, Bz), P(1, 1, Back), P(1, 0, Back), {1, 0, 0});
    if (!D) b.Quad(P(0, 0, Bz), P(1, 0, Bz), P(1, 0, Back), P(0, 0, Back), {0, -1, 0});
    if (!U) b.Quad(P(0, 1, Bz), P(1, 1, Bz), P(1, 1, Back), P(0, 1, Back), {0, 1, 0});
    if (o.back) b.Quad(P(0, 0, Back), P(1, 0, Back), P(1, 1, Back), P(0, 1, Back), {0, 0, 1});
  }
  mesh->SetTriangles(std::move(b.tris), 0);
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::FromJson(const std::string& text, const std::string& logName) {
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // check catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("vertices") || !j["vertices"].is_array()) {
    Log::Error("mesh '" + logName + "': expected an object with \"vertices\"");
    return nullptr;
  }
  auto m = std::make_shared<Mesh>();
  for (auto& v : j["vertices"]) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
      Log::Error("mesh '" + logName + "': a vertex is not [x,y,z]");
      return nullptr;
    }
    m->vertices.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
  }
  if (j.contains("colors") && j["colors"].is_array())
    for (auto& c : j["colors"]) {
      // An entry that isn't a string still adds white, so later colours stay with their vertices.
      Color col = Color::white();
      if (c.is_string()) TryParseHtmlColor(c.get<std::string>(), col);
      m->colors.push_back(Color32(col));
    }
  if (m->colors.size() != m->vertices.size()) m->colors.clear();
  if (j.contains("uv") && j["uv"].is_array())
    for (auto& u : j["uv"])
      if (u.is_array() && u.size() == 2 && u[0].is_number() && u[1].is_number())
        m->uv[0].push_back({u[0].get<float>(), u[1].get<float>()});
  // Malformed pairs were skipped above, so one bad pair among four vertices leaves three and the
  // whole channel is dropped, not shifted onto the wrong vertices.
  if (m->uv[0].size() != m->vertices.size()) m->uv[0].clear();
  if (j.contains("boneWeights") && j["boneWeights"].is_array()) {
    for (auto& w : j["boneWeights"]) {
      // An entry that isn't an array still adds a record with zero weights, keeping later records
      // aligned.
      BoneWeight bw;
      if (w.is_array())
        for (size_t k = 0; k + 1 < w.size() && k < 8; k += 2)
          if (w[k].is_number_integer() && w[k + 1].is_number()) {
            // Pairs fill slots in order: [2, 0.75, 5, 0.25] puts bone 2 in slot 0 and bone 5 in
            // slot 1.
            bw.boneIndex[k / 2] = w[k].get<int>();
            bw.weight[k / 2] = w[k + 1].get<float>();
          }
      m->boneWeights.push_back(bw);
    }
    if (m->boneWeights.size() != m->vertices.size()) {
      Log::Error("mesh '" + logName + "': " + std::to_string(m->boneWeights.size()) + " bone weights for " +
                 std::to_string(m->vertices.size()) + " vertices; the mesh is not skinned");
      m->boneWeights.clear();
    }
  }
  if (j.contains("bindposes") && j["bindposes"].is_array())
    for (auto& b : j["bindposes"]) {
      Matrix4x4 mat;
      if (b.is_array() && b.size() == 16)
        for (size_t k = 0; k < 16; ++k) mat.m[k] = b[k].is_number() ? b[k].get<float>() : mat.m[k];
      else
        Log::Error("mesh '" + logName + "': a bind pose is not 16 numbers; the identity is used");
      // Added even when malformed, because bone indices refer to positions in this list.
      m->bindposes.push_back(mat);
    }
  auto readTris = [&](const nlohmann::json& t, std::vector<int>& out) {
    if (!t.is_array()) return false;
    for (auto& i : t) {
      if (!i.is_number_integer()) return false;
      out.push_back(i.get<int>());
    }
    return true;
  };
  // An array under "subMeshes" takes precedence; "triangles" is read only without one.
  if (j.contains("subMeshes") && j["subMeshes"].is_array()) {
    int sub = 0;
    for (auto& s : j["subMeshes"]) {
      std::vector<int> t;
      if (!readTris(s, t)) {
        Log::Error("mesh '" + logName + "': bad sub-mesh");
        return nullptr;
      }
      // The number advances even if SetTriangles refuses a list, so later sub-meshes keep their
      // position from the file.
      m->SetTriangles(std::move(t), sub++);
    }
  } else if (j.contains("triangles")) {
    std::vector<int> t;
    if (!readTris(j["triangles"], t)) {
      Log::Error("mesh '" + logName + "': bad triangles");
      return nullptr;
    }
    m->SetTriangles(std::move(t), 0);
  }
  m->RecalculateBounds();
  return m;
}

void RegisterMeshLoader() {
  Assets::RegisterLoader(std::type_index(typeid(Mesh)), {".mesh"},
                         [](const std::string& fs, const std::string& assetPath) -> std::shared_ptr<Asset> {
                           // The first path opens the file; the second only names the asset in log
                           // lines.
                           std::ifstream in(fs, std::ios::binary);
                           if (!in) {
                             Log::Error("mesh missing: " + assetPath);
                             return nullptr;
                           }
                           std::stringstream ss;
                           ss << in.rdbuf();
                           return Mesh::FromJson(ss.str(), assetPath);
                         });
}

}  // namespace eng
