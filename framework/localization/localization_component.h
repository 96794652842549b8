// LocalizationComponent: current language, the raw strings of the loaded dictionary, formatted
// lookups, and dictionary loading through a pluggable parser.
//
// GetString(key, args...) formats with {0}..{15} (composite formatting, invariant culture). A key
// that is not in the dictionary gives "<NoKey>" + key; a dictionary text whose placeholders do not
// fit the arguments gives "<Error>" + key + "," + text + "," + the arguments (both logged).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "framework/base/framework_component.h"
#include "framework/base/read_done.h"
#include "framework/base/user_data.h"
#include "framework/localization/language.h"
#include "framework/utility/text.h"

namespace fw {

class LocalizationComponent;

/// Reads dictionary text into raw strings, and names the device language.
class ILocalizationHelper {
 public:
  virtual ~ILocalizationHelper() = default;
  /// Adds the entries of `text` (AddRawString); false when the text can not be read.
  virtual bool ParseData(LocalizationComponent& localization, const std::string& text, const UserData& userData) = 0;
  virtual Language SystemLanguage() const;
};

/// Reads JSON: either an object of key -> text, or an array of objects each with a "Language"
/// member naming the language; only objects of the current language are read.
class DefaultLocalizationHelper : public ILocalizationHelper {
 public:
  bool ParseData(LocalizationComponent& localization, const std::string& text, const UserData& userData) override;
};

class LocalizationComponent : public FrameworkComponent {
  ENG_COMPONENT(LocalizationComponent)
 public:
  static constexpr int kMaxFormatArgs = 16;

  LocalizationComponent();
  int Priority() const override { return ModulePriority::Localization; }
  void OnFrameworkInit() override;
  void OnFrameworkShutdown() override { RemoveAllRawStrings(); }

  Language language() const { return language_; }
  /// Unspecified is refused (logged).
  void set_language(Language l);
  Language systemLanguage() const { return helper_->SystemLanguage(); }

  void SetLocalizationHelper(std::unique_ptr<ILocalizationHelper> helper);
  ILocalizationHelper* localizationHelper() const { return helper_.get(); }

  /// Reads a dictionary asset; exactly one LoadDictionarySuccess/FailureEventArgs follows in a later
  /// frame. `done` is told first, in the frame the read ends.
  void ReadData(const std::string& dictionaryAssetName, int priority = 0, const UserData& userData = {},
                ReadDone done = {});
  /// Parses dictionary text now with the helper.
  bool ParseData(const std::string& text, const UserData& userData = {});

  int DictionaryCount() const { return int(strings_.size()); }
  bool HasRawString(const std::string& key) const { return strings_.count(key) != 0; }
  /// The raw text, or null.
  const std::string* GetRawString(const std::string& key) const;
  /// False for an empty key or one that is already present.
  bool AddRawString(const std::string& key, const std::string& value);
  bool RemoveRawString(const std::string& key) { return strings_.erase(key) != 0; }
  void RemoveAllRawStrings() { strings_.clear(); }

  std::string GetString(const std::string& key) const;
  template <class... A>
  std::string GetString(const std::string& key, const A&... args) const {
    static_assert(sizeof...(A) <= kMaxFormatArgs, "at most 16 format arguments");
    const FormatArg a[] = {FormatArg(args)...};
    return GetStringV(key, std::span<const FormatArg>(a, sizeof...(A)));
  }
  /// Formatted with a run-time list of arguments (16 at most are used).
  std::string GetStringV(const std::string& key, std::span<const FormatArg> args) const;

 private:
  Language language_ = Language::Unspecified;
  std::unordered_map<std::string, std::string> strings_;
  std::unique_ptr<ILocalizationHelper> helper_;
};

}  // namespace fw
