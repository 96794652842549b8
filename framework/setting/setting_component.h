// SettingComponent: the game's settings store over the engine's player preferences.
//
// Values are written to the preferences at once; Save() writes the preferences file (atomically).
// Booleans are kept as the integers 0/1. Objects are JSON text under their key: reading an object
// that was never stored, or whose text does not parse, gives a default-made record (with a log line
// for bad text), never an error.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "framework/base/framework_component.h"

namespace fw {

class SettingComponent : public FrameworkComponent {
  ENG_COMPONENT(SettingComponent)
 public:
  int Priority() const override { return ModulePriority::Setting; }
  void OnFrameworkShutdown() override { Save(); }

  /// Writes the store to disk now; false on an I/O failure (logged by the store).
  bool Save();
  /// Re-reads the store from disk (replaces what is in memory).
  void Load();

  bool HasSetting(const std::string& key) const;
  void RemoveSetting(const std::string& key);
  void RemoveAllSettings();
  int Count() const;

  bool GetBool(const std::string& key, bool def = false) const;
  void SetBool(const std::string& key, bool value);
  int GetInt(const std::string& key, int def = 0) const;
  /// As GetInt; a stored number outside [min, max] reads as `def` (logged once per key).
  int GetInt(const std::string& key, int def, int min, int max) const;
  void SetInt(const std::string& key, int value);
  float GetFloat(const std::string& key, float def = 0) const;
  void SetFloat(const std::string& key, float value);
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetString(const std::string& key, const std::string& value);

  /// JSON text stored under the key ("" when absent).
  std::string GetObjectText(const std::string& key) const { return GetString(key); }
  /// The stored JSON, or null when absent or unreadable.
  nlohmann::ordered_json GetObjectJson(const std::string& key) const;
  void SetObjectJson(const std::string& key, const nlohmann::ordered_json& value);

  /// Stores JSON text as it is (records written by the game's own serializer).
  void SetObjectText(const std::string& key, const std::string& json) { SetString(key, json); }

  /// Reads a record with from_json for T (ordered_json when T supports it, else json); a default
  /// T when absent or bad.
  template <class T>
  T GetObject(const std::string& key) const {
    nlohmann::ordered_json j = GetObjectJson(key);
    if (j.is_null()) return T{};
    try {
      if constexpr (requires(const nlohmann::ordered_json& o) { o.template get<T>(); }) {
        return j.template get<T>();
      } else {
        return nlohmann::json::parse(j.dump()).template get<T>();
      }
    } catch (const std::exception& e) {
      eng::Log::Warning("Setting '" + key + "' does not hold a valid record (" + e.what() + "); using defaults");
      return T{};
    }
  }
  /// Stores a record with to_json for T. With an ordered_json to_json the fields keep their order.
  template <class T>
  void SetObject(const std::string& key, const T& value) {
    if constexpr (std::is_constructible_v<nlohmann::ordered_json, const T&>) {
      SetObjectJson(key, nlohmann::ordered_json(value));
    } else {
      SetObjectText(key, nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
  }
};

}  // namespace fw
