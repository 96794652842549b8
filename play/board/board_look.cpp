/*
 * Builds the board's meshes in code and hangs them on game objects. The camera looks from negative
 * z, so fronts lie at negative z and solid pieces end at z 0. Each mesh builder writes its
 * parameters into a text key and asks Cached, which builds the mesh on the first request only,
 * either from the engine's extruded cells or triangle by triangle through Poly. Callers with equal
 * keys share one mesh, so editing a returned mesh changes it for all of them. The mesh and
 * material caches are plain static maps without a lock, so calls must not overlap on different
 * threads.
 */
#include "play/board/board_look.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"

namespace BoardLook {

namespace {

using eng::Vector2;
using eng::Vector2Int;
using eng::Vector3;

// Created on first use. Nothing here removes an entry, so a mesh stays alive even when no object
// shows it.
std::map<std::string, std::shared_ptr<eng::Mesh>>& MeshCache() {
  static std::map<std::string, std::shared_ptr<eng::Mesh>> cache;
  return cache;
}

// The set sorts the cells and drops duplicates, so the order of the list does not matter:
// (1,0),(0,0) and (0,0),(1,0) with kind "body" and a = 2 both give "body:2:0;0,0;1,0". Positions
// are not normalised, so the same shape elsewhere on the grid gets its own mesh.
std::string CellsKey(const char* kind, const std::vector<Vector2Int>& cells, float a = 0, float b = 0) {
  std::set<Vector2Int> s(cells.begin(), cells.end());
  std::ostringstream k;
  k << kind << ':' << a << ':' << b;
  for (auto c : s) k << ';' << c.x << ',' << c.y;
  return k.str();
}

template <class F>
std::shared_ptr<eng::Mesh> Cached(const std::string& key, F make) {
  // Everything that varies in what `make` builds must be in the key; a parameter left out would
  // hand later callers the first caller's mesh.
  auto& cache = MeshCache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto m = make();
  cache[key] = m;
  return m;
}

/// Triangles wound so that their face normal points along `hint`.
struct Poly {
  // Held by reference, so the mesh must outlive the Poly. The indices gather in `tris` and reach
  // the mesh only in Finish.
  eng::Mesh& mesh;
  std::vector<int> tris;
  int Add(Vector3 p) {
    mesh.vertices.push_back(p);
    return int(mesh.vertices.size()) - 1;
  }
  // The hint only has to lie on the right side of the face; its length does not matter. For
  // (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1); with the hint (0,0,-1) the dot product
  // is -1, so b and c change places. Each triangle adds its own three vertices and shares none
  // with its neighbours.
  void Tri(Vector3 a, Vector3 b, Vector3 c, Vector3 hint) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (Vector3::Dot(n, hint) < 0) std::swap(b, c);
    tris.push_back(Add(a));
    tris.push_back(Add(b));
    tris.push_back(Add(c));
  }
  /// Longest side, across the floor, of the pieces a quad is cut into (0: one piece). The renderer
  /// orders triangles by their centres, so a long face would be drawn over a thin part laid on it
  /// wherever its centre lies nearer the camera; small pieces keep them in order.
  float tile = 0;
  // Takes the longer of two opposite sides, measured in x and y only, so a side running straight
  // along z counts as 0 and stays one piece. A side of 5 with tile 2 gives 3 pieces. The small
  // subtraction keeps a rounding error, such as 2.00001 instead of 2, from adding one.
  int Pieces(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1) const {
    if (tile <= 0) return 1;
    auto along = [](Vector3 u, Vector3 v) { return Vector2{v.x - u.x, v.y - u.y}.magnitude(); };
    return std::max(1, int(std::ceil(std::max(along(p0, p1), along(q0, q1)) / tile - 1e-4f)));
  }
  // Corners must go round the face, since a-b is paired with d-c and a-d with b-c; a crossed order
  // would fold the quad.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 hint) {
    const int nu = Pieces(a, b, d, c), nv = Pieces(a, d, b, c);
    if (nu > 1 || nv > 1) {
      // Neighbouring pieces get their common corners from the same i and j, so they meet without
      // gaps.
      auto at = [&](int i, int j) {
        const float u = float(i) / float(nu), v = float(j) / float(nv);
        return Vector3::Lerp(Vector3::Lerp(a, b, u), Vector3::Lerp(d, c, u), v);
      };
      for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
          Vector3 p00 = at(i, j), p10 = at(i + 1, j), p11 = at(i + 1, j + 1), p01 = at(i, j + 1);
          Tri(p00, p10, p11, hint);
          Tri(p00, p11, p01, hint);
        }
      return;
    }
    Tri(a, b, c, hint);
    Tri(a, c, d, hint);
  }
  // Call once, after the last triangle: the index list is moved away here.
  void Finish() {
    mesh.SetTriangles(std::move(tris), 0);
    mesh.RecalculateBounds();
  }
};

