/*
 * Casts a ray from the camera through the pointer and reports the 2D colliders it meets, nearest
 * first. One ray query finds the first collider, an overlap query at that depth gathers the
 * others, and each is then checked where the ray crosses its own z plane. The scratch lists are
 * members reused by each call.
 */
#include "engine/ui/events/physics2d_raycaster.h"
#include "engine/ui/events/internal/small_sort.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"

namespace eng {

Camera* Physics2DRaycaster::eventCamera() const {
  if (Camera* c = GetComponent<Camera>()) return c;
  return Camera::main();
}

void Physics2DRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) {
  Camera* cam = eventCamera();
  if (!cam || !cam->isActiveAndEnabled()) return;
  Vector2 sp = eventData.position;
  if (!cam->pixelRect().Contains(sp)) return;
  Ray ray = cam->ScreenPointToRay(Vector3(sp.x, sp.y, 0));
  Vector3 dir = ray.direction.normalized();
  if (std::fabs(dir.z) < 1e-6f) return;  // looking along the plane: no collider faces the ray
  // Turns the clip depth into a length along the ray: a depth of 1000 with dir.z = 0.5 gives 2000.
  float maxDistance = std::fabs((cam->farClipPlane - cam->nearClipPlane) / dir.z);
  uint32_t mask = cam->cullingMask & eventMask;

  RaycastHit2D first = Physics2D::GetRayIntersection(ray, maxDistance, mask);
  if (!first) return;

  // Other colliders under the same point (stacked sprites): test each at its own depth.
  hitScratch_.clear();
  const Vector3 camPos = cam->transform()->position();
  float firstZ = first.collider->transform()->position().z;
  Vector3 atFirst = ray.origin + dir * ((firstZ - ray.origin.z) / dir.z);
  Physics2D::OverlapPointAll({atFirst.x, atFirst.y}, overlapScratch_, mask);
  bool sawFirst = false;
  for (Collider2D* c : overlapScratch_) {
    float t = (c->transform()->position().z - ray.origin.z) / dir.z;
    if (t < 0 || t > maxDistance) continue;
    Vector3 p = ray.origin + dir * t;
    // A slanted ray crosses each depth at a different x and y, so the overlap at the first depth
    // proves nothing for other colliders.
    if (c != first.collider && !c->OverlapPoint({p.x, p.y})) continue;
    hitScratch_.push_back({c, p, Vector3::Distance(camPos, p)});
    sawFirst |= c == first.collider;
  }
  // Keeps the ray's own hit when the overlap query or the range test left it out.
  if (!sawFirst) {
    Vector3 p = ray.origin + dir * first.distance;
    hitScratch_.push_back({first.collider, p, Vector3::Distance(camPos, p)});
  }
  ui_detail::SmallStableSort(hitScratch_, [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
  // Cut only after sorting, so the nearest hits remain.
  if (maxRayIntersections > 0 && int(hitScratch_.size()) > maxRayIntersections) hitScratch_.resize(size_t(maxRayIntersections));

  for (size_t i = 0; i < hitScratch_.size(); ++i) {
    const Hit& h = hitScratch_[i];
    GameObject* go = h.collider->gameObject();
    RaycastResult r;
    r.gameObject = go;
    r.module = this;
    r.distance = h.distance;
    // Counts hits already in the list: with three present, the next gets 3.
    r.index = float(out.size());
    r.worldPosition = h.point;
    r.worldNormal = Vector3(0, 0, -1);
    r.screenPosition = sp;
    if (Renderer* rend = go->GetComponent<Renderer>()) {
      r.sortingLayer = rend->sortingLayerID();
      r.sortingOrder = rend->sortingOrder;
    }
    out.push_back(r);
  }
}

}  // namespace eng
