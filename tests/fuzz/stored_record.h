// A record a service keeps in the settings store, as the record targets try it: the first byte of
// an input picks the record, the rest is its stored text. Whatever the text, the service reads it
// (a damaged record becomes a new one, never a fault), and what it then saves reads and saves to
// the same text: load -> save -> load -> save, compared over every key the service writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/setting/setting_component.h"
#include "fuzz_support.h"
#include "game_world.h"

namespace fuzz {

struct StoredRecord {
  const char* key;                  // where the input goes
  std::function<void()> load;       // forgets what the service holds and reads the store
  std::function<void()> save;
  std::vector<const char*> writes;  // what the service saves; empty: the key alone
};

/// A record of a service that reads and writes it with two of its members.
template <class Service, class Load, class Save>
StoredRecord ServiceRecord(const char* key, Load load, Save save, std::vector<const char*> writes = {}) {
  return {key,
          [load] {
            Service::Instance()->ResetForTests();
            std::invoke(load, Service::Instance());
          },
          [save] { std::invoke(save, Service::Instance()); }, std::move(writes)};
}

/// Every key the record's service writes, with what the store holds there.
inline std::string Written(const StoredRecord& record) {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  std::vector<const char*> keys = record.writes;
  if (keys.empty()) keys.push_back(record.key);
  std::string all;
  for (const char* key : keys)
    all += std::string(key) + "=" + (setting->HasSetting(key) ? setting->GetString(key, "") : "(none)") + "\n";
  return all;
}

/// A seed of record `index` (its picking byte first) with what the store holds under its key now.
inline std::pair<std::string, std::string> StoredSeed(const std::vector<StoredRecord>& records, size_t index,
                                                     const std::string& name) {
  const char* key = records[index].key;
  return {std::string(key) + name, std::string(1, char(index)) + VYQGameEntryBase::Setting()->GetString(key, "")};
}

/// Each record as its service writes it from an empty store.
inline Seeds FreshRecordSeeds(const std::vector<StoredRecord>& records) {
  Seeds seeds;
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  for (size_t i = 0; i < records.size(); ++i) {
    setting->RemoveAllSettings();
    records[i].load();
    records[i].save();
    seeds.push_back(StoredSeed(records, i, "fresh"));
  }
  setting->RemoveAllSettings();
  return seeds;
}

/// One input through the round trip; a second save that differs from the first fails.
inline void RoundTripRecord(const std::vector<StoredRecord>& records, const uint8_t* data, size_t size) {
  if (size == 0) return;
  const StoredRecord& record = records[data[0] % records.size()];
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  setting->RemoveAllSettings();
  setting->SetString(record.key, std::string(Text(data + 1, size - 1)));
  record.load();
  record.save();
  const std::string first = Written(record);
  record.load();
  record.save();
  CheckSame(first, Written(record), record.key);
  setting->RemoveAllSettings();
}

}  // namespace fuzz
