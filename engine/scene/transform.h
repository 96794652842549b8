// Transform: placement of a GameObject (local position, rotation, scale) and access to its hierarchy.
#pragma once

#include <string>

#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace eng {

class Transform : public Component {
  ENG_COMPONENT(Transform)
 public:
  Transform() = default;

  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion q);
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(Vector3 d, bool worldSpace = false);
  void Rotate(Vector3 euler, bool worldSpace = false);
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

  // Hierarchy (forwarded to the GameObject, which owns it).
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  /// Relative path "A/B/C" below this transform (inactive objects included); null when absent.
  Transform* Find(const std::string& path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  Transform* root() const;
  bool IsChildOf(const Transform* p) const;
  void DetachChildren();

  /// Set when local placement changes; the caller clears it.
  bool hasChanged = true;

  template <class B>
  static void Reflect(B& b) {
    b.template Property<Vector3>(
        "localPosition", [](const Transform& t) { return t.localPosition(); },
        [](Transform& t, const Vector3& v) { t.set_localPosition(v); });
    b.template Property<Quaternion>(
        "localRotation", [](const Transform& t) { return t.localRotation(); },
        [](Transform& t, const Quaternion& v) { t.set_localRotation(v); });
    b.template Property<Vector3>(
        "localScale", [](const Transform& t) { return t.localScale(); },
        [](Transform& t, const Vector3& v) { t.set_localScale(v); });
  }

  /// Marks this transform and its subtree as moved (world matrices recomputed lazily).
  void MarkDirty();

 protected:
  /// Hook for subclasses (RectTransform): the local position was set directly.
  virtual void OnLocalChanged() {}
  /// Hook for subclasses: the parent changed (local values already adjusted when the world
  /// placement stays).
  virtual void OnParentChanged(bool /*worldPositionStays*/) {}
  /// Hook for subclasses: this transform replaced a plain Transform of the same object.
  virtual void OnReplacedTransform() {}

  friend class GameObject;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();

 private:
  mutable Matrix4x4 world_;
  mutable bool worldDirty_ = true;
};

}  // namespace eng
