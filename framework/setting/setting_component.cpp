/*
 * Typed reads and writes over PlayerPrefs, together with the write-holding scopes of
 * OneStoreWrite. Getters probe what kind of value a key holds and fall back to the caller's
 * default, with a warning, when it does not fit. Setters change the preferences in memory;
 * reaching the disk takes Save, which an open scope turns into a note that the outermost scope
 * settles when it ends.
 */
#include "framework/setting/setting_component.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include "engine/prefs/player_prefs.h"
#include "framework/setting/one_store_write.h"

namespace fw {

using eng::PlayerPrefs;

namespace {
// A value of another kind under a key reads as the default; said once per key, not per read.
void WarnWrongKind(const std::string& key, const char* wanted) {
  static std::mutex mutex;
  static std::set<std::string> warned;
  std::lock_guard<std::mutex> lock(mutex);
  // insert reports true only the first time, so a key warns once per run, even if a later read
  // wants another kind.
  if (warned.insert(key).second)
    eng::Log::Warning("Setting '" + key + "' does not hold " + std::string(wanted) + "; using the default");
}
bool HoldsInt(const std::string& key) {
  // A missing or wrong-kind value echoes whichever default is passed, so it matches both probes. A
  // real number can equal only one of them: a stored INT_MIN matches a but not b and still counts
  // as an int.
  const int a = std::numeric_limits<int>::min(), b = std::numeric_limits<int>::max();
  return PlayerPrefs::GetInt(key, a) != a || PlayerPrefs::GetInt(key, b) != b;
}
bool HoldsFloat(const std::string& key) {
  // NaN differs from every ordinary number, so one probe is enough here.
  return !std::isnan(PlayerPrefs::GetFloat(key, std::numeric_limits<float>::quiet_NaN()));
}
}  // namespace

namespace {
// Shared by all scopes and unguarded, hence the main-thread rule.
int g_oneWriteDepth = 0;
bool g_writeDue = false;
}  // namespace

bool SettingComponent::Save() {
  if (OneStoreWrite::Holding()) {
    OneStoreWrite::NoteDue();
    // True here means the write was noted, not that it reached the disk.
    return true;
  }
  return PlayerPrefs::Save();
}

OneStoreWrite::OneStoreWrite(SettingComponent* store) : store_(store) {
  if (store_) ++g_oneWriteDepth;
}

OneStoreWrite::~OneStoreWrite() {
  // The order of the tests matters: a scope without a store never raised the depth and must not
  // lower it, while the others must lower it even when no write is due. With two nested scopes the
  // inner end takes the depth from 2 to 1 and returns; the outer reaches 0 and writes.
  if (!store_ || --g_oneWriteDepth > 0 || !g_writeDue) return;
  g_writeDue = false;
  // The depth is 0 by now, so Save goes through to the disk instead of noting itself again.
  store_->Save();
}

bool OneStoreWrite::Holding() { return g_oneWriteDepth > 0; }
void OneStoreWrite::NoteDue() { g_writeDue = true; }

void SettingComponent::Load() { PlayerPrefs::Load(); }

bool SettingComponent::HasSetting(const std::string& key) const { return PlayerPrefs::HasKey(key); }

void SettingComponent::RemoveSetting(const std::string& key) { PlayerPrefs::DeleteKey(key); }

void SettingComponent::RemoveAllSettings() { PlayerPrefs::DeleteAll(); }

int SettingComponent::Count() const { return int(PlayerPrefs::Count()); }

bool SettingComponent::GetBool(const std::string& key, bool def) const {
  if (!PlayerPrefs::HasKey(key)) return def;
  // Also accept a value written as text or as a float by another writer.
  const int sentinel = std::numeric_limits<int>::min();
  // Getting the sentinel back means that no int was read, and the text and float forms are tried
  // next.
  int i = PlayerPrefs::GetInt(key, sentinel);
  if (i == 0 || i == 1) return i == 1;
  if (i != sentinel) {
    WarnWrongKind(key, "a yes/no value");  // a saved flag is 0 or 1; anything else is damage
    return def;
  }
  std::string s = PlayerPrefs::GetString(key, "");
  if (s == "true" || s == "True" || s == "1") return true;
  if (s == "false" || s == "False" || s == "0") return false;
  // Any float but zero counts as true, so 0.5 reads as true.
  if (HoldsFloat(key)) return PlayerPrefs::GetFloat(key, 0.0f) != 0.0f;
  WarnWrongKind(key, "a yes/no value");
  return def;
}

void SettingComponent::SetBool(const std::string& key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

int SettingComponent::GetInt(const std::string& key, int def) const {
  if (PlayerPrefs::HasKey(key) && !HoldsInt(key)) {
    WarnWrongKind(key, "a whole number");
    return def;
  }
  return PlayerPrefs::GetInt(key, def);
}

int SettingComponent::GetInt(const std::string& key, int def, int min, int max) const {
  // An absent key yields def, which then passes through the same range test, so def should lie
  // within [min, max]. With def 1 and range 1 to 50, a stored 0 is logged and reads as 1.
  const int v = GetInt(key, def);
  if (v >= min && v <= max) return v;
  WarnWrongKind(key, ("a whole number from " + std::to_string(min) + " to " + std::to_string(max)).c_str());
  return def;
}

void SettingComponent::SetInt(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }

float SettingComponent::GetFloat(const std::string& key, float def) const {
  if (PlayerPrefs::HasKey(key) && !HoldsFloat(key)) {
    WarnWrongKind(key, "a number");
    return def;
  }
  return PlayerPrefs::GetFloat(key, def);
}

void SettingComponent::SetFloat(const std::string& key, float value) { PlayerPrefs::SetFloat(key, value); }

std::string SettingComponent::GetString(const std::string& key, const std::string& def) const {
  return PlayerPrefs::GetString(key, def);
}

void SettingComponent::SetString(const std::string& key, const std::string& value) {
  PlayerPrefs::SetString(key, value);
}

nlohmann::ordered_json SettingComponent::GetObjectJson(const std::string& key) const {
  std::string text = PlayerPrefs::GetString(key, "");
  // Absent and empty text both give null without a warning; GetObject turns null into a default
  // record.
  if (text.empty()) return nullptr;
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    eng::Log::Warning("Setting '" + key + "' is not valid JSON; using defaults");
    return nullptr;
  }
  return j;
}

void SettingComponent::SetObjectJson(const std::string& key, const nlohmann::ordered_json& value) {
  // The replace handler swaps invalid UTF-8 for a substitute character; the default handler would
  // throw and the record would not be stored.
  PlayerPrefs::SetString(key, value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace fw
