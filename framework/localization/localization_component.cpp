/*
 * Chooses the start-up language, fills the string table from dictionary text and answers lookups
 * from it. ReadData loads an asset, then passes its text to ParseData, which calls the current
 * helper; the helper hands each entry back through AddRawString. The language must be settled
 * before an array dictionary is parsed, because the default helper compares each object against
 * it. Changing the language or the helper later leaves the strings already held untouched.
 */
#include "framework/localization/localization_component.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "framework/base/asset_loader.h"
#include "framework/base/base_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"

namespace fw {

Language ILocalizationHelper::SystemLanguage() const {
  // The device profile names the language as the platform does ("ChineseTraditional").
  return LanguageFromSystemName(eng::Device::systemLanguage());
}

bool DefaultLocalizationHelper::ParseData(LocalizationComponent& loc, const std::string& text, const UserData&) {
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    eng::Log::Warning("Can not parse dictionary data: malformed JSON");
    return false;
  }
  // Stops at the first empty or duplicate key, and the entries added before it stay in the table.
  // Values that are not strings are kept as their JSON text, so 5 is stored as "5" and true as
  // "true".
  auto addAll = [&](const nlohmann::json& obj, bool skipLanguage) {
    for (auto& [k, v] : obj.items()) {
      if (skipLanguage && k == "Language") continue;
      std::string value = v.is_string() ? v.get<std::string>() : v.dump();
      if (!loc.AddRawString(k, value)) {
        eng::Log::Warning("Can not add raw string with key '" + k + "' which may be invalid or duplicate.");
        return false;
      }
    }
    return true;
  };
  // In the single-object form a "Language" key is an ordinary entry; it is skipped only in the
  // array form.
  if (j.is_object()) return addAll(j, false);
  if (!j.is_array()) {
    eng::Log::Warning("Can not parse dictionary data: expected an object or an array");
    return false;
  }
  // Several objects may match the current language and their entries are merged, so a key repeated
  // between them fails the parse. When no object matches, nothing is added and the result is still
  // true.
  std::string want = LanguageName(loc.language());
  for (auto& obj : j) {
    if (!obj.is_object()) continue;
    auto it = obj.find("Language");
    if (it == obj.end() || !it->is_string() || it->get<std::string>() != want) continue;
    if (!addAll(obj, true)) return false;
  }
  return true;
}

LocalizationComponent::LocalizationComponent() : helper_(std::make_unique<DefaultLocalizationHelper>()) {}

void LocalizationComponent::OnFrameworkInit() {
  // A language set before init wins. Otherwise the editor language is tried in editor resource
  // mode, then the device language, then English, so the language is never Unspecified after this
  // method.
  if (language_ != Language::Unspecified) return;
  Language l = Language::Unspecified;
  BaseComponent* base = Framework::Get<BaseComponent>();
  if (base && base->editorResourceMode()) l = base->editorLanguage();
  if (l == Language::Unspecified) l = systemLanguage();
  if (l == Language::Unspecified) l = Language::English;
  language_ = l;
}

void LocalizationComponent::set_language(Language l) {
  if (l == Language::Unspecified) {
    eng::Log::Error("Language is invalid (Unspecified)");
    return;
  }
  language_ = l;
}

void LocalizationComponent::SetLocalizationHelper(std::unique_ptr<ILocalizationHelper> helper) {
  if (!helper) {
    eng::Log::Error("Localization helper is invalid");
    return;
  }
  helper_ = std::move(helper);
}

void LocalizationComponent::ReadData(const std::string& dictionaryAssetName, int priority, const UserData& userData,
                                    ReadDone done) {
  eng::Ref<LocalizationComponent> self(this);
  LoadAssetText(
      dictionaryAssetName, priority, userData,
      [self, dictionaryAssetName, done](const std::string& text, float duration, const UserData& ud) {
        // When the component reference is empty by the time the load ends, neither `done` nor an
        // event is raised. Otherwise `done` runs before FireEvent on both the success and the
        // failure path.
        if (!self) return;
        if (self->ParseData(text, ud)) {
          if (done) done(true, {});
          FireEvent(self.get(), LoadDictionarySuccessEventArgs::Create(dictionaryAssetName, duration, ud));
        } else {
          std::string msg = "Can not parse dictionary '" + dictionaryAssetName + "'.";
          eng::Log::Warning(msg);
          if (done) done(false, msg);
          FireEvent(self.get(), LoadDictionaryFailureEventArgs::Create(dictionaryAssetName, msg, ud));
        }
      },
      [self, dictionaryAssetName, done](LoadResourceStatus status, const std::string& error, const UserData& ud) {
        if (!self) return;
        std::string msg = "Can not load dictionary '" + dictionaryAssetName + "' (" + LoadResourceStatusName(status) +
                          "): " + error;
        eng::Log::Warning(msg);
        if (done) done(false, msg);
        FireEvent(self.get(), LoadDictionaryFailureEventArgs::Create(dictionaryAssetName, msg, ud));
      });
}

// Turns a std::exception from the helper into false, so ReadData reports it through its ordinary
// failure path.
bool LocalizationComponent::ParseData(const std::string& text, const UserData& userData) {
  try {
    return helper_->ParseData(*this, text, userData);
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Can not parse dictionary data with exception '") + e.what() + "'.");
    return false;
  }
}

const std::string* LocalizationComponent::GetRawString(const std::string& key) const {
  auto it = strings_.find(key);
  // Points into the table itself: adding other keys keeps it valid, but removing this key or
  // clearing the table ends its life.
  return it == strings_.end() ? nullptr : &it->second;
}

bool LocalizationComponent::AddRawString(const std::string& key, const std::string& value) {
  if (key.empty()) return false;
  // An existing key keeps its old text; emplace does not overwrite. Replacing a text means
  // removing the key first.
  return strings_.emplace(key, value).second;
}

std::string LocalizationComponent::GetString(const std::string& key) const {
  const std::string* v = GetRawString(key);
  if (!v) return "<NoKey>" + key;
  return *v;
}

std::string LocalizationComponent::GetStringV(const std::string& key, std::span<const FormatArg> args) const {
  const std::string* v = GetRawString(key);
  if (!v) return "<NoKey>" + key;
  // Surplus arguments are dropped, so with 18 only {0} to {15} can be filled.
  if (args.size() > size_t(kMaxFormatArgs)) args = args.first(size_t(kMaxFormatArgs));
  std::string out, error;
  if (text::TryFormat(*v, args, out, &error)) return out;
  std::string list;
  for (size_t i = 0; i < args.size(); ++i) list += (i ? "," : "") + args[i].ToString();
  eng::Log::Warning("Can not format string '" + key + "': " + error);
  // For key "Gold", text "{1} gold" and the single argument 5, the result is "<Error>Gold,{1}
  // gold,5".
  return "<Error>" + key + "," + *v + "," + list;
}

}  // namespace fw
