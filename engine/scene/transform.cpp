/*
 * Computes world placement from local position, rotation and scale, and converts world values back
 * to local ones on assignment. Setters change the local fields and call MarkDirty; the world
 * matrix is rebuilt on the next read, ancestors first. Parent and child links belong to the
 * GameObject, so the hierarchy is read and changed through it, and without an object a transform
 * acts as a childless root.
 */
#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"

namespace eng {

void Transform::MarkDirty() {
  hasChanged = true;
  // localToWorldMatrix keeps this true: it refreshes the ancestors before the node itself, so
  // reading a child cannot leave it clean under a dirty parent.
  if (worldDirty_) return;  // a dirty node's subtree is dirty already
  worldDirty_ = true;
  if (gameObject_)
    for (GameObject* ch : gameObject_->children_) ch->transform_->MarkDirty();
}

void Transform::set_localPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
  OnLocalChanged();
}

void Transform::set_localRotation(Quaternion q) {
  localRotation_ = q;
  MarkDirty();
}

void Transform::set_localScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  localRotation_ = q;
  MarkDirty();
  OnLocalChanged();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    Transform* p = parent();
    world_ = p ? p->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Vector3 Transform::position() const {
  const Matrix4x4& m = localToWorldMatrix();
  return {m.m[12], m.m[13], m.m[14]};
}

void Transform::set_position(Vector3 p) {
  Transform* par = parent();
  // The local position is in the parent's space, scale included: under an unrotated parent at x =
  // 10 with scale 2, world x = 14 is stored as 2.
  set_localPosition(par ? par->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  Transform* p = parent();
  // Composed from the quaternions up the chain, not taken from the matrix, so scale has no effect
  // on it.
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(Quaternion q) {
  Transform* p = parent();
  set_localRotation(p ? Quaternion::Inverse(p->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  set_position(p);
  set_rotation(q);
}

Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::Translate(Vector3 d, bool worldSpace) {
  if (worldSpace) set_position(position() + d);
  else set_position(position() + TransformDirection(d));
}

void Transform::Rotate(Vector3 euler, bool worldSpace) {
  Quaternion r = Quaternion::Euler(euler);
  // The side decides the axes: r on the left turns about the world axes, on the right about the
  // transform's own.
  if (worldSpace) set_rotation(r * rotation());
  else set_localRotation(localRotation_ * r);
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 d = target - position();
  // Within about 1e-6 units of the target there is no usable direction, so the rotation is left
  // alone.
  if (d.sqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::parent() const {
  return (gameObject_ && gameObject_->parent_) ? gameObject_->parent_->transform_ : nullptr;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (gameObject_) gameObject_->SetParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return gameObject_ ? gameObject_->childCount() : 0; }

Transform* Transform::GetChild(int i) const {
  GameObject* c = gameObject_ ? gameObject_->GetChild(i) : nullptr;
  return c ? c->transform() : nullptr;
}

Transform* Transform::Find(const std::string& path) const {
  GameObject* g = gameObject_ ? gameObject_->Find(path) : nullptr;
  return g ? g->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return gameObject_ ? gameObject_->GetSiblingIndex() : 0; }
void Transform::SetSiblingIndex(int i) {
  if (gameObject_) gameObject_->SetSiblingIndex(i);
}
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* p) const {
  // The walk starts at this, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent())
    if (t == p) return true;
  return false;
}

void Transform::DetachChildren() {
  if (!gameObject_) return;
  // A copy is walked because reparenting takes each child out of children_ during the loop.
  std::vector<GameObject*> kids = gameObject_->children_;
  for (GameObject* k : kids) k->SetParent(nullptr, true);
}

}  // namespace eng
