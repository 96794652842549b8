/*
 * Keeps text entries in a list with a key index beside it and hands the whole list to the settings
 * store through SaveData. The typed getters and setters convert to and from text and meet in
 * GetValue and the text form of SetValue. Since the settings component may not be bound yet,
 * file-level state records whether the shared record was loaded, which keys were written before
 * that and whether it was emptied; TryLoad uses this to merge early entries with the stored ones.
 * A save can run that merge and replace the list, so entry pointers must not be kept across one.
 */
#include "core/data/vyq_dictionary_data.h"

#include <unordered_set>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/setting_component.h"
#include "framework/utility/text.h"

namespace {
std::unique_ptr<VYQDictionaryData> s_instance;
bool s_loaded = false;  // read from the settings store (or replaced through SetInstance)
// Before the store is bound: the keys written (not only read with a default) and whether the
// record was emptied. Only those replace what the store holds.
std::unordered_set<std::string> s_writtenEarly;
bool s_clearedEarly = false;
}  // namespace

VYQDictionaryData* VYQDictionaryData::Instance() {
  if (!s_instance) s_instance = std::make_unique<VYQDictionaryData>();
  // Tried again on each call until the settings component is there.
  if (!s_loaded) TryLoad();
  return s_instance.get();
}

void VYQDictionaryData::SetInstance(std::unique_ptr<VYQDictionaryData> record) {
  s_instance = record ? std::move(record) : std::make_unique<VYQDictionaryData>();
  // The given record may carry a filled mList without an index, so the index is built here.
  s_instance->IntDictionaryData();
  s_loaded = true;
}

void VYQDictionaryData::ResetForTests() {
  s_instance.reset();
  s_loaded = false;
  s_writtenEarly.clear();
  s_clearedEarly = false;
}

void VYQDictionaryData::TryLoad() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  // Set before the merge, since the SaveData at the end would otherwise come back into TryLoad
  // instead of writing.
  s_loaded = true;
  VYQDictionaryData stored = setting->GetObject<VYQDictionaryData>(SaveDataKey);
  // Entries written before the store was bound are newer than the stored ones: they win. A read
  // made that early only created its default, which must not hide the stored value.
  std::vector<VYQDictionary> pending = std::move(s_instance->mList);
  s_instance->mList = s_clearedEarly ? std::vector<VYQDictionary>{} : std::move(stored.mList);
  // Entries read from JSON come without an index, and Find below needs one.
  s_instance->IntDictionaryData();
  const bool changed = !pending.empty() || s_clearedEarly;
  for (VYQDictionary& e : pending) {
    if (VYQDictionary* have = s_instance->Find(e.mKey)) {
      // With "5" stored, an early GetValue with default "0" leaves "5" in place, while an early
      // SetValue of "8" replaces it.
      if (s_writtenEarly.count(e.mKey)) have->mValue = std::move(e.mValue);
    } else {
      s_instance->AddData(std::move(e), false);
    }
  }
  s_writtenEarly.clear();
  s_clearedEarly = false;
  if (changed) s_instance->SaveData();
}

void VYQDictionaryData::IntDictionaryData() {
  mDictionary.clear();
  for (size_t i = 0; i < mList.size(); ++i) mDictionary[mList[i].mKey] = i;
}

void VYQDictionaryData::SaveData() {
  // Only the shared record waits for loading; another VYQDictionaryData object writes directly.
  // Writing the shared one before the merge would replace the stored entries with the few made so
  // far.
  if (this == s_instance.get() && !s_loaded) {
    TryLoad();  // saves the merged record itself once the store is there
    return;
  }
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  setting->SetObject(SaveDataKey, *this);
}

void VYQDictionaryData::CleanAllData() {
  if (this == s_instance.get() && !s_loaded) {
    // Makes TryLoad drop the stored entries. Keys written before the emptying no longer count;
    // those written after it are marked anew.
    s_clearedEarly = true;
    s_writtenEarly.clear();
  }
  mList.clear();
  mDictionary.clear();
  SaveData();
}

void VYQDictionaryData::AddData(VYQDictionary entry, bool save) {
  // Copied first, because the entry is moved into the list before the key is indexed.
  std::string key = entry.mKey;
  mList.push_back(std::move(entry));
  mDictionary[key] = mList.size() - 1;
  if (save) SaveData();
}

