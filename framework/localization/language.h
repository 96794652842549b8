// Language: the framework's language list. Names and numbers are stored by the game (settings,
// dictionaries), so both are fixed.
#pragma once

#include <string>
#include <string_view>

namespace fw {

enum class Language {
  Unspecified = 0,
  Afrikaans = 1,
  Albanian = 2,
  Arabic = 3,
  Basque = 4,
  Belarusian = 5,
  Bulgarian = 6,
  Catalan = 7,
  ChineseSimplified = 8,
  ChineseTraditional = 9,
  Croatian = 10,
  Czech = 11,
  Danish = 12,
  Dutch = 13,
  English = 14,
  Estonian = 15,
  Faroese = 16,
  Finnish = 17,
  French = 18,
  Georgian = 19,
  German = 20,
  Greek = 21,
  Hebrew = 22,
  Hungarian = 23,
  Icelandic = 24,
  Indonesian = 25,
  Italian = 26,
  Japanese = 27,
  Korean = 28,
  Latvian = 29,
  Lithuanian = 30,
  Macedonian = 31,
  Malayalam = 32,
  Norwegian = 33,
  Persian = 34,
  Polish = 35,
  PortugueseBrazil = 36,
  PortuguesePortugal = 37,
  Romanian = 38,
  Russian = 39,
  SerboCroatian = 40,
  SerbianCyrillic = 41,
  SerbianLatin = 42,
  Slovak = 43,
  Slovenian = 44,
  Spanish = 45,
  Swedish = 46,
  Thai = 47,
  Turkish = 48,
  Ukrainian = 49,
  Vietnamese = 50,
};

inline constexpr int kLanguageCount = 51;

/// "English" for Language::English; "" for a value outside the list.
const char* LanguageName(Language language);
/// Exact, case-sensitive name match ("ChineseSimplified"); false (and `out` untouched) otherwise.
bool TryParseLanguage(std::string_view name, Language& out);
/// Name or decimal number ("14"); false for anything else.
bool TryParseLanguageNameOrValue(std::string_view text, Language& out);
/// Maps a device language name as the platform reports it ("English", "Chinese",
/// "ChineseSimplified", "Portuguese", "SerboCroatian", ...) to a framework language: Chinese gives
/// ChineseSimplified, Portuguese gives PortuguesePortugal, "Unknown" or "" gives Unspecified, names
/// not in the list give English.
Language LanguageFromSystemName(std::string_view systemName);

}  // namespace fw
