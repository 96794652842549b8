/*
 * Runs a Box2D world beside the scene: it registers bodies and colliders, steps them, reports
 * contacts, and answers ray and overlap queries. Most changes only set flags (structureDirty_,
 * needsBuild_, massDirty_), which FlushPending settles in that order before a step or query. A
 * step pushes moved transforms to the bodies, applies requested moves, solves, writes poses back,
 * and then calls listeners from events found by comparing this step's pairs with the last step's.
 * lastTf_ and lastBody_ remember the poses last exchanged and must follow each exchange, or a
 * write-back would look like an outside move.
 */
#include "engine/physics/physics_world2d.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
// Set by the first world constructed or by a lookup in Instance, and cleared only by the
// destructor of the world it points to.
PhysicsWorld2D* gCurrent = nullptr;

// Unbounded rays are cast this far; Box2D needs an end point.
constexpr float kMaxRayDistance = 1.0e6f;
// Shapes closer than this (without Box2D's polygon skin) count as touching.
constexpr float kTouchTolerance = 1.0e-4f;
// A kinematic sweep treats obstacles nearer than this as already touched (Box2D's shape cast
// stops about 0.015 short of contact).
constexpr float kSweepSkin = 0.02f;

// BuildFixtures stores the collider in the user data of each fixture it creates, so the cast gives
// back exactly that pointer.
inline Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
inline bool Finite(float f) { return std::isfinite(f); }
inline bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

// Callers pass the smaller id first, so a pair has one key whichever way round it was found: ids 5
// and 9 give 5 in the high half and 9 in the low half. The casts through uint32_t stop sign
// extension from spilling into the other half.
inline uint64_t PairKey(const Collider2D* a, const Collider2D* b) {
  return (uint64_t(uint32_t(a->GetInstanceID())) << 32) | uint32_t(b->GetInstanceID());
}

// Polygons give 0 because their m_radius is only Box2D's skin, which ShapeGap leaves out.
float CircleRadius(const b2Shape* s) { return s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f; }

// Distance between two shapes without the polygon skin (negative is not reported: 0 = touching
// or overlapping). Circle radii are taken into account.
float ShapeGap(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb,
               b2DistanceOutput* outOut = nullptr) {
  // With useRadii off, b2Distance measures between cores: the outline of a polygon, the centre of
  // a circle. Circle radii are then taken off, so a circle of radius 0.5 whose centre is 0.7 from
  // a box edge gives 0.2. With circles the result drops below 0 once they overlap, so callers
  // compare with <= rather than with 0.
  b2DistanceInput in;
  in.proxyA.Set(a, 0);
  in.proxyB.Set(b, 0);
  in.transformA = xa;
  in.transformB = xb;
  in.useRadii = false;
  b2SimplexCache cache;
  // b2Distance reads the cache as a warm start, so an unset count would make it use garbage
  // indices.
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  // The points and distance handed out are those of the cores, before circle radii are subtracted;
  // the sweep uses them only for a direction.
  if (outOut) *outOut = out;
  return out.distance - CircleRadius(a) - CircleRadius(b);
}

inline bool ShapesTouch(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb) {
  return ShapeGap(a, xa, b, xb) <= kTouchTolerance;
}

// Every fixture whose (fattened) box overlaps `box`.
struct Collector : b2QueryCallback {
  // Must be set before the query. Hits are appended, so the caller clears the vector first.
  std::vector<b2Fixture*>* out;
  bool ReportFixture(b2Fixture* f) override {
    out->push_back(f);
    // True tells Box2D to go on to the next fixture.
    return true;
  }
};

// Pose of a transform in the plane: x, y and the (unnormalised) x axis.
inline void ReadPose(const Matrix4x4& m, float out[4]) {
  // The matrix is column-major: 12 and 13 are the translation, 0 and 1 the x axis in the plane.
  // Leaving the axis unnormalised means a change of x scale also shows up as a changed pose.
  out[0] = m.m[12];
  out[1] = m.m[13];
  out[2] = m.m[0];
  out[3] = m.m[1];
}
inline bool SamePose(const Matrix4x4& m, const float p[4]) {
  // Exact comparison is intended: the question is whether the matrix differs from the values read
  // earlier, not whether it is close to them.
  return m.m[12] == p[0] && m.m[13] == p[1] && m.m[0] == p[2] && m.m[1] == p[3];
}
inline float AngleOf(const float pose[4]) {
  // An object scaled to zero along x has no direction to measure, so it counts as unturned.
  // Otherwise length does not matter: an axis of (0, 2) gives a quarter turn just as (0, 1) does.
  if (pose[2] == 0 && pose[3] == 0) return 0;
  return std::atan2(pose[3], pose[2]);
}
inline bool FinitePose(const float p[4]) { return Finite(p[0]) && Finite(p[1]) && Finite(p[2]) && Finite(p[3]); }

// Destroyed or about to be: the component or any object up its hierarchy is being destroyed.
bool Doomed(const Component* c) {
  if (c->IsDestroying()) return true;
  for (const GameObject* g = c->gameObject(); g; g = g->parent())
    if (g->IsDestroying()) return true;
  return false;
}

void WarnOnce(bool& flag, const std::string& msg, const Object* ctx) {
  // The flag belongs to the caller, so "once" is per flag; for warnedDegenerate_ that means once
  // per collider.
  if (flag) return;
  flag = true;
  Log::Warning(msg, ctx);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Filter: solid pairs by the collision matrix; triggers never become Box2D contacts.

class PhysicsWorld2D::Filter : public b2ContactFilter {
 public:
  explicit Filter(PhysicsWorld2D* w) : w_(w) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    if (a->IsSensor() || b->IsSensor()) return false;  // our overlap pass reports triggers
    Collider2D* ca = ColliderOf(a);
    Collider2D* cb = ColliderOf(b);
    if (!ca || !cb) return false;
    // This reads the cached layers, so a layer change on an object counts only after SyncCollider
    // has copied it and refiltered the fixtures.
    return w_->LayersCollide(w_->LayerOf(ca), w_->LayerOf(cb));
  }

 private:
  PhysicsWorld2D* w_;
};

// ---------------------------------------------------------------------------------------------
// Life

PhysicsWorld2D::PhysicsWorld2D() {
  world_ = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
  filter_ = std::make_unique<Filter>(this);
  world_->SetContactFilter(filter_.get());
  // A body definition is static by default. This one gets no fixtures, so it touches nothing and
  // serves only as the fixed end of the joints made in UpdateLock.
  b2BodyDef groundDef;
  ground_ = world_->CreateBody(&groundDef);
  // All bits set: every layer collides with every layer until IgnoreLayerCollision clears a pair.
  for (auto& m : collides_) m = 0xFFFFFFFFu;
  if (!gCurrent) gCurrent = this;
}

