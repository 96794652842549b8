// Variant: a loosely typed value as JSON documents, configuration tables and scene-object names
// hand it to the game: nothing, a boxed number (32/64-bit integer, single/double real), a
// boolean, a text, a list of values, a dictionary from text to value, a vector or rect, a
// reference to an engine object, or any other object.
//
// Lists and dictionaries are shared: copying a Variant copies the reference, so a reader that
// returns the dictionary inside a tree returns that very dictionary, and a merge changes the tree
// in place (as with object references). Use DeepCopy for an independent tree.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/scene/reflect.h"

class Variant;

/// List of loose values.
using VariantList = std::vector<Variant>;
/// Dictionary from text to a fixed value type (a "dictionary from text to T").
template <class T>
using TypedDict = std::unordered_map<std::string, T>;

/// Dictionary from text to loose value, kept in insertion order.
class VariantDict {
 public:
  using Entry = std::pair<std::string, Variant>;

  // Defined below Variant: they need the entry type complete.
  size_t size() const;
  bool empty() const;
  bool contains(std::string_view key) const { return Find(key) != nullptr; }
  /// The value under the key, or null when absent.
  const Variant* Find(std::string_view key) const;
  Variant* Find(std::string_view key);
  /// Stores the value under the key (replacing, or appending a new key at the end).
  void Set(std::string_view key, Variant value);
  /// The value under the key, made (as nothing) when absent.
  Variant& operator[](std::string_view key);
  bool Remove(std::string_view key);
  void clear();

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

class Variant {
 public:
  enum class Kind { Null, Bool, Int, Long, Float, Double, String, List, Dict, Vector2, Vector3, Vector4, Rect, Engine, Other };

  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool v) : v_(v) {}
  Variant(int32_t v) : v_(v) {}
  Variant(int64_t v) : v_(v) {}
  Variant(float v) : v_(v) {}
  Variant(double v) : v_(v) {}
  Variant(const char* v) : v_(std::string(v ? v : "")) {
    if (!v) v_ = std::monostate{};
  }
  Variant(std::string v) : v_(std::move(v)) {}
  Variant(std::string_view v) : v_(std::string(v)) {}
  Variant(eng::Vector2 v) : v_(v) {}
  Variant(eng::Vector3 v) : v_(v) {}
  Variant(eng::Vector4 v) : v_(v) {}
  Variant(eng::Rect v) : v_(v) {}
  Variant(std::shared_ptr<VariantList> v) : v_(std::move(v)) {
    if (!std::get<ListPtr>(v_)) v_ = std::monostate{};
  }
  Variant(std::shared_ptr<VariantDict> v) : v_(std::move(v)) {
    if (!std::get<DictPtr>(v_)) v_ = std::monostate{};
  }
  /// A new list / dictionary holding these values.
  Variant(VariantList v) : v_(std::make_shared<VariantList>(std::move(v))) {}
  Variant(VariantDict v) : v_(std::make_shared<VariantDict>(std::move(v))) {}
  /// A reference to an engine object (it reads as nothing once the object is destroyed).
  Variant(eng::Object* o) {
    if (o) v_ = eng::Ref<eng::Object>(o);
  }
  template <class T>
  Variant(eng::Ref<T> r) {
    if (r.get()) v_ = eng::Ref<eng::Object>(static_cast<eng::Object*>(r.get()));
  }
  /// Any other object, held by value and shared (typed lists, typed dictionaries, records...).
  /// Enumerations and other integral boxes remember how to read their number and name.
  template <class T>
  static Variant Box(T value) {
    if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) RegisterIntegralBox<T>();
    Variant o;
    o.v_ = std::make_shared<std::any>(std::move(value));
    return o;
  }
  /// Enumeration values are boxed as themselves (toString writes their name when one is known).
  template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
  Variant(E e) : Variant(Box(e)) {}

  static Variant NewList() { return Variant(std::make_shared<VariantList>()); }
  static Variant NewDict() { return Variant(std::make_shared<VariantDict>()); }

  Kind kind() const { return Kind(v_.index()); }
  bool IsAbsent() const { return kind() == Kind::Null; }
  bool IsNumber() const {
    Kind k = kind();
    return k == Kind::Int || k == Kind::Long || k == Kind::Float || k == Kind::Double;
  }

  const bool* AsBool() const { return std::get_if<bool>(&v_); }
  const int32_t* AsInt() const { return std::get_if<int32_t>(&v_); }
  const int64_t* AsLong() const { return std::get_if<int64_t>(&v_); }
  const float* AsFloat() const { return std::get_if<float>(&v_); }
  const double* AsDouble() const { return std::get_if<double>(&v_); }
  const std::string* AsString() const { return std::get_if<std::string>(&v_); }
  const eng::Vector2* AsVector2() const { return std::get_if<eng::Vector2>(&v_); }
  const eng::Vector3* AsVector3() const { return std::get_if<eng::Vector3>(&v_); }
  const eng::Vector4* AsVector4() const { return std::get_if<eng::Vector4>(&v_); }
  const eng::Rect* AsRect() const { return std::get_if<eng::Rect>(&v_); }
  /// The shared list or dictionary, or null when this is something else.
  const std::shared_ptr<VariantList>& AsList() const;
  const std::shared_ptr<VariantDict>& AsDict() const;
  /// The engine object, or null when this holds none or it has been destroyed.
  eng::Object* AsEngineObject() const {
    auto* r = std::get_if<eng::Ref<eng::Object>>(&v_);
    return r ? r->get() : nullptr;
  }
  /// True when this holds an engine object reference (destroyed or not).
  bool HoldsEngineObject() const { return kind() == Kind::Engine; }
  /// The boxed object when it is exactly a T; null otherwise.
  template <class T>
  T* AsBoxed() const {
    auto* p = std::get_if<std::shared_ptr<std::any>>(&v_);
    return p && *p ? std::any_cast<T>(p->get()) : nullptr;
  }
  /// The boxed object shared with this value when it is exactly a T; null otherwise.
  template <class T>
  std::shared_ptr<T> AsBoxedShared() const {
    auto* p = std::get_if<std::shared_ptr<std::any>>(&v_);
    if (!p || !*p) return nullptr;
    T* t = std::any_cast<T>(p->get());
    return t ? std::shared_ptr<T>(*p, t) : nullptr;
  }
  /// The type of the boxed object (void for other kinds).
  const std::type_info& BoxedType() const;
  /// Number and name of a boxed enumeration or integer; false for other boxes.
  bool BoxedIntegral(int64_t& number, std::string* name = nullptr) const;

  /// Reference identity for lists, dictionaries, boxes and engine objects; value equality else.
  bool operator==(const Variant& o) const;

  /// A tree of new lists and dictionaries with the same leaves.
  Variant DeepCopy() const;

  /// A tree from JSON: integers as 32-bit (64-bit when they do not fit), reals as doubles.
  static Variant FromJson(const nlohmann::json& j);
  static Variant FromJson(const nlohmann::ordered_json& j);
  /// Parses JSON text; nothing (logged) when it is not JSON.
  static Variant ParseJson(std::string_view text);
  /// JSON of the tree; vectors and rects as arrays, engine objects by name, boxes as null.
  nlohmann::ordered_json ToJson() const;

 private:
  struct IntegralBox {
    int64_t (*number)(const std::any&);
    std::string (*name)(const std::any&);
  };
  static std::unordered_map<std::type_index, IntegralBox>& IntegralBoxes();
  template <class T>
  static void RegisterIntegralBox() {
    static const bool once = [] {
      IntegralBoxes()[std::type_index(typeid(T))] = {
          [](const std::any& a) { return int64_t(std::any_cast<const T&>(a)); },
          [](const std::any& a) -> std::string {
            if constexpr (std::is_enum_v<T>) {
              if (const char* n = EnumName(std::any_cast<const T&>(a))) return n;
            }
            return std::to_string(int64_t(std::any_cast<const T&>(a)));
          }};
      return true;
    }();
    (void)once;
  }
  template <class E>
  static const char* EnumName(E e);

  using ListPtr = std::shared_ptr<VariantList>;
  using DictPtr = std::shared_ptr<VariantDict>;
  // Index order matches Kind.
  std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, ListPtr, DictPtr, eng::Vector2,
               eng::Vector3, eng::Vector4, eng::Rect, eng::Ref<eng::Object>, std::shared_ptr<std::any>>
      v_;
};

inline size_t VariantDict::size() const { return entries_.size(); }
inline bool VariantDict::empty() const { return entries_.empty(); }
inline void VariantDict::clear() { entries_.clear(); }

template <class E>
const char* Variant::EnumName(E e) {
  return eng::EnumToName(e);
}