/// A star-shaped outline (counter-clockwise about `center`) extruded from frontZ to backZ with a
/// bevel of `bevel` toward the centre.
std::shared_ptr<eng::Mesh> ExtrudeOutline(const std::vector<Vector2>& pts, Vector2 center, float frontZ, float backZ,
                                          float bevel) {
  auto mesh = std::make_shared<eng::Mesh>();
  Poly p{*mesh, {}};
  const size_t n = pts.size();
  std::vector<Vector2> inner(n);
  // Each point moves toward the centre by the bevel: at distance 2 with bevel 0.5 the factor is
  // 0.75, leaving it at 1.5. Points no farther out than the bevel collapse onto the centre, which
  // also avoids dividing by a zero length.
  for (size_t i = 0; i < n; ++i) {
    Vector2 d = pts[i] - center;
    float len = d.magnitude();
    inner[i] = len > bevel ? center + d * ((len - bevel) / len) : center;
  }
  const float bz = frontZ + bevel * 0.8f;
  const Vector3 toCam{0, 0, -1};
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    Vector2 e = pts[j] - pts[i];
    // For a counter-clockwise edge this points outward: an edge going up on the right side, (0,1),
    // gives (1,0). The test below turns it round if it faces the centre.
    Vector3 out{e.y, -e.x, 0};
    if (Vector3::Dot(out, Vector3{pts[i].x - center.x, pts[i].y - center.y, 0}) < 0) out = out * -1.0f;
    // The front is a fan from the centre, which is why the outline must be star-shaped. No face is
    // made at backZ.
    p.Tri({center.x, center.y, frontZ}, {inner[i].x, inner[i].y, frontZ}, {inner[j].x, inner[j].y, frontZ}, toCam);
    // With no bevel the inner ring equals the outline, and the sloped faces would have no area.
    if (bevel > 0)
      p.Quad({pts[i].x, pts[i].y, bz}, {pts[j].x, pts[j].y, bz}, {inner[j].x, inner[j].y, frontZ},
             {inner[i].x, inner[i].y, frontZ}, out + toCam);
    p.Quad({pts[i].x, pts[i].y, bz}, {pts[j].x, pts[j].y, bz}, {pts[j].x, pts[j].y, backZ},
           {pts[i].x, pts[i].y, backZ}, out);
  }
  p.Finish();
  return mesh;
}

/// Shrinks a mesh's x and y toward the middle of its box so that the box loses `inset` per side.
void InsetBox(eng::Mesh& m, float inset) {
  // The box must be current, because the scale comes from its extents. This is scaling, not a true
  // offset: with extent 2 and inset 0.1 the factor is 0.95, so an outer edge moves 0.1, an edge
  // halfway to the middle 0.05, and one through the middle not at all.
  m.RecalculateBounds();
  const eng::Bounds& b = m.bounds();
  Vector3 c = b.center, e = b.extents;
  // Extents are half sizes; a shape too small for the inset keeps a tenth of its size.
  float sx = e.x > 0 ? std::max(0.1f, (e.x - inset) / e.x) : 1.0f;
  float sy = e.y > 0 ? std::max(0.1f, (e.y - inset) / e.y) : 1.0f;
  for (auto& v : m.vertices) {
    v.x = c.x + (v.x - c.x) * sx;
    v.y = c.y + (v.y - c.y) * sy;
  }
  m.RecalculateBounds();
  // The vertices were edited in place, so the mesh has to be marked as changed.
  m.MarkChanged();
}

}  // namespace

// Cell centres, not corners, lie on multiples of kCell. The extruded meshes therefore start at an
// origin of minus half a cell, which puts cell (0,0) around the point (0,0).
Vector2 CellCenter(Vector2Int cell) { return {cell.x * kCell, cell.y * kCell}; }

