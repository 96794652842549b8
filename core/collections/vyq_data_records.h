// Small generic records: an immutable key/value pair, the base of poolable records that carry an
// identifier, and a collection of such records saved whole as one list in the settings store and
// indexed in memory by identifier.
//
//   struct VYQBadgeData : VYQDataBase<int> { int Count = 0; };   // plus to_json / from_json
//   VYQDataDictionary<int, VYQBadgeData> badges("VYQBadgeData_");  // loads the saved list
//   auto b = std::make_unique<VYQBadgeData>(); b->SetId(3); badges.Add(std::move(b));
//   badges.SaveData();
//
// The collection owns its records. Records it reads from the store come from the framework's
// reference pool; CleanAlData(true) gives them back there. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/data/vyq_group.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/log.h"
#include "framework/pool/reference_pool.h"
#include "framework/setting/setting_component.h"

/// A key and a value fixed at construction, beside the error code of the value records.
template <class TKey, class TValue>
class VYQKeyValue : public VYQValue {
 public:
  VYQKeyValue(TKey key, TValue value) : mKey(std::move(key)), mValue(std::move(value)) {}
  const TKey& Key() const { return mKey; }
  const TValue& Value() const { return mValue; }

 private:
  TKey mKey;
  TValue mValue;
};

/// Base of records with an identifier that can go back to the framework's reference pool.
template <class T>
class VYQDataBase : public fw::IReference {
 public:
  const T& Id() const { return mId; }
  void SetId(T id) { mId = std::move(id); }
  /// Free for the record's owner; nothing here reads it.
  bool IsAcquire = false;
  /// Resets the record for reuse; the base has nothing to reset.
  void Clear() override {}

 protected:
  T mId{};
};

template <class TKey, class TValue>
class VYQDataDictionary {
  static_assert(std::is_base_of_v<VYQDataBase<TKey>, TValue>, "records derive from VYQDataBase<TKey>");

 public:
  using Record = std::unique_ptr<TValue>;

  /// Reads the list saved under the setting name (none for an empty name or an unbound store). A
  /// saved entry that is not a record stays in the list without an index entry; a repeated
  /// identifier is logged and its last record is kept.
  explicit VYQDataDictionary(std::string settingName) : mSettingName(std::move(settingName)) {
    mValue.emplace();
    mListDic.emplace();
    if (!mSettingName.empty()) Load();
  }

  /// Records in the list; 0 once spent.
  int Count() const { return mValue ? int(mValue->size()) : 0; }
  /// Appends the record and indexes it under its identifier. A record whose identifier is already
  /// indexed takes the earlier one's place instead (logged), so the list and the index agree.
  void Add(Record record) {
    if (!record || !mValue) return;
    auto it = mListDic->find(record->Id());
    if (it != mListDic->end()) {
      eng::Log::Warning("VYQDataDictionary '" + mSettingName + "': a record with this id exists; it is replaced");
      for (Record& r : *mValue)
        if (r.get() == it->second) {
          r = std::move(record);
          it->second = r.get();
          return;
        }
    }
    TValue* p = record.get();
    mValue->push_back(std::move(record));
    (*mListDic)[p->Id()] = p;
  }
  /// Takes the record out of the list and the index; the caller gets it back (null when it is not
  /// in the list).
  Record Remove(const TValue* record) {
    if (!record || !mValue) return nullptr;
    for (auto it = mValue->begin(); it != mValue->end(); ++it) {
      if (it->get() != record) continue;
      Record taken = std::move(*it);
      mValue->erase(it);
      auto at = mListDic->find(taken->Id());
      if (at != mListDic->end() && at->second == taken.get()) mListDic->erase(at);
      return taken;
    }
    return nullptr;
  }
  bool ContainsKey(const TKey& id) const { return mListDic && mListDic->count(id) != 0; }
  /// The record of a present identifier (std::out_of_range otherwise: ask ContainsKey first).
  TValue& operator[](const TKey& id) const { return *mListDic->at(id); }
  /// Null when the identifier is not indexed.
  TValue* Find(const TKey& id) const {
    if (!mListDic) return nullptr;
    auto it = mListDic->find(id);
    return it == mListDic->end() ? nullptr : it->second;
  }
  /// Records in list order (entries that are no record are null).
  const std::vector<Record>& Records() const {
    static const std::vector<Record> none;
    return mValue ? *mValue : none;
  }

  /// Writes the whole list to the settings store under the setting name.
  void SaveData() const {
    fw::SettingComponent* setting = VYQGameEntryBase::Setting();
    if (!setting || !mValue || mSettingName.empty()) return;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Record& r : *mValue) {
      if (r) list.push_back(nlohmann::ordered_json(*r));
      else list.push_back(nullptr);
    }
    setting->SetObjectJson(mSettingName, list);
  }
  /// Empties the collection for good: with isRecycle every record goes back to the reference pool,
  /// otherwise they are freed. The saved list is left as it is.
  void CleanAlData(bool isRecycle) {
    if (!mValue) return;
    for (Record& r : *mValue) {
      if (isRecycle && r) fw::ReferencePool::Release(r.release());
    }
    mValue.reset();
    mListDic.reset();
  }

  ~VYQDataDictionary() = default;
  VYQDataDictionary(const VYQDataDictionary&) = delete;
  VYQDataDictionary& operator=(const VYQDataDictionary&) = delete;

 private:
  void Load() {
    fw::SettingComponent* setting = VYQGameEntryBase::Setting();
    if (!setting) return;
    nlohmann::ordered_json list = setting->GetObjectJson(mSettingName);
    if (list.is_null()) return;
    if (!list.is_array()) {
      eng::Log::Warning("VYQDataDictionary '" + mSettingName + "': the saved value is not a list; starting empty");
      return;
    }
    for (const auto& e : list) {
      if (e.is_null()) {
        mValue->push_back(nullptr);
        continue;
      }
      TValue* rec = fw::ReferencePool::Acquire<TValue>();
      try {
        from_json(e, *rec);
      } catch (const std::exception& ex) {
        eng::Log::Warning("VYQDataDictionary '" + mSettingName + "': a saved record is damaged (" + ex.what() +
                          "); it is skipped");
        fw::ReferencePool::Release(rec);
        continue;
      }
      Add(Record(rec));
    }
  }

  std::optional<std::vector<Record>> mValue;
  std::optional<std::unordered_map<TKey, TValue*>> mListDic;
  std::string mSettingName;
};
