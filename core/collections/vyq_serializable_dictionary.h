// Keyed maps that the engine's serializer (prefabs, data assets) can store as parallel key and
// value arrays.
//
// Two families:
//  - VYQFramework::VYQSerializableDictionary<K, V> (and <K, V, Storage>): a hash dictionary that
//    mirrors itself into the arrays m_keys / m_values only when it is saved (OnBeforeSave) and
//    rebuilds itself from them after a load (OnAfterLoad), dropping the arrays. Used for data
//    authored in scenes: the configuration's server settings and typed values, inspector tables.
//  - ::VYQSerializableDictionary<K, V>: a std::unordered_map that also carries two authored lists
//    _keys / _values, turned into entries by OnAfterLoad. Services use it as a plain dictionary
//    and save it with the JSON writer, where it is an object of key texts to values.
//
// The engine calls OnBeforeSave / OnAfterLoad through the FieldTraits specialisations at the end
// of this file, so a component can reflect such a dictionary like any other field. Main thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/reflect.h"

namespace VYQFramework {

/// Root of the array-backed family (no fields); holds the base of value-storage objects.
class SerializableDictionaryCommon {
 public:
  /// Base of the objects that wrap one value each when values cannot stand in a plain array.
  class Storage {
   public:
    virtual ~Storage() = default;
  };
  virtual ~SerializableDictionaryCommon() = default;
};

/// A storage object holding one value (the static holder's nested Storage<T>).
template <class T>
class SerializableDictionaryStorage : public SerializableDictionaryCommon::Storage {
 public:
  T data{};
};

namespace detail {
// Direct values stand in the array as they are; wrapped ones as owned storage objects.
template <class TValue, class TValueStorage>
struct StorageElement {
  using type = std::unique_ptr<TValueStorage>;
};
template <class TValue>
struct StorageElement<TValue, TValue> {
  using type = TValue;
};
}  // namespace detail

template <class TKey, class TValue, class TValueStorage>
class VYQSerializableDictionaryBase : public SerializableDictionaryCommon {
 public:
  using Dictionary = std::unordered_map<TKey, TValue>;
  using StorageElement = typename detail::StorageElement<TValue, TValueStorage>::type;
  using key_type = TKey;
  using mapped_type = TValue;
  using value_type = typename Dictionary::value_type;
  using pair_type = std::pair<TKey, TValue>;
  using iterator = typename Dictionary::iterator;
  using const_iterator = typename Dictionary::const_iterator;

  VYQSerializableDictionaryBase() = default;
  explicit VYQSerializableDictionaryBase(const Dictionary& source) : m_dict(source) {}
  VYQSerializableDictionaryBase(const VYQSerializableDictionaryBase& o) : m_dict(o.m_dict) {}
  VYQSerializableDictionaryBase& operator=(const VYQSerializableDictionaryBase& o) {
    if (this != &o) m_dict = o.m_dict;
    return *this;
  }

  // ---- dictionary interface (the inner dictionary does all the work) ----
  /// Value of a present key; an absent key throws std::out_of_range, as the platform's does.
  const TValue& Get(const TKey& key) const { return m_dict.at(key); }
  TValue& Get(const TKey& key) { return m_dict.at(key); }
  const TValue& at(const TKey& key) const { return m_dict.at(key); }
  TValue& at(const TKey& key) { return m_dict.at(key); }
  /// Inserts or replaces (the indexer's set).
  void Set(const TKey& key, TValue value) { m_dict.insert_or_assign(key, std::move(value)); }
  /// The value slot of the key, made empty when absent (std::map semantics).
  TValue& operator[](const TKey& key) { return m_dict[key]; }

  auto Keys() const { return std::views::keys(m_dict); }
  auto Values() const { return std::views::values(m_dict); }
  int Count() const { return int(m_dict.size()); }
  size_t size() const { return m_dict.size(); }
  bool empty() const { return m_dict.empty(); }
  bool IsReadOnly() const { return false; }
  bool IsFixedSize() const { return false; }
  bool IsSynchronized() const { return false; }

