// Typed reads of loose values (Variant) with caller-given defaults, a deep merge of JSON-like
// trees, and short texts of big numbers with unit letters (VYQDoubleConvert).
//
// An absent value gives the caller's default. A present value that cannot become the wanted type
// (a text that is no number, a number out of range, a list read as an integer) never throws: it
// logs a warning and gives the default, and reports why through the optional `error` argument,
// so callers that must tell "absent" from "bad" can.
//
// Numbers in texts are read in the invariant culture: integers in integer style (blanks around, a
// leading sign), reals in float style with "," thousands separators. Reals become integers by
// rounding half to even.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/text/variant.h"
#include "engine/math/math.h"
#include "engine/scene/reflect.h"
#include "framework/utility/text.h"

enum class ConvertError {
  None,
  Format,       // a text that is not a number (or not true/false)
  Overflow,     // a number outside the target range
  InvalidCast,  // a value of a kind that does not convert (a list read as an integer, ...)
};

namespace VYQObjectConvert {

bool toBool(const Variant& o, bool defaultValue, ConvertError* error = nullptr);
int32_t toInt(const Variant& o, int32_t defaultValue, ConvertError* error = nullptr);
int64_t toLong(const Variant& o, int64_t defaultValue, ConvertError* error = nullptr);
float toFloat(const Variant& o, float defaultValue, ConvertError* error = nullptr);
double toDouble(const Variant& o, double defaultValue, ConvertError* error = nullptr);
/// The value's text: "True"/"False", decimal integers, shortest round-trip reals, the text itself,
/// an engine object's name, an enumeration's member name (its number when it has no names), JSON
/// for lists and dictionaries; the default for an absent value.
std::string toString(const Variant& o, std::string_view defaultValue = {});

/// The value's own text form (numbers, booleans, enumerations, texts).
template <class T, std::enable_if_t<!std::is_same_v<std::decay_t<T>, Variant>, int> = 0>
std::string toString(const T& value, std::string_view /*defaultValue*/ = {}) {
  using D = std::decay_t<T>;
  if constexpr (std::is_enum_v<D>) {
    if (const char* n = eng::EnumToName(value)) return n;
    return std::to_string(int64_t(value));
  } else if constexpr (std::is_arithmetic_v<D> || std::is_convertible_v<const D&, std::string_view>) {
    return fw::FormatArg(value).ToString();
  } else {
    return toString(Variant(value));
  }
}

/// The dictionary itself when the value is a dictionary from text to value; the default when the
/// value is absent; null for a value of any other kind.
std::shared_ptr<VariantDict> toDictionary(const Variant& o, std::shared_ptr<VariantDict> defaultValue = nullptr);
/// Same for lists of values.
std::shared_ptr<VariantList> toList(const Variant& o, std::shared_ptr<VariantList> defaultValue = nullptr);
/// The list itself, or a new list holding the value as its one element (the default when absent).
std::shared_ptr<VariantList> toObjectList(const Variant& o, std::shared_ptr<VariantList> defaultValue = nullptr);

/// Typed containers boxed in a value (Variant::Box(std::vector<int>{...})): the box's own
/// container when it is exactly that type, the default when absent, null otherwise.
template <class T>
std::shared_ptr<std::vector<T>> toList(const Variant& o, std::shared_ptr<std::vector<T>> defaultValue) {
  if (o.IsAbsent()) return defaultValue;
  return o.AsBoxedShared<std::vector<T>>();
}
template <class T>
std::shared_ptr<TypedDict<T>> toDictionary(const Variant& o, std::shared_ptr<TypedDict<T>> defaultValue) {
  if (o.IsAbsent()) return defaultValue;
  return o.AsBoxedShared<TypedDict<T>>();
}

/// The value's vector or rect; the default when absent; an invalid cast (default) for anything else.
eng::Vector2 toVector2(const Variant& o, float x, float y, ConvertError* error = nullptr);
eng::Vector3 toVector3(const Variant& o, float x, float y, float z, ConvertError* error = nullptr);
eng::Vector4 toVector4(const Variant& o, float x, float y, float z, float w, ConvertError* error = nullptr);
eng::Rect toRect(const Variant& o, float x, float y, float width, float height, ConvertError* error = nullptr);

/// True for an absent value and for a reference to an engine object that has been destroyed.
bool isNull(const Variant& o);
template <class T>
bool isNull(const eng::Ref<T>& r) {
  return r.get() == nullptr;
}
inline bool isNull(const eng::Object* o) { return o == nullptr || o->IsDestroying(); }

template <class T>
void Swap(T& a, T& b) {
  using std::swap;
  swap(a, b);
}

/// Deep merge of b into a: dictionaries merge key by key (b's keys in b's order, a's other keys
/// stay), lists merge index by index (absent elements of b keep a's), anything else becomes b.
/// Changes a's containers in place; b is not changed.
void replaceValue(Variant& a, const Variant& b);

}  // namespace VYQObjectConvert

namespace VYQDoubleConvert {

/// "K", "M", "B", "T", "P", "E", "Z", "Y", "S" for 10^3 .. 10^27.
extern const std::string_view mShowUnit[9];

/// The value as a short text with a unit: the "N0" text when it is shorter than curLength or the
/// value is below 1000; otherwise the value over the unit's power of ten (the power lowered by
/// cutLength, in steps of ten), rounded ("N0") or floored, followed by the unit. Powers beyond
/// 10^27 use "AA", "AB", ... then "BA", ... (base 26, first letter from A).
std::string ToFormat(double value, int curLength, bool isFloor, int cutLength, bool isN0);
/// ToFormat (value, 4, false, 0, true): 999 -> "999", 1550 -> "2K", 1234567 -> "1M".
std::string ToMString(double value);

}  // namespace VYQDoubleConvert
