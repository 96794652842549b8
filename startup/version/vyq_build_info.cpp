/*
 * Turns JSON text into build settings and server version data, and gives a version check its name
 * strings and remote flags. Parsing goes through one gate that rejects text that is not an object,
 * then through typed readers that leave a field at its default when its member is absent or of
 * another kind. One field walk serves both ways of loading the build settings and the writing of
 * them, so the three cannot drift apart. The version-check helpers share a cached configuration
 * version: one method fills it and another only reads it, so their order of calls matters.
 */
#include "startup/version/vyq_build_info.h"

#include <vector>

#include "core/config/vyq_config_component.h"
#include "core/data/vyq_group.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"

namespace {
using Json = nlohmann::json;

std::optional<Json> ParseObject(const std::string& text) {
  // With exceptions turned off, malformed text comes back as a discarded value, which is why that
  // is tested before the kind of the root. Valid JSON such as [1] or 7 is refused as well.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

void Read(const Json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_string()) out = it->get<std::string>();
}
void Read(const Json& j, const char* key, int& out) {
  auto it = j.find(key);
  // A number written with a fraction or exponent, such as 3.0, is stored as floating point and
  // fails this test, so the default stays.
  if (it == j.end() || !it->is_number_integer()) return;
  // A number past the int range keeps the default rather than wrapping into a wrong value.
  const bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= uint64_t(INT32_MAX)
                                             : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
  // Non-negative literals are held unsigned and negative ones signed, so each is compared in its
  // own type first: 3000000000 exceeds 2147483647 and is dropped, while -5 passes the signed check
  // and is stored.
  if (fits) out = int(it->get<int64_t>());
  else VYQDebug::LogW0(std::string("The member '") + key + "' is out of range; its default is kept.");
}
void Read(const Json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}
}  // namespace

// Visits (property name, stored field name, field) in stored order; the end marker has no property.
template <class F>
void BuildInfo::ForEachField(F&& f) {
  f("GameVersion", "mGameVersion", mGameVersion);
  f("InternalGameVersion", "mInternalGameVersion", mInternalGameVersion);
  f("NewVersion", "mNewVersion", mNewVersion);
  f("ResourceVersionName", "mResourceVersionName", mResourceVersionName);
  f("CheckVersionUrl", "mCheckVersionUrl", mCheckVersionUrl);
  f("CheckVersionIosUrl", "mCheckVersionIosUrl", mCheckVersionIosUrl);
  f("CheckVersionAndroidUrl", "mCheckVersionAndroidUrl", mCheckVersionAndroidUrl);
  f("CheckVersionMacOSUrl", "mCheckVersionMacOSUrl", mCheckVersionMacOSUrl);
  f("CheckVersionWindowsUrl", "mCheckVersionWindowsUrl", mCheckVersionWindowsUrl);
  f("StandaloneAppUrl", "mStandaloneAppUrl", mStandaloneAppUrl);
  f("IosAppUrl", "mIosAppUrl", mIosAppUrl);
  f("MacOSAppUrl", "mMacOSAppUrl", mMacOSAppUrl);
  f("WindowsAppUrl", "mWindowsAppUrl", mWindowsAppUrl);
  f("Stronger", "mStronger", mStronger);
  f("AndroidAppUrl", "mAndroidAppUrl", mAndroidAppUrl);
  // The null name marks a field that exists only in the stored form; a visitor that looks members
  // up by property name must test for it first.
  f(nullptr, "mEND_OF_JSON", mEND_OF_JSON);
  f("ResourceUrl", "mResourceUrl", mResourceUrl);
}

std::optional<BuildInfo> BuildInfo::FromPropertyJson(const std::string& text) {
  auto j = ParseObject(text);
  if (!j) return std::nullopt;
  BuildInfo info;
  // The generic field parameter lets overload resolution pick the string or int reader from each
  // member's type, so a field of a new type needs a matching Read.
  info.ForEachField([&](const char* property, const char*, auto& field) {
    if (property) Read(*j, property, field);
  });
  return info;
}

std::optional<BuildInfo> BuildInfo::FromFieldJson(const std::string& text) {
  auto j = ParseObject(text);
  if (!j) return std::nullopt;
  BuildInfo info;
  // No null test here, since every entry of the walk has a stored name.
  info.ForEachField([&](const char*, const char* stored, auto& field) { Read(*j, stored, field); });
  return info;
}

