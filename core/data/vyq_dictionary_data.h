// VYQDictionaryData: one small saved record of text keys and text values for the odds and ends
// that do not deserve a record of their own ("OffLineData", "ShowInterstitial", the clock's day,
// week, month and year stamps). Typed getters and setters convert on the way in and out; the whole
// record is written to the settings store under "VYQDictionaryData" after every change.
//
// Instance() is never null. It is read from the settings store on the first use at which the
// store is bound; used earlier, it starts empty and the stored entries are loaded on the first use
// after binding (entries written meanwhile are kept on top of them and saved). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

/// One entry: key and value as text.
class VYQDictionary {
 public:
  VYQDictionary() = default;
  VYQDictionary(std::string key, std::string value) : mKey(std::move(key)), mValue(std::move(value)) {}
  const std::string& Key() const { return mKey; }
  void SetKey(std::string k) { mKey = std::move(k); }
  const std::string& Value() const { return mValue; }
  void SetValue(std::string v) { mValue = std::move(v); }

  std::string mKey;
  std::string mValue;

  template <class B>
  static void Reflect(B& b) {
    b.Field("mKey", &VYQDictionary::mKey);
    b.Field("mValue", &VYQDictionary::mValue);
  }
};

class VYQDictionaryData {
 public:
  static constexpr const char* SaveDataKey = "VYQDictionaryData";

  /// The one record of the process (see the header comment); never null.
  static VYQDictionaryData* Instance();
  /// Replaces the record (it counts as loaded).
  static void SetInstance(std::unique_ptr<VYQDictionaryData> record);
  /// Forgets the record so the next use reads the store again (tests; a restart in one process).
  static void ResetForTests();

  /// Rebuilds the key index from mList (a repeated key indexes its last entry).
  void IntDictionaryData();
  /// Hands the whole record to the settings store (the store's own flush to disk comes later).
  void SaveData();
  /// Empties the record, then saves.
  void CleanAllData();
  /// Appends the entry and indexes it; saves when `save` is set.
  void AddData(VYQDictionary entry, bool save);
  /// The entry of the key, or null.
  const VYQDictionary* GetDictionary(const std::string& key) const;

  /// The value; an absent key is first created with the default (and saved).
  std::string GetValue(const std::string& key, std::string_view defaultValue);
  /// Creates the entry when absent (saved), then sets the value and saves.
  void SetValue(const std::string& key, std::string_view text);
  void SetValue(const std::string& key, const char* text) { SetValue(key, std::string_view(text ? text : "")); }
  void SetValue(const std::string& key, const std::string& text) { SetValue(key, std::string_view(text)); }
  /// With `add`, stores the given value plus GetInt(key, 0).
  void SetValue(const std::string& key, int value, bool add = false);
  /// Stored in the invariant (dot) form, shortest text that reads back to the same float.
  void SetValue(const std::string& key, float value);
  void SetValue(const std::string& key, double value) { SetValue(key, float(value)); }
  void SetValue(const std::string& key, int64_t value);
  /// "1" or "0".
  void SetValue(const std::string& key, bool value);
  /// The strings joined with "," (no escaping; callers split the text themselves).
  void SetList(const std::string& key, const std::vector<std::string>& values);

  /// Typed reads through GetValue with the default's text. A stored text that is not of the kind
  /// is logged and gives the default.
  int GetInt(const std::string& key, int defaultValue);
  /// Any integer text; true when greater than zero.
  bool GetBool(const std::string& key, bool defaultValue);
  float GetFloat(const std::string& key, float defaultValue);
  int64_t GetLong(const std::string& key, int64_t defaultValue);

  /// Entries in order of creation (this list is what is stored).
  std::vector<VYQDictionary> mList;
  /// Key -> position in mList; rebuilt after loading, not stored.
  std::unordered_map<std::string, size_t> mDictionary;

 private:
  static void TryLoad();
  VYQDictionary* Find(const std::string& key);
};

template <class J>
void to_json(J& j, const VYQDictionary& d) {
  j = J::object();
  j["mKey"] = d.mKey;
  j["mValue"] = d.mValue;
}
template <class J>
void from_json(const J& j, VYQDictionary& d) {
  d.mKey = j.is_object() && j.contains("mKey") && j["mKey"].is_string() ? j["mKey"].template get<std::string>() : "";
  d.mValue =
      j.is_object() && j.contains("mValue") && j["mValue"].is_string() ? j["mValue"].template get<std::string>() : "";
}
template <class J>
void to_json(J& j, const VYQDictionaryData& d) {
  j = J::object();
  j["mList"] = d.mList;
}
template <class J>
void from_json(const J& j, VYQDictionaryData& d) {
  d.mList.clear();
  if (j.is_object() && j.contains("mList") && j["mList"].is_array())
    for (const auto& e : j["mList"]) d.mList.push_back(e.template get<VYQDictionary>());
}
