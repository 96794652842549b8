// VYQSDictionary: a map kept as two parallel lists, mKeys and mValues, so that its saved JSON is
// exactly {"mKeys":[...],"mValues":[...]} in list order. The picture and pack services keep their
// obtained pictures and pack records in it and save it whole under their settings keys.
//
//   VYQSDictionary<int, std::vector<VYQImageData>> byType;
//   if (!byType.HasKey(3)) byType.Append(3, {});
//   byType[3].push_back(image);          // an absent key throws: test with HasKey first
//   setting->SetObject("VYQImageData_", byType);
//
// Lookups are linear scans of mKeys; the first equal key wins. Append does not look for the key,
// so a repeated Append leaves two entries and reads see the first. The hash table it derives from
// stays empty and is not part of its interface. Main thread only.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "framework/utility/text.h"

template <class TKey, class TValue>
class VYQSDictionary : private std::unordered_map<TKey, TValue> {
 public:
  VYQSDictionary() = default;

  bool HasKey(const TKey& key) const { return IndexOf(key) >= 0; }
  /// The value of the first equal key; std::out_of_range "Key '<key>' not found." when absent.
  const TValue& operator[](const TKey& key) const { return mValues[At(key)]; }
  TValue& operator[](const TKey& key) { return mValues[At(key)]; }
  /// Replaces the value of the first equal key, or appends the pair when the key is absent.
  void Set(const TKey& key, TValue value) {
    int i = IndexOf(key);
    if (i >= 0) mValues[size_t(i)] = std::move(value);
    else Append(key, std::move(value));
  }
  /// Appends the pair without looking for the key.
  void Append(TKey key, TValue value) {
    mKeys.push_back(std::move(key));
    mValues.push_back(std::move(value));
  }

  /// The stored lists (same length; the value of mKeys[i] is mValues[i]).
  std::vector<TKey> mKeys;
  std::vector<TValue> mValues;

 private:
  int IndexOf(const TKey& key) const {
    for (size_t i = 0; i < mKeys.size(); ++i)
      if (mKeys[i] == key) return int(i);
    return -1;
  }
  size_t At(const TKey& key) const {
    int i = IndexOf(key);
    if (i < 0 || size_t(i) >= mValues.size()) throw std::out_of_range(fw::text::Format("Key '{0}' not found.", key));
    return size_t(i);
  }
};

template <class J, class K, class V>
void to_json(J& j, const VYQSDictionary<K, V>& d) {
  j = J::object();
  j["mKeys"] = d.mKeys;
  j["mValues"] = d.mValues;
}
/// Reads both lists back. A missing or mistyped list reads as empty; lists of unequal lengths are
/// cut to the shorter one so every key keeps its value.
template <class J, class K, class V>
void from_json(const J& j, VYQSDictionary<K, V>& d) {
  d.mKeys.clear();
  d.mValues.clear();
  if (!j.is_object()) return;
  if (j.contains("mKeys") && j["mKeys"].is_array()) d.mKeys = j["mKeys"].template get<std::vector<K>>();
  if (j.contains("mValues") && j["mValues"].is_array()) d.mValues = j["mValues"].template get<std::vector<V>>();
  if (d.mKeys.size() == d.mValues.size()) return;
  eng::Log::Warning("VYQSDictionary: saved with " + std::to_string(d.mKeys.size()) + " keys and " +
                    std::to_string(d.mValues.size()) + " values; the unmatched tail is dropped");
  size_t n = std::min(d.mKeys.size(), d.mValues.size());
  d.mKeys.erase(d.mKeys.begin() + std::ptrdiff_t(n), d.mKeys.end());
  d.mValues.erase(d.mValues.begin() + std::ptrdiff_t(n), d.mValues.end());
}
