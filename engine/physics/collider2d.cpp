/*
 * Turns box, circle and polygon colliders into convex pieces and keeps the physics world told of
 * changes. Each BuildPieces maps local geometry through the Affine2D it is given; OverlapPoint and
 * bounds run it on the current transform through one shared scratch list. Geometry setters refuse
 * bad values with a warning and keep the old ones, otherwise they call ShapeChanged, which marks
 * the collider dirty. PolygonCollider2D splits its outline once per change in Decompose, so its
 * BuildPieces only has to map stored pieces.
 */
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_world2d.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
inline bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool PieceContains(const ShapePiece2D& p, Vector2 q) {
  if (p.circle) return (q - p.center).sqrMagnitude() <= p.radius * p.radius;
  // Convex polygon of either winding: the point is on the inner side of every edge.
  bool neg = false, pos = false;
  for (int i = 0; i < p.count; ++i) {
    float c = Cross(p.points[i], p.points[(i + 1) % p.count], q);
    if (c < -1e-6f) neg = true;
    if (c > 1e-6f) pos = true;
    if (neg && pos) return false;
  }
  return true;
}

// One list is reused so that repeated queries need not allocate. A caller clears it first and must
// be done with it before another query runs.
std::vector<ShapePiece2D>& PieceScratch() {
  static std::vector<ShapePiece2D> v;
  return v;
}
}  // namespace

// ---- Affine2D -----------------------------------------------------------------------------------

float Affine2D::MaxScale() const { return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)); }

bool Affine2D::NearlyEquals(const Affine2D& o) const {
  constexpr float e = 1e-4f;
  return std::fabs(a - o.a) <= e && std::fabs(b - o.b) <= e && std::fabs(c - o.c) <= e && std::fabs(d - o.d) <= e &&
         std::fabs(tx - o.tx) <= e && std::fabs(ty - o.ty) <= e;
}

// ---- Collider2D ---------------------------------------------------------------------------------

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
  if (world_) world_->RemoveCollider(this);
}

void Collider2D::OnEnable() {
  if (auto* w = PhysicsWorld2D::Instance()) w->AddCollider(this);
}

void Collider2D::OnDisable() {
  if (world_) world_->RemoveCollider(this);
}

void Collider2D::OnTransformParentChanged() {
  if (world_) world_->MarkStructureDirty();
}

void Collider2D::ShapeChanged() {
  if (world_) world_->MarkColliderDirty(this);
}

void Collider2D::set_isTrigger(bool t) {
  if (isTrigger_ == t) return;
  isTrigger_ = t;
  ShapeChanged();
}

void Collider2D::set_offset(Vector2 o) {
  if (!Finite(o)) {
    Log::Warning("physics: collider offset must be finite on '" + name() + "'", this);
    return;
  }
  offset_ = o;
  ShapeChanged();
}

// An empty optional is valid and falls back to the body's material or the defaults. Friction and
// bounciness do not alter the geometry, so the live fixtures are updated in place with no rebuild.
void Collider2D::set_sharedMaterial(std::optional<PhysicsMaterial2D> m) {
  // Written as !(friction >= 0) so that NaN is refused too.
  if (m && (!(m->friction >= 0) || !std::isfinite(m->friction) || !std::isfinite(m->bounciness))) {
    Log::Warning("physics: material needs friction >= 0 and a finite bounciness on '" + name() + "'", this);
    return;
  }
  material_ = m;
  for (b2Fixture* f : fixtures_) {
    f->SetFriction(friction());
    f->SetRestitution(bounciness());
  }
}

float Collider2D::friction() const {
  if (material_) return material_->friction;
  if (attached_ && attached_->sharedMaterial()) return attached_->sharedMaterial()->friction;
  return PhysicsMaterial2D{}.friction;
}

float Collider2D::bounciness() const {
  if (material_) return material_->bounciness;
  if (attached_ && attached_->sharedMaterial()) return attached_->sharedMaterial()->bounciness;
  return PhysicsMaterial2D{}.bounciness;
}