// The pointer leads into mList and holds only until the list grows or is replaced.
VYQDictionary* VYQDictionaryData::Find(const std::string& key) {
  auto it = mDictionary.find(key);
  return it == mDictionary.end() ? nullptr : &mList[it->second];
}

const VYQDictionary* VYQDictionaryData::GetDictionary(const std::string& key) const {
  auto it = mDictionary.find(key);
  return it == mDictionary.end() ? nullptr : &mList[it->second];
}

std::string VYQDictionaryData::GetValue(const std::string& key, std::string_view defaultValue) {
  if (const VYQDictionary* e = Find(key)) return e->mValue;
  AddData(VYQDictionary(key, std::string(defaultValue)), true);
  // The save may have just read the store, whose value then stands.
  if (const VYQDictionary* e = Find(key)) return e->mValue;
  return std::string(defaultValue);
}

void VYQDictionaryData::SetValue(const std::string& key, std::string_view text) {
  // Marked before the saves below, as either may run the merge, which keeps the stored value of an
  // unmarked key.
  if (this == s_instance.get() && !s_loaded) s_writtenEarly.insert(key);
  if (!Find(key)) AddData(VYQDictionary(key, std::string(text)), true);
  // Looked up anew, since AddData can move the list's storage and its save can replace the list.
  Find(key)->mValue.assign(text);
  SaveData();
}

void VYQDictionaryData::SetValue(const std::string& key, int value, bool add) {
  // With "7" stored, adding 3 stores "10". For an absent key or text that is not an integer GetInt
  // gives 0, so the given value is stored alone.
  if (add) value += GetInt(key, 0);
  SetValue(key, std::string_view(std::to_string(value)));
}

void VYQDictionaryData::SetValue(const std::string& key, float value) {
  SetValue(key, std::string_view(fw::FormatArg(value).ToString()));
}

void VYQDictionaryData::SetValue(const std::string& key, int64_t value) {
  SetValue(key, std::string_view(std::to_string(value)));
}

void VYQDictionaryData::SetValue(const std::string& key, bool value) { SetValue(key, std::string_view(value ? "1" : "0")); }

void VYQDictionaryData::SetList(const std::string& key, const std::vector<std::string>& values) {
  std::string joined;
  // {"a", "b"} becomes "a,b"; no strings at all give an empty text, just as one empty string does.
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) joined += ',';
    joined += values[i];
  }
  SetValue(key, std::string_view(joined));
}

int VYQDictionaryData::GetInt(const std::string& key, int defaultValue) {
  // An absent key is created here, so a mere read can save the record. Text that does not parse
  // stays stored; only the returned value falls back.
  std::string text = GetValue(key, std::to_string(defaultValue));
  int v = 0;
  if (fw::text::TryParseInt(text, v)) return v;
  VYQDebug::LogW0("VYQDictionaryData: '{0}' holds '{1}', not an integer", key, text);
  return defaultValue;
}

bool VYQDictionaryData::GetBool(const std::string& key, bool defaultValue) {
  std::string text = GetValue(key, defaultValue ? "1" : "0");
  int v = 0;
  // "2" reads as true, "0" and "-1" as false.
  if (fw::text::TryParseInt(text, v)) return v > 0;
  VYQDebug::LogW0("VYQDictionaryData: '{0}' holds '{1}', not a flag", key, text);
  return defaultValue;
}

float VYQDictionaryData::GetFloat(const std::string& key, float defaultValue) {
  std::string text = GetValue(key, fw::FormatArg(defaultValue).ToString());
  float v = 0;
  if (fw::text::TryParseFloat(text, v)) return v;
  VYQDebug::LogW0("VYQDictionaryData: '{0}' holds '{1}', not a number", key, text);
  return defaultValue;
}

int64_t VYQDictionaryData::GetLong(const std::string& key, int64_t defaultValue) {
  std::string text = GetValue(key, std::to_string(defaultValue));
  int64_t v = 0;
  if (fw::text::TryParseInt64(text, v)) return v;
  VYQDebug::LogW0("VYQDictionaryData: '{0}' holds '{1}', not an integer", key, text);
  return defaultValue;
}