PhysicsWorld2D::~PhysicsWorld2D() {
  // Components outlive the world only when the system is removed early: cut their links.
  for (Rigidbody2D* rb : bodies_) {
    // Only the pointers are dropped here, without a Box2D call per object, because destroying the
    // b2World below frees all its bodies, fixtures and joints.
    rb->body_ = nullptr;
    rb->lock_ = nullptr;
    rb->world_ = nullptr;
    rb->index_ = -1;
    rb->colliders_.clear();
  }
  for (Collider2D* c : colliders_) {
    c->fixtures_.clear();
    c->ownBody_ = nullptr;
    c->attached_ = nullptr;
    c->world_ = nullptr;
    c->index_ = -1;
    c->needsBuild_ = false;
  }
  triggerPairs_.clear();
  collisionPairs_.clear();
  exitPairs_.clear();
  // Released explicitly so that the Box2D world goes while the filter it points to still exists,
  // whatever the order of the members.
  world_.reset();
  if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld2D* PhysicsWorld2D::Current() { return gCurrent; }

PhysicsWorld2D* PhysicsWorld2D::Instance() {
  // The fast path after the first use. Below it, null is returned when no engine runs, so callers
  // must check the result.
  if (gCurrent) return gCurrent;
  Engine* e = Engine::Current();
  if (!e) {
    static bool warned = false;
    if (!warned) Log::Error("physics: no engine is running, so 2D physics is unavailable");
    warned = true;
    return nullptr;
  }
  if (auto* w = e->GetSystem<PhysicsWorld2D>()) {
    gCurrent = w;
    return w;
  }
  // The constructor of the new world sets gCurrent, so the next call returns at the top.
  return static_cast<PhysicsWorld2D*>(e->AddSystem(std::make_unique<PhysicsWorld2D>()));
}

Vector2 PhysicsWorld2D::gravity() const { return FromB2(world_->GetGravity()); }

void PhysicsWorld2D::set_gravity(Vector2 g) {
  if (!Finite(g)) {
    Log::Warning("physics: gravity must be finite; kept as it was");
    return;
  }
  world_->SetGravity(ToB2(g));
  // Sleeping bodies are left out of integration, so without the wake-up a body at rest would
  // ignore the new gravity.
  for (Rigidbody2D* rb : bodies_)
    if (rb->body_ && rb->type_ == RigidbodyType2D::Dynamic) rb->body_->SetAwake(true);
}

// ---------------------------------------------------------------------------------------------
// Collision matrix

void PhysicsWorld2D::IgnoreLayerCollision(int l1, int l2, bool ignore) {
  if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) {
    Log::Error("physics: IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(l1) + " and " +
               std::to_string(l2));
    return;
  }
  // The matrix is kept symmetric so that the order of two layers does not matter. Ignoring 3 and 5
  // clears bit 5 of row 3 and bit 3 of row 5; for a layer paired with itself both lines touch the
  // same bit.
  uint32_t before1 = collides_[l1], before2 = collides_[l2];
  if (ignore) {
    collides_[l1] &= ~(1u << l2);
    collides_[l2] &= ~(1u << l1);
  } else {
    collides_[l1] |= 1u << l2;
    collides_[l2] |= 1u << l1;
  }
  // Refiltering visits every fixture in the world, so it is skipped when the call changed nothing.
  if (before1 != collides_[l1] || before2 != collides_[l2]) Refilter();
}

bool PhysicsWorld2D::GetIgnoreLayerCollision(int l1, int l2) const {
  // A layer out of range reads as "not ignored" here, while GetLayerCollisionMask gives it an
  // empty mask.
  if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) return false;
  return !LayersCollide(l1, l2);
}

uint32_t PhysicsWorld2D::GetLayerCollisionMask(int layer) const {
  if (layer < 0 || layer > 31) return 0;
  return collides_[layer];
}

// The cached layer, refreshed by AddCollider, BuildFixtures and SyncCollider, so that filter calls
// inside a step need not go to the object.
int PhysicsWorld2D::LayerOf(const Collider2D* c) const { return c->lastLayer_; }

void PhysicsWorld2D::Refilter() {
  // Box2D flags the existing contacts and looks for new pairs, then asks the filter again in the
  // next step, so contacts already made can end too.
  for (Collider2D* c : colliders_)
    for (b2Fixture* f : c->fixtures_) f->Refilter();
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld2D::AddBody(Rigidbody2D* rb) {
  if (rb->world_) return;
  rb->world_ = this;
  rb->index_ = int(bodies_.size());
  bodies_.push_back(rb);
  CreateBody(rb);
  // Colliders on this object or below it may now belong to the new body. They are moved over at
  // the next FlushPending, not here.
  structureDirty_ = true;
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D* rb) {
  if (rb->world_ != this) return;
  DestroyBody(rb);
  int i = rb->index_;
  // Removal swaps the last body into the gap and corrects its index: taking B out of [A, B, C, D]
  // leaves [A, D, C]. The order of bodies_ therefore carries no meaning. When rb is itself the
  // last one, it is written onto itself and popped.
  if (i >= 0 && i < int(bodies_.size()) && bodies_[i] == rb) {
    bodies_[i] = bodies_.back();
    bodies_[i]->index_ = i;
    bodies_.pop_back();
  }
  rb->index_ = -1;
  rb->world_ = nullptr;
  structureDirty_ = true;
}

void PhysicsWorld2D::AddCollider(Collider2D* c) {
  if (c->world_) return;
  c->world_ = this;
  c->index_ = int(colliders_.size());
  colliders_.push_back(c);
  // Cached at once so that LayerOf has a value before the fixtures are built.
  c->lastLayer_ = c->gameObject() ? c->gameObject()->layer() : 0;
  // Only queued: the body is looked up and the fixtures are made in FlushPending, so a collider
  // counts as in the world before it has any pieces.
  MarkColliderDirty(c);
}

void PhysicsWorld2D::RemoveCollider(Collider2D* c) {
  if (c->world_ != this) return;
  // This comes first because finding and freeing the fixtures needs the links to the body, and the
  // world must forget them before the collider goes.
  Detach(c);
  if (c->needsBuild_) {
    auto it = std::find(dirtyColliders_.begin(), dirtyColliders_.end(), c);
    // The entry is nulled rather than erased, which keeps the other positions in the list;
    // FlushPending skips nulls. Left in place, it would dangle once the collider is freed.
    if (it != dirtyColliders_.end()) *it = nullptr;
    c->needsBuild_ = false;
  }
  int i = c->index_;
  if (i >= 0 && i < int(colliders_.size()) && colliders_[i] == c) {
    colliders_[i] = colliders_.back();
    colliders_[i]->index_ = i;
    colliders_.pop_back();
  }
  c->index_ = -1;
  c->world_ = nullptr;
}

void PhysicsWorld2D::MarkColliderDirty(Collider2D* c) {
  // needsBuild_ also means "already in the list", so several changes between two flushes cost one
  // rebuild.
  if (c->world_ != this || c->needsBuild_) return;
  c->needsBuild_ = true;
  dirtyColliders_.push_back(c);
}

void PhysicsWorld2D::CreateBody(Rigidbody2D* rb) {
  const Matrix4x4& m = rb->transform()->localToWorldMatrix();
  float pose[4];
  ReadPose(m, pose);
  // Box2D cannot work with NaN or infinite positions, so such a body starts at the origin with an
  // unturned x axis of (1, 0).
  if (!FinitePose(pose)) {
    Log::Warning("physics: body '" + rb->name() + "' has a non-finite transform; placed at the origin", rb);
    pose[0] = pose[1] = pose[3] = 0;
    pose[2] = 1;
  }
  b2BodyDef def;
  def.type = ToB2(rb->type_);
  def.position.Set(pose[0], pose[1]);
  def.angle = AngleOf(pose);
  // These are the values kept while out of the world, set beforehand or saved by DestroyBody, so a
  // body that is disabled and enabled again moves on as before.
  def.linearVelocity = ToB2(rb->velocity_);
  def.angularVelocity = rb->angularVelocity_ * Mathf::Deg2Rad;
  def.linearDamping = rb->drag_;
  def.angularDamping = rb->angularDrag_;
  def.gravityScale = rb->gravityScale_;
  def.fixedRotation = rb->freezeRotation();
  // A Box2D bullet is swept against other moving bodies as well, not only against static ones.
  def.bullet = rb->ccd_ == CollisionDetectionMode2D::Continuous;
  def.enabled = rb->simulated_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
  rb->body_ = world_->CreateBody(&def);
  // The raw matrix is stored, not the repaired pose, because SyncBody compares against the raw
  // matrix.
  rb->lastTf_[0] = m.m[12];
  rb->lastTf_[1] = m.m[13];
  rb->lastTf_[2] = m.m[0];
  rb->lastTf_[3] = m.m[1];
  // The pose the body was really given. ShapeMap measures collider shapes from it and WriteBack
  // measures movement from it.
  rb->lastBody_[0] = def.position.x;
  rb->lastBody_[1] = def.position.y;
  rb->lastBody_[2] = def.angle;
  rb->frameCos_ = std::cos(def.angle);
  rb->frameSin_ = std::sin(def.angle);
  rb->hasMove_ = rb->hasMoveRotation_ = false;
  rb->massDirty_ = true;
  UpdateLock(rb);
}

void PhysicsWorld2D::UpdateLock(Rigidbody2D* rb) {
  // The joint is rebuilt from nothing each time because its anchor is the body's position at
  // creation. After a teleport, an old joint would pull the body back.
  if (rb->lock_) {
    world_->DestroyJoint(rb->lock_);
    rb->lock_ = nullptr;
  }
  bool fx = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX);
  bool fy = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY);
  // Only the solver needs the joint. Kinematic bodies are not pushed by contacts, and ApplyMoves
  // drops their frozen axes itself.
  if (!rb->body_ || rb->type_ != RigidbodyType2D::Dynamic || (!fx && !fy)) return;
  // The solver must know the axis is held, or contacts push the body along it; a wheel joint keeps
  // one axis and the turn free, a revolute joint only the turn. The step also restores the exact
  // coordinate afterwards, so joint softness never shows.
  b2Vec2 at = rb->body_->GetPosition();
  if (fx && fy) {
    b2RevoluteJointDef def;
    def.Initialize(ground_, rb->body_, at);
    rb->lock_ = world_->CreateJoint(&def);
  } else {
    b2WheelJointDef def;
    // The axis given to a wheel joint is the one that stays free, so freezing x passes (0, 1) and
    // the body can still slide along y.
    def.Initialize(ground_, rb->body_, at, fx ? b2Vec2(0, 1) : b2Vec2(1, 0));
    rb->lock_ = world_->CreateJoint(&def);
  }
}