// Keeps the x and y parts of the matrix's x axis, y axis and translation and drops z. A collider
// tilted about x or y is therefore flattened onto the XY plane.
Affine2D Collider2D::WorldMap() const {
  const Matrix4x4& m = transform()->localToWorldMatrix();
  Affine2D w;
  w.a = m.m[0];
  w.b = m.m[1];
  w.c = m.m[4];
  w.d = m.m[5];
  w.tx = m.m[12];
  w.ty = m.m[13];
  return w;
}

// Works from the transform as it is now without asking the physics world, so it also answers for a
// disabled collider or one moved since the last step.
bool Collider2D::OverlapPoint(Vector2 point) const {
  if (!gameObject() || !Finite(point)) return false;
  auto& pieces = PieceScratch();
  pieces.clear();
  BuildPieces(WorldMap(), pieces);
  for (const ShapePiece2D& p : pieces)
    if (PieceContains(p, point)) return true;
  return false;
}

// Without any piece, as for a box of zero size, the result is centred on the object with default
// extents.
Bounds Collider2D::bounds() const {
  Bounds b;
  if (!gameObject()) return b;
  Vector3 pos = transform()->position();
  b.center = pos;
  auto& pieces = PieceScratch();
  pieces.clear();
  BuildPieces(WorldMap(), pieces);
  bool any = false;
  Vector2 lo, hi;
  auto add = [&](Vector2 p) {
    if (!any) lo = hi = p, any = true;
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  };
  for (const ShapePiece2D& p : pieces) {
    if (p.circle) {
      add(p.center - Vector2(p.radius, p.radius));
      add(p.center + Vector2(p.radius, p.radius));
    } else {
      for (int i = 0; i < p.count; ++i) add(p.points[i]);
    }
  }
  if (!any) return b;
  b.center = Vector3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, pos.z);
  b.extents = Vector3((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0);
  return b;
}

// ---- BoxCollider2D ------------------------------------------------------------------------------

void BoxCollider2D::set_size(Vector2 s) {
  if (!Finite(s) || s.x < 0 || s.y < 0) {
    Log::Warning("physics: box size must be finite and >= 0 on '" + name() + "'", this);
    return;
  }
  size_ = s;
  ShapeChanged();
}

// Mapping each corner separately lets rotation and skew through, and a mirrored scale turns the
// order clockwise. With size (2, 1), offset (0.5, 0) and an identity map the corners span (-0.5,
// -0.5) to (1.5, 0.5).
void BoxCollider2D::BuildPieces(const Affine2D& m, std::vector<ShapePiece2D>& out) const {
  if (!(size_.x > 0) || !(size_.y > 0)) return;
  Vector2 h = size_ * 0.5f;
  Vector2 o = offset();
  ShapePiece2D p;
  p.count = 4;
  p.points[0] = m.Apply({o.x - h.x, o.y - h.y});
  p.points[1] = m.Apply({o.x + h.x, o.y - h.y});
  p.points[2] = m.Apply({o.x + h.x, o.y + h.y});
  p.points[3] = m.Apply({o.x - h.x, o.y + h.y});
  out.push_back(p);
}

// ---- CircleCollider2D ---------------------------------------------------------------------------

void CircleCollider2D::set_radius(float r) {
  if (!std::isfinite(r) || r < 0) {
    Log::Warning("physics: circle radius must be finite and >= 0 on '" + name() + "'", this);
    return;
  }
  radius_ = r;
  ShapeChanged();
}

void CircleCollider2D::BuildPieces(const Affine2D& m, std::vector<ShapePiece2D>& out) const {
  // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale (2,
  // 3) gives 1.5.
  float r = radius_ * m.MaxScale();
  if (!(r > 1e-6f)) return;
  ShapePiece2D p;
  p.circle = true;
  p.center = m.Apply(offset());
  p.radius = r;
  out.push_back(p);
}

// ---- PolygonCollider2D --------------------------------------------------------------------------

PolygonCollider2D::PolygonCollider2D() {
  points_ = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  Decompose();
}

void PolygonCollider2D::set_points(std::vector<Vector2> pts) {
  for (const Vector2& p : pts)
    if (!Finite(p)) {
      Log::Warning("physics: polygon points must be finite on '" + name() + "'", this);
      return;
    }
  points_ = std::move(pts);
  // BuildPieces reads the pieces made here, not points_, so new points take effect only through
  // this call.
  Decompose();
  ShapeChanged();
}

