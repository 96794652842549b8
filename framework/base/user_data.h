// UserData: the "any object" that callers hand through asynchronous framework calls and events
// (a component as requester, a boxed bool, a record, a row).
//
//   UserData ud = this;                 // identity: ud.Is(this)
//   UserData b = true;                  // value:    ud.Get<bool>() -> const bool*
//   if (auto* d = ud.As<EntityData>())  // pointer, also through a base class for poolable records
//                                       // and engine objects (dynamic_cast)
#pragma once

#include <any>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"
#include "framework/pool/reference.h"

namespace fw {

class UserData {
 public:
  UserData() = default;
  UserData(std::nullptr_t) {}
  template <class T, class D = std::decay_t<T>, class = std::enable_if_t<!std::is_same_v<D, UserData>>>
  UserData(T&& v) : value_(std::forward<T>(v)) {
    if constexpr (std::is_pointer_v<D>) {
      using P = std::remove_cv_t<std::remove_pointer_t<D>>;
      isPointer_ = true;
      addr_ = static_cast<const void*>(v);
      if constexpr (std::is_base_of_v<IReference, P>) ref_ = const_cast<IReference*>(static_cast<const IReference*>(v));
      if constexpr (std::is_base_of_v<eng::Object, P>) obj_ = const_cast<eng::Object*>(static_cast<const eng::Object*>(v));
    } else if constexpr (IsSharedPtr<D>::value) {
      using P = std::remove_cv_t<typename D::element_type>;
      isPointer_ = true;
      addr_ = static_cast<const void*>(v.get());
      if constexpr (std::is_base_of_v<IReference, P>) ref_ = const_cast<IReference*>(static_cast<const IReference*>(v.get()));
      if constexpr (std::is_base_of_v<eng::Object, P>) obj_ = const_cast<eng::Object*>(static_cast<const eng::Object*>(v.get()));
    }
  }

  /// False when empty or holding a null pointer.
  bool HasValue() const { return value_.has_value() && !(isPointer_ && addr_ == nullptr); }
  explicit operator bool() const { return HasValue(); }
  void Reset() { *this = UserData(); }

  /// True when this holds a pointer (raw or shared) to exactly this object.
  bool Is(const void* p) const { return p && addr_ == p; }
  /// Address of the pointed-to object, or null when this holds a value or nothing.
  const void* Address() const { return addr_; }

  /// The held value when it is exactly a T; null otherwise.
  template <class T>
  const T* Get() const {
    return std::any_cast<T>(&value_);
  }
  /// The held pointer as a T*: exact pointer or shared_ptr type, or a dynamic_cast through
  /// IReference / eng::Object for classes derived from those. Null when it is something else.
  template <class T>
  T* As() const {
    if (auto p = std::any_cast<T*>(&value_)) return *p;
    if (auto p = std::any_cast<const T*>(&value_)) return const_cast<T*>(*p);
    if (auto p = std::any_cast<std::shared_ptr<T>>(&value_)) return p->get();
    if constexpr (std::is_polymorphic_v<T>) {
      if (ref_) return dynamic_cast<T*>(ref_);
      if (obj_) return dynamic_cast<T*>(obj_);
    }
    return nullptr;
  }

  const std::any& any() const { return value_; }

 private:
  template <class T>
  struct IsSharedPtr : std::false_type {};
  template <class T>
  struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
  std::any value_;
  const void* addr_ = nullptr;
  IReference* ref_ = nullptr;
  eng::Object* obj_ = nullptr;
  bool isPointer_ = false;
};

}  // namespace fw