void PhysicsWorld2D::DestroyBody(Rigidbody2D* rb) {
  if (!rb->body_) return;
  // Read back before the body goes, converted to degrees, so that CreateBody can start the next
  // body with the same motion.
  rb->velocity_ = FromB2(rb->body_->GetLinearVelocity());
  rb->angularVelocity_ = rb->body_->GetAngularVelocity() * Mathf::Rad2Deg;
  // Fixtures go first, while attached_ still leads to the body. The colliders are then left with
  // no body and queued, so the next flush finds them another Rigidbody2D or gives them a static
  // body.
  for (Collider2D* c : rb->colliders_) {
    DestroyFixtures(c);
    c->attached_ = nullptr;
    MarkColliderDirty(c);
  }
  rb->colliders_.clear();
  // Destroying a body also frees the joints on it, so the joint must go first; afterwards lock_
  // would point to freed memory.
  if (rb->lock_) world_->DestroyJoint(rb->lock_);
  rb->lock_ = nullptr;
  world_->DestroyBody(rb->body_);
  rb->body_ = nullptr;
}

Rigidbody2D* PhysicsWorld2D::FindBodyFor(const Collider2D* c) const {
  // Walks from the collider's own object upward, so the nearest body wins. One that is not in this
  // world, such as a disabled one, is passed over and the search goes on to the parents.
  for (GameObject* g = c->gameObject(); g; g = g->parent()) {
    for (Component* comp : g->components()) {
      if (comp->IsDestroying()) continue;
      auto* rb = dynamic_cast<Rigidbody2D*>(comp);
      if (rb && rb->world_ == this && rb->body_) return rb;
    }
  }
  return nullptr;
}

void PhysicsWorld2D::Attach(Collider2D* c, Rigidbody2D* rb) {
  // Expects a collider that holds no body and no fixtures: an earlier placement is not undone
  // here, which is why ResolveAttachments calls Detach first.
  c->attached_ = rb;
  if (rb) {
    rb->colliders_.push_back(c);
    rb->massDirty_ = true;
  } else {
    // A collider without a body stands still where its object is: a static body of its own.
    const Matrix4x4& m = c->transform()->localToWorldMatrix();
    ReadPose(m, c->lastTf_);
    float pose[4] = {c->lastTf_[0], c->lastTf_[1], c->lastTf_[2], c->lastTf_[3]};
    // Only the local copy is repaired; lastTf_ keeps the raw values for the comparison in
    // SyncCollider.
    if (!FinitePose(pose)) pose[0] = pose[1] = pose[3] = 0, pose[2] = 1;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(pose[0], pose[1]);
    def.angle = AngleOf(pose);
    c->frameCos_ = std::cos(def.angle);
    c->frameSin_ = std::sin(def.angle);
    c->ownBody_ = world_->CreateBody(&def);
  }
  // The shape is expressed in the frame of its body, so a new body means new fixtures.
  MarkColliderDirty(c);
}

void PhysicsWorld2D::Detach(Collider2D* c) {
  // Must run before either link is cut, since DestroyFixtures finds the body through them.
  DestroyFixtures(c);
  if (Rigidbody2D* rb = c->attached_) {
    auto& v = rb->colliders_;
    auto it = std::find(v.begin(), v.end(), c);
    if (it != v.end()) v.erase(it);
    // The lost shape changes the body's centre of mass and inertia, so both are worked out again
    // at the next flush.
    rb->massDirty_ = true;
    c->attached_ = nullptr;
  }
  if (c->ownBody_) {
    world_->DestroyBody(c->ownBody_);
    c->ownBody_ = nullptr;
  }
}

void PhysicsWorld2D::DestroyFixtures(Collider2D* c) {
  b2Body* body = c->attached_ ? c->attached_->body_ : c->ownBody_;
  if (body)
    for (b2Fixture* f : c->fixtures_) body->DestroyFixture(f);
  c->fixtures_.clear();
}

void PhysicsWorld2D::ResolveAttachments() {
  structureDirty_ = false;
  for (Collider2D* c : colliders_) {
    Rigidbody2D* rb = FindBodyFor(c);
    // A new collider has neither link, and its null attached_ would equal a null search result.
    // Without this test, a collider with no Rigidbody2D above it would be left without its static
    // body.
    bool placed = c->attached_ || c->ownBody_;
    if (placed && rb == c->attached_) continue;
    Detach(c);
    Attach(c, rb);
  }
}

// Map from the collider's object plane to its body's frame.
Affine2D PhysicsWorld2D::ShapeMap(const Collider2D* c) const {
  // Takes the object-to-world map and undoes the body's turn and position, leaving scale and child
  // offset in the result. With a body at (2, 0) turned by 90 degrees and an object at (2, 3), dx
  // is 0 and dy is 3, which gives tx = 3 and ty = 0.
  Affine2D w = c->WorldMap();
  float px, py, cs, sn;
  if (c->attached_) {
    const Rigidbody2D* rb = c->attached_;
    // Uses the pose last exchanged with the transform, not the live body pose, because WorldMap
    // comes from the transform and both must describe the same moment.
    px = rb->lastBody_[0];
    py = rb->lastBody_[1];
    cs = rb->frameCos_;
    sn = rb->frameSin_;
  } else {
    px = c->lastTf_[0];
    py = c->lastTf_[1];
    cs = c->frameCos_;
    sn = c->frameSin_;
  }
  Affine2D m;
  m.a = cs * w.a + sn * w.b;
  m.b = -sn * w.a + cs * w.b;
  m.c = cs * w.c + sn * w.d;
  m.d = -sn * w.c + cs * w.d;
  float dx = w.tx - px, dy = w.ty - py;
  m.tx = cs * dx + sn * dy;
  m.ty = -sn * dx + cs * dy;
  return m;
}