// Stands on z 0 and reaches toward the camera to -height.
std::shared_ptr<eng::Mesh> BlockBody(const std::vector<Vector2Int>& cells, float height) {
  return Cached(CellsKey("body", cells, height), [&] {
    eng::Mesh::ExtrudeOptions o;
    o.cellSize = kCell;
    o.frontZ = -height;
    o.depth = height;
    o.bevel = kBlockBevel;
    o.origin = {-kCell / 2, -kCell / 2};
    auto m = eng::Mesh::CreateExtrudedCells(cells, o);
    InsetBox(*m, kBlockInset);
    return m;
  });
}

// Its back lies at -kBlockHeight, so it sits flush only on a body built with that height. Its
// other sizes are constants too, so the cells alone make the key.
std::shared_ptr<eng::Mesh> TopLayer(const std::vector<Vector2Int>& cells) {
  return Cached(CellsKey("top", cells), [&] {
    eng::Mesh::ExtrudeOptions o;
    o.cellSize = kCell;
    o.frontZ = -kBlockHeight - 0.2f;
    o.depth = 0.2f;
    o.bevel = 0.1f;
    o.origin = {-kCell / 2, -kCell / 2};
    auto m = eng::Mesh::CreateExtrudedCells(cells, o);
    // A ring of the outer colour stays in sight around the lower colour.
    InsetBox(*m, kBlockInset + kBlockBevel + 0.2f);
    return m;
  });
}

std::shared_ptr<eng::Mesh> Cover(const std::vector<Vector2Int>& cells, float frontZ, float thickness) {
  return Cached(CellsKey("cover", cells, frontZ, thickness), [&] {
    eng::Mesh::ExtrudeOptions o;
    o.cellSize = kCell;
    o.frontZ = frontZ;
    o.depth = thickness;
    // The bevel may not be deeper than the plate itself.
    o.bevel = std::min(0.2f, thickness);
    o.origin = {-kCell / 2, -kCell / 2};
    auto m = eng::Mesh::CreateExtrudedCells(cells, o);
    // Half the body's inset, so the cover reaches slightly past the body's outer sides.
    InsetBox(*m, kBlockInset * 0.5f);
    return m;
  });
}

