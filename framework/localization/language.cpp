/*
 * Converts between Language values, their stored names and the names a device reports. One table,
 * indexed by the enum's number, serves both directions: printing a value is a lookup, parsing is a
 * linear search. The parser that also takes numbers tries names first, and the device-name mapping
 * settles its special spellings before it compares against the same table.
 */
#include "framework/localization/language.h"

#include <charconv>


namespace fw {

namespace {
// Position is the enum number, so entry 14 must stay "English"; a name out of order would print
// and parse as a different language. One name too few would leave a null pointer for the search to
// compare against.
constexpr const char* kNames[kLanguageCount] = {
    "Unspecified", "Afrikaans", "Albanian", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan",
    "ChineseSimplified", "ChineseTraditional", "Croatian", "Czech", "Danish", "Dutch", "English",
    "Estonian", "Faroese", "Finnish", "French", "Georgian", "German", "Greek", "Hebrew", "Hungarian",
    "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Macedonian",
    "Malayalam", "Norwegian", "Persian", "Polish", "PortugueseBrazil", "PortuguesePortugal", "Romanian",
    "Russian", "SerboCroatian", "SerbianCyrillic", "SerbianLatin", "Slovak", "Slovenian", "Spanish",
    "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese"};
}  // namespace

const char* LanguageName(Language language) {
  int v = int(language);
  return (v >= 0 && v < kLanguageCount) ? kNames[v] : "";
}

bool TryParseLanguage(std::string_view name, Language& out) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (name == kNames[i]) {
      out = Language(i);
      return true;
    }
  return false;
}

bool TryParseLanguageNameOrValue(std::string_view text, Language& out) {
  if (TryParseLanguage(text, out)) return true;
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be one number: "14x" stops before the end and is refused, as is a value
  // too large for int. "-1" and "51" get past this line but fail the range check.
  if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return false;
  if (v < 0 || v >= kLanguageCount) return false;
  out = Language(v);
  return true;
}

Language LanguageFromSystemName(std::string_view n) {
  if (n.empty() || n == "Unknown") return Language::Unspecified;
  if (n == "Chinese" || n == "ChineseSimplified") return Language::ChineseSimplified;
  if (n == "ChineseTraditional") return Language::ChineseTraditional;
  if (n == "Portuguese") return Language::PortuguesePortugal;
  if (n == "SerboCroatian" || n == "Serbo-Croatian") return Language::SerboCroatian;
  // The device list names these one to one with ours.
  static constexpr Language kSame[] = {
      Language::Afrikaans, Language::Arabic,     Language::Basque,     Language::Belarusian,
      Language::Bulgarian, Language::Catalan,    Language::Czech,      Language::Danish,
      Language::Dutch,     Language::Estonian,   Language::Faroese,    Language::Finnish,
      Language::French,    Language::German,     Language::Greek,      Language::Hebrew,
      Language::Hungarian, Language::Icelandic,  Language::Indonesian, Language::Italian,
      Language::Japanese,  Language::Korean,     Language::Latvian,    Language::Lithuanian,
      Language::Norwegian, Language::Polish,     Language::Romanian,   Language::Russian,
      Language::Slovak,    Language::Slovenian,  Language::Spanish,    Language::Swedish,
      Language::Thai,      Language::Turkish,    Language::Ukrainian,  Language::Vietnamese};
  for (Language l : kSame)
    if (n == kNames[int(l)]) return l;
  // "English" itself arrives here, and so does a listed language that kSame leaves out: "Croatian"
  // gives English.
  return Language::English;
}

}  // namespace fw