namespace {
bool IsConvex(const std::vector<Vector2>& v) {
  int n = int(v.size());
  bool neg = false, pos = false;
  for (int i = 0; i < n; ++i) {
    float c = Cross(v[i], v[(i + 1) % n], v[(i + 2) % n]);
    if (c < -1e-7f) neg = true;
    if (c > 1e-7f) pos = true;
  }
  return !(neg && pos);
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Counter-clockwise triangle; points on an edge count as inside (they would make a bad ear).
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}
}  // namespace

// Drops repeated neighbouring points, orders the outline counter-clockwise, then keeps it whole if
// it passes IsConvex and fits Box2D's vertex limit; otherwise it is cut into triangles. Fewer than
// three points left, or almost no area, leaves convex_ empty, so the collider has no pieces.
void PolygonCollider2D::Decompose() {
  convex_.clear();
  std::vector<Vector2> v;
  v.reserve(points_.size());
  for (const Vector2& p : points_)
    if (v.empty() || (p - v.back()).sqrMagnitude() > 1e-12f) v.push_back(p);
  while (v.size() > 1 && (v.front() - v.back()).sqrMagnitude() <= 1e-12f) v.pop_back();
  if (v.size() < 3) return;
  float area = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Vector2& a = v[i];
    const Vector2& b = v[(i + 1) % v.size()];
    // The sum is twice the signed area; a negative one means clockwise points.
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) < 1e-8f) return;
  if (area < 0) std::reverse(v.begin(), v.end());  // counter-clockwise from here on
  if (IsConvex(v) && v.size() <= size_t(b2_maxPolygonVertices)) {
    convex_.push_back(v);
    return;
  }
  // Ear clipping into triangles.
  std::vector<int> idx(v.size());
  for (size_t i = 0; i < v.size(); ++i) idx[i] = int(i);
  int guard = 0;
  // Cuts one corner per pass, so n points give up to n - 2 triangles. The L shape (0,0), (2,0),
  // (2,1), (1,1), (1,2), (0,2) keeps (0,0) at first, as (1,1) lies on that triangle's edge, loses
  // (2,0) instead and ends as four triangles.
  while (idx.size() > 3 && guard++ < 10000) {
    int n = int(idx.size());
    bool clipped = false;
    for (int i = 0; i < n; ++i) {
      Vector2 a = v[idx[(i + n - 1) % n]], b = v[idx[i]], c = v[idx[(i + 1) % n]];
      float cr = Cross(a, b, c);
      if (cr <= 1e-9f) continue;  // reflex or flat corner
      bool ear = true;
      for (int k = 0; k < n && ear; ++k) {
        int vi = idx[k];
        // The ear's own corners lie on its edges and would otherwise reject it every time.
        if (vi == idx[(i + n - 1) % n] || vi == idx[i] || vi == idx[(i + 1) % n]) continue;
        if (InTriangle(v[vi], a, b, c)) ear = false;
      }
      if (!ear) continue;
      convex_.push_back({a, b, c});
      idx.erase(idx.begin() + i);
      clipped = true;
      break;
    }
    if (!clipped) {
      Log::Warning("physics: polygon on '" + name() + "' crosses itself; only part of it collides", this);
      break;
    }
  }
  if (idx.size() == 3) {
    Vector2 a = v[idx[0]], b = v[idx[1]], c = v[idx[2]];
    if (Cross(a, b, c) > 1e-9f) convex_.push_back({a, b, c});
  }
}

void PolygonCollider2D::BuildPieces(const Affine2D& m, std::vector<ShapePiece2D>& out) const {
  Vector2 o = offset();
  for (const auto& piece : convex_) {
    ShapePiece2D p;
    p.count = int(piece.size());
    // The offset is added before mapping, so it turns and scales with the object.
    for (int i = 0; i < p.count; ++i) p.points[i] = m.Apply(piece[i] + o);
    out.push_back(p);
  }
}

}  // namespace eng
