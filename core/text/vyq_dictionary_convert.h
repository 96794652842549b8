// Null-safe typed readers over dictionaries and lists of loose values (JSON trees, configuration
// tables). A container may be absent (a null pointer), a key or index may be missing: the reader
// then gives the caller's default instead of failing.
//
// Dictionaries are any map type (VariantDict, std::unordered_map, std::map) passed by pointer;
// lists are VariantList or std::vector<T>. A missing key reads as the value type's zero value
// and is then converted with the default, so for a map of plain numbers a missing key gives 0, not
// the default; for maps of Variant it gives the default. Conversion failures follow
// VYQObjectConvert: logged, and the default is used. No reader keeps state.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/text/vyq_object_convert.h"
#include "engine/core/log.h"

namespace ConvertDetail {

template <class M>
using KeyOf = typename M::key_type;
template <class M>
using MappedOf = typename M::mapped_type;

template <class M, class = void>
struct MapTraits {
  using Key = KeyOf<M>;
  using Value = MappedOf<M>;
  static const Value* Find(const M& m, const Key& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
  }
  static void Set(M& m, const Key& k, const Value& v) { m[k] = v; }
  static void Remove(M& m, const Key& k) { m.erase(k); }
};

template <>
struct MapTraits<VariantDict> {
  using Key = std::string;
  using Value = Variant;
  static const Value* Find(const VariantDict& m, std::string_view k) { return m.Find(k); }
  static void Set(VariantDict& m, std::string_view k, const Value& v) { m.Set(k, v); }
  static void Remove(VariantDict& m, std::string_view k) { m.Remove(k); }
};

/// A loose value of any element: Variant as it is, plain values boxed by their kind.
template <class V>
Variant Loose(const V& v) {
  if constexpr (std::is_same_v<V, Variant>) {
    return v;
  } else if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t> ||
                       std::is_same_v<V, float> || std::is_same_v<V, double> || std::is_same_v<V, std::string> ||
                       std::is_same_v<V, eng::Vector2> || std::is_same_v<V, eng::Vector3> ||
                       std::is_same_v<V, eng::Vector4> || std::is_same_v<V, eng::Rect>) {
    return Variant(v);
  } else if constexpr (std::is_integral_v<V> && sizeof(V) <= 4 && std::is_signed_v<V>) {
    return Variant(int32_t(v));
  } else if constexpr (std::is_integral_v<V>) {
    return Variant(int64_t(v));
  } else {
    return Variant::Box(v);
  }
}

}  // namespace ConvertDetail

