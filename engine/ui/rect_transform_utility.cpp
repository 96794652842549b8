/*
 * Converts both ways between screen pixels and rectangles in the scene, keeping no state. A hit
 * test runs as a chain: the screen point becomes a ray, the ray is cut with the rectangle's plane,
 * the hit moves into local space and is compared with the edges. The other direction takes the
 * world corners and projects them through the same optional camera.
 */
#include "engine/ui/rect_transform_utility.h"

#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng {

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 sp) {
  if (cam) return cam->ScreenPointToRay({sp.x, sp.y, 0});
  return {{sp.x, sp.y, -100000.0f}, Vector3::forward()};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 sp,
                                                              const Camera* cam, Vector3& world) {
  world = {};
  if (!rect) return false;
  Ray ray = ScreenPointToRay(cam, sp);
  Vector3 normal = rect->rotation() * Vector3::back();
  Vector3 origin = rect->position();
  float denom = Vector3::Dot(ray.direction, normal);
  // A ray almost parallel to the plane has no usable hit, and the division below would blow up.
  if (std::fabs(denom) < 1e-7f) return false;
  // The normal's sign cancels out here, so a rectangle facing away is hit too. For an overlay
  // rectangle at z 0, the dot product is -100000 and denom is -1, so t is 100000 and the hit lands
  // at z 0.
  float t = Vector3::Dot(origin - ray.origin, normal) / denom;
  // The overlay ray starts far behind the screen, so any hit in front of its origin counts.
  if (t < 0) return false;
  world = ray.GetPoint(t);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 sp,
                                                              const Camera* cam, Vector2& local) {
  local = {};
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, sp, cam, world)) return false;
  Vector3 l = rect->InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 sp, const Camera* cam,
                                                        Vector4 offset) {
  Vector2 local;
  // A null rect also ends here, before it is dereferenced below.
  if (!ScreenPointToLocalPointInRectangle(rect, sp, cam, local)) return false;
  Rect r = rect->rect();
  // With x edges -50 and 50, offset.x 10 and offset.z 20 accept -40 to 30, both ends included.
  // Negative offsets enlarge the area.
  float x0 = r.xMin() + offset.x, y0 = r.yMin() + offset.y, x1 = r.xMax() - offset.z, y1 = r.yMax() - offset.w;
  return local.x >= x0 && local.x <= x1 && local.y >= y0 && local.y <= y1;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
  if (!cam) return {world.x, world.y};
  Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

Vector2 RectTransformUtility::ScreenCenter(const RectTransform* rect) {
  if (!rect) return {};
  Vector3 c[4];
  rect->GetWorldCorners(c);
  // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre whatever the pivot or
  // rotation.
  const Vector3 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, (c[0].z + c[2].z) / 2};
  const Camera* cam = nullptr;
  if (const Canvas* canvas = rect->gameObject()->GetComponentInParent<Canvas>())
    if (canvas->rootCanvas()->renderMode() != RenderMode::ScreenSpaceOverlay) cam = canvas->rootCanvas()->worldCamera();
  return WorldToScreenPoint(cam, mid);
}

Rect RectTransformUtility::ScreenRect(const RectTransform* rect, const Camera* cam) {
  if (!rect) return {};
  Vector3 c[4];
  rect->GetWorldCorners(c);
  // Inverted start values make the first corner set both limits. A rotated rectangle yields its
  // axis-aligned box.
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (auto& w : c) {
    Vector2 s = WorldToScreenPoint(cam, w);
    lo = Vector2::Min(lo, s);
    hi = Vector2::Max(hi, s);
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform* root, const Transform* child) {
  if (!root || !child) return {};
  Matrix4x4 toRoot = root->worldToLocalMatrix();
  bool any = false;
  Bounds b;
  std::vector<const GameObject*> stack{child->gameObject()};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    // The starting child counts even when inactive, while an inactive descendant is skipped with
    // its whole subtree.
    stack.pop_back();
    if (auto* rt = dynamic_cast<const RectTransform*>(go->transform())) {
      Vector3 c[4];
      rt->GetWorldCorners(c);
      for (auto& w : c) {
        Vector3 p = toRoot.MultiplyPoint3x4(w);
        if (!any) {
          // The first corner seeds the bounds, since growing a default Bounds would wrongly take
          // in its initial centre.
          b = {p, {}};
          any = true;
        } else {
          b.Encapsulate(p);
        }
      }
    }
    for (const GameObject* ch : go->children())
      if (ch->activeSelf()) stack.push_back(ch);
  }
  return b;
}

}  // namespace eng