  bool ContainsKey(const TKey& key) const { return m_dict.count(key) != 0; }
  bool Contains(const TKey& key) const { return ContainsKey(key); }
  /// Key present with an equal value.
  bool Contains(const pair_type& pair) const {
    auto it = m_dict.find(pair.first);
    return it != m_dict.end() && it->second == pair.second;
  }
  /// Inserts; a present key throws std::invalid_argument, as the platform's does.
  void Add(const TKey& key, TValue value) {
    if (!m_dict.emplace(key, std::move(value)).second) throw std::invalid_argument("key already present");
  }
  void Add(const pair_type& pair) { Add(pair.first, pair.second); }
  /// Inserts when the key is absent; false (nothing changed) when it is present.
  bool TryAdd(const TKey& key, TValue value) { return m_dict.emplace(key, std::move(value)).second; }
  bool Remove(const TKey& key) { return m_dict.erase(key) != 0; }
  /// Removes only when the key is present with an equal value.
  bool Remove(const pair_type& pair) {
    if (!Contains(pair)) return false;
    m_dict.erase(pair.first);
    return true;
  }
  /// The value, or nothing (the type's default goes to `out`).
  bool TryGetValue(const TKey& key, TValue& out) const {
    auto it = m_dict.find(key);
    if (it == m_dict.end()) {
      out = TValue{};
      return false;
    }
    out = it->second;
    return true;
  }
  /// Pointer to the value, or null.
  const TValue* Find(const TKey& key) const {
    auto it = m_dict.find(key);
    return it == m_dict.end() ? nullptr : &it->second;
  }
  TValue* Find(const TKey& key) {
    auto it = m_dict.find(key);
    return it == m_dict.end() ? nullptr : &it->second;
  }
  void Clear() { m_dict.clear(); }
  /// Copies the entries, in enumeration order, into `out` from `start` on (grown as needed).
  void CopyTo(std::vector<pair_type>& out, size_t start) const {
    if (out.size() < start + m_dict.size()) out.resize(start + m_dict.size());
    size_t i = start;
    for (const auto& kv : m_dict) out[i++] = kv;
  }
  iterator begin() { return m_dict.begin(); }
  iterator end() { return m_dict.end(); }
  const_iterator begin() const { return m_dict.begin(); }
  const_iterator end() const { return m_dict.end(); }

  /// Replaces the entries by those of `source` (later equal keys win).
  template <class Map>
  void CopyFrom(const Map& source) {
    m_dict.clear();
    for (const auto& kv : source) m_dict.insert_or_assign(kv.first, kv.second);
  }

  // ---- engine hooks ----
  /// Writes the entries into fresh parallel arrays; the dictionary itself is unchanged.
  virtual void OnBeforeSave() {
    std::vector<TKey> keys;
    std::vector<StorageElement> values;
    keys.reserve(m_dict.size());
    values.resize(m_dict.size());
    size_t i = 0;
    for (const auto& kv : m_dict) {
      keys.push_back(kv.first);
      SetValue(values, i, kv.second);
      ++i;
    }
    m_keys = std::move(keys);
    m_values = std::move(values);
  }
  /// Rebuilds the dictionary from the arrays and drops them. Missing arrays or arrays of unequal
  /// lengths change nothing; a repeated key keeps its last value. An empty storage element stops
  /// the rebuild there (logged): the entries before it stay and the arrays are kept.
  virtual void OnAfterLoad() {
    if (!m_keys || !m_values || m_keys->size() != m_values->size()) return;
    m_dict.clear();
    for (size_t i = 0; i < m_keys->size(); ++i) {
      const TValue* v = GetValue(*m_values, i);
      if (!v) {
        eng::Log::Error("VYQSerializableDictionary: stored value " + std::to_string(i) + " is empty; load stopped");
        return;
      }
      m_dict.insert_or_assign((*m_keys)[i], *v);
    }
    m_keys.reset();
    m_values.reset();
  }

  /// Stores the value at the index (creating the storage object for wrapped values).
  virtual void SetValue(std::vector<StorageElement>& storage, size_t i, const TValue& value) = 0;
  /// The value at the index; null for an empty storage element.
  virtual const TValue* GetValue(const std::vector<StorageElement>& storage, size_t i) const = 0;

  /// The stored arrays: absent between a completed rebuild and the next save.
  const std::optional<std::vector<TKey>>& keysArray() const { return m_keys; }
  const std::optional<std::vector<StorageElement>>& valuesArray() const { return m_values; }
  std::optional<std::vector<TKey>>& keysArray() { return m_keys; }
  std::optional<std::vector<StorageElement>>& valuesArray() { return m_values; }

  const Dictionary& dictionary() const { return m_dict; }