nlohmann::ordered_json BuildInfo::ToFieldJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // The walk is non-const because the loaders write through it; this visitor only reads, so the
  // cast changes nothing in the object.
  const_cast<BuildInfo*>(this)->ForEachField(
      [&](const char*, const char* stored, auto& field) { out[stored] = field; });
  return out;
}

std::optional<VYQVersionInfo> VYQVersionInfo::FromJson(const std::string& text) {
  auto j = ParseObject(text);
  if (!j) return std::nullopt;
  VYQVersionInfo v;
  // These keys are spelled out by hand, so a member added to the struct stays at its default until
  // it gets a line here.
  Read(*j, "ForceGameUpdate", v.ForceGameUpdate);
  Read(*j, "LatestGameVersion", v.LatestGameVersion);
  Read(*j, "InternalGameVersion", v.InternalGameVersion);
  Read(*j, "InternalResourceVersion", v.InternalResourceVersion);
  Read(*j, "GameUpdateUrl", v.GameUpdateUrl);
  Read(*j, "GameUpdateTestUrl", v.GameUpdateTestUrl);
  Read(*j, "VersionListLength", v.VersionListLength);
  Read(*j, "VersionListHashCode", v.VersionListHashCode);
  Read(*j, "VersionListZipLength", v.VersionListZipLength);
  Read(*j, "VersionListZipHashCode", v.VersionListZipHashCode);
  return v;
}

std::string VYQCheckVersionBase::GetConfigVersionName() {
  // Once made, the name is returned without looking at the configuration again, so a later change
  // of VersionName has no effect on this object.
  if (mCurConfigVersion) return *mCurConfigVersion;
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  const std::string name = config ? config->VersionName : "";
  // Starting with one empty part keeps back() valid for the first character. "1.0.0" gives three
  // parts and becomes "1_0_0"; "1.0" gives two, and a missing configuration gives one.
  std::vector<std::string> parts{""};
  for (char c : name) {
    if (c == '.')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  // Returning before the cache is set lets a later call try again.
  if (parts.size() != 3) return "";
  mCurConfigVersion = parts[0] + "_" + parts[1] + "_" + parts[2];
  return *mCurConfigVersion;
}

std::string VYQCheckVersionBase::GetResourceVersionName() const {
  // Reads the cache without filling it: with resource version 12 the result is "1_0_0_12" after
  // GetConfigVersionName has succeeded, but "_12" before.
  return mCurConfigVersion.value_or("") + "_" + std::to_string(m_VYQVersionInfo.InternalResourceVersion);
}

std::string VYQCheckVersionBase::GetPlatformPath() {
#if defined(__APPLE__)
  return "MacOS";
#else
  return "Android";
#endif
}

std::optional<nlohmann::json> VYQCheckVersionBase::ContainsGaid(const nlohmann::json& list,
                                                                const std::string& gaid) {
  if (!list.is_array()) return std::nullopt;
  std::optional<nlohmann::json> found;
  for (const auto& item : list) {
    if (!item.is_object()) continue;
    auto it = item.find("gaid");
    // There is no early exit, so a later entry with the same id replaces an earlier one.
    if (it != item.end() && it->is_string() && it->get<std::string>() == gaid) found = item;
  }
  return found;
}

void VYQCheckVersionBase::ParseConfig(const nlohmann::ordered_json& config) {
  if (!config.is_object()) {
    VYQDebug::Error("The 'config' value is not an object.");
    return;
  }
  // Looked up once for the whole loop; when it is null the members are still walked and warned
  // about, but none is registered.
  VYQConfigComponent* component = VYQGameEntryBase::VYQConfig();
  for (auto it = config.begin(); it != config.end(); ++it) {
    VYQGroup group;
    group.SetName(it.key());
    const nlohmann::ordered_json& v = it.value();
    if (v.is_boolean()) {
      group.SetType(VYQGroup::DataType::Bool);
      group.SetBool(v.get<bool>());
    } else if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX) {
      // Integers reach this branch only within the int range, so the narrowing below keeps the
      // value; 3000000000 falls through to the warning.
      group.SetType(VYQGroup::DataType::Int);
      group.SetInt(v.get<int>());
    } else if (v.is_string()) {
      group.SetType(VYQGroup::DataType::String);
      group.SetStrValue(v.get<std::string>());
    } else {
      // Reals, 64-bit numbers, arrays, objects and null are not flags.
      VYQDebug::LogWarning0("Config key '" + it.key() + "' has a non-boolean value and will be ignored.");
      group.SetType(VYQGroup::DataType::String);
    }
    if (component) component->AddRemoteConfigDic(it.key(), group);
  }
}