// A flat shape at z: the cover's outline moved by `offset`, minus the part the body hides.
std::shared_ptr<eng::Mesh> Shadow(const std::vector<Vector2Int>& cells, Vector2 offset, float z) {
  return Cached(CellsKey("shadow", cells, offset.x * 1000 + offset.y, z), [&] {
    auto mesh = std::make_shared<eng::Mesh>();
    Poly p{*mesh, {}};
    const std::set<Vector2Int> s(cells.begin(), cells.end());
    // Without cells the box below would keep its starting values of 1e9; an empty mesh is
    // returned, and cached, instead.
    if (s.empty()) {
      p.Finish();
      return mesh;
    }
    // Cell c covers [2c - 1, 2c + 1]; the shapes are that union scaled about its box's middle the
    // way InsetBox scales the body (inset kBlockInset) and the cover (half of it).
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (auto c : s) {
      lo[0] = std::min(lo[0], c.x * kCell - kCell / 2), hi[0] = std::max(hi[0], c.x * kCell + kCell / 2);
      lo[1] = std::min(lo[1], c.y * kCell - kCell / 2), hi[1] = std::max(hi[1], c.y * kCell + kCell / 2);
    }
    const float mid[2] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2}, ext[2] = {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2};
    // At least one cell exists here, so the extent is at least half a cell and the division needs
    // no zero check, unlike in InsetBox.
    auto scale = [&](int axis, float inset) { return std::max(0.1f, (ext[axis] - inset) / ext[axis]); };
    const float body[2] = {scale(0, kBlockInset), scale(1, kBlockInset)};
    const float cover[2] = {scale(0, kBlockInset * 0.5f), scale(1, kBlockInset * 0.5f)};
    const float off[2] = {offset.x, offset.y};
    // floor, not a plain cast, because cells can be negative: with a cell size of 2, x = -1.2
    // gives -0.1 and must land in cell -1, while a cast would give 0.
    auto inUnion = [&](float x, float y) {
      return s.count({int(std::floor((x + kCell / 2) / kCell)), int(std::floor((y + kCell / 2) / kCell))}) > 0;
    };
    // Undoes the body's scaling on the point, so the test can run on whole, unscaled cells.
    auto inBody = [&](float x, float y) {
      return inUnion(mid[0] + (x - mid[0]) / body[0], mid[1] + (y - mid[1]) / body[1]);
    };
    // The offset was applied after the scaling, so it is taken off first here.
    auto inCover = [&](float x, float y) {
      return inUnion(mid[0] + (x - off[0] - mid[0]) / cover[0], mid[1] + (y - off[1] - mid[1]) / cover[1]);
    };
    // Every edge of both shapes cuts the plane into rectangles that lie wholly in or out of each.
    std::vector<float> cut[2];
    // The set sorts the edges and merges equal ones. A single cell gives at most four cuts per
    // axis, hence at most nine rectangles.
    for (int a = 0; a < 2; ++a) {
      std::set<float> edges;
      for (auto c : s) {
        const float cc = (a == 0 ? c.x : c.y) * kCell;
        for (float e : {cc - kCell / 2, cc + kCell / 2}) {
          edges.insert(mid[a] + (e - mid[a]) * body[a]);
          edges.insert(mid[a] + (e - mid[a]) * cover[a] + off[a]);
        }
      }
      cut[a].assign(edges.begin(), edges.end());
    }
    const Vector3 toCam{0, 0, -1};
    for (size_t j = 0; j + 1 < cut[1].size(); ++j) {
      const float y0 = cut[1][j], y1 = cut[1][j + 1], ym = (y0 + y1) / 2;
      // Runs of shown rectangles along the row become one quad.
      size_t i = 0;
      while (i + 1 < cut[0].size()) {
        auto shown = [&](size_t k) {
          // A rectangle is judged by its middle, which lies on no edge, so the answer holds for
          // the whole of it.
          const float xm = (cut[0][k] + cut[0][k + 1]) / 2;
          return inCover(xm, ym) && !inBody(xm, ym);
        };
        if (!shown(i)) {
          ++i;
          continue;
        }
        // e is the last rectangle of the run; the bound e + 2 is needed because shown(e + 1) reads
        // the cut after it. With five cuts and rectangles 1 and 2 shown, the quad spans cut 1 to
        // cut 3 and the search resumes at 3.
        size_t e = i;
        while (e + 2 < cut[0].size() && shown(e + 1)) ++e;
        const float x0 = cut[0][i], x1 = cut[0][e + 1];
        p.Quad({x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}, toCam);
        i = e + 1;
      }
    }
    p.Finish();
    return mesh;
  });
}