namespace {
// Box2D silently turns a polygon with fewer than 3 hull points into a unit box; catch that.
bool MakePolygon(const ShapePiece2D& p, b2PolygonShape& s) {
  if (p.count < 3 || p.count > b2_maxPolygonVertices) return false;
  b2Vec2 v[b2_maxPolygonVertices];
  float area = 0;
  for (int i = 0; i < p.count; ++i) {
    if (!Finite(p.points[i])) return false;
    v[i] = ToB2(p.points[i]);
    const Vector2& a = p.points[i];
    const Vector2& b = p.points[(i + 1) % p.count];
    // Shoelace sum. Its sign depends on the winding, so the absolute value is taken below and
    // either direction is accepted.
    area += a.x * b.y - b.x * a.y;
  }
  area = std::fabs(area) * 0.5f;
  if (area < 1e-6f) return false;
  // Set builds a convex hull and merges points that lie very close together, so the result can
  // differ from the input.
  s.Set(v, p.count);
  float hull = 0;
  for (int i = 0; i < s.m_count; ++i) {
    const b2Vec2& a = s.m_vertices[i];
    const b2Vec2& b = s.m_vertices[(i + 1) % s.m_count];
    hull += a.x * b.y - b.x * a.y;
  }
  hull = std::fabs(hull) * 0.5f;
  // The hull may differ from the input area by at most half. For an input of area 0.01 the
  // allowance is 0.005, so a substitute box is refused, while small losses from merged points
  // pass.
  return s.m_count >= 3 && std::fabs(hull - area) <= 0.5f * area;
}
}  // namespace

void PhysicsWorld2D::BuildFixtures(Collider2D* c) {
  // Cleared before any early return, so a collider without a body does not stay marked; Attach
  // marks it again when it gets one.
  c->needsBuild_ = false;
  DestroyFixtures(c);
  b2Body* body = c->attached_ ? c->attached_->body_ : c->ownBody_;
  if (!body) return;
  c->lastLayer_ = c->gameObject()->layer();
  Affine2D map = ShapeMap(c);
  // Remembered so that SyncCollider can tell whether the shape still fits its body.
  c->lastMap_ = map;
  pieceScratch_.clear();
  c->BuildPieces(map, pieceScratch_);
  b2FixtureDef fd;
  fd.friction = c->friction();
  fd.restitution = c->bounciness();
  // One density for all pieces makes them weigh by area, which places the centre of mass. The
  // body's own mass is applied later through massDirty_.
  fd.density = 1.0f;
  fd.isSensor = c->isTrigger_;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
  for (const ShapePiece2D& p : pieceScratch_) {
    if (p.circle) {
      // Written as a negated comparison so that a NaN radius is rejected too.
      if (!Finite(p.center) || !(p.radius > 1e-6f) || !Finite(p.radius)) continue;
      b2CircleShape s;
      s.m_p = ToB2(p.center);
      s.m_radius = p.radius;
      fd.shape = &s;
      // CreateFixture copies the shape, so a local variable that ends with this block is enough.
      c->fixtures_.push_back(body->CreateFixture(&fd));
    } else {
      b2PolygonShape s;
      if (!MakePolygon(p, s)) continue;
      fd.shape = &s;
      c->fixtures_.push_back(body->CreateFixture(&fd));
    }
  }
  if (c->fixtures_.empty())
    WarnOnce(c->warnedDegenerate_, "physics: collider on '" + c->name() + "' has no area and takes no part", c);
  if (c->attached_) c->attached_->massDirty_ = true;
}

void PhysicsWorld2D::FlushPending() {
  // Attachments come first because moving colliders between bodies adds to the dirty list handled
  // below.
  if (structureDirty_) ResolveAttachments();
  if (!dirtyColliders_.empty()) {
    // Building may not add to the list (colliders are already marked), so a plain loop is safe.
    for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
      Collider2D* c = dirtyColliders_[i];
      if (!c || !c->needsBuild_) continue;
      // Attach appends the collider to the list being walked, which is why the loop goes by index
      // and reads the size each time. BuildFixtures then clears the flag, so the second entry is
      // skipped when the loop reaches it.
      if (!c->attached_ && !c->ownBody_) {
        c->needsBuild_ = false;  // Attach marks it again
        Attach(c, FindBodyFor(c));
      }
      BuildFixtures(c);
    }
    dirtyColliders_.clear();
  }
  // Done once after all building, so a body that gained ten colliders has its mass computed a
  // single time.
  for (Rigidbody2D* rb : bodies_)
    if (rb->massDirty_) rb->ApplyMass();
}

// ---------------------------------------------------------------------------------------------
// Transform sync

bool PhysicsWorld2D::SyncBody(Rigidbody2D* rb) {
  if (!rb->body_) return false;
  const Matrix4x4& m = rb->transform()->localToWorldMatrix();
  // WriteBack stores the pose it wrote, so only a change made from outside gets past this test.
  if (SamePose(m, rb->lastTf_)) return false;
  float pose[4];
  ReadPose(m, pose);
  if (!FinitePose(pose)) {
    Log::Warning("physics: body '" + rb->name() + "' has a non-finite transform; not moved", rb);
    ReadPose(m, rb->lastTf_);
    return false;
  }
  float ang = AngleOf(pose);
  rb->body_->SetTransform(b2Vec2(pose[0], pose[1]), ang);
  if (rb->type_ != RigidbodyType2D::Static) rb->body_->SetAwake(true);
  // The lock is anchored where the body used to be and would drag it back.
  if (rb->lock_) UpdateLock(rb);
  std::copy(pose, pose + 4, rb->lastTf_);
  // Both records move together: lastTf_ for the next comparison, lastBody_ so that WriteBack does
  // not take this teleport for simulated motion.
  rb->lastBody_[0] = pose[0];
  rb->lastBody_[1] = pose[1];
  if (rb->lastBody_[2] != ang) {
    rb->lastBody_[2] = ang;
    rb->frameCos_ = std::cos(ang);
    rb->frameSin_ = std::sin(ang);
  }
  return true;
}

void PhysicsWorld2D::SyncCollider(Collider2D* c) {
  // Colliders still queued have no fixtures that match their map; FlushPending builds them from
  // the current pose.
  if (c->needsBuild_) return;
  GameObject* go = c->gameObject();
  if (c->ownBody_) {
    const Matrix4x4& m = c->transform()->localToWorldMatrix();
    if (!SamePose(m, c->lastTf_)) {
      float pose[4];
      ReadPose(m, pose);
      std::copy(pose, pose + 4, c->lastTf_);
      if (FinitePose(pose)) {
        float ang = AngleOf(pose);
        c->frameCos_ = std::cos(ang);
        c->frameSin_ = std::sin(ang);
        c->ownBody_->SetTransform(b2Vec2(pose[0], pose[1]), ang);
      }
    }
  }
  // When object and body move together the map stays the same: 3 units along x are added to both
  // w.tx and px, so dx does not change. A child shifted under its body or a new scale does change
  // it, and the fixtures are rebuilt.
  Affine2D map = ShapeMap(c);
  if (!map.NearlyEquals(c->lastMap_)) {
    BuildFixtures(c);
    return;
  }
  // A layer affects only filtering, so the fixtures are kept. A rebuild above has already taken
  // the new layer.
  if (go->layer() != c->lastLayer_) {
    c->lastLayer_ = go->layer();
    for (b2Fixture* f : c->fixtures_) f->Refilter();
  }
}

void PhysicsWorld2D::SyncTransforms() {
  // Bodies go first because ShapeMap measures from their poses; with old poses, moved colliders
  // would look displaced and be rebuilt wrongly.
  for (Rigidbody2D* rb : bodies_) SyncBody(rb);
  FlushPending();
  for (Collider2D* c : colliders_) SyncCollider(c);
  // A second pass is needed because SyncCollider may have rebuilt fixtures after FlushPending
  // applied the masses.
  for (Rigidbody2D* rb : bodies_)
    if (rb->massDirty_) rb->ApplyMass();
}

void PhysicsWorld2D::PrepareQuery() {
  // Without the transform sync, pending attachments and shapes are still built, so a collider
  // enabled a moment ago can be found.
  if (autoSyncTransforms) SyncTransforms();
  else FlushPending();
}

// ---------------------------------------------------------------------------------------------
// Step

void PhysicsWorld2D::FixedStep(float dt) { Step(dt); }

