// ConfigComponent: a key/value configuration store with typed reads, filled from config assets.
//
// A value is kept as text and, where it reads as one, as a bool, an int and a float. The default
// text format (ConfigHelper) is one "key<TAB>value" or "key=value" per line, '#' comments; a JSON
// object of keys to values is read too. ReadData raises LoadConfigSuccess/FailureEventArgs.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "framework/base/framework_component.h"
#include "framework/base/user_data.h"

namespace fw {

class ConfigComponent;

/// Turns config text into entries (AddConfig). Replaceable with SetConfigHelper.
class IConfigHelper {
 public:
  virtual ~IConfigHelper() = default;
  virtual bool ParseData(ConfigComponent& config, const std::string& text, const UserData& userData) = 0;
};

class DefaultConfigHelper : public IConfigHelper {
 public:
  bool ParseData(ConfigComponent& config, const std::string& text, const UserData& userData) override;
};

class ConfigComponent : public FrameworkComponent {
  ENG_COMPONENT(ConfigComponent)
 public:
  ConfigComponent();
  int Priority() const override { return ModulePriority::Config; }
  void OnFrameworkShutdown() override { RemoveAllConfigs(); }

  void SetConfigHelper(std::unique_ptr<IConfigHelper> helper);
  /// Reads a config asset; exactly one LoadConfigSuccess/FailureEventArgs follows in a later frame.
  void ReadData(const std::string& configAssetName, int priority = 0, const UserData& userData = {});
  /// Parses config text at once with the helper.
  bool ParseData(const std::string& text, const UserData& userData = {});

  bool HasConfig(const std::string& name) const { return configs_.count(name) != 0; }
  /// Adds an entry from its text; false (logged) when the name is empty or taken.
  bool AddConfig(const std::string& name, const std::string& value);
  bool RemoveConfig(const std::string& name) { return configs_.erase(name) != 0; }
  void RemoveAllConfigs() { configs_.clear(); }
  int Count() const { return int(configs_.size()); }

  /// Typed reads; `def` when the name is absent or its text is not of that type.
  bool GetBool(const std::string& name, bool def = false) const;
  int GetInt(const std::string& name, int def = 0) const;
  float GetFloat(const std::string& name, float def = 0) const;
  std::string GetString(const std::string& name, const std::string& def = "") const;

 private:
  struct Entry {
    std::string text;
    bool isBool = false, boolValue = false;
    bool isInt = false;
    int intValue = 0;
    bool isFloat = false;
    float floatValue = 0;
  };
  std::unordered_map<std::string, Entry> configs_;
  std::unique_ptr<IConfigHelper> helper_;
};

}  // namespace fw
