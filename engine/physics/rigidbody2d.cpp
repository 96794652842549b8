/*
 * Forwards a component's settings and motion calls to the Box2D body behind it, converting degrees
 * to radians on the way. OnEnable registers the component with the physics world, and OnDisable or
 * the destructor takes it out again. Until body_ exists, setters just store their value and
 * getters answer from stored values or the transform, while forces are dropped. Direct position
 * and rotation changes go through the transform and are then synced to the body. MovePosition and
 * MoveRotation only leave a target for the next step.
 */
#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_world2d.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
inline bool Finite(float f) { return std::isfinite(f); }
inline bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}
}  // namespace

Rigidbody2D::Rigidbody2D() = default;

// The world lists bodies by raw pointer, so a component still registered when it is deleted must
// be taken out here.
Rigidbody2D::~Rigidbody2D() {
  if (world_) world_->RemoveBody(this);
}

void Rigidbody2D::OnEnable() {
  if (auto* w = PhysicsWorld2D::Instance()) w->AddBody(this);
}

void Rigidbody2D::OnDisable() {
  if (world_) world_->RemoveBody(this);
}

// A new parent can change which body the colliders in this subtree belong to.
void Rigidbody2D::OnTransformParentChanged() {
  if (world_) world_->MarkStructureDirty();
}

// Box2D recomputes mass from shape density whenever the body type or fixed rotation changes, so
// those setters call this afterwards to put mass_ back.
void Rigidbody2D::ApplyMass() {
  massDirty_ = false;
  if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
  // Box2D spreads density over the shapes; keep its centre and inertia shape, scaled to our mass.
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  float c2 = b2Dot(md.center, md.center);
  if (md.mass > 0 && body_->GetFixtureList()) {
    // Box2D gives inertia about the body origin, so the centre offset is removed before scaling
    // and added back with the new mass. With mass 2, inertia 5, centre (1, 0) and mass_ 4: 5 - 2 =
    // 3 about the centre, doubled to 6, then 6 + 4 = 10.
    float iCentre = md.I - md.mass * c2;
    iCentre *= mass_ / md.mass;
    md.I = iCentre + mass_ * c2;
  } else {
    // With no shape or no mass there is nothing to scale, and the division above would be by zero.
    // Zero inertia means torque does not turn the body.
    md.center.SetZero();
    md.I = 0;
  }
  md.mass = mass_;
  body_->SetMassData(&md);
}

void Rigidbody2D::set_bodyType(RigidbodyType2D t) {
  if (int(t) < 0 || int(t) > 2) {
    Log::Warning("physics: unknown body type " + std::to_string(int(t)) + " on '" + name() + "'", this);
    return;
  }
  if (type_ == t) return;
  type_ = t;
  if (body_) {
    body_->SetType(ToB2(t));
    ApplyMass();
    world_->UpdateLock(this);
  }
}

void Rigidbody2D::set_mass(float m) {
  // Written as !(m > 0) so that NaN is refused too.
  if (!(m > 0) || !Finite(m)) {
    Log::Warning("physics: mass must be positive and finite on '" + name() + "'", this);
    return;
  }
  mass_ = m;
  ApplyMass();
}

void Rigidbody2D::set_gravityScale(float s) {
  if (!Finite(s)) return;
  gravityScale_ = s;
  if (body_) body_->SetGravityScale(s);
}