void PhysicsWorld2D::Step(float dt) {
  // The flag stays set through Dispatch. A step begun in a callback would replace the events and
  // pairs that are being walked.
  if (stepping_) {
    Log::Error("physics: a step was requested from inside a physics callback; ignored");
    return;
  }
  // The negated test also rejects NaN. A zero step would divide by zero in ApplyMoves.
  if (!(dt > 0) || !Finite(dt)) return;
  stepping_ = true;
  SyncTransforms();
  ApplyMoves(dt);
  world_->Step(dt, std::max(1, velocityIterations), std::max(1, positionIterations));
  // Both Diff calls append to exitPairs_ and events_, so they are emptied once here and not inside
  // Diff.
  exitPairs_.clear();
  events_.clear();
  // The order matters: collision pairs read velocities before AfterStep gives back the borrowed
  // ones, frozen axes are corrected before poses reach the transforms, and triggers are tested at
  // the corrected poses. Collision events are therefore sent before trigger events.
  FindCollisionPairs();
  AfterStep();
  WriteBack();
  FindTriggerPairs();
  Dispatch();
  stepping_ = false;
}

void PhysicsWorld2D::ApplyMoves(float dt) {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    rb->velocityMoved_ = rb->angularMoved_ = false;
    // A move requested for a body that cannot carry it out is dropped, so it does not fire later
    // when the body is switched back.
    if (!b || !rb->simulated_ || rb->type_ == RigidbodyType2D::Static) {
      rb->hasMove_ = rb->hasMoveRotation_ = false;
      continue;
    }
    bool fx = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX);
    bool fy = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY);
    bool fr = rb->freezeRotation();
    b2Vec2 p = b->GetPosition();
    if (rb->type_ == RigidbodyType2D::Dynamic) {
      // The position before the solver runs; AfterStep puts frozen axes back to exactly this.
      rb->frozenAt_ = FromB2(p);
      if (rb->hasMove_) {
        rb->savedVelocity_ = FromB2(b->GetLinearVelocity());
        // The speed that covers the distance in one step: 0.5 units at dt = 0.02 gives 25 units
        // per second. A contact can still stop the body, and AfterStep returns the saved velocity.
        b2Vec2 v((rb->moveTarget_.x - p.x) / dt, (rb->moveTarget_.y - p.y) / dt);
        if (fx) v.x = 0;
        if (fy) v.y = 0;
        b->SetLinearVelocity(v);
        b->SetAwake(true);
        rb->velocityMoved_ = true;
      } else if (fx || fy) {
        b2Vec2 v = b->GetLinearVelocity();
        if (fx) v.x = 0;
        if (fy) v.y = 0;
        b->SetLinearVelocity(v);
      }
      if (rb->hasMoveRotation_ && !fr) {
        rb->savedAngularVelocity_ = b->GetAngularVelocity();
        b->SetAngularVelocity((rb->moveRotation_ - b->GetAngle()) / dt);
        b->SetAwake(true);
        rb->angularMoved_ = true;
      }
    } else {
      float angle = b->GetAngle();
      b2Vec2 np = p;
      if (rb->hasMove_) {
        Vector2 d(rb->moveTarget_.x - p.x, rb->moveTarget_.y - p.y);
        if (fx) d.x = 0;
        if (fy) d.y = 0;
        // Kinematic bodies are not stopped by contacts in the solver, so the motion is cut short
        // here, and the body is placed before the world steps.
        Vector2 got = SweepKinematic(rb, d);
        np = b2Vec2(p.x + got.x, p.y + got.y);
      }
      if (rb->hasMoveRotation_ && !fr) angle = rb->moveRotation_;
      if (rb->hasMove_ || (rb->hasMoveRotation_ && !fr)) {
        b->SetTransform(np, angle);
        b->SetAwake(true);
      }
    }
    // A request lasts one step; callers that want steady motion must ask again before each one.
    rb->hasMove_ = rb->hasMoveRotation_ = false;
  }
}

void PhysicsWorld2D::AfterStep() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || rb->type_ != RigidbodyType2D::Dynamic || !rb->simulated_) continue;
    bool fx = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX);
    bool fy = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY);
    // Restored before the frozen axes are handled, so the saved velocity has its frozen part
    // cleared as well.
    if (rb->velocityMoved_) b->SetLinearVelocity(ToB2(rb->savedVelocity_));
    if (rb->angularMoved_) b->SetAngularVelocity(rb->savedAngularVelocity_);
    rb->velocityMoved_ = rb->angularMoved_ = false;
    if (fx || fy) {
      b2Vec2 p = b->GetPosition();
      b2Vec2 v = b->GetLinearVelocity();
      bool fix = false;
      if (fx) {
        v.x = 0;
        // Joints and contacts leave a small drift. The exact comparison means SetTransform runs
        // only when there is some.
        if (p.x != rb->frozenAt_.x) p.x = rb->frozenAt_.x, fix = true;
      }
      if (fy) {
        v.y = 0;
        if (p.y != rb->frozenAt_.y) p.y = rb->frozenAt_.y, fix = true;
      }
      b->SetLinearVelocity(v);
      if (fix) b->SetTransform(p, b->GetAngle());
    }
  }
}

void PhysicsWorld2D::WriteBack() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    // A sleeping body has not moved, so its transform is left alone.
    if (!b || rb->type_ == RigidbodyType2D::Static || !rb->simulated_ || !b->IsAwake()) continue;
    b2Vec2 p = b->GetPosition();
    float ang = b->GetAngle();
    if (p.x == rb->lastBody_[0] && p.y == rb->lastBody_[1] && ang == rb->lastBody_[2]) continue;
    Transform* t = rb->transform();
    if (p.x != rb->lastBody_[0] || p.y != rb->lastBody_[1]) {
      Vector3 wp = t->position();
      t->set_position(Vector3(p.x, p.y, wp.z));
    }
    if (ang != rb->lastBody_[2]) {
      // Only the turn since the last exchange is applied, in front of the current rotation, so a
      // tilt about x or y survives. From 0.1 to 0.3 radians the transform turns by about 11.5
      // degrees.
      float deltaDeg = (ang - rb->lastBody_[2]) * Mathf::Rad2Deg;
      t->set_rotation(Quaternion::AngleAxis(deltaDeg, Vector3::forward()) * t->rotation());
      rb->frameCos_ = std::cos(ang);
      rb->frameSin_ = std::sin(ang);
    }
    rb->lastBody_[0] = p.x;
    rb->lastBody_[1] = p.y;
    rb->lastBody_[2] = ang;
    // Read back from the transform rather than taken from the body, because rounding in the
    // hierarchy can change the last digits. Otherwise the next sync would see a move and teleport
    // the body.
    ReadPose(t->localToWorldMatrix(), rb->lastTf_);
  }
}

// ---------------------------------------------------------------------------------------------
// Kinematic sweep: move by `delta` until the first blocking collider, then slide along it.

