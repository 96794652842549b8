/*
 * Decides which screen points count as touches for elements whose touch area differs from their
 * drawing. The hollow areas first demand a hit on their own rectangle and then subtract a hole,
 * while the polygon button projects the point onto its rectangle's plane and tests it against the
 * collider's outline.
 */
#include "ui/widgets/vyq_touch_areas.h"

#include "engine/physics/physics2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/vertex_helper.h"

using eng::Vector2;

void VYQGraphicRect::OnPopulateMesh(eng::VertexHelper& vh) { vh.Clear(); }

namespace {
bool InsideOwnRect(const eng::Component* c, Vector2 sp, eng::Camera* cam) {
  auto* rt = c->GetComponent<eng::RectTransform>();
  return rt && eng::RectTransformUtility::RectangleContainsScreenPoint(rt, sp, cam);
}
}  // namespace

bool VYQCircleHollowVYQGraphicRect::IsRaycastLocationValid(Vector2 sp, eng::Camera* cam) {
  if (!InsideOwnRect(this, sp, cam)) return false;
  if (Radius <= 0) return true;
  const eng::RectTransform* space = CircleParent ? CircleParent.get() : GetComponent<eng::RectTransform>();
  Vector2 local;
  // A point that cannot be projected into the circle's space counts as outside the hole and
  // blocks.
  if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(space, sp, cam, local)) return true;
  // Squared lengths avoid a root: with Radius 10, an offset of (6, 8) gives 100 > 100, false, so
  // the rim belongs to the hole.
  return (local - Center).sqrMagnitude() > Radius * Radius;
}

bool RectHollowVYQGraphicRect::IsRaycastLocationValid(Vector2 sp, eng::Camera* cam) {
  if (!InsideOwnRect(this, sp, cam)) return false;
  eng::RectTransform* hole = Hollow.get();
  if (!hole || !hole->gameObject()->activeInHierarchy()) return true;
  return !eng::RectTransformUtility::RectangleContainsScreenPoint(hole, sp, cam);
}

void VYQUIAlphaButton::Start() {
  if (auto* img = GetComponent<eng::Image>()) img->alphaHitTestMinimumThreshold = 0.5f;
}

eng::PolygonCollider2D* VYQUIPolygonButton::Polygon() {
  if (!areaPolygon) areaPolygon = GetComponent<eng::PolygonCollider2D>();
  return areaPolygon.get();
}

void VYQUIPolygonButton::OnPopulateMesh(eng::VertexHelper& vh) { vh.Clear(); }

bool VYQUIPolygonButton::IsRaycastLocationValid(Vector2 sp, eng::Camera* cam) {
  eng::PolygonCollider2D* poly = Polygon();
  if (!poly) return false;
  eng::Vector3 world;
  if (!eng::RectTransformUtility::ScreenPointToWorldPointInRectangle(GetComponent<eng::RectTransform>(), sp, cam,
                                                                    world))
    return false;
  // Test in the collider's own space, so the answer does not wait for the physics step.
  eng::Vector3 local = poly->transform()->InverseTransformPoint(world);
  // The outline's points are relative to the collider's offset, so it is taken off first.
  Vector2 q = Vector2{local.x, local.y} - poly->offset();
  const auto& pts = poly->points();
  bool inside = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vector2 a = pts[i], b = pts[j];
    // Even-odd rule: each edge crossed to the right of q flips the result. The first test skips
    // horizontal edges, so the division never meets zero. For the square (0,0), (4,0), (4,4),
    // (0,4) and q (1,2), only the edge at x 4 counts, giving inside.
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}
