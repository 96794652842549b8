// Component: behaviour attached to a GameObject, with the engine's lifecycle hooks.
//
// Order for one component: Awake (first time its object is active) -> OnEnable -> Start (before its
// first Update) -> FixedUpdate/Update/LateUpdate each frame -> OnDisable -> OnDestroy.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/scene/reflect.h"

namespace eng {

class GameObject;
class Transform;
class Routine;
struct RoutineHandle;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  /// Enabled flag of this component; hooks run only while enabled and the object is active in hierarchy.
  bool enabled() const { return enabled_; }
  void set_enabled(bool e);
  bool isActiveAndEnabled() const;
  const std::string& name() const;
  void set_name(std::string n) override;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  bool CompareTag(const std::string& tag) const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  /// Called on every component of an object whose parent changed.
  virtual void OnTransformParentChanged() {}
  /// Called on the components of a UI object whose rect size changed.
  virtual void OnRectTransformDimensionsChange() {}

  /// Starts a routine owned by this component. The routine runs at once up to its first wait and is
  /// stopped when this component is destroyed or its object becomes inactive.
  RoutineHandle StartCoroutine(Routine&& routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  /// Type name as registered for prefabs ("" when not registered).
  const std::string& TypeName() const;
  /// Reflection of the concrete class (fields to clone and serialize).
  virtual const TypeInfo& GetTypeInfo() const;

  template <class B>
  static void Reflect(B& b) {
    b.Field("enabled", &Component::enabled_);
  }

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 protected:
  friend class GameObject;
  friend class Engine;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;
  bool started_ = false;
  bool destroyCalled_ = false;
  int activeIndex_ = -1;  // slot in the world's list of enabled components
};

/// Declares the reflection hook of a component class.
#define ENG_COMPONENT(Class) \
 public:                     \
  const ::eng::TypeInfo& GetTypeInfo() const override { return ::eng::TypeOf<Class>(); }

}  // namespace eng

// The bodies of Component's GetComponent<T> templates need GameObject; a file that sees this
// header always gets them.
#include "engine/scene/game_object.h"