void Rigidbody2D::set_drag(float d) {
  if (!(d >= 0) || !Finite(d)) {
    Log::Warning("physics: drag must be >= 0 on '" + name() + "'", this);
    return;
  }
  drag_ = d;
  if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::set_angularDrag(float d) {
  if (!(d >= 0) || !Finite(d)) {
    Log::Warning("physics: angular drag must be >= 0 on '" + name() + "'", this);
    return;
  }
  angularDrag_ = d;
  if (body_) body_->SetAngularDamping(d);
}

void Rigidbody2D::set_constraints(RigidbodyConstraints2D c) {
  c = c & RigidbodyConstraints2D::FreezeAll;
  // Both changes are worked out against the old constraints_, so they must come before the
  // assignment below.
  bool rotChanged = HasFlag(c, RigidbodyConstraints2D::FreezeRotation) != freezeRotation();
  bool posChanged = (c & RigidbodyConstraints2D::FreezePosition) != (constraints_ & RigidbodyConstraints2D::FreezePosition);
  constraints_ = c;
  if (body_ && rotChanged) {
    body_->SetFixedRotation(freezeRotation());
    ApplyMass();
  }
  if (body_ && posChanged) world_->UpdateLock(this);
}

void Rigidbody2D::set_freezeRotation(bool f) {
  set_constraints(f ? (constraints_ | RigidbodyConstraints2D::FreezeRotation)
                    : (constraints_ & ~RigidbodyConstraints2D::FreezeRotation));
}

void Rigidbody2D::set_collisionDetectionMode(CollisionDetectionMode2D m) {
  ccd_ = m;
  if (body_) body_->SetBullet(m == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::set_simulated(bool s) {
  simulated_ = s;
  if (body_ && body_->IsEnabled() != s) body_->SetEnabled(s);
}

void Rigidbody2D::set_sharedMaterial(std::optional<PhysicsMaterial2D> m) {
  material_ = m;
  // Colliders with a material of their own keep it.
  for (Collider2D* c : colliders_)
    if (!c->sharedMaterial())
      for (b2Fixture* f : c->fixtures_) {
        f->SetFriction(c->friction());
        f->SetRestitution(c->bounciness());
      }
}

Vector2 Rigidbody2D::velocity() const {
  if (!body_) return velocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::set_velocity(Vector2 v) {
  if (!Finite(v)) {
    Log::Warning("physics: velocity must be finite on '" + name() + "'", this);
    return;
  }
  velocity_ = v;
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
  // Box2D works in radians, this interface in degrees.
  return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void Rigidbody2D::set_angularVelocity(float w) {
  if (!Finite(w)) return;
  angularVelocity_ = w;
  if (body_) body_->SetAngularVelocity(w * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
  if (body_) {
    b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
  }
  return transform() ? transform()->position().xy() : Vector2();
}

void Rigidbody2D::set_position(Vector2 p) {
  if (!Finite(p)) {
    Log::Warning("physics: position must be finite on '" + name() + "'", this);
    return;
  }
  Transform* t = transform();
  // Keeps the transform's z, which the 2D body knows nothing about.
  t->set_position(Vector3(p.x, p.y, t->position().z));
  if (world_) world_->SyncBody(this);
}

float Rigidbody2D::rotation() const {
  if (body_) return body_->GetAngle() * Mathf::Rad2Deg;
  const Matrix4x4& m = transform()->localToWorldMatrix();
  // Without a body the angle lies between -180 and 180. A body's angle is not wrapped and can pass
  // 360 after several turns.
  return std::atan2(m.m[1], m.m[0]) * Mathf::Rad2Deg;
}

void Rigidbody2D::set_rotation(float degrees) {
  if (!Finite(degrees)) return;
  Transform* t = transform();
  // Turns by the difference about world z, which keeps any tilt about the other axes: from 30 to
  // 90 degrees it applies 60.
  t->set_rotation(Quaternion::AngleAxis(degrees - rotation(), Vector3::forward()) * t->rotation());
  if (world_) world_->SyncBody(this);
}

// Nothing moves yet, and a later call before the step replaces the target.
void Rigidbody2D::MovePosition(Vector2 target) {
  if (!Finite(target)) {
    Log::Warning("physics: MovePosition target must be finite on '" + name() + "'", this);
    return;
  }
  hasMove_ = true;
  moveTarget_ = target;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!Finite(degrees)) return;
  hasMoveRotation_ = true;
  moveRotation_ = degrees * Mathf::Deg2Rad;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!body_ || !Finite(force)) return;
  // An impulse changes velocity at once, a force acts over the next step. On mass 2, an impulse of
  // 4 adds 2 units per second, while a force of 4 over a 0.02 s step adds 0.04. Passing true wakes
  // a sleeping body.
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
  else body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || !Finite(torque)) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
  else body_->ApplyTorque(torque, true);
}

void Rigidbody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

bool Rigidbody2D::IsSleeping() const { return body_ ? !body_->IsAwake() : false; }

}  // namespace eng