namespace VYQDictionaryConvert {

using ConvertDetail::Loose;
using ConvertDetail::MapTraits;

/// The value under the key; the default for an absent dictionary or a missing key.
template <class M, class K>
typename MapTraits<M>::Value objectValue(const M* dict, const K& key, const typename MapTraits<M>::Value& def = {}) {
  if (!dict) return def;
  const auto* v = MapTraits<M>::Find(*dict, key);
  return v ? *v : def;
}

namespace detail {
// The looked-up value for the converting readers: a missing key is the value type's zero value.
template <class M, class K>
Variant Get(const M& dict, const K& key) {
  const auto* v = MapTraits<M>::Find(dict, key);
  return v ? Loose(*v) : Loose(typename MapTraits<M>::Value{});
}
}  // namespace detail

#define SV_DICT_READER(name, type, conv)                                         \
  template <class M, class K>                                                     \
  type name(const M* dict, const K& key, type def) {                              \
    if (!dict) return def;                                                        \
    return VYQObjectConvert::conv(detail::Get(*dict, key), def);                  \
  }
SV_DICT_READER(intValue, int32_t, toInt)
SV_DICT_READER(longValue, int64_t, toLong)
SV_DICT_READER(floatValue, float, toFloat)
SV_DICT_READER(doubleValue, double, toDouble)
SV_DICT_READER(boolValue, bool, toBool)
#undef SV_DICT_READER

template <class M, class K>
std::string stringValue(const M* dict, const K& key, std::string_view def = {}) {
  if (!dict) return std::string(def);
  return VYQObjectConvert::toString(detail::Get(*dict, key), def);
}
template <class M, class K>
eng::Vector2 vector2Value(const M* dict, const K& key, eng::Vector2 def) {
  if (!dict) return def;
  return VYQObjectConvert::toVector2(detail::Get(*dict, key), def.x, def.y);
}
template <class M, class K>
eng::Vector3 vector3Value(const M* dict, const K& key, eng::Vector3 def) {
  if (!dict) return def;
  return VYQObjectConvert::toVector3(detail::Get(*dict, key), def.x, def.y, def.z);
}
template <class M, class K>
eng::Vector4 vector4Value(const M* dict, const K& key, eng::Vector4 def) {
  if (!dict) return def;
  return VYQObjectConvert::toVector4(detail::Get(*dict, key), def.x, def.y, def.z, def.w);
}
template <class M, class K>
eng::Rect rectValue(const M* dict, const K& key, eng::Rect def) {
  if (!dict) return def;
  return VYQObjectConvert::toRect(detail::Get(*dict, key), def.x, def.y, def.width, def.height);
}

/// The dictionary inside the tree under the key; the default for an absent dictionary or key; null
/// when the key holds anything else.
template <class M, class K>
std::shared_ptr<VariantDict> dictionaryValue(const M* dict, const K& key, std::shared_ptr<VariantDict> def = nullptr) {
  if (!dict) return def;
  return VYQObjectConvert::toDictionary(detail::Get(*dict, key), def);
}
template <class T, class M, class K>
std::shared_ptr<TypedDict<T>> dictionaryValue(const M* dict, const K& key, std::shared_ptr<TypedDict<T>> def = nullptr) {
  if (!dict) return def;
  return VYQObjectConvert::toDictionary<T>(detail::Get(*dict, key), def);
}
/// The list inside the tree under the key (same rules).
template <class M, class K>
std::shared_ptr<VariantList> listValue(const M* dict, const K& key, std::shared_ptr<VariantList> def = nullptr) {
  if (!dict) return def;
  return VYQObjectConvert::toList(detail::Get(*dict, key), def);
}
template <class T, class M, class K>
std::shared_ptr<std::vector<T>> listValue(const M* dict, const K& key, std::shared_ptr<std::vector<T>> def = nullptr) {
  if (!dict) return def;
  return VYQObjectConvert::toList<T>(detail::Get(*dict, key), def);
}

template <class M, class K>
bool containsKey(const M* dict, const K& key) {
  return dict && MapTraits<M>::Find(*dict, key) != nullptr;
}

/// True only when the dictionary holds the key and its value converts to true.
template <class M, class K>
bool tryGetBoolValue(const M* dict, const K& key) {
  return containsKey(dict, key) && VYQObjectConvert::toBool(detail::Get(*dict, key), false);
}

template <class M>
bool isEmpty(const M* dict) {
  return !dict || dict->empty();
}

/// A new dictionary with the same entries; empty (logged) for an absent one.
template <class M>
M copy(const M* dict) {
  if (!dict) {
    eng::Log::Warning("VYQDictionaryConvert.copy: no dictionary");
    return M{};
  }
  return *dict;
}

template <class M>
std::vector<typename MapTraits<M>::Key> getKeysList(const M* dict) {
  std::vector<typename MapTraits<M>::Key> out;
  if (!dict) {
    eng::Log::Warning("VYQDictionaryConvert.getKeys: no dictionary");
    return out;
  }
  out.reserve(dict->size());
  for (const auto& kv : *dict) out.push_back(kv.first);
  return out;
}
template <class M>
std::vector<typename MapTraits<M>::Value> getValuesList(const M* dict) {
  std::vector<typename MapTraits<M>::Value> out;
  if (!dict) {
    eng::Log::Warning("VYQDictionaryConvert.getValues: no dictionary");
    return out;
  }
  out.reserve(dict->size());
  for (const auto& kv : *dict) out.push_back(kv.second);
  return out;
}
template <class M>
std::vector<typename MapTraits<M>::Key> getKeys(const M* dict) {
  return getKeysList(dict);
}
template <class M>
std::vector<typename MapTraits<M>::Value> getValues(const M* dict) {
  return getValuesList(dict);
}

/// Stores every entry of `entries` in `dict` (overwriting), unless either is absent or both are
/// the same dictionary.
template <class M>
void addEntriesFromDictionary(M* dict, const M* entries) {
  if (!dict || !entries || dict == entries) return;
  for (const auto& kv : *entries) MapTraits<M>::Set(*dict, kv.first, kv.second);
}
/// Removes from `dict` every key of `filter`.
template <class M, class F>
void filterBy(M* dict, const F* filter) {
  if (!dict || !filter) return;
  for (const auto& kv : *filter) MapTraits<M>::Remove(*dict, kv.first);
}

namespace detail {
template <class T>
T ElementOf(const Variant& e) {
  if constexpr (std::is_same_v<T, int32_t>) return VYQObjectConvert::toInt(e, 0);
  else if constexpr (std::is_same_v<T, float>) return VYQObjectConvert::toFloat(e, 0);
  else if constexpr (std::is_same_v<T, double>) return VYQObjectConvert::toDouble(e, 0);
  else return VYQObjectConvert::toString(e);
}
template <class T>
std::vector<T> Elements(const VariantList* list) {
  std::vector<T> out;
  if (!list) return out;
  out.reserve(list->size());
  for (const Variant& e : *list) out.push_back(ElementOf<T>(e));
  return out;
}
template <class T>
std::vector<std::vector<T>> ElementLists(const VariantList* list) {
  std::vector<std::vector<T>> out;
  if (!list) return out;
  for (const Variant& e : *list) {
    if (!e.AsList()) eng::Log::Warning("VYQDictionaryConvert: an element of a list of lists is not a list");
    out.push_back(Elements<T>(e.AsList().get()));
  }
  return out;
}
}  // namespace detail

/// New lists of the elements under the key, converted with default 0 (texts: empty); empty when
/// the key holds no list.
inline std::vector<int32_t> intListValue(const VariantDict* dict, std::string_view key) {
  return detail::Elements<int32_t>(listValue(dict, key).get());
}
inline std::vector<float> floatListValue(const VariantDict* dict, std::string_view key) {
  return detail::Elements<float>(listValue(dict, key).get());
}
inline std::vector<double> doubleListValue(const VariantDict* dict, std::string_view key) {
  return detail::Elements<double>(listValue(dict, key).get());
}
inline std::vector<std::string> stringListValue(const VariantDict* dict, std::string_view key) {
  return detail::Elements<std::string>(listValue(dict, key).get());
}
/// Lists of lists: an element that is not a list is logged and gives an empty inner list.
inline std::vector<std::vector<int32_t>> intListListValue(const VariantDict* dict, std::string_view key) {
  return detail::ElementLists<int32_t>(listValue(dict, key).get());
}
inline std::vector<std::vector<float>> floatListListValue(const VariantDict* dict, std::string_view key) {
  return detail::ElementLists<float>(listValue(dict, key).get());
}
inline std::vector<std::vector<double>> doubleListListValue(const VariantDict* dict, std::string_view key) {
  return detail::ElementLists<double>(listValue(dict, key).get());
}
inline std::vector<std::vector<std::string>> stringListListValue(const VariantDict* dict, std::string_view key) {
  return detail::ElementLists<std::string>(listValue(dict, key).get());
}

/// The dictionary under the key with keys and values converted to integers (values to floats);
/// a later key that converts to the same integer overwrites. Empty when there is no dictionary.
std::unordered_map<int32_t, int32_t> intDictValue(const VariantDict* dict, std::string_view key);
std::unordered_map<int32_t, float> intFloatDictValue(const VariantDict* dict, std::string_view key);

/// The 2-vector of the first two numbers of the list under the key; the default without a list.
eng::Vector2 vector2ListValue(const VariantDict* dict, std::string_view key, eng::Vector2 def);

}  // namespace VYQDictionaryConvert

