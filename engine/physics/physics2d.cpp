/*
 * Forwards static physics queries and settings to the PhysicsWorld2D that W() returns and stands
 * in with a fixed answer when there is none. A query takes either a layer mask, which Defaults
 * combines with the world's own settings, or a full QueryOptions2D that is passed on as given. The
 * list-filling forms clear the caller's list and return a count; the forms that return a vector or
 * a single collider are built on them. Collision2D and RaycastHit2D also get their object lookups
 * here, null when they hold no collider.
 */
#include "engine/physics/physics2d.h"

#include "engine/physics/physics_world2d.h"
#include "engine/scene/game_object.h"

namespace eng {

GameObject* Collision2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision2D::transform() const { return collider ? collider->transform() : nullptr; }

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// Prefers the body, so a hit on a child collider reports the object that carries the Rigidbody2D;
// Collision2D::transform() gives the collider's own.
Transform* RaycastHit2D::transform() const {
  if (Rigidbody2D* rb = rigidbody()) return rb->transform();
  return collider ? collider->transform() : nullptr;
}

namespace {
PhysicsWorld2D* W() { return PhysicsWorld2D::Instance(); }
// Reads the two flags on each call, so a changed setting applies to the next query. Without a
// current world the initial values of QueryOptions2D stay.
QueryOptions2D Defaults(uint32_t mask) {
  QueryOptions2D o;
  o.layerMask = mask;
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) {
    o.hitTriggers = w->queriesHitTriggers;
    o.hitStartInside = w->queriesStartInColliders;
  }
  return o;
}
}  // namespace

Vector2 Physics2D::gravity() { return W() ? W()->gravity() : Vector2(0, -9.81f); }
// Without a world the value is dropped, not kept for later, and the getter goes on giving its
// fallback; the other setters here do the same.
void Physics2D::set_gravity(Vector2 g) {
  if (auto* w = W()) w->set_gravity(g);
}
bool Physics2D::queriesHitTriggers() { return W() ? W()->queriesHitTriggers : true; }
void Physics2D::set_queriesHitTriggers(bool v) {
  if (auto* w = W()) w->queriesHitTriggers = v;
}
bool Physics2D::queriesStartInColliders() { return W() ? W()->queriesStartInColliders : false; }
void Physics2D::set_queriesStartInColliders(bool v) {
  if (auto* w = W()) w->queriesStartInColliders = v;
}
bool Physics2D::autoSyncTransforms() { return W() ? W()->autoSyncTransforms : true; }
void Physics2D::set_autoSyncTransforms(bool v) {
  if (auto* w = W()) w->autoSyncTransforms = v;
}
void Physics2D::SyncTransforms() {
  if (auto* w = W()) w->SyncTransforms();
}

void Physics2D::IgnoreLayerCollision(int l1, int l2, bool ignore) {
  if (auto* w = W()) w->IgnoreLayerCollision(l1, l2, ignore);
}
// This fallback and the next agree: no pair is ignored, so the mask is AllLayers.
bool Physics2D::GetIgnoreLayerCollision(int l1, int l2) { return W() ? W()->GetIgnoreLayerCollision(l1, l2) : false; }
uint32_t Physics2D::GetLayerCollisionMask(int layer) { return W() ? W()->GetLayerCollisionMask(layer) : AllLayers; }

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
  auto* w = W();
  return w ? w->Raycast(origin, direction, distance, Defaults(layerMask)) : RaycastHit2D{};
}
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, const QueryOptions2D& options) {
  auto* w = W();
  return w ? w->Raycast(origin, direction, distance, options) : RaycastHit2D{};
}
int Physics2D::RaycastAll(Vector2 origin, Vector2 direction, std::vector<RaycastHit2D>& results, float distance,
                          uint32_t layerMask) {
  // Cleared before the world is looked up, so hits from an earlier call cannot survive when there
  // is no world.
  results.clear();
  auto* w = W();
  return w ? w->RaycastAll(origin, direction, distance, Defaults(layerMask), results) : 0;
}
int Physics2D::RaycastAll(Vector2 origin, Vector2 direction, std::vector<RaycastHit2D>& results, float distance,
                          const QueryOptions2D& options) {
  results.clear();
  auto* w = W();
  return w ? w->RaycastAll(origin, direction, distance, options, results) : 0;
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                uint32_t layerMask) {
  // Starts with a new list on each call, while the forms that fill a caller's list can reuse its
  // capacity.
  std::vector<RaycastHit2D> v;
  RaycastAll(origin, direction, v, distance, layerMask);
  return v;
}
RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, uint32_t layerMask) {
  auto* w = W();
  return w ? w->GetRayIntersection(ray, distance, Defaults(layerMask)) : RaycastHit2D{};
}

namespace {
// Scratch for the single-result overlap forms (main thread only).
std::vector<Collider2D*>& OneScratch() {
  static std::vector<Collider2D*> v;
  return v;
}
}  // namespace

Collider2D* Physics2D::OverlapBox(Vector2 point, Vector2 size, float angle, uint32_t layerMask) {
  auto& v = OneScratch();
  // The call fills v before front() is read, and a zero count skips front(), which is undefined on
  // an empty vector. Which collider comes first follows the order the world reports.
  return OverlapBoxAll(point, size, angle, v, layerMask) ? v.front() : nullptr;
}
int Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle, std::vector<Collider2D*>& results,
                             uint32_t layerMask) {
  return OverlapBoxAll(point, size, angle, results, Defaults(layerMask));
}
int Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle, std::vector<Collider2D*>& results,
                             const QueryOptions2D& options) {
  results.clear();
  auto* w = W();
  return w ? w->OverlapBoxAll(point, size, angle, options, results) : 0;
}
std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle, uint32_t layerMask) {
  std::vector<Collider2D*> v;
  OverlapBoxAll(point, size, angle, v, layerMask);
  return v;
}
Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) {
  auto& v = OneScratch();
  return OverlapPointAll(point, v, layerMask) ? v.front() : nullptr;
}
int Physics2D::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& results, uint32_t layerMask) {
  results.clear();
  auto* w = W();
  return w ? w->OverlapPointAll(point, Defaults(layerMask), results) : 0;
}
Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, uint32_t layerMask) {
  auto& v = OneScratch();
  // The next single-result query overwrites the shared list, so only the pointer leaves here,
  // never the list.
  return OverlapCircleAll(point, radius, v, layerMask) ? v.front() : nullptr;
}
int Physics2D::OverlapCircleAll(Vector2 point, float radius, std::vector<Collider2D*>& results, uint32_t layerMask) {
  results.clear();
  auto* w = W();
  return w ? w->OverlapCircleAll(point, radius, Defaults(layerMask), results) : 0;
}

}  // namespace eng
