/*
 * Turns configuration text into entries whose typed forms are worked out once, when the entry is
 * added, so the getters only look up a stored field. ReadData loads an asset and passes its text
 * to ParseData, which hands it to the replaceable helper; the default helper calls back into
 * AddConfig for each pair, and the outcome of the read goes out as an event. Nothing is rolled
 * back: when a pair is refused, the pairs added before it stay in the store.
 */
#include "framework/config/config_component.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "framework/base/asset_loader.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/utility/text.h"

namespace fw {

ConfigComponent::ConfigComponent() : helper_(std::make_unique<DefaultConfigHelper>()) {}

void ConfigComponent::SetConfigHelper(std::unique_ptr<IConfigHelper> helper) {
  if (!helper) {
    eng::Log::Error("Config helper is invalid");
    return;
  }
  helper_ = std::move(helper);
}

void ConfigComponent::ReadData(const std::string& configAssetName, int priority, const UserData& userData) {
  // The callbacks outlive this call, so they hold a Ref and test it before touching the component;
  // when the test fails, no event is raised.
  eng::Ref<ConfigComponent> self(this);
  LoadAssetText(
      configAssetName, priority, userData,
      [self, configAssetName](const std::string& text, float duration, const UserData& ud) {
        if (!self) return;
        if (self->ParseData(text, ud))
          FireEvent(self.get(), LoadConfigSuccessEventArgs::Create(configAssetName, duration, ud));
        else
          FireEvent(self.get(), LoadConfigFailureEventArgs::Create(
                                    configAssetName, "Can not parse config data from '" + configAssetName + "'.", ud));
      },
      [self, configAssetName](LoadResourceStatus status, const std::string& error, const UserData& ud) {
        if (!self) return;
        std::string msg = "Can not load config '" + configAssetName + "' (" + LoadResourceStatusName(status) + "): " + error;
        eng::Log::Warning(msg);
        FireEvent(self.get(), LoadConfigFailureEventArgs::Create(configAssetName, msg, ud));
      });
}

bool ConfigComponent::ParseData(const std::string& text, const UserData& userData) {
  try {
    // A helper may return false or throw: anything derived from std::exception ends as false here,
    // so ReadData's callback still reaches its failure event.
    return helper_->ParseData(*this, text, userData);
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Can not parse config data: ") + e.what());
    return false;
  }
}

bool ConfigComponent::AddConfig(const std::string& name, const std::string& value) {
  if (name.empty()) {
    eng::Log::Warning("Config name is invalid");
    return false;
  }
  // The first value wins; to replace an entry, remove it before adding it again.
  if (HasConfig(name)) {
    eng::Log::Warning("Config '" + name + "' already exists");
    return false;
  }
  Entry e;
  e.text = value;
  if (value == "true" || value == "True" || value == "TRUE") e.isBool = true, e.boolValue = true;
  else if (value == "false" || value == "False" || value == "FALSE") e.isBool = true, e.boolValue = false;
  int i = 0;
  if (text::TryParseInt(value, i)) {
    e.isInt = true;
    e.intValue = i;
    // An integer doubles as a bool, so "0" reads as false and "5" as true. Text that only the
    // float parse below accepts gets no bool, and GetBool returns def for it.
    if (!e.isBool) e.isBool = true, e.boolValue = i != 0;
  }
  float f = 0;
  if (text::TryParseFloat(value, f)) {
    e.isFloat = true;
    e.floatValue = f;
  }
  configs_.emplace(name, std::move(e));
  return true;
}

bool ConfigComponent::GetBool(const std::string& name, bool def) const {
  auto it = configs_.find(name);
  return (it != configs_.end() && it->second.isBool) ? it->second.boolValue : def;
}

int ConfigComponent::GetInt(const std::string& name, int def) const {
  auto it = configs_.find(name);
  return (it != configs_.end() && it->second.isInt) ? it->second.intValue : def;
}

float ConfigComponent::GetFloat(const std::string& name, float def) const {
  auto it = configs_.find(name);
  return (it != configs_.end() && it->second.isFloat) ? it->second.floatValue : def;
}

std::string ConfigComponent::GetString(const std::string& name, const std::string& def) const {
  auto it = configs_.find(name);
  return it != configs_.end() ? it->second.text : def;
}

bool DefaultConfigHelper::ParseData(ConfigComponent& config, const std::string& data, const UserData&) {
  std::string_view t = text::Trim(data);
  if (!t.empty() && t.front() == '{') {
    // The last argument turns exceptions off, so malformed text yields a discarded value to test.
    nlohmann::json j = nlohmann::json::parse(t, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      eng::Log::Warning("Config JSON is malformed");
      return false;
    }
    // Strings are stored without their quotes and other values as JSON text, so 5 becomes "5" and
    // gets its int form in AddConfig.
    for (auto& [k, v] : j.items())
      if (!config.AddConfig(k, v.is_string() ? v.get<std::string>() : v.dump())) return false;
    return true;
  }
  bool ok = true;
  text::ForEachLine(data, [&](std::string_view line) {
    line = text::Trim(line);
    if (line.empty() || line.front() == '#') return true;
    // A tab wins over '=' wherever it stands: "a=b", a tab and "c" give key "a=b" and value "c".
    // Without a tab the first '=' splits, so "k=x=y" gives value "x=y".
    size_t sep = line.find('\t');
    if (sep == std::string_view::npos) sep = line.find('=');
    if (sep == std::string_view::npos) {
      eng::Log::Warning("Config line without a value: '" + std::string(line) + "'");
      ok = false;
      return false;
    }
    std::string key(text::Trim(line.substr(0, sep)));
    std::string value(text::Trim(line.substr(sep + 1)));
    if (!config.AddConfig(key, value)) {
      ok = false;
      return false;
    }
    return true;
  });
  return ok;
}

}  // namespace fw
