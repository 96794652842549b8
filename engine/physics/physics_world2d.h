// PhysicsWorld2D: the engine system that owns the Box2D world, keeps bodies and transforms in sync,
// steps in every fixed step and reports contacts.
//
// One step (FixedStep, after the components' FixedUpdate):
//   sync moved transforms -> apply MovePosition/MoveRotation -> Box2D step -> frozen axes ->
//   write body poses to transforms -> trigger overlap pass and collision contacts -> callbacks.
// Triggers are found by our own overlap pass (broad phase plus exact shape test) for every pair
// with at least one trigger and at least one non-static body, so kinematic bodies moved through
// their transform and static sensors report like dynamic bodies do (Box2D itself only makes
// contacts when a dynamic body is involved). Pairs on the same body and static-static pairs are
// not reported. Shapes that touch count as overlapping.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/runtime/system.h"

class b2World;
class b2Shape;
struct b2Transform;

namespace eng {

class PhysicsWorld2D : public EngineSystem {
 public:
  PhysicsWorld2D();
  ~PhysicsWorld2D() override;

  /// The current engine's world, created and added to the engine on first call; null (logged) when
  /// no engine is running.
  static PhysicsWorld2D* Instance();
  /// The current world if one exists; never creates.
  static PhysicsWorld2D* Current();

  int order() const override { return -100; }
  void FixedStep(float dt) override;
  /// One simulation step of `dt` seconds with everything FixedStep does (benchmarks, tools).
  void Step(float dt);

  Vector2 gravity() const;
  void set_gravity(Vector2 g);
  bool queriesHitTriggers = true;
  bool queriesStartInColliders = false;
  bool autoSyncTransforms = true;
  int velocityIterations = 8;
  int positionIterations = 3;

  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  uint32_t GetLayerCollisionMask(int layer) const;
  bool LayersCollide(int layer1, int layer2) const {
    return (collides_[layer1 & 31] >> (layer2 & 31)) & 1u;
  }

  /// Builds pending bodies and shapes, then pushes moved transforms to bodies.
  void SyncTransforms();
  /// Builds pending shapes only (queries with auto-sync off still see new colliders).
  void FlushPending();

  // Queries (see Physics2D).
  RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, const QueryOptions2D& o);
  int RaycastAll(Vector2 origin, Vector2 direction, float distance, const QueryOptions2D& o,
                 std::vector<RaycastHit2D>& out);
  RaycastHit2D GetRayIntersection(const Ray& ray, float distance, const QueryOptions2D& o);
  int OverlapBoxAll(Vector2 point, Vector2 size, float angle, const QueryOptions2D& o, std::vector<Collider2D*>& out);
  int OverlapPointAll(Vector2 point, const QueryOptions2D& o, std::vector<Collider2D*>& out);
  int OverlapCircleAll(Vector2 point, float radius, const QueryOptions2D& o, std::vector<Collider2D*>& out);

  // Stats.
  int bodyCount() const { return int(bodies_.size()); }
  int colliderCount() const { return int(colliders_.size()); }
  /// Trigger pairs and touching collision pairs found in the last step.
  int triggerPairCount() const { return int(triggerPairs_.size()); }
  int collisionPairCount() const { return int(collisionPairs_.size()); }

  // Used by the components.
  void AddBody(Rigidbody2D* rb);
  void RemoveBody(Rigidbody2D* rb);
  void AddCollider(Collider2D* c);
  void RemoveCollider(Collider2D* c);
  /// The body or collider hierarchy changed: attachments are resolved again before the next use.
  void MarkStructureDirty() { structureDirty_ = true; }
  void MarkColliderDirty(Collider2D* c);
  /// Pushes the body's transform to it now if it moved; true when it did.
  bool SyncBody(Rigidbody2D* rb);
  /// Rebuilds the joint that holds a dynamic body's frozen position axes where it stands now.
  void UpdateLock(Rigidbody2D* rb);

 private:
  struct Pair {
    uint64_t key;
    Ref<Collider2D> a, b;  // a was created before b
    int contactCount;
    ContactPoint2D contacts[2];  // normal from a toward b
    Vector2 relVel;              // velocity of b minus a
  };
  enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
  enum class List : uint8_t { Triggers, Collisions, Exits };
  struct Event {
    EventKind kind;
    List list;
    uint32_t index;  // into the list (vectors are not touched while events are sent)
  };
  class Filter;

  void CreateBody(Rigidbody2D* rb);
  void DestroyBody(Rigidbody2D* rb);
  void ResolveAttachments();
  Rigidbody2D* FindBodyFor(const Collider2D* c) const;
  void Attach(Collider2D* c, Rigidbody2D* rb);
  void Detach(Collider2D* c);
  void BuildFixtures(Collider2D* c);
  void DestroyFixtures(Collider2D* c);
  void SyncCollider(Collider2D* c);
  void ApplyMoves(float dt);
  void AfterStep();
  void WriteBack();
  void FindTriggerPairs();
  void FindCollisionPairs();
  void Diff(std::vector<Pair>& prev, std::vector<Pair>& cur, bool trigger);
  void Dispatch();
  void DispatchSide(const Event& e, bool sideA);
  const Pair& PairOf(const Event& e) const;
  void PrepareQuery();
  void Refilter();
  int LayerOf(const Collider2D* c) const;
  Affine2D ShapeMap(const Collider2D* c) const;
  Vector2 SweepKinematic(Rigidbody2D* rb, Vector2 delta);
  int OverlapShape(const b2Shape& shape, const b2Transform& xf, const QueryOptions2D& o, std::vector<Collider2D*>& out);

  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;  // anchor of axis locks
  std::unique_ptr<Filter> filter_;
  uint32_t collides_[32];
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Collider2D*> dirtyColliders_;
  bool structureDirty_ = false;
  bool stepping_ = false;

  std::vector<Pair> triggerPairs_, collisionPairs_;  // current (last step)
  std::vector<Pair> scratchPairs_;
  std::vector<Pair> exitPairs_;  // pairs that ended, kept alive while their exits are sent
  std::vector<Event> events_;
  std::vector<Ref<Component>> listenerScratch_;
  std::vector<Vector2> savedVelocities_;
  std::vector<b2Fixture*> fixtureScratch_;
  std::vector<ShapePiece2D> pieceScratch_;
};

}  // namespace eng
