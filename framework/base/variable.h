// Variable: a named value of any type, as kept by state-machine data and data nodes.
#pragma once

#include <any>
#include <string>
#include <utility>

namespace fw {

class Variable {
 public:
  Variable() = default;
  template <class T, class D = std::decay_t<T>, class = std::enable_if_t<!std::is_same_v<D, Variable>>>
  Variable(T&& v) : value_(std::forward<T>(v)) {}
  Variable(const char* s) : value_(std::string(s)) {}

  bool HasValue() const { return value_.has_value(); }
  template <class T>
  bool Is() const {
    return value_.type() == typeid(T);
  }
  /// The value when it is exactly a T, else null.
  template <class T>
  const T* Get() const {
    return std::any_cast<T>(&value_);
  }
  template <class T>
  T* Get() {
    return std::any_cast<T>(&value_);
  }
  /// The value when it is exactly a T, else `def`.
  template <class T>
  T GetOr(T def) const {
    const T* p = Get<T>();
    return p ? *p : def;
  }
  template <class T>
  void Set(T&& v) {
    value_ = std::forward<T>(v);
  }
  void Reset() { value_.reset(); }
  const std::type_info& type() const { return value_.type(); }

 private:
  std::any value_;
};

}  // namespace fw