Vector2 PhysicsWorld2D::SweepKinematic(Rigidbody2D* rb, Vector2 delta) {
  b2Body* body = rb->body_;
  Vector2 moved(0, 0);
  Vector2 remaining = delta;
  Collector collect;
  collect.out = &fixtureScratch_;
  // Each round ends at one obstacle, so four rounds allow for corners. Motion left after that, or
  // shorter than a millionth of a unit, is dropped.
  for (int iter = 0; iter < 4 && remaining.sqrMagnitude() > 1e-12f; ++iter) {
    b2Transform start = body->GetTransform();
    // The body itself stays put during the sweep; only this copy of its pose advances by the
    // distance already won.
    start.p += ToB2(moved);
    float best = 1.0f;
    Vector2 bestNormal;
    bool hit = false;
    float remLen = remaining.magnitude();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      if (f->IsSensor()) continue;
      const Collider2D* self = ColliderOf(f);
      const b2Shape* shape = f->GetShape();
      b2AABB a0, a1, box;
      shape->ComputeAABB(&a0, start, 0);
      b2Transform end = start;
      end.p += ToB2(remaining);
      shape->ComputeAABB(&a1, end, 0);
      // The box covers the shape at the start and at the end of the remaining motion, widened by
      // the skin so that touching obstacles are found too.
      box.Combine(a0, a1);
      box.lowerBound -= b2Vec2(kSweepSkin, kSweepSkin);
      box.upperBound += b2Vec2(kSweepSkin, kSweepSkin);
      fixtureScratch_.clear();
      world_->QueryAABB(&collect, box);
      for (b2Fixture* g : fixtureScratch_) {
        if (g->GetBody() == body || g->IsSensor()) continue;
        const Collider2D* other = ColliderOf(g);
        if (!other || !LayersCollide(LayerOf(self), LayerOf(other))) continue;
        const b2Transform& xg = g->GetBody()->GetTransform();
        b2DistanceOutput dout;
        // The obstacle is passed as A and the moving shape as B, so pointB - pointA runs from the
        // obstacle toward the mover and serves as an outward normal.
        float gap = ShapeGap(g->GetShape(), xg, shape, start, &dout);
        if (gap <= kSweepSkin) {
          // Already touching: block only the part of the motion that goes into the obstacle.
          if (dout.distance > 1e-6f) {
            Vector2 n = FromB2(dout.pointB - dout.pointA) / dout.distance;
            // Sliding along or moving away passes. The limit is scaled by the length of the motion
            // so that rounding does not block a parallel slide.
            if (Vector2::Dot(remaining, n) < -1e-6f * remLen) {
              best = 0;
              bestNormal = n;
              hit = true;
            }
          }
          continue;
        }
        b2ShapeCastInput in;
        in.proxyA.Set(g->GetShape(), 0);
        in.proxyB.Set(shape, 0);
        in.transformA = xg;
        in.transformB = start;
        in.translationB = ToB2(remaining);
        b2ShapeCastOutput out;
        // lambda is the fraction of the motion covered before contact; only an earlier hit than
        // the best so far counts.
        if (!b2ShapeCast(&out, &in) || out.lambda >= best) continue;
        b2Transform at = start;
        at.p += out.lambda * ToB2(remaining);
        // The normal is measured again at the point of contact. If the cores touch there, the
        // direction against the motion stands in for it.
        ShapeGap(g->GetShape(), xg, shape, at, &dout);
        Vector2 n = dout.distance > 1e-6f ? FromB2(dout.pointB - dout.pointA) / dout.distance : -remaining / remLen;
        best = out.lambda;
        bestNormal = n;
        hit = true;
      }
    }
    if (!hit) {
      moved += remaining;
      break;
    }
    moved += remaining * best;
    // The blocked part of the rest is removed and the remainder slides. Motion (1, -1) stopped at
    // 0.25 by a floor with normal (0, 1) moves (0.25, -0.25); the rest (0.75, -0.75) has dn =
    // -0.75 and becomes (0.75, 0).
    Vector2 rest = remaining * (1.0f - best);
    float dn = Vector2::Dot(rest, bestNormal);
    if (dn < 0) rest -= bestNormal * dn;
    remaining = rest;
  }
  return moved;
}

// ---------------------------------------------------------------------------------------------
// Contacts

void PhysicsWorld2D::FindCollisionPairs() {
  scratchPairs_.clear();
  for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext()) {
    // Box2D's list also holds pairs whose boxes overlap while their shapes do not touch.
    if (!k->IsTouching() || !k->IsEnabled()) continue;
    Collider2D* ca = ColliderOf(k->GetFixtureA());
    Collider2D* cb = ColliderOf(k->GetFixtureB());
    if (!ca || !cb || ca == cb) continue;
    // Side a is the collider with the smaller id, whichever fixture Box2D put first. The normal
    // and the relative velocity below are turned to match: a toward b, and b's velocity minus a's.
    bool swap = ca->GetInstanceID() > cb->GetInstanceID();
    b2WorldManifold wm;
    k->GetWorldManifold(&wm);
    int n = std::min(k->GetManifold()->pointCount, 2);
    Pair p;
    p.key = swap ? PairKey(cb, ca) : PairKey(ca, cb);
    p.a = swap ? cb : ca;
    p.b = swap ? ca : cb;
    p.contactCount = n;
    Vector2 normal = FromB2(wm.normal) * (swap ? -1.0f : 1.0f);  // Box2D's normal runs from A to B
    for (int i = 0; i < n; ++i) p.contacts[i] = {FromB2(wm.points[i]), normal, wm.separations[i]};
    b2Vec2 va = k->GetFixtureA()->GetBody()->GetLinearVelocity();
    b2Vec2 vb = k->GetFixtureB()->GetBody()->GetLinearVelocity();
    p.relVel = swap ? FromB2(va - vb) : FromB2(vb - va);
    scratchPairs_.push_back(std::move(p));
  }
  // A pair of colliders with several pieces appears here once for each touching pair of pieces;
  // Diff reduces that to one.
  Diff(collisionPairs_, scratchPairs_, false);
}

void PhysicsWorld2D::FindTriggerPairs() {
  scratchPairs_.clear();
  Collector collect;
  collect.out = &fixtureScratch_;
  for (Collider2D* c : colliders_) {
    if (!c->isTrigger_ || c->fixtures_.empty()) continue;
    b2Body* bodyA = c->fixtures_[0]->GetBody();
    // Bodies that are not simulated have no part in triggers. As the other side they are absent
    // from the query, since Box2D drops their boxes.
    if (!bodyA->IsEnabled()) continue;
    bool aStatic = !c->attached_ || c->attached_->type_ == RigidbodyType2D::Static;
    const b2Transform& xa = bodyA->GetTransform();
    for (b2Fixture* f : c->fixtures_) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, xa, 0);
      fixtureScratch_.clear();
      world_->QueryAABB(&collect, box);
      for (b2Fixture* g : fixtureScratch_) {
        Collider2D* o = ColliderOf(g);
        // Pieces of the same body do not trigger each other.
        if (!o || o == c || g->GetBody() == bodyA) continue;
        bool oStatic = !o->attached_ || o->attached_->type_ == RigidbodyType2D::Static;
        // Neither side can move under simulation, so overlapping static scenery sends no events.
        if (aStatic && oStatic) continue;
        // Two triggers: test the pair once, from the earlier-created one.
        if (o->isTrigger_ && o->GetInstanceID() < c->GetInstanceID()) continue;
        if (!LayersCollide(LayerOf(c), LayerOf(o))) continue;
        // The query works on enlarged boxes, so the shapes themselves are tested before a pair is
        // recorded.
        if (!ShapesTouch(f->GetShape(), xa, g->GetShape(), g->GetBody()->GetTransform())) continue;
        bool swap = c->GetInstanceID() > o->GetInstanceID();
        Pair p;
        p.key = swap ? PairKey(o, c) : PairKey(c, o);
        p.a = swap ? o : c;
        p.b = swap ? c : o;
        p.contactCount = 0;
        scratchPairs_.push_back(std::move(p));
      }
    }
  }
  Diff(triggerPairs_, scratchPairs_, true);
}

