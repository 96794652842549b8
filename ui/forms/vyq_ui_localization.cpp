/*
 * Writes dictionary strings into text elements and loads the dictionaries they come from. A
 * VYQUILocalization keeps a key and format arguments; when it has a key, its setters end in
 * GetString(), which asks VYQGameEntryBase for the localization component anew on each call.
 * ParseData() takes over only the objects that match the component's language at that moment, so
 * the language must be set before a dictionary is parsed. SystemLanguage() maps the device's
 * language name through a fixed table.
 */
#include "ui/forms/vyq_ui_localization.h"

#include <nlohmann/json.hpp>

#include <span>
#include <unordered_map>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/render/material.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/text/text_renderer.h"
#include "engine/ui/text.h"
#include "framework/localization/language.h"

// ---- VYQUILocalization -------------------------------------------------------------------------

eng::Text* VYQUILocalization::Text() {
  // While no element is found, each call looks again, so one added after Awake() is still picked
  // up. Once found, the reference is reused.
  if (!m_Text) m_Text = GetComponent<eng::Text>();
  return m_Text.get();
}

void VYQUILocalization::Awake() {
  Text();
  set_enabled(false);
}

void VYQUILocalization::SetText() {
  eng::Text* text = Text();
  // There is nothing to look up without a key, so the component is not asked. SetKey("", &args)
  // with the arguments 7 and 8 shows just "7".
  if (m_Key.empty()) {
    if (!text) return;
    text->set_text(m_Values.empty() ? std::string() : m_Values.front().ToString());
    return;
  }
  if (text) text->set_text(GetString());
}

void VYQUILocalization::SetKey(const std::string& key, const std::vector<fw::FormatArg>* args) {
  m_Key = key;
  // SetKey("a", &args) with the argument 5, followed by SetKey("b"), formats the string of "b"
  // with 5 as well.
  if (args && !args->empty()) {
    m_Values = *args;
    m_HasValues = true;
  }
  SetText();
}

void VYQUILocalization::SetText(const std::vector<fw::FormatArg>& args) {
  if (args.empty()) {
    SetText();
    return;
  }
  // Both this check and the one for the text element come before anything is stored, so a call
  // that is turned away leaves the earlier arguments in place.
  if (m_Key.empty()) {
    VYQDebug::Error("Key is null or empty!");
    return;
  }
  eng::Text* text = Text();
  if (!text) return;
  m_Values = args;
  m_HasValues = true;
  text->set_text(GetString());
}

std::string VYQUILocalization::GetString() const {
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  if (!localization) {
    VYQDebug::Error("VYQUILocalization: no localization component is bound; key '" + m_Key + "' stays as it is");
    return m_Key;
  }
  // The limit drops the formatting, not the text: with kMaxArgs at 16, a list of 17 arguments
  // gives the plain dictionary string and none of the 17 is used.
  if (!m_HasValues || m_Values.empty() || int(m_Values.size()) > kMaxArgs) return localization->GetString(m_Key);
  return localization->GetStringV(m_Key, std::span<const fw::FormatArg>(m_Values.data(), m_Values.size()));
}

// ---- VYQUITextMeshLocalization -----------------------------------------------------------------

eng::TextRenderer* VYQUITextMeshLocalization::Text() {
  if (!m_Text) m_Text = GetComponent<eng::TextRenderer>();
  return m_Text.get();
}

void VYQUITextMeshLocalization::Awake() {
  Text();
  set_enabled(false);
}

// ---- VYQLocalizationJsonHelper -----------------------------------------------------------------

namespace {

// A member's value as the dictionary's text.
std::string ValueText(const nlohmann::ordered_json& v) {
  // Strings are taken out directly because dump() would keep the JSON quotes around them. Other
  // values reach dump(): 5 becomes "5", and a nested array or object becomes compact JSON text.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  if (v.is_null()) return std::string();
  return v.dump();
}

}  // namespace

