// A hash set the engine's serializer stores as one array of its elements, {"m_keys": [...]}, and
// that rebuilds itself from that array after a load. While the game runs the inner set is the
// only truth: the array exists only between a save (OnBeforeSave) and the next load
// (OnAfterLoad). A concrete set derives from NFSerializableHashSet<T> and fixes T. Main thread.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/scene/reflect.h"

/// Root of the serializable hash sets (no fields).
class VYQSerializableHashSetBase {
 public:
  /// Base of element-storage objects (none exists yet).
  class Storage {
   public:
    virtual ~Storage() = default;

   protected:
    Storage() = default;
  };
  virtual ~VYQSerializableHashSetBase() = default;

 protected:
  VYQSerializableHashSetBase() = default;
  /// The standard hash set with default equality.
  template <class T>
  class HashSet : public std::unordered_set<T> {
   public:
    HashSet() = default;
    explicit HashSet(const std::unordered_set<T>& other) : std::unordered_set<T>(other) {}
  };
};

template <class T>
class NFSerializableHashSet : public VYQSerializableHashSetBase {
 public:
  using value_type = T;
  using Set = std::unordered_set<T>;
  using const_iterator = typename Set::const_iterator;

  ~NFSerializableHashSet() override = default;

  /// Adds; false when an equal element was present.
  virtual bool Add(const T& item) { return m_hashSet.insert(item).second; }
  template <class Seq>
  void UnionWith(const Seq& other) {
    for (const auto& e : other) m_hashSet.insert(e);
  }
  template <class Seq>
  void IntersectWith(const Seq& other) {
    Set keep;
    for (const auto& e : other)
      if (m_hashSet.count(e)) keep.insert(e);
    m_hashSet.swap(keep);
  }
  template <class Seq>
  void ExceptWith(const Seq& other) {
    for (const auto& e : other) m_hashSet.erase(e);
  }
  template <class Seq>
  void SymmetricExceptWith(const Seq& other) {
    Set seen;
    for (const auto& e : other) {
      if (!seen.insert(e).second) continue;  // duplicates in the sequence count once
      if (!m_hashSet.erase(e)) m_hashSet.insert(e);
    }
  }
  template <class Seq>
  bool IsSubsetOf(const Seq& other) const {
    Set o = ToSet(other);
    for (const auto& e : m_hashSet)
      if (!o.count(e)) return false;
    return true;
  }
  template <class Seq>
  bool IsSupersetOf(const Seq& other) const {
    for (const auto& e : other)
      if (!m_hashSet.count(e)) return false;
    return true;
  }
  template <class Seq>
  bool IsProperSupersetOf(const Seq& other) const {
    Set o = ToSet(other);
    return IsSupersetOf(o) && o.size() < m_hashSet.size();
  }
  template <class Seq>
  bool IsProperSubsetOf(const Seq& other) const {
    Set o = ToSet(other);
    return IsSubsetOf(o) && m_hashSet.size() < o.size();
  }
  template <class Seq>
  bool Overlaps(const Seq& other) const {
    for (const auto& e : other)
      if (m_hashSet.count(e)) return true;
    return false;
  }
  template <class Seq>
  bool SetEquals(const Seq& other) const {
    Set o = ToSet(other);
    return o.size() == m_hashSet.size() && IsSupersetOf(o);
  }

  virtual int Count() const { return int(m_hashSet.size()); }
  virtual bool IsReadOnly() const { return false; }
  virtual void Clear() { m_hashSet.clear(); }
  virtual bool Contains(const T& item) const { return m_hashSet.count(item) != 0; }
  /// Copies the elements in enumeration order into `array` from `arrayIndex` on (grown as needed).
  virtual void CopyTo(std::vector<T>& array, int arrayIndex) const {
    if (arrayIndex < 0) throw std::out_of_range("NFSerializableHashSet::CopyTo");
    if (array.size() < size_t(arrayIndex) + m_hashSet.size()) array.resize(size_t(arrayIndex) + m_hashSet.size());
    size_t i = size_t(arrayIndex);
    for (const auto& e : m_hashSet) array[i++] = e;
  }
  /// True when an element was removed.
  virtual bool Remove(const T& item) { return m_hashSet.erase(item) != 0; }
  const_iterator begin() const { return m_hashSet.begin(); }
  const_iterator end() const { return m_hashSet.end(); }

