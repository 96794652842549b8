// Members found by name at run time. C++ has no reflection of methods, so a class makes the
// methods and static properties it wants findable known once, and the lookups of
// VYQObjectConvert (getMethodInfo, invokeMethod, getDelegate, getStaticProperty,
// invokeStaticMethod) search those registrations by the object's runtime type:
//
//   Reflection::Method<Board>("Reset", &Board::Reset);
//   Reflection::StaticProperty<Board>("Count", [] { return Board::count; });
//   VYQObjectConvert::invokeMethod(board, "Reset");
//
// Only the registering class itself is searched (not its bases). Arguments and results travel as
// Variant; an argument matches a parameter when its runtime type is exactly the parameter type.
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/text/vyq_dictionary_convert.h"
#include "core/text/variant.h"

struct MethodInfo {
  std::string name;
  std::vector<std::type_index> parameters;
  std::type_index result = typeid(void);
  bool isStatic = false;
  /// Calls the method on `self` (ignored for static members) with arguments of the right types.
  std::function<Variant(void* self, std::span<const Variant> args)> invoke;
};

namespace Reflection {

namespace detail {
std::vector<MethodInfo>& Table(std::type_index type);
const std::vector<MethodInfo>* Find(std::type_index type);

// The argument as exactly an A, or null.
template <class A>
const A* Exact(const Variant& o) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, Variant>) return &o;
  else if constexpr (std::is_same_v<D, bool>) return o.AsBool();
  else if constexpr (std::is_same_v<D, int32_t>) return o.AsInt();
  else if constexpr (std::is_same_v<D, int64_t>) return o.AsLong();
  else if constexpr (std::is_same_v<D, float>) return o.AsFloat();
  else if constexpr (std::is_same_v<D, double>) return o.AsDouble();
  else if constexpr (std::is_same_v<D, std::string>) return o.AsString();
  else return o.AsBoxed<D>();
}

template <class R, class F>
Variant ResultOf(F&& call) {
  if constexpr (std::is_void_v<R>) {
    call();
    return {};
  } else {
    return ConvertDetail::Loose(std::decay_t<R>(call()));
  }
}

template <class... A, size_t... I, class F>
Variant CallWith([[maybe_unused]] std::span<const Variant> args, F&& f, std::index_sequence<I...>) {
  return f(*Exact<A>(args[I])...);
}

template <class R, class... A, class F>
MethodInfo Make(const char* name, bool isStatic, F f) {
  MethodInfo m;
  m.name = name;
  m.parameters = {std::type_index(typeid(std::decay_t<A>))...};
  m.result = typeid(std::decay_t<R>);
  m.isStatic = isStatic;
  m.invoke = [f](void* self, std::span<const Variant> args) -> Variant {
    if (args.size() != sizeof...(A)) return {};
    bool ok = true;
    size_t i = 0;
    ((ok = ok && Exact<A>(args[i++]) != nullptr), ...);
    if (!ok) return {};
    return CallWith<A...>(args, [&](const std::decay_t<A>&... a) { return ResultOf<R>([&] { return f(self, a...); }); },
                          std::index_sequence_for<A...>{});
  };
  return m;
}
}  // namespace detail

/// Makes an instance method of C findable by name.
template <class C, class R, class... A>
void Method(const char* name, R (C::*method)(A...)) {
  detail::Table(typeid(C)).push_back(detail::Make<R, A...>(
      name, false, [method](void* self, const std::decay_t<A>&... a) -> R { return (static_cast<C*>(self)->*method)(a...); }));
}
template <class C, class R, class... A>
void Method(const char* name, R (C::*method)(A...) const) {
  detail::Table(typeid(C)).push_back(detail::Make<R, A...>(
      name, false, [method](void* self, const std::decay_t<A>&... a) -> R { return (static_cast<const C*>(self)->*method)(a...); }));
}
/// Makes a static method of C findable by name.
template <class C, class R, class... A>
void StaticMethod(const char* name, R (*function)(A...)) {
  detail::Table(typeid(C)).push_back(
      detail::Make<R, A...>(name, true, [function](void*, const std::decay_t<A>&... a) -> R { return function(a...); }));
}
/// Makes a public static property of C findable by name (read through the getter).
template <class C, class G>
void StaticProperty(const char* name, G getter) {
  using R = decltype(getter());
  MethodInfo m = detail::Make<R>(name, true, [getter](void*) -> R { return getter(); });
  m.parameters.clear();
  m.name = std::string("property:") + name;
  detail::Table(typeid(C)).push_back(std::move(m));
}