namespace VYQListConvert {

using ConvertDetail::Loose;

namespace detail {
// The element for the converting readers: an index at or past the end is the element type's zero
// value; a negative index is a caller error (logged, reads as absent).
template <class L>
Variant Get(const L& list, int index) {
  using T = typename L::value_type;
  if (index < 0) {
    eng::Log::Warning("VYQListConvert: negative index " + std::to_string(index));
    return {};
  }
  return size_t(index) < list.size() ? Loose(list[size_t(index)]) : Loose(T{});
}
}  // namespace detail

/// The element at the index; the element type's zero value past the end; the default for an
/// absent list.
template <class L>
typename L::value_type objectValue(const L* list, int index) {
  if (!list || index < 0 || size_t(index) >= list->size()) return typename L::value_type{};
  return (*list)[size_t(index)];
}

template <class L>
int32_t intValue(const L* list, int index) {
  return list ? VYQObjectConvert::toInt(detail::Get(*list, index), 0) : 0;
}
template <class L>
float floatValue(const L* list, int index) {
  return list ? VYQObjectConvert::toFloat(detail::Get(*list, index), 0) : 0;
}
template <class L>
bool boolValue(const L* list, int index) {
  return list ? VYQObjectConvert::toBool(detail::Get(*list, index), false) : false;
}
/// Empty text for an absent list or element.
template <class L>
std::string stringValue(const L* list, int index) {
  return list ? VYQObjectConvert::toString(detail::Get(*list, index)) : std::string();
}
template <class L>
std::shared_ptr<VariantDict> dictionaryValue(const L* list, int index) {
  return list ? VYQObjectConvert::toDictionary(detail::Get(*list, index)) : nullptr;
}
template <class L>
std::shared_ptr<VariantList> listValue(const L* list, int index) {
  return list ? VYQObjectConvert::toList(detail::Get(*list, index)) : nullptr;
}
template <class L>
eng::Vector2 vector2Value(const L* list, int index) {
  return list ? VYQObjectConvert::toVector2(detail::Get(*list, index), 0, 0) : eng::Vector2();
}
template <class L>
eng::Vector3 vector3Value(const L* list, int index) {
  return list ? VYQObjectConvert::toVector3(detail::Get(*list, index), 0, 0, 0) : eng::Vector3();
}
template <class L>
eng::Vector4 vector4Value(const L* list, int index) {
  return list ? VYQObjectConvert::toVector4(detail::Get(*list, index), 0, 0, 0, 0) : eng::Vector4();
}
template <class L>
eng::Rect rectValue(const L* list, int index) {
  return list ? VYQObjectConvert::toRect(detail::Get(*list, index), 0, 0, 0, 0) : eng::Rect();
}

/// A new list with the same elements; null for an absent list.
template <class L>
std::shared_ptr<L> copy(const L* list) {
  return list ? std::make_shared<L>(*list) : nullptr;
}
template <class L>
bool isEmpty(const L* list) {
  return !list || list->empty();
}
/// Index of the first element that reads as the integer i (default 0); -1 when none does (also
/// for an absent list, logged).
template <class L>
int indexOfInt(const L* list, int i) {
  if (!list) {
    eng::Log::Warning("VYQListConvert.indexOfInt: no list");
    return -1;
  }
  for (size_t k = 0; k < list->size(); ++k)
    if (VYQObjectConvert::toInt(Loose((*list)[k]), 0) == i) return int(k);
  return -1;
}

/// Merge of two lists of dictionaries, index by index: a's dictionary takes b's entries
/// (overwriting) and goes into the result, else b's; elements that are not dictionaries are
/// dropped. An absent or empty side gives the other list itself; a's dictionaries change in place.
std::shared_ptr<VariantList> addList(const std::shared_ptr<VariantList>& a, const std::shared_ptr<VariantList>& b);

}  // namespace VYQListConvert
