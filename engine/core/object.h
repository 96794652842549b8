// Base of every engine object (scene objects, components, assets) and the weak handle Ref<T>.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

namespace eng {

class Object;

// Shared between an object and every handle to it; `object` is cleared when the object dies.
struct LifeToken {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique for the process, never reused; positive.
  int GetInstanceID() const { return id_; }
  const std::string& name() const { return name_; }
  virtual void set_name(std::string n) { name_ = std::move(n); }

  /// True once destruction has been carried out or requested.
  bool IsDestroying() const { return destroying_; }

  const std::shared_ptr<LifeToken>& life() const { return life_; }

 protected:
  void MarkDestroying() { destroying_ = true; }
  std::string name_;

 private:
  friend class Engine;
  friend class GameObject;
  friend class World;
  int id_;
  bool destroying_ = false;
  std::shared_ptr<LifeToken> life_;
};

/// Weak handle: reads as null once the object has been destroyed (at the end of the frame in which
/// Destroy was called, or at once for DestroyImmediate). Copyable; never owns the object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    reset(static_cast<T*>(o.get()));
  }

  void reset(T* p = nullptr) {
    ptr_ = p;
    if (p)
      life_ = static_cast<const Object*>(p)->life();
    else
      life_.reset();
  }

  T* get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator!=(std::nullptr_t) const { return get() != nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(const T* p) const { return get() == p; }

  /// Handles that pointed at the same (possibly dead) object.
  bool SameTarget(const Ref& o) const { return life_ == o.life_; }

  /// Dynamic cast to another handle type; null if the object is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  std::shared_ptr<LifeToken> life_;
  T* ptr_ = nullptr;
};

}  // namespace eng