 protected:
  Dictionary m_dict;
  std::optional<std::vector<TKey>> m_keys;
  std::optional<std::vector<StorageElement>> m_values;
};

/// The array-backed dictionary. With two parameters values stand directly in the value array;
/// with a third (derived from SerializableDictionaryStorage<TValue>) each value is wrapped in
/// its own storage object.
template <class TKey, class TValue, class TValueStorage = TValue>
class VYQSerializableDictionary : public VYQSerializableDictionaryBase<TKey, TValue, TValueStorage> {
  using Base = VYQSerializableDictionaryBase<TKey, TValue, TValueStorage>;

 public:
  using typename Base::StorageElement;
  VYQSerializableDictionary() = default;
  explicit VYQSerializableDictionary(const typename Base::Dictionary& d) : Base(d) {}

  void SetValue(std::vector<StorageElement>& storage, size_t i, const TValue& value) override {
    if constexpr (std::is_same_v<TValueStorage, TValue>) {
      storage[i] = value;
    } else {
      static_assert(std::is_base_of_v<SerializableDictionaryStorage<TValue>, TValueStorage>,
                    "a value storage derives from VYQSerializableDictionaryStorage<TValue>");
      storage[i] = std::make_unique<TValueStorage>();
      storage[i]->data = value;
    }
  }
  const TValue* GetValue(const std::vector<StorageElement>& storage, size_t i) const override {
    if constexpr (std::is_same_v<TValueStorage, TValue>) {
      return &storage[i];
    } else {
      return storage[i] ? &storage[i]->data : nullptr;
    }
  }
};

template <class T>
struct IsArrayBackedDictionary : std::is_base_of<SerializableDictionaryCommon, T> {};

}  // namespace VYQFramework

/// The list-backed dictionary: a plain hash dictionary carrying two authored lists that OnAfterLoad
/// turns into entries.
template <class TKey, class TValue>
class VYQSerializableDictionary : public std::unordered_map<TKey, TValue> {
 public:
  using Map = std::unordered_map<TKey, TValue>;
  VYQSerializableDictionary() = default;

  /// Does nothing: the lists are loaded data, never written from the entries.
  virtual void OnBeforeSave() {}
  /// Clears the entries and adds pair i of the lists for i below the shorter list's length. A key
  /// that repeats is logged and keeps its last value. Absent lists (nothing was loaded) change nothing.
  virtual void OnAfterLoad() {
    if (!_keys || !_values) return;
    this->clear();
    size_t n = std::min(_keys->size(), _values->size());
    for (size_t i = 0; i < n; ++i) {
      auto [it, added] = this->emplace((*_keys)[i], (*_values)[i]);
      if (!added) {
        eng::Log::Warning("VYQSerializableDictionary: key at " + std::to_string(i) +
                          " repeats; the last occurrence is kept");
        it->second = (*_values)[i];
      }
    }
  }
  virtual ~VYQSerializableDictionary() = default;

  /// The authored lists; absent for a dictionary built by code.
  std::optional<std::vector<TKey>> _keys;
  std::optional<std::vector<TValue>> _values;
};