std::shared_ptr<eng::Mesh> Disc(float radius, float height, int segments) {
  std::ostringstream k;
  k << "disc:" << radius << ':' << height << ':' << segments;
  return Cached(k.str(), [&] {
    std::vector<Vector2> pts;
    for (int i = 0; i < segments; ++i) {
      float a = 2 * eng::Mathf::PI * float(i) / float(segments);
      pts.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    // The bevel reaches back 0.35 * 0.8 = 0.28 of the radius, so a smaller height would put its
    // outer edge behind z 0.
    return ExtrudeOutline(pts, {0, 0}, -height, 0, radius * 0.35f);
  });
}

std::shared_ptr<eng::Mesh> Star(float outerRadius, float height) {
  std::ostringstream k;
  k << "star:" << outerRadius << ':' << height;
  return Cached(k.str(), [&] {
    std::vector<Vector2> pts;
    // Tips and notches alternate every 36 degrees, starting at 90, so point 0 is a tip along +y
    // and point 5 a notch straight below the centre.
    for (int i = 0; i < 10; ++i) {
      float r = (i % 2 == 0) ? outerRadius : outerRadius * 0.45f;
      float a = eng::Mathf::PI / 2 + eng::Mathf::PI * float(i) / 5.0f;
      pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return ExtrudeOutline(pts, {0, 0}, -height, 0, outerRadius * 0.22f);
  });
}

std::shared_ptr<eng::Mesh> Arrow(float length, float height) {
  std::ostringstream k;
  k << "arrow:" << length << ':' << height;
  return Cached(k.str(), [&] {
    // Half the length, half the shaft's width, the head's length and half its width. Only h
    // depends on the length, which must exceed 0.84 to leave a shaft: a length of 2 gives one from
    // -0.58 to 0.58.
    const float h = length / 2, w = 0.16f, head = 0.42f, hw = 0.36f;
    // Counter-clockwise outline of a double-headed arrow along y.
    std::vector<Vector2> pts = {{0, -h}, {hw, -h + head}, {w, -h + head}, {w, h - head},  {hw, h - head},
                                {0, h},  {-hw, h - head}, {-w, h - head}, {-w, -h + head}, {-hw, -h + head}};
    auto mesh = std::make_shared<eng::Mesh>();
    Poly p{*mesh, {}};
    const Vector3 toCam{0, 0, -1};
    const float F = -height;
    auto P = [&](int i, float z) { return Vector3{pts[i].x, pts[i].y, z}; };
    // Front: the shaft and the two heads.
    p.Quad(P(2, F), P(3, F), P(7, F), P(8, F), toCam);
    // The front is pieced together from fixed indices because the outline is not convex;
    // reordering `pts` means changing these indices too.
    p.Tri(P(0, F), P(1, F), P(9, F), toCam);
    p.Tri(P(5, F), P(4, F), P(6, F), toCam);
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      Vector2 e = pts[j] - pts[i];
      // The outward direction is not checked against the centre as in ExtrudeOutline, so `pts`
      // must stay counter-clockwise or the walls would face inward.
      p.Quad(P(int(i), F), P(int(j), F), P(int(j), 0), P(int(i), 0), {e.y, -e.x, 0});
    }
    p.Finish();
    return mesh;
  });
}

std::shared_ptr<eng::Mesh> BevelBox(Vector2 size, Vector2 center, float height, float bevel, float tile) {
  std::ostringstream k;
  k << "box:" << size.x << ',' << size.y << ':' << center.x << ',' << center.y << ':' << height << ':' << bevel;
  // A tile of 0 or less means uncut faces, so all such calls share one key.
  if (tile > 0) k << ":tile" << tile;
  return Cached(k.str(), [&] {
    auto mesh = std::make_shared<eng::Mesh>();
    Poly p{*mesh, {}};
    p.tile = tile;
    const float x0 = center.x - size.x / 2, x1 = center.x + size.x / 2;
    const float y0 = center.y - size.y / 2, y1 = center.y + size.y / 2;
    // Capped at 45% of each side so that some flat front remains: a 1 by 4 box with bevel 0.6 gets
    // 0.45, leaving a front 0.1 wide.
    const float bv = std::min({bevel, size.x * 0.45f, size.y * 0.45f});
    const float F = -height, B = -height + bv * 0.8f;
    const Vector3 toCam{0, 0, -1};
    p.Quad({x0 + bv, y0 + bv, F}, {x0 + bv, y1 - bv, F}, {x1 - bv, y1 - bv, F}, {x1 - bv, y0 + bv, F}, toCam);
    if (bv > 0) {
      p.Quad({x0, y0, B}, {x1, y0, B}, {x1 - bv, y0 + bv, F}, {x0 + bv, y0 + bv, F}, {0, -1, -1});
      p.Quad({x0, y1, B}, {x1, y1, B}, {x1 - bv, y1 - bv, F}, {x0 + bv, y1 - bv, F}, {0, 1, -1});
      p.Quad({x0, y0, B}, {x0, y1, B}, {x0 + bv, y1 - bv, F}, {x0 + bv, y0 + bv, F}, {-1, 0, -1});
      p.Quad({x1, y0, B}, {x1, y1, B}, {x1 - bv, y1 - bv, F}, {x1 - bv, y0 + bv, F}, {1, 0, -1});
    }
    // The walls run from the bevel's outer edge down to z 0. The side on the floor gets no face.
    p.Quad({x0, y0, B}, {x1, y0, B}, {x1, y0, 0}, {x0, y0, 0}, {0, -1, 0});
    p.Quad({x0, y1, B}, {x1, y1, B}, {x1, y1, 0}, {x0, y1, 0}, {0, 1, 0});
    p.Quad({x0, y0, B}, {x0, y1, B}, {x0, y1, 0}, {x0, y0, 0}, {-1, 0, 0});
    p.Quad({x1, y0, B}, {x1, y1, B}, {x1, y1, 0}, {x1, y0, 0}, {1, 0, 0});
    p.Finish();
    return mesh;
  });
}

std::shared_ptr<eng::Mesh> FloorQuad(Vector2 size, Vector2 center, float z, float tile) {
  std::ostringstream k;
  k << "floor:" << size.x << ',' << size.y << ':' << center.x << ',' << center.y << ':' << z;
  if (tile > 0) k << ":tile" << tile;
  return Cached(k.str(), [&] {
    auto mesh = std::make_shared<eng::Mesh>();
    Poly p{*mesh, {}};
    p.tile = tile;
    const float x0 = center.x - size.x / 2, x1 = center.x + size.x / 2;
    const float y0 = center.y - size.y / 2, y1 = center.y + size.y / 2;
    // A single face turned to the camera, without sides; it is cut into pieces only when `tile` is
    // positive.
    p.Quad({x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {0, 0, -1});
    p.Finish();
    return mesh;
  });
}

// Finds the outward corners: one counts only if the cell has no neighbour on either side that
// meets there. With a cell size of 2, each point lies 0.5 in from both sides, so cells (0,0),(1,0)
// give (-0.5, ±0.5) and (2.5, ±0.5). An L of three cells gives five points, none at the inner
// corner.
std::vector<Vector2> ScrewPoints(const std::vector<Vector2Int>& cells) {
  std::set<Vector2Int> s(cells.begin(), cells.end());
  std::vector<Vector2> out;
  const float r = kCell / 2 - 0.5f;
  for (auto c : s)
    for (int dx : {-1, 1})
      for (int dy : {-1, 1})
        if (!s.count({c.x + dx, c.y}) && !s.count({c.x, c.y + dy})) out.push_back(CellCenter(c) + Vector2(dx * r, dy * r));
  return out;
}

// Picks the listed cell nearest to the average position, so the result is part of the shape even
// where the average falls in a gap. An empty list gives (0,0).
Vector2Int MiddleCell(const std::vector<Vector2Int>& cells) {
  if (cells.empty()) return {0, 0};
  Vector2 mid;
  for (auto c : cells) mid += Vector2(float(c.x), float(c.y));
  mid = mid * (1.0f / float(cells.size()));
  Vector2Int best = cells.front();
  float bestD = 1e9f;
  for (auto c : cells) {
    float d = (Vector2(float(c.x), float(c.y)) - mid).sqrMagnitude();
    // The margin makes a tie go to the cell listed first, whatever the rounding: in a row of x = 0
    // to 3 the average is 1.5, and 1 and 2 are equally near.
    if (d < bestD - 1e-4f) {
      bestD = d;
      best = c;
    }
  }
  return best;
}

std::shared_ptr<eng::Material> SolidMaterial(const std::string& name, eng::Color color, int queue) {
  static std::map<std::string, std::shared_ptr<eng::Material>> cache;
  // The name alone is the key. Colour and queue count only on the first call for a name; later
  // calls get the existing material unchanged.
  auto& m = cache[name];
  if (!m) {
    m = eng::Material::Create(eng::ShaderKind::Default, name);
    m->set_color(color);
    // A negative queue keeps the material's own default.
    if (queue >= 0) m->set_renderQueue(queue);
  }
  return m;
}

eng::MeshRenderer* MeshChild(eng::GameObject* parent, const std::string& name, std::shared_ptr<eng::Mesh> mesh,
                             std::shared_ptr<eng::Material> material, Vector3 localPosition) {
  // Looked up by name, so calling again with the same name updates that child instead of adding
  // another. The parent's layer is copied only when the child is created.
  eng::GameObject* go = parent->FindChild(name);
  if (!go) {
    go = eng::GameObject::Create(name, parent->transform());
    go->set_layer(parent->layer());
  }
  go->transform()->set_localPosition(localPosition);
  auto* filter = go->GetOrAddComponent<eng::MeshFilter>();
  filter->sharedMesh = std::move(mesh);
  auto* r = go->GetOrAddComponent<eng::MeshRenderer>();
  // A null material leaves the renderer's present one in place.
  if (material) r->set_sharedMaterial(std::move(material));
  return r;
}

}  // namespace BoardLook