void PhysicsWorld2D::Diff(std::vector<Pair>& prev, std::vector<Pair>& cur, bool trigger) {
  // Both lists must be in key order for the merge below; prev already is, being the sorted list of
  // the step before.
  std::sort(cur.begin(), cur.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  cur.erase(std::unique(cur.begin(), cur.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
            cur.end());
  const List list = trigger ? List::Triggers : List::Collisions;
  const EventKind enter = trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
  const EventKind stay = trigger ? EventKind::TriggerStay : EventKind::CollisionStay;
  const EventKind exit = trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
  size_t i = 0, j = 0;
  // Merges the two sorted lists: a key only in prev is an exit, only in cur an enter, in both a
  // stay. With prev {1, 3} and cur {3, 4}, the events are exit 1, stay 3, enter 4.
  while (i < prev.size() || j < cur.size()) {
    if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
      // Moved to a list of its own because prev is replaced at the end. Events hold an index,
      // which stays valid when this vector grows.
      exitPairs_.push_back(std::move(prev[i]));
      events_.push_back({exit, List::Exits, uint32_t(exitPairs_.size() - 1)});
      ++i;
    } else if (i == prev.size() || cur[j].key < prev[i].key) {
      events_.push_back({enter, list, uint32_t(j)});
      ++j;
    } else {
      events_.push_back({stay, list, uint32_t(j)});
      ++i;
      ++j;
    }
  }
  prev.swap(cur);  // `cur` (now in prev's place) is what the events refer to
  cur.clear();
}

const PhysicsWorld2D::Pair& PhysicsWorld2D::PairOf(const Event& e) const {
  switch (e.list) {
    case List::Triggers: return triggerPairs_[e.index];
    case List::Collisions: return collisionPairs_[e.index];
    default: return exitPairs_[e.index];
  }
}

void PhysicsWorld2D::Dispatch() {
  for (size_t i = 0; i < events_.size(); ++i) {
    // Side a, the collider with the smaller id, hears of each event first.
    DispatchSide(events_[i], true);
    DispatchSide(events_[i], false);
  }
  events_.clear();
}

void PhysicsWorld2D::DispatchSide(const Event& e, bool sideA) {
  const Pair& p = PairOf(e);
  // Looks both colliders up again on each call, because a callback just made may have destroyed
  // either of them.
  auto alive = [&p, sideA](Collider2D*& self, Collider2D*& other) {
    self = sideA ? p.a.get() : p.b.get();
    other = sideA ? p.b.get() : p.a.get();
    return self && other && !Doomed(self) && !Doomed(other);
  };
  Collider2D *self, *other;
  if (!alive(self, other)) return;
  GameObject* targets[2] = {self->gameObject(), nullptr};
  // Added only when the body sits on a different object, so that a listener is not called twice
  // for one event.
  if (self->attached_ && self->attached_->gameObject() != targets[0]) targets[1] = self->attached_->gameObject();
  // Snapshot the listeners of both objects first: callbacks may add, remove or destroy anything.
  listenerScratch_.clear();
  for (GameObject* g : targets) {
    if (!g || !g->activeInHierarchy()) continue;
    for (Component* comp : g->components())
      if (dynamic_cast<ContactListener2D*>(comp) && !Doomed(comp)) listenerScratch_.emplace_back(comp);
  }
  size_t count = listenerScratch_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* comp = listenerScratch_[i].get();
    // A listener from the snapshot may have been destroyed or its object deactivated by an earlier
    // callback, so it is checked again just before its call.
    if (!comp || Doomed(comp) || !comp->gameObject()->activeInHierarchy()) continue;
    if (!alive(self, other)) return;
    auto* l = dynamic_cast<ContactListener2D*>(comp);
    switch (e.kind) {
      case EventKind::TriggerEnter: l->OnTriggerEnter2D(other); break;
      case EventKind::TriggerStay: l->OnTriggerStay2D(other); break;
      case EventKind::TriggerExit: l->OnTriggerExit2D(other); break;
      default: {
        Collision2D col;
        col.collider = other;
        col.otherCollider = self;
        col.rigidbody = other->attached_;
        col.otherRigidbody = self->attached_;
        // Stored as b minus a, which for side a is already the other's velocity minus its own.
        // Side b needs the opposite sign, and so do the normals below.
        col.relativeVelocity = sideA ? p.relVel : -p.relVel;
        col.contactCount = p.contactCount;
        for (int k = 0; k < p.contactCount; ++k) {
          col.contacts[k] = p.contacts[k];
          if (!sideA) col.contacts[k].normal = -col.contacts[k].normal;
        }
        if (e.kind == EventKind::CollisionEnter) l->OnCollisionEnter2D(col);
        else if (e.kind == EventKind::CollisionStay) l->OnCollisionStay2D(col);
        else l->OnCollisionExit2D(col);
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {
bool QueryAccepts(const Collider2D* c, const QueryOptions2D& o) {
  if (!c || Doomed(c)) return false;
  if (c->isTrigger() && !o.hitTriggers) return false;
  // Queries use the object's present layer rather than the cached one, so a change counts even
  // before the next sync.
  int layer = c->gameObject()->layer();
  return (o.layerMask >> (layer & 31)) & 1u;
}

struct RayCollect : b2RayCastCallback {
  const QueryOptions2D* opts = nullptr;
  bool closest = true;
  float length = 0;
  RaycastHit2D best;
  // Fractions run from 0 to 1, so the first hit wins against 2 and best.collider is set before the
  // tie test reads it.
  float bestFraction = 2.0f;
  std::vector<RaycastHit2D>* all = nullptr;
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = ColliderOf(f);
    // For Box2D, -1 means to ignore this fixture and go on with the ray unchanged.
    if (!QueryAccepts(c, *opts)) return -1.0f;
    RaycastHit2D h;
    h.collider = c;
    h.point = FromB2(point);
    h.normal = FromB2(normal);
    h.distance = fraction * length;
    if (closest) {
      if (fraction < bestFraction || (fraction == bestFraction && c->GetInstanceID() < best.collider->GetInstanceID())) {
        bestFraction = fraction;
        best = h;
      }
      // Returning the fraction cuts the ray at this hit, so fixtures farther away need not be
      // visited. The all-hits form returns 1 to keep the full length.
      return fraction;
    }
    all->push_back(h);
    return 1.0f;
  }
};
}  // namespace

int PhysicsWorld2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, const QueryOptions2D& o,
                               std::vector<RaycastHit2D>& out) {
  out.clear();
  PrepareQuery();
  if (!Finite(origin) || !Finite(direction) || std::isnan(distance) || distance < 0) {
    Log::Warning("physics: ray query with a non-finite origin or direction, or a negative distance");
    return 0;
  }
  float len = direction.magnitude();
  if (len < 1e-12f) return 0;
  Vector2 u = direction / len;
  // A distance of a million units or more counts as unbounded, and its hits report a fraction of
  // 0.
  bool bounded = distance < kMaxRayDistance;
  float reach = bounded ? distance : kMaxRayDistance;
  RayCollect cb;
  cb.opts = &o;
  cb.closest = false;
  cb.length = reach;
  cb.all = &out;
  // Box2D needs a ray of some length, so a distance of 0 skips the cast and can find only
  // colliders around the origin.
  if (reach > 0) world_->RayCast(&cb, ToB2(origin), ToB2(origin + u * reach));
  // Box2D's ray cast does not report a shape that contains the start, so these are looked up
  // apart. The small box only finds candidates; TestPoint decides.
  if (o.hitStartInside) {
    b2AABB box;
    box.lowerBound = ToB2(origin) - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = ToB2(origin) + b2Vec2(1e-4f, 1e-4f);
    fixtureScratch_.clear();
    Collector collect;
    collect.out = &fixtureScratch_;
    world_->QueryAABB(&collect, box);
    for (b2Fixture* f : fixtureScratch_) {
      Collider2D* c = ColliderOf(f);
      if (!QueryAccepts(c, o) || !f->TestPoint(ToB2(origin))) continue;
      RaycastHit2D h;
      h.collider = c;
      h.point = origin;
      h.normal = -u;
      h.distance = 0;
      out.push_back(h);
    }
  }
  // One hit per collider (its nearest piece), nearest first; ties by creation order.
  std::sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.collider != b.collider) {
      if (a.distance != b.distance) return a.distance < b.distance;
      return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    }
    return a.distance < b.distance;
  });
  // Keeps the first entry of each collider, which is its nearest after the sort, by compacting in
  // place. The inner loop compares with all kept hits, so the cost grows with the square of their
  // number.
  size_t w = 0;
  for (size_t r = 0; r < out.size(); ++r) {
    bool seen = false;
    for (size_t k = 0; k < w && !seen; ++k) seen = out[k].collider == out[r].collider;
    if (!seen) out[w++] = out[r];
  }
  out.resize(w);
  // A hit at 4 on a ray of 10 gives 0.4. The test on distance also avoids dividing zero by zero.
  for (auto& h : out) h.fraction = bounded && distance > 0 ? h.distance / distance : 0.0f;
  return int(out.size());
}