  /// Replaces the elements by those of `source`.
  template <class Seq>
  void CopyFrom(const Seq& source) {
    m_hashSet.clear();
    for (const auto& e : source) m_hashSet.insert(e);
  }

  // ---- engine hooks ----
  /// Snapshots the elements into the stored array; the set is unchanged.
  virtual void OnBeforeSave() {
    std::vector<T> keys;
    keys.reserve(m_hashSet.size());
    for (const auto& e : m_hashSet) keys.push_back(e);
    m_keys = std::move(keys);
  }
  /// Rebuilds the set from the stored array (repeats are dropped) and drops the array; without an
  /// array nothing changes.
  virtual void OnAfterLoad() {
    if (!m_keys) return;
    m_hashSet.clear();
    for (const auto& e : *m_keys) m_hashSet.insert(e);
    m_keys.reset();
  }

  /// The stored array: absent while the set is live.
  const std::optional<std::vector<T>>& keysArray() const { return m_keys; }
  std::optional<std::vector<T>>& keysArray() { return m_keys; }

 protected:
  NFSerializableHashSet() = default;
  explicit NFSerializableHashSet(const std::unordered_set<T>& source) : m_hashSet(source) {}
  NFSerializableHashSet(const NFSerializableHashSet& o) : VYQSerializableHashSetBase(), m_hashSet(o.m_hashSet) {}
  NFSerializableHashSet& operator=(const NFSerializableHashSet& o) {
    if (this != &o) m_hashSet = o.m_hashSet;
    return *this;
  }

  HashSet<T> m_hashSet;
  std::optional<std::vector<T>> m_keys;

 private:
  template <class Seq>
  static Set ToSet(const Seq& s) {
    if constexpr (std::is_same_v<Seq, Set>) return s;
    else return Set(std::begin(s), std::end(s));
  }
};

namespace eng {

/// Stored as {"m_keys": [...]}: a save runs OnBeforeSave first, a load runs OnAfterLoad once the
/// array is read (after the tree's references are resolved when the elements hold references); a
/// clone copies the elements.
template <class S>
struct FieldTraits<S, std::enable_if_t<std::is_base_of_v<VYQSerializableHashSetBase, S>>> {
  using T = typename S::value_type;
  static void Copy(const S& s, S& d, const CloneContext& ctx) {
    std::vector<T> elements;
    for (const auto& e : s) {
      T copy{};
      FieldTraits<T>::Copy(e, copy, ctx);  // references into the cloned tree point at the clones
      elements.push_back(std::move(copy));
    }
    d.CopyFrom(elements);
  }
  static void Read(const Json& j, S& d, LoadContext& ctx) {
    if (!j.is_object()) {
      ctx.Warn("expected a hash set object");
      return;
    }
    if (!j.contains("m_keys")) return;
    size_t before = ctx.fixups.size();
    d.keysArray().emplace();
    FieldTraits<std::vector<T>>::Read(j["m_keys"], *d.keysArray(), ctx);
    if (ctx.fixups.size() > before) ctx.fixups.push_back([&d] { d.OnAfterLoad(); });
    else d.OnAfterLoad();
  }
  static void Write(const S& s, Json& j, const SaveContext& ctx) {
    S& d = const_cast<S&>(s);  // the save hook refreshes the stored array
    d.OnBeforeSave();
    j = Json::object();
    FieldTraits<std::vector<T>>::Write(*d.keysArray(), j["m_keys"], ctx);
  }
};

}  // namespace eng