/// Runtime types of arguments, as they match parameters.
std::type_index TypeOfArgument(const Variant& o);

}  // namespace Reflection

namespace VYQObjectConvert {

/// The method of that name among the registrations of the runtime type: by name alone when simple
/// (an overloaded name is ambiguous: logged, null), else the one without parameters.
const MethodInfo* getMethodInfo(std::type_index type, std::string_view name, bool simple);
/// With simple unset, the method whose parameters are exactly these types.
const MethodInfo* getMethodInfo(std::type_index type, std::string_view name,
                                   const std::vector<std::type_index>& parameterTypes, bool simple);
/// The method whose parameters are exactly the runtime types of the arguments.
const MethodInfo* getMethodInfo(std::type_index type, std::string_view name, std::span<const Variant> args);

template <class T>
const MethodInfo* getMethodInfo(const T& object, std::string_view name, bool simple) {
  return getMethodInfo(std::type_index(typeid(object)), name, simple);
}
template <class T>
const MethodInfo* getMethodInfo(const T& object, std::string_view name, std::span<const Variant> args) {
  return getMethodInfo(std::type_index(typeid(object)), name, args);
}

/// Calls the method that fits the arguments (none: the parameterless one); nothing happens when
/// there is none. The result is dropped.
template <class T>
void invokeMethod(T& object, std::string_view name, std::span<const Variant> args = {}) {
  const MethodInfo* m = getMethodInfo(std::type_index(typeid(object)), name, args);
  if (m && !m->isStatic) m->invoke(const_cast<void*>(static_cast<const void*>(&object)), args);
}

/// A callable of the parameterless method of that name bound to the object; empty when there is
/// no such method or its result is not an R.
template <class R, class T>
std::function<R()> getDelegate(T& object, std::string_view name) {
  const MethodInfo* m = getMethodInfo(std::type_index(typeid(object)), name, false);
  if (!m || m->isStatic || m->result != std::type_index(typeid(R))) return {};
  void* self = const_cast<void*>(static_cast<const void*>(&object));
  auto invoke = m->invoke;
  return [invoke, self]() -> R {
    Variant r = invoke(self, {});
    if constexpr (std::is_void_v<R>) {
      return;
    } else {
      const R* v = Reflection::detail::Exact<R>(r);
      return v ? *v : R{};
    }
  };
}

/// The value of a registered static property when it is a T; nothing otherwise.
template <class T>
std::optional<T> getStaticProperty(std::type_index type, std::string_view name) {
  const auto* table = Reflection::detail::Find(type);
  if (!table) return std::nullopt;
  std::string key = "property:" + std::string(name);
  for (const MethodInfo& m : *table)
    if (m.name == key) {
      Variant r = m.invoke(nullptr, {});
      if (const T* v = Reflection::detail::Exact<T>(r)) return *v;
      return std::nullopt;
    }
  return std::nullopt;
}

/// Calls the registered parameterless static method; its result when it is a T, else nothing.
template <class T>
std::optional<T> invokeStaticMethod(std::type_index type, std::string_view name) {
  const auto* table = Reflection::detail::Find(type);
  if (!table) return std::nullopt;
  for (const MethodInfo& m : *table)
    if (m.isStatic && m.name == name && m.parameters.empty()) {
      Variant r = m.invoke(nullptr, {});
      if (const T* v = Reflection::detail::Exact<T>(r)) return *v;
      return std::nullopt;
    }
  return std::nullopt;
}

}  // namespace VYQObjectConvert