bool VYQLocalizationJsonHelper::ParseData(fw::LocalizationComponent& localization, const std::string& text,
                                          const fw::UserData& /*userData*/) {
  const std::string language = fw::LanguageName(localization.language());
  // Ordered, so entries are added in the object's own order.
  nlohmann::ordered_json root;
  try {
    // Parsing has a try block of its own because an empty or blank text also throws here and has
    // to count as success.
    root = nlohmann::ordered_json::parse(text);
  } catch (const std::exception& e) {
    // Only whitespace is "nothing"; anything else that does not parse is a broken dictionary.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return true;
    eng::Log::Warning(std::string("Can not parse dictionary data with exception '") + e.what() + "'.");
    return false;
  }
  if (root.is_null()) return true;
  try {
    if (!root.is_array()) throw std::runtime_error("the dictionary is not an array of language objects");
    for (const nlohmann::ordered_json& obj : root) {
      // The shape checks throw to share the handler below. They run before the language is
      // compared, so a malformed object of another language stops the reading too.
      if (!obj.is_object()) throw std::runtime_error("an entry of the dictionary is not an object");
      auto lang = obj.find("Language");
      if (lang == obj.end()) throw std::runtime_error("an object of the dictionary has no \"Language\" member");
      // The comparison is exact, including case. Several objects may name the same language; their
      // entries are added one object after another.
      if (ValueText(*lang) != language) continue;
      for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.key() == "Language") continue;
        if (!localization.AddRawString(it.key(), ValueText(it.value())))
          eng::Log::Warning("Can not add raw string with key '" + it.key() + "' which may be invalid or duplicate.");
      }
    }
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Can not parse dictionary data with exception '") + e.what() + "'.");
    return false;
  }
  return true;
}

fw::Language VYQLocalizationJsonHelper::SystemLanguage() const { return MapSystemLanguage(eng::Device::systemLanguage()); }

fw::Language VYQLocalizationJsonHelper::MapSystemLanguage(const std::string& deviceLanguage) {
  using L = fw::Language;
  static const std::unordered_map<std::string, L> kNamed = {
      {"Afrikaans", L::Afrikaans},   {"Arabic", L::Arabic},
      {"Basque", L::Basque},         {"Belarusian", L::Belarusian},
      {"Bulgarian", L::Bulgarian},   {"Catalan", L::Catalan},
      {"Chinese", L::ChineseSimplified}, {"ChineseSimplified", L::ChineseSimplified},
      {"ChineseTraditional", L::ChineseTraditional}, {"Czech", L::Czech},
      {"Danish", L::Danish},         {"Dutch", L::Dutch},
      {"Estonian", L::Estonian},     {"Faroese", L::Faroese},
      {"Finnish", L::Finnish},       {"French", L::French},
      {"German", L::German},         {"Greek", L::Greek},
      {"Hebrew", L::Hebrew},         {"Hungarian", L::Hungarian},
      {"Icelandic", L::Icelandic},   {"Indonesian", L::Indonesian},
      {"Italian", L::Italian},       {"Japanese", L::Japanese},
      {"Korean", L::Korean},         {"Latvian", L::Latvian},
      {"Lithuanian", L::Lithuanian}, {"Norwegian", L::Norwegian},
      {"Polish", L::Polish},         {"Portuguese", L::PortuguesePortugal},
      {"Romanian", L::Romanian},     {"Russian", L::Russian},
      {"SerboCroatian", L::SerboCroatian}, {"Slovak", L::Slovak},
      {"Slovenian", L::Slovenian},   {"Spanish", L::Spanish},
      {"Swedish", L::Swedish},       {"Thai", L::Thai},
      {"Turkish", L::Turkish},       {"Ukrainian", L::Ukrainian},
      {"Vietnamese", L::Vietnamese},
  };
  // Tested before the lookup, because "Unknown" is not in the table and would otherwise come out
  // as English, like any other name the table lacks.
  if (deviceLanguage.empty() || deviceLanguage == "Unknown") return L::Unspecified;
  auto it = kNamed.find(deviceLanguage);
  return it == kNamed.end() ? L::English : it->second;
}
