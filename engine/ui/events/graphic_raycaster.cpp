/*
 * Tests the raycastable graphics of one canvas against a screen point and appends a result for
 * each hit, topmost first. Raycast first rejects points outside the view, then optionally finds
 * the nearest blocking 2D collider, collects and sorts candidates by depth, and finally drops
 * those that face away or lie behind the blocker. Without an event camera the canvas is handled as
 * an overlay, in plain screen coordinates. The two priority methods let the event system rank
 * whole canvases against each other.
 */
#include "engine/ui/events/graphic_raycaster.h"

#include <algorithm>
#include <climits>

#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/internal/small_sort.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform_utility.h"

namespace eng {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  if (!c) return nullptr;
  RenderMode mode = c->renderMode();
  if (mode == RenderMode::ScreenSpaceOverlay) return nullptr;
  // May be null when no camera is assigned; Raycast then takes the overlay path. World-space
  // canvases fall back to the main camera instead.
  if (mode == RenderMode::ScreenSpaceCamera) return c->worldCamera();
  Camera* cam = c->worldCamera();
  return cam ? cam : Camera::main();
}

int GraphicRaycaster::sortOrderPriority() const {
  Canvas* c = canvas();
  if (c && c->renderMode() == RenderMode::ScreenSpaceOverlay) return c->sortingOrderInEffect();
  // The lowest possible value, so overlay canvases rank ahead of camera and world-space ones.
  return INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
  Canvas* c = canvas();
  if (!c || c->renderMode() != RenderMode::ScreenSpaceOverlay) return INT_MIN;
  Canvas* root = c->rootCanvas();
  if (int order = root->renderOrder(); order >= 0) return order;
  // Not drawn yet (or no graphics): overlay canvases of one sorting order draw in enable order.
  const auto& all = Canvas::allCanvases();
  auto it = std::find(all.begin(), all.end(), root);
  // The position in the list stands in for the draw order: the third canvas gets 2 and beats the
  // first, which gets 0.
  return it == all.end() ? INT_MIN : int(it - all.begin());
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) {
  Canvas* cv = canvas();
  if (!cv || !cv->isActiveAndEnabled()) return;
  const std::vector<Graphic*>& graphics = GraphicRegistry::GetRaycastableGraphicsForCanvas(cv);
  if (graphics.empty()) return;

  Camera* cam = eventCamera();
  const Vector2 sp = eventData.position;
  const bool overlay = cv->renderMode() == RenderMode::ScreenSpaceOverlay || !cam;
  // Outside the screen or the camera's viewport nothing of this canvas can be hit.
  if (overlay) {
    if (sp.x < 0 || sp.y < 0 || sp.x > float(Screen::width()) || sp.y > float(Screen::height())) return;
  } else if (!cam->pixelRect().Contains(sp)) {
    return;
  }

  Ray ray{};
  // Infinity means nothing blocks, so the distance test further down lets every graphic through.
  float hitDistance = Mathf::Infinity;
  if (!overlay) {
    ray = cam->ScreenPointToRay(Vector3(sp.x, sp.y, 0));
    if (blockingObjects == BlockingObjects::TwoD || blockingObjects == BlockingObjects::All) {
      float dist = cam->farClipPlane - cam->nearClipPlane;
      if (RaycastHit2D hit = Physics2D::GetRayIntersection(ray, dist, blockingMask)) hitDistance = hit.distance;
    }
  }

  sorted_.clear();
  for (Graphic* g : graphics) {
    // A negative depth excludes a graphic from hits. The tests run from cheap flags to the
    // rectangle and last to the graphic's own hit test.
    if (!g->raycastTarget() || g->depth() < 0 || !g->isActiveAndEnabled()) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rt, sp, overlay ? nullptr : cam, g->raycastPadding()))
      continue;
    if (!overlay && cam->WorldToScreenPoint(rt->position()).z > cam->farClipPlane) continue;
    if (g->Raycast(sp, overlay ? nullptr : cam)) sorted_.push_back(g);
  }
  ui_detail::SmallStableSort(sorted_, [](Graphic* a, Graphic* b) { return a->depth() > b->depth(); });

  const int sortingLayer = cv->sortingLayerIDInEffect();
  const int sortingOrder = cv->sortingOrderInEffect();
  int appended = 0;
  for (Graphic* g : sorted_) {
    Transform* t = g->transform();
    Vector3 fwd = t->forward();
    if (ignoreReversedGraphics) {
      bool facing;
      if (overlay) {
        facing = Vector3::Dot(Vector3::forward(), fwd) > 0;
      } else {
        Transform* ct = cam->transform();
        Vector3 camFwd = ct->forward() * cam->nearClipPlane;
        // Measures from a point on the near plane to the graphic. A graphic turned 180 degrees has
        // its forward pointing back at the camera, giving a negative product, and is skipped.
        facing = Vector3::Dot(t->position() - ct->position() - camFwd, fwd) >= 0;
      }
      if (!facing) continue;
    }
    float distance = 0;
    if (!overlay) {
      // Intersects the ray with the graphic's plane: a plane 10 units ahead, facing straight along
      // the ray, gives 10 / 1 = 10. A denominator near zero means the ray runs parallel to the
      // plane, and a negative distance puts the plane behind the origin.
      float denom = Vector3::Dot(fwd, ray.direction);
      if (std::fabs(denom) < 1e-8f) continue;
      distance = Vector3::Dot(fwd, t->position() - ray.origin) / denom;
      if (distance < 0) continue;
    }
    // A graphic at exactly the collider's distance counts as hidden.
    if (distance >= hitDistance) continue;
    RaycastResult r;
    r.gameObject = g->gameObject();
    r.module = this;
    r.distance = distance;
    r.screenPosition = sp;
    // Counts only the hits kept, so indices run from 0 without gaps and preserve the depth order
    // as the final tie-breaker.
    r.index = float(appended++);
    r.depth = g->depth();
    r.sortingLayer = sortingLayer;
    r.sortingOrder = sortingOrder;
    r.worldPosition = overlay ? Vector3(sp.x, sp.y, t->position().z) : ray.origin + ray.direction * distance;
    // Forward points away from the viewer on a graphic seen from the front, so its negation faces
    // the viewer.
    r.worldNormal = -fwd;
    out.push_back(r);
  }
}

}  // namespace eng