namespace vyq_detail {
template <class T>
concept ListBackedDictionary = requires { typename T::Map; } && std::is_base_of_v<typename T::Map, T> &&
                               requires(T& t) {
                                 t._keys;
                                 t._values;
                                 t.OnAfterLoad();
                               };

template <class K>
std::string KeyText(const K& k) {
  if constexpr (std::is_same_v<K, std::string>) return k;
  else if constexpr (std::is_same_v<K, bool>) return k ? "True" : "False";
  else return nlohmann::json(k).dump();
}
template <class K>
bool KeyFromText(const std::string& s, K& out) {
  if constexpr (std::is_same_v<K, std::string>) {
    out = s;
    return true;
  } else {
    try {
      out = nlohmann::json::parse(s).get<K>();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
}
}  // namespace vyq_detail

/// The JSON writer's form of the list-backed dictionary: an object of key texts to values.
template <class J, class K, class V>
void to_json(J& j, const VYQSerializableDictionary<K, V>& d) {
  j = J::object();
  for (const auto& [k, v] : d) j[vyq_detail::KeyText(k)] = v;
}
/// Reads that object back; keys that are not of the key type are logged and skipped. Anything but
/// an object gives an empty dictionary.
template <class J, class K, class V>
void from_json(const J& j, VYQSerializableDictionary<K, V>& d) {
  d.clear();
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    K key{};
    if (!vyq_detail::KeyFromText(it.key(), key)) {
      eng::Log::Warning("VYQSerializableDictionary: key '" + it.key() + "' is not of the key type; skipped");
      continue;
    }
    d.insert_or_assign(key, it.value().template get<V>());
  }
}

// ---- engine serializer hooks ------------------------------------------------------------------------

namespace eng {

/// Array-backed: stored as {"m_keys":[...], "m_values":[...]}; a save runs OnBeforeSave first, a
/// load runs OnAfterLoad after the arrays are read; a clone copies the entries.
template <class D>
struct FieldTraits<D, std::enable_if_t<VYQFramework::IsArrayBackedDictionary<D>::value>> {
  using Key = typename D::key_type;
  using Value = typename D::mapped_type;
  /// Values go through their own copy, so references into the cloned tree point at the clones.
  static void Copy(const D& s, D& d, const CloneContext& ctx) {
    d.Clear();
    for (const auto& kv : s.dictionary()) {
      Value v{};
      FieldTraits<Value>::Copy(kv.second, v, ctx);
      d.Set(kv.first, std::move(v));
    }
  }
  static void Read(const Json& j, D& d, LoadContext& ctx) {
    if (!j.is_object()) {
      ctx.Warn("expected a dictionary object");
      return;
    }
    auto& keys = d.keysArray();
    auto& values = d.valuesArray();
    const size_t fixupsBefore = ctx.fixups.size();
    if (j.contains("m_keys")) {
      keys.emplace();
      FieldTraits<std::vector<Key>>::Read(j["m_keys"], *keys, ctx);
    }
    if (j.contains("m_values") && j["m_values"].is_array()) {
      const Json& stored = j["m_values"];
      values.emplace(stored.size());
      for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i].is_null()) continue;  // an empty storage element
        // Read in place: references inside a value are filled into this slot once the tree is built.
        d.SetValue(*values, i, Value{});
        FieldTraits<Value>::Read(stored[i], const_cast<Value&>(*d.GetValue(*values, i)), ctx);
      }
    }
    // Values holding references are complete only after the tree's fix-ups; rebuild after them.
    if (ctx.fixups.size() > fixupsBefore) ctx.fixups.push_back([&d] { d.OnAfterLoad(); });
    else d.OnAfterLoad();
  }
  static void Write(const D& s, Json& j, const SaveContext& ctx) {
    D& d = const_cast<D&>(s);  // the save hook refreshes the stored arrays
    d.OnBeforeSave();
    j = Json::object();
    FieldTraits<std::vector<Key>>::Write(*d.keysArray(), j["m_keys"], ctx);
    Json values = Json::array();
    for (size_t i = 0; i < d.keysArray()->size(); ++i) {
      Json v;
      const Value* p = d.GetValue(*d.valuesArray(), i);
      if (p) FieldTraits<Value>::Write(*p, v, ctx);
      values.push_back(std::move(v));
    }
    j["m_values"] = std::move(values);
  }
};

/// List-backed: stored as {"_keys":[...], "_values":[...]}; a load runs OnAfterLoad.
template <class D>
struct FieldTraits<D, std::enable_if_t<vyq_detail::ListBackedDictionary<D>>> {
  using Key = typename D::key_type;
  using Value = typename D::mapped_type;
  static void Copy(const D& s, D& d, const CloneContext&) {
    static_cast<typename D::Map&>(d) = static_cast<const typename D::Map&>(s);
    d._keys = s._keys;
    d._values = s._values;
  }
  static void Read(const Json& j, D& d, LoadContext& ctx) {
    if (!j.is_object()) {
      ctx.Warn("expected a dictionary object");
      return;
    }
    if (j.contains("_keys")) {
      d._keys.emplace();
      FieldTraits<std::vector<Key>>::Read(j["_keys"], *d._keys, ctx);
    }
    if (j.contains("_values")) {
      d._values.emplace();
      FieldTraits<std::vector<Value>>::Read(j["_values"], *d._values, ctx);
    }
    d.OnAfterLoad();
  }
  static void Write(const D& s, Json& j, const SaveContext& ctx) {
    const_cast<D&>(s).OnBeforeSave();
    j = Json::object();
    if (s._keys) FieldTraits<std::vector<Key>>::Write(*s._keys, j["_keys"], ctx);
    if (s._values) FieldTraits<std::vector<Value>>::Write(*s._values, j["_values"], ctx);
  }
};

}  // namespace eng
