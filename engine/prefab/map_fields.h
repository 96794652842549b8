// Dictionary fields for reflected classes: std::map and std::unordered_map keyed by text, enum
// (written by name) or integer (written in decimal). Include this header in any class that
// reflects such a field (data_asset.h and prefab.h already do).
//
// JSON: an object {"Red": value, "Blue": value}; reading also accepts a list of pairs
// [{"key": "Red", "value": ...}], the shape serialized dictionaries often have.
#pragma once

#include <charconv>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/scene/reflect.h"

namespace eng {

// Left undefined on purpose: a map whose key type has no specialization below, such as float or
// bool, does not compile.
template <class K, class = void>
struct MapKeyTraits;

template <>
struct MapKeyTraits<std::string> {
  static bool FromText(const std::string& s, std::string& k) {
    k = s;
    return true;
  }
  static std::string ToText(const std::string& k) { return k; }
};

template <class K>
struct MapKeyTraits<K, std::enable_if_t<std::is_enum_v<K>>> {
  // Tries the enumerator name first, then a decimal number that must fill the whole text: "2"
  // passes, "2x" does not. A number without an enumerator is accepted, so what ToText writes for
  // unnamed values can be read back.
  static bool FromText(const std::string& s, K& k) {
    if (EnumFromName(s, k)) return true;
    std::underlying_type_t<K> v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    k = K(v);
    return true;
  }
  static std::string ToText(K k) {
    const char* n = EnumToName(k);
    return n ? std::string(n) : std::to_string(std::underlying_type_t<K>(k));
  }
};

template <class K>
struct MapKeyTraits<K, std::enable_if_t<std::is_integral_v<K> && !std::is_same_v<K, bool>>> {
  // Out-of-range text fails, such as "300" for an 8-bit key. On "12x" k may already hold 12, so
  // callers must ignore k when this returns false.
  static bool FromText(const std::string& s, K& k) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), k);
    return ec == std::errc() && p == s.data() + s.size();
  }
  static std::string ToText(K k) { return std::to_string(k); }
};

namespace detail {
template <class M>
struct MapFieldTraits {
  using K = typename M::key_type;
  using V = typename M::mapped_type;

  // Entries already in d are dropped. Values go through their own FieldTraits with ctx, while keys
  // are copied as they are.
  static void Copy(const M& s, M& d, const CloneContext& ctx) {
    d.clear();
    for (auto& [k, v] : s) FieldTraits<V>::Copy(v, d[k], ctx);
  }
  static bool KeyOf(const Json& j, K& k, LoadContext& ctx) {
    std::string text;
    // An integer key is turned into its text, so 3 and "3" give the same key.
    if (j.is_string()) text = j.get<std::string>();
    else if (j.is_number_integer()) text = j.dump();
    else {
      ctx.Warn("expected a dictionary key");
      return false;
    }
    if (MapKeyTraits<K>::FromText(text, k)) return true;
    ctx.Warn("bad dictionary key '" + text + "'");
    return false;
  }
  // Replaces d only when j is an object or a list; other shapes warn and leave d as it was. A bad
  // entry is skipped and the rest still load.
  static void Read(const Json& j, M& d, LoadContext& ctx) {
    if (j.is_object()) {
      d.clear();
      for (auto it = j.begin(); it != j.end(); ++it) {
        K k{};
        if (KeyOf(Json(it.key()), k, ctx)) FieldTraits<V>::Read(it.value(), d[k], ctx);
      }
    } else if (j.is_array()) {
      d.clear();
      for (auto& e : j) {
        K k{};
        if (!e.is_object() || !e.contains("key") || !e.contains("value")) {
          ctx.Warn("expected {\"key\": ..., \"value\": ...}");
          continue;
        }
        // d[k] creates the entry before its value is read. When a key appears twice in the list,
        // the later value is read over the earlier one.
        if (KeyOf(e["key"], k, ctx)) FieldTraits<V>::Read(e["value"], d[k], ctx);
      }
    } else {
      ctx.Warn("expected a dictionary");
    }
  }
  // Writes the object form even if the map was read from a list of pairs; an empty map gives {}.
  static void Write(const M& s, Json& j, const SaveContext& ctx) {
    j = Json::object();
    for (auto& [k, v] : s) {
      Json x;
      FieldTraits<V>::Write(v, x, ctx);
      j[MapKeyTraits<K>::ToText(k)] = std::move(x);
    }
  }
};
}  // namespace detail

// Passing on the comparator and allocator lets maps with custom ones match as well.
template <class K, class V, class C, class A>
struct FieldTraits<std::map<K, V, C, A>> : detail::MapFieldTraits<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct FieldTraits<std::unordered_map<K, V, H, E, A>> : detail::MapFieldTraits<std::unordered_map<K, V, H, E, A>> {};

}  // namespace eng