RaycastHit2D PhysicsWorld2D::Raycast(Vector2 origin, Vector2 direction, float distance, const QueryOptions2D& o) {
  PrepareQuery();
  if (!Finite(origin) || !Finite(direction) || std::isnan(distance) || distance < 0) {
    Log::Warning("physics: ray query with a non-finite origin or direction, or a negative distance");
    return {};
  }
  float len = direction.magnitude();
  if (len < 1e-12f) return {};
  Vector2 u = direction / len;
  bool bounded = distance < kMaxRayDistance;
  float reach = bounded ? distance : kMaxRayDistance;
  // Checked before the cast, since a hit at distance 0 cannot be beaten. Among several colliders
  // around the origin the smallest id is returned.
  if (o.hitStartInside) {
    b2AABB box;
    box.lowerBound = ToB2(origin) - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = ToB2(origin) + b2Vec2(1e-4f, 1e-4f);
    fixtureScratch_.clear();
    Collector collect;
    collect.out = &fixtureScratch_;
    world_->QueryAABB(&collect, box);
    Collider2D* inside = nullptr;
    for (b2Fixture* f : fixtureScratch_) {
      Collider2D* c = ColliderOf(f);
      if (!QueryAccepts(c, o) || !f->TestPoint(ToB2(origin))) continue;
      if (!inside || c->GetInstanceID() < inside->GetInstanceID()) inside = c;
    }
    if (inside) {
      RaycastHit2D h;
      h.collider = inside;
      h.point = origin;
      h.normal = -u;
      return h;
    }
  }
  if (!(reach > 0)) return {};
  RayCollect cb;
  cb.opts = &o;
  cb.closest = true;
  cb.length = reach;
  world_->RayCast(&cb, ToB2(origin), ToB2(origin + u * reach));
  if (cb.best.collider) cb.best.fraction = bounded && distance > 0 ? cb.best.distance / distance : 0.0f;
  return cb.best;
}

RaycastHit2D PhysicsWorld2D::GetRayIntersection(const Ray& ray, float distance, const QueryOptions2D& o) {
  PrepareQuery();
  // With a unit direction, t below is a distance along the ray and can be compared with the limit
  // directly.
  Vector3 dir = ray.direction.normalized();
  if (!Finite(ray.origin.x) || !Finite(ray.origin.y) || !Finite(ray.origin.z) || dir.sqrMagnitude() == 0 ||
      std::isnan(distance) || distance < 0)
    return {};
  if (std::fabs(dir.z) < 1e-6f) return {};  // parallel to the plane: meets no collider face-on
  RaycastHit2D best;
  float bestT = Mathf::Infinity;
  // Each collider can lie at a different z, which the 2D tree does not know, so every one is
  // visited and the cost grows with their number.
  for (Collider2D* c : colliders_) {
    if (c->fixtures_.empty() || !QueryAccepts(c, o)) continue;
    if (!c->fixtures_[0]->GetBody()->IsEnabled()) continue;
    float z = c->transform()->position().z;
    // Where the ray crosses the collider's plane: from z = -10 straight along +z to a collider at
    // z = 0, t is 10. A negative t lies behind the origin.
    float t = (z - ray.origin.z) / dir.z;
    if (t < 0 || t > distance || t > bestT) continue;
    Vector3 p = ray.origin + dir * t;
    b2Vec2 q(p.x, p.y);
    bool inside = false;
    for (b2Fixture* f : c->fixtures_)
      if (f->TestPoint(q)) {
        inside = true;
        break;
      }
    if (!inside) continue;
    // At equal distance the collider with the smaller id is kept, which makes the result
    // independent of the order of colliders_.
    if (t == bestT && best.collider && best.collider->GetInstanceID() < c->GetInstanceID()) continue;
    bestT = t;
    best.collider = c;
    best.point = {p.x, p.y};
    best.normal = {0, 0};
    best.distance = t;
    best.fraction = distance < Mathf::Infinity && distance > 0 ? t / distance : 0.0f;
  }
  return best;
}

int PhysicsWorld2D::OverlapShape(const b2Shape& shape, const b2Transform& xf, const QueryOptions2D& o,
                                 std::vector<Collider2D*>& out) {
  out.clear();
  b2AABB box;
  // Callers must have run PrepareQuery already; this method does not sync or build anything
  // itself.
  shape.ComputeAABB(&box, xf, 0);
  fixtureScratch_.clear();
  Collector collect;
  collect.out = &fixtureScratch_;
  world_->QueryAABB(&collect, box);
  for (b2Fixture* f : fixtureScratch_) {
    Collider2D* c = ColliderOf(f);
    if (!QueryAccepts(c, o)) continue;
    // Once one piece has matched, the other pieces of that collider need no exact test, and it is
    // listed only once.
    if (std::find(out.begin(), out.end(), c) != out.end()) continue;
    if (ShapesTouch(&shape, xf, f->GetShape(), f->GetBody()->GetTransform())) out.push_back(c);
  }
  // Ordered by id, so the first entry does not depend on how Box2D's tree happened to report the
  // fixtures.
  std::sort(out.begin(), out.end(),
            [](const Collider2D* a, const Collider2D* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return int(out.size());
}

int PhysicsWorld2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle, const QueryOptions2D& o,
                                  std::vector<Collider2D*>& out) {
  out.clear();
  PrepareQuery();
  if (!Finite(point) || !Finite(size) || !Finite(angle)) {
    Log::Warning("physics: OverlapBox with non-finite arguments");
    return 0;
  }
  // Negative sizes count as their absolute value. A flat box keeps a tiny thickness, since a
  // polygon needs area: size (2, 0) gives half extents of 1 and 0.00001.
  float hx = std::max(std::fabs(size.x) * 0.5f, 1e-5f), hy = std::max(std::fabs(size.y) * 0.5f, 1e-5f);
  b2PolygonShape box;
  box.SetAsBox(hx, hy);
  b2Transform xf(ToB2(point), b2Rot(angle * Mathf::Deg2Rad));
  return OverlapShape(box, xf, o, out);
}

int PhysicsWorld2D::OverlapCircleAll(Vector2 point, float radius, const QueryOptions2D& o,
                                     std::vector<Collider2D*>& out) {
  out.clear();
  PrepareQuery();
  if (!Finite(point) || !Finite(radius) || radius < 0) {
    Log::Warning("physics: OverlapCircle with non-finite arguments or a negative radius");
    return 0;
  }
  b2CircleShape circle;
  // A radius of 0 is accepted and acts as a point with a tiny extent.
  circle.m_radius = std::max(radius, 1e-6f);
  b2Transform xf(ToB2(point), b2Rot(0));
  return OverlapShape(circle, xf, o, out);
}

int PhysicsWorld2D::OverlapPointAll(Vector2 point, const QueryOptions2D& o, std::vector<Collider2D*>& out) {
  out.clear();
  PrepareQuery();
  if (!Finite(point)) return 0;
  b2AABB box;
  box.lowerBound = ToB2(point) - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = ToB2(point) + b2Vec2(1e-4f, 1e-4f);
  fixtureScratch_.clear();
  Collector collect;
  collect.out = &fixtureScratch_;
  world_->QueryAABB(&collect, box);
  for (b2Fixture* f : fixtureScratch_) {
    Collider2D* c = ColliderOf(f);
    if (!QueryAccepts(c, o) || std::find(out.begin(), out.end(), c) != out.end()) continue;
    // The exact test on the shape; the box query before it can also return fixtures that merely
    // lie near the point.
    if (f->TestPoint(ToB2(point))) out.push_back(c);
  }
  std::sort(out.begin(), out.end(),
            [](const Collider2D* a, const Collider2D* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  return int(out.size());
}

}  // namespace eng
