// Localized texts of forms: a text element carries a VYQUILocalization with its dictionary key and
// optional format arguments; the form base has each one set its text again whenever the form opens
// in a new language. VYQLocalizationJsonHelper is the dictionary reader installed in the framework's
// localization component: it turns a dictionary's JSON text into entries of the current language.
//
// Dictionary text: a JSON array of objects, each with a "Language" member naming the language as the
// framework prints it ("English", "ChineseSimplified", ...); every other member is a key and its text.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "framework/localization/localization_component.h"
#include "framework/utility/text.h"

namespace eng {
class Text;
class TextRenderer;
}  // namespace eng

class VYQUILocalization : public eng::Component {
  ENG_COMPONENT(VYQUILocalization)
 public:
  /// At most this many arguments format the text; more leave it unformatted.
  static constexpr int kMaxArgs = fw::LocalizationComponent::kMaxFormatArgs;

  const std::string& Key() const { return m_Key; }
  /// The UI text element on this object (looked up when not yet known); null when there is none.
  eng::Text* Text();
  /// Whether format arguments were ever given (an empty list counts as given).
  bool HasValues() const { return m_HasValues; }
  const std::vector<fw::FormatArg>& Values() const { return m_Values; }

  /// Looks up the text element and switches itself off: it needs no per-frame work.
  void Awake() override;

  /// Writes the whole text: the dictionary string of the key, or, with an empty key, the first
  /// argument (or nothing).
  void SetText();
  /// Stores the key; non-empty args replace the stored arguments; then SetText(). Without args the
  /// earlier ones are kept.
  void SetKey(const std::string& key, const std::vector<fw::FormatArg>* args = nullptr);
  void SetKey(const std::string& key, const std::vector<fw::FormatArg>& args) { SetKey(key, &args); }
  /// An empty list is SetText(). Otherwise needs a key (logged when empty) and a text element;
  /// the list replaces the stored arguments and the text becomes GetString().
  void SetText(const std::vector<fw::FormatArg>& args);
  /// The key's dictionary string, formatted with 1 to 16 stored arguments.
  std::string GetString() const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("m_Key", &VYQUILocalization::m_Key);
  }

 private:
  std::string m_Key;
  std::vector<fw::FormatArg> m_Values;
  bool m_HasValues = false;
  eng::Ref<eng::Text> m_Text;
};

/// The counterpart for text placed in the world (eng::TextRenderer). The form base does not gather
/// it; it keeps its key for the form's own code.
class VYQUITextMeshLocalization : public eng::Component {
  ENG_COMPONENT(VYQUITextMeshLocalization)
 public:
  const std::string& Key() const { return m_Key; }
  eng::TextRenderer* Text();
  void Awake() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("m_Key", &VYQUITextMeshLocalization::m_Key);
  }

 private:
  std::string m_Key;
  std::vector<fw::FormatArg> m_Values;
  eng::Ref<eng::TextRenderer> m_Text;
};

/// Dictionary reader of the localization component.
class VYQLocalizationJsonHelper : public fw::ILocalizationHelper {
 public:
  /// Adds the entries of every object of the current language, in order. A key that is refused
  /// (empty or already present) is logged and skipped, so one bad entry never costs the rest of the
  /// language. Malformed JSON or an object without "Language" is logged and gives false; entries
  /// read before it stay. Text that holds no JSON value at all is an empty dictionary.
  bool ParseData(fw::LocalizationComponent& localization, const std::string& text,
                 const fw::UserData& userData) override;
  /// The device language as a framework language (Chinese -> simplified, Portuguese -> Portugal,
  /// unknown -> unspecified, languages without their own entry -> English).
  fw::Language SystemLanguage() const override;
  /// The mapping behind SystemLanguage, by the device's language name.
  static fw::Language MapSystemLanguage(const std::string& deviceLanguage);
};
