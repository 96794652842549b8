/*
 * Moves saved state between memory and its stores. Quitting or pausing leads to
 * DataManager::SaveAll, which has the listed records write themselves to the player preferences
 * and then asks the settings store to save. The array helpers keep a whole array as one joined
 * text under one key, so reader and writer must use the same separator. The file service works on
 * plain text files and checks the joined path before it writes or deletes.
 */
#include "core/data/vyq_data.h"

#include <fstream>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/util/vyq_file_utils.h"
#include "engine/core/paths.h"
#include "framework/setting/setting_component.h"

// ---- DataManager / VYQGamePlayerData -------------------------------------------------------------

DataManager* DataManager::Instance() {
  static DataManager* instance = new DataManager();  // lives to the end of the process
  return instance;
}

// A record's Save must not use another record for the first time or release one: both change the
// list that is being walked here.
void DataManager::SaveAll() {
  // Every record reaches the preferences before the settings store writes them to disk.
  for (IData* d : list_) d->Save();
  if (fw::SettingComponent* setting = VYQGameEntryBase::Setting()) setting->Save();
}

void VYQGamePlayerData::OnApplicationQuit() { DataManager::Instance()->SaveAll(); }

void VYQGamePlayerData::OnApplicationPause(bool paused) {
  // The call with false, on return to the foreground, saves nothing.
  if (paused) DataManager::Instance()->SaveAll();
}

// ---- VYQPrefsExtension ------------------------------------------------------------------------------

namespace VYQPrefsExtension {
namespace {
std::vector<int> SplitInts(const std::string& text) {
  std::vector<int> out;
  for (std::string_view piece : VYQString::Split(text, '|')) out.push_back(VYQString::ConvertOrDefault<int>(piece));
  return out;
}
std::vector<std::string> SplitStrings(const std::string& text, char separator) {
  std::vector<std::string> out;
  for (std::string_view piece : VYQString::Split(text, separator)) out.emplace_back(piece);
  return out;
}
}  // namespace

std::vector<int> GetIntArray(const std::string& key) {
  if (!eng::PlayerPrefs::HasKey(key)) return {};
  std::string text = eng::PlayerPrefs::GetString(key);
  // SetIntArray stores "" for an empty array, so empty text is answered here as no numbers and is
  // not split.
  return text.empty() ? std::vector<int>() : SplitInts(text);
}

std::vector<int> GetIntArray(const std::string& key, int defaultValue, int count) {
  // A present key wins even when its text is empty: the result is then an empty array, not the
  // defaults.
  if (eng::PlayerPrefs::HasKey(key)) return GetIntArray(key);
  // A negative count is raised to 0 before the cast; -1 as size_t would ask for a huge array.
  return std::vector<int>(size_t(count < 0 ? 0 : count), defaultValue);
}

std::vector<int> GetIntArray(const std::string& key, const std::vector<int>& defaultArray, int count) {
  if (eng::PlayerPrefs::HasKey(key)) return GetIntArray(key);
  // With defaults {5, 6, 7}, a count of 2 gives {5, 6} and a count of 9 gives all three.
  size_t n = std::min(defaultArray.size(), size_t(count < 0 ? 0 : count));
  return std::vector<int>(defaultArray.begin(), defaultArray.begin() + std::ptrdiff_t(n));
}

bool SetIntArray(const std::string& key, const std::vector<int>& values) {
  if (values.empty()) {
    // The key is still written, so an older array is replaced and later reads do not fall back to
    // defaults. False here does not mean that nothing changed.
    eng::PlayerPrefs::SetString(key, "");
    return false;
  }
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text += '|';
    text += std::to_string(values[i]);
  }
  eng::PlayerPrefs::SetString(key, text);
  return true;
}

std::vector<std::string> GetStringArray(const std::string& key) { return GetStringArray(key, '\n'); }

std::vector<std::string> GetStringArray(const std::string& key, char separator) {
  if (!eng::PlayerPrefs::HasKey(key)) return {};
  std::string text = eng::PlayerPrefs::GetString(key);
  return text.empty() ? std::vector<std::string>() : SplitStrings(text, separator);
}

std::vector<std::string> GetStringArray(const std::string& key, const std::string& defaultValue, int count) {
  return GetStringArray(key, '\n', defaultValue, count);
}

std::vector<std::string> GetStringArray(const std::string& key, char separator, const std::string& defaultValue,
                                        int count) {
  if (eng::PlayerPrefs::HasKey(key)) return GetStringArray(key, separator);
  return std::vector<std::string>(size_t(count < 0 ? 0 : count), defaultValue);
}

bool SetStringArray(const std::string& key, char separator, const std::vector<std::string>& values) {
  // Unlike SetIntArray, this leaves the store untouched, so an array saved earlier under the key
  // is still read back.
  if (values.empty()) return false;
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    // The strings must not contain the separator: {"a|b"} saved with '|' is read back as two
    // strings. A single empty string is stored as "" and is read back as an empty array.
    if (i) text += separator;
    text += values[i];
  }
  eng::PlayerPrefs::SetString(key, text);
  return true;
}

bool SetStringArray(const std::string& key, const std::vector<std::string>& values) {
  return SetStringArray(key, '\n', values);
}
}  // namespace VYQPrefsExtension

// ---- VYQFilesDataManager ---------------------------------------------------------------------------

void VYQFilesDataManager::CreateFile(const std::string& name, const std::string& text) {
  CreateFile(eng::Paths::UserData(), name, text);
}

void VYQFilesDataManager::CreateFile(const std::string& path, const std::string& name, const std::string& text) {
  VYQDebug::Log(path, VYQDebug::kLogColor, {});
  std::string file = path + "//" + name;
  if (!VYQFileUtils::IsInsideGameFolders(file)) {
    VYQDebug::Error("VYQFilesDataManager: refused to write '" + file + "' outside the game's folders");
    return;
  }
  // Append mode adds to an existing file, so repeated calls collect lines. Binary mode keeps '\n'
  // as one byte on Windows too. A missing file is made, a missing folder is not.
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << text << '\n';
  // A failed open has already set the fail state and made the insertion do nothing, so this test
  // reports it as well.
  if (!out) VYQDebug::Error("VYQFilesDataManager: cannot write " + file);
}

std::optional<std::vector<std::string>> VYQFilesDataManager::LoadFile(const std::string& path, const std::string& name) {
  std::ifstream in(path + "//" + name, std::ios::binary);
  // Lets the caller tell an unreadable file (nullopt) from an empty one (no lines).
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Binary reading leaves the '\r' of a "\r\n" ending in the line. A final line feed adds no
    // empty line: "a\nb\n" gives two lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

void VYQFilesDataManager::DeleteFile(const std::string& path, const std::string& name) {
  std::string file = path + "//" + name;
  if (!VYQFileUtils::IsInsideGameFolders(file)) {
    VYQDebug::Error("VYQFilesDataManager: refused to delete '" + file + "' outside the game's folders");
    return;
  }
  // The result is not looked at, so deleting a file that does not exist passes silently.
  std::remove(file.c_str());
}
