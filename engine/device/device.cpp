/*
 * Keeps one process-wide device profile and one cached id, and answers device questions from them.
 * The profile is built from the machine on first read and replaced as a whole by Use, which also
 * pushes the screen values to Screen. JSON files and key=value texts both pass through one table
 * of field setters. Each change is tried on a copy first, so a refused value never reaches the
 * profile in effect. The globals have no locking, and the references handed out point into them.
 */
#include "engine/device/device.h"

#include <SDL2/SDL_cpuinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/runtime/screen.h"

namespace eng {

namespace {

using Json = nlohmann::json;

// Empty until the first profile() call or Use(). Callers hold references into it: Use() changes
// what they see, and ResetForTests() ends the object they refer to.
std::optional<DeviceProfile> gProfile;
// Caches only the id read from or generated for the device-id file. An id set in the profile is
// never copied here, so clearing that one brings this one back.
std::string gUniqueId;

// Exact, case-sensitive spellings accepted for the platform key. The refusal text in the setter
// repeats this list by hand, so change both together.
const char* const kPlatforms[] = {"Android", "IOS", "Windows64", "Linux", "MacOS"};

struct LanguageCode {
  const char* code;
  const char* name;
};
// Searched from the top by code, and also by name in IsLanguageName. Several codes may share a
// name, as he and iw do for Hebrew. Chinese has no row because its name also depends on territory
// and modifier.
const LanguageCode kLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
    {"et", "Estonian"},  {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
    {"el", "Greek"},     {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hi", "Hindi"},      {"hu", "Hungarian"},
    {"is", "Icelandic"}, {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},
    {"ko", "Korean"},    {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"nb", "Norwegian"},  {"nn", "Norwegian"},
    {"no", "Norwegian"}, {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
    {"sh", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"bs", "SerboCroatian"},
    {"sk", "Slovak"},    {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},
    {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
};
// Names accepted in a profile that have no row in the code table. LanguageFromLocale can return
// the last three, but not plain Chinese.
const char* const kExtraLanguageNames[] = {"Chinese", "ChineseSimplified", "ChineseTraditional", "Unknown"};

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// A file that is absent or unreadable gives the same empty text as a blank first line, so callers
// need only one test.
std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  return Trim(line);
}

std::string MachineModel() {
  std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
  // The rfind at position 0 is a starts-with test that avoids naming the vendor twice: "Acme" and
  // "Acme Book" give "Acme Book", while "Acme" and "Book" give "Acme Book" too.
  if (!product.empty()) return vendor.empty() || product.rfind(vendor, 0) == 0 ? product : vendor + " " + product;
  utsname u{};
  if (uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
  return "Linux PC";
}

std::string MachineLanguage() {
  // The locale that names the user's language: LC_ALL overrides LC_MESSAGES overrides LANG.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable that is set but empty counts as unset, and the search moves on to the next one.
    if (v && *v) return Device::LanguageFromLocale(v);
  }
  return "English";
}

// ---- fields ---------------------------------------------------------------------------------
// One table drives the JSON reader and the "key=value" overrides, so both accept the same keys
// and check values the same way. A setter returns "" on success, or why the value was refused.

using Setter = std::function<std::string(DeviceProfile&, const Json&)>;
struct Field {
  const char* key;
  Setter set;
};

// Works on the double so that fractions and huge values are refused before the cast, which would
// be undefined for a value outside int. 1080.0 is accepted as 1080, while 1080.5 is refused. The
// output is written only on success.
std::string SetInt(const Json& j, int lo, int hi, int& out) {
  if (!j.is_number()) return "expected a number";
  double d = j.get<double>();
  if (!std::isfinite(d) || d != std::floor(d)) return "expected a whole number";
  if (d < lo || d > hi) return "out of range " + std::to_string(lo) + ".." + std::to_string(hi);
  out = int(d);
  return "";
}

std::string SetText(const Json& j, std::string& out, bool allowEmpty = false) {
  if (!j.is_string()) return "expected a text";
  std::string s = j.get<std::string>();
  if (!allowEmpty && s.empty()) return "empty text";
  out = std::move(s);
  return "";
}

// Built once, on first use. Setters check only their own value; rules that span several fields
// belong in CheckSafeArea, which the callers run afterwards.
const std::vector<Field>& Fields() {
  static const std::vector<Field> f = {
      {"name", [](DeviceProfile& p, const Json& j) { return SetText(j, p.name); }},
      {"model", [](DeviceProfile& p, const Json& j) { return SetText(j, p.model); }},
      {"platform",
       [](DeviceProfile& p, const Json& j) -> std::string {
         std::string s;
         if (auto e = SetText(j, s); !e.empty()) return e;
         for (const char* k : kPlatforms)
           if (s == k) {
             p.platform = s;
             return "";
           }
         return "unknown platform '" + s + "' (Android, IOS, Windows64, Linux, MacOS)";
       }},
      {"language",
       [](DeviceProfile& p, const Json& j) -> std::string {
         std::string s;
         if (auto e = SetText(j, s); !e.empty()) return e;
         if (!Device::IsLanguageName(s)) return "unknown language name '" + s + "'";
         p.language = s;
         return "";
       }},
      {"uniqueId",
       [](DeviceProfile& p, const Json& j) -> std::string {
         std::string s;
         // Empty text is allowed here alone, because an empty id means that the generated one is
         // used.
         if (auto e = SetText(j, s, true); !e.empty()) return e;
         if (s.size() > 128) return "longer than 128 characters";
         p.uniqueId = s;
         return "";
       }},
      {"width", [](DeviceProfile& p, const Json& j) { return SetInt(j, 16, 16384, p.width); }},
      {"height", [](DeviceProfile& p, const Json& j) { return SetInt(j, 16, 16384, p.height); }},
      {"dpi",
       [](DeviceProfile& p, const Json& j) -> std::string {
         if (!j.is_number()) return "expected a number";
         double d = j.get<double>();
         // Written as a negated range so that NaN, which fails both comparisons, is refused as
         // well.
         if (!(d >= 1 && d <= 2000)) return "out of range 1..2000";
         p.dpi = float(d);
         return "";
       }},
      {"safeAreaTop", [](DeviceProfile& p, const Json& j) { return SetInt(j, 0, 16384, p.safeTop); }},
      {"safeAreaBottom", [](DeviceProfile& p, const Json& j) { return SetInt(j, 0, 16384, p.safeBottom); }},
      {"safeAreaLeft", [](DeviceProfile& p, const Json& j) { return SetInt(j, 0, 16384, p.safeLeft); }},
      {"safeAreaRight", [](DeviceProfile& p, const Json& j) { return SetInt(j, 0, 16384, p.safeRight); }},
      {"notch",
       [](DeviceProfile& p, const Json& j) -> std::string {
         if (!j.is_boolean()) return "expected true or false";
         p.notch = j.get<bool>();
         return "";
       }},
      {"systemMemoryMB", [](DeviceProfile& p, const Json& j) { return SetInt(j, 1, 1 << 24, p.systemMemoryMB); }},
      {"reachability",
       [](DeviceProfile& p, const Json& j) -> std::string {
         std::string s;
         if (auto e = SetText(j, s); !e.empty()) return e;
         if (s == "none") p.reachability = NetworkReachability::None;
         else if (s == "lan") p.reachability = NetworkReachability::LocalAreaNetwork;
         else if (s == "carrier") p.reachability = NetworkReachability::Carrier;
         else return "expected none, lan or carrier";
         return "";
       }},
  };
  return f;
}

// Exact, case-sensitive match; null for an unknown key. The pointer stays valid for the rest of
// the run because the table is static and const.
const Field* FindField(const std::string& key) {
  for (const Field& f : Fields())
    if (key == f.key) return &f;
  return nullptr;
}

// Insets that leave no area are refused as a whole (they usually mean a typo in one of them).
std::string CheckSafeArea(const DeviceProfile& p) {
  // Equality is refused too, since it leaves zero pixels: with height 1920, insets of 1000 and 920
  // fail, while 1000 and 919 leave one row. The setters cap each inset at 16384, so these sums
  // cannot overflow int.
  if (p.safeTop + p.safeBottom >= p.height || p.safeLeft + p.safeRight >= p.width)
    return "safe-area insets leave no screen";
  return "";
}

bool IsHex32(const std::string& s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string NewId() {
  std::random_device rd;
  std::string s;
  // Eight hex digits and the terminating zero. Four rounds with zero padding give exactly the 32
  // digits that IsHex32 demands when the file is read back.
  char buf[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(buf, sizeof buf, "%08x", unsigned(rd()));
    s += buf;
  }
  return s;
}

// Writes a sibling temporary file and renames it over the target, so a reader finds either the old
// content or the complete new one. The temporary file sits in the same folder because rename
// cannot cross file systems.
bool WriteAtomically(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Each call stands left of "&& ok" so that it runs even after an earlier failure; otherwise
  // fclose could be skipped and the handle leaked. The sync comes before the rename so that the
  // new name does not point at data still unwritten.
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace

Rect DeviceProfile::SafeArea() const {
  // The origin is bottom-left, so y starts at the bottom inset. For 1080x1920 with top 100 and
  // bottom 50 the result is x 0, y 50, width 1080, height 1770.
  return Rect(float(safeLeft), float(safeBottom), float(width - safeLeft - safeRight),
              float(height - safeTop - safeBottom));
}

DeviceProfile Device::FromMachine() {
  DeviceProfile p;
  p.model = MachineModel();
  p.language = MachineLanguage();
  // The floor of 1 matches the smallest value the systemMemoryMB setter accepts.
  p.systemMemoryMB = std::max(1, SDL_GetSystemRAM());
  return p;
}

const DeviceProfile& Device::profile() {
  if (!gProfile) gProfile = FromMachine();
  return *gProfile;
}

bool Device::ParseJson(const std::string& text, DeviceProfile& inOut, const std::string& source) {
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test catches together with valid JSON that is not an object.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("device profile '" + source + "' is not a JSON object; using the machine's values");
    return false;
  }
  DeviceProfile p = inOut;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Field* f = FindField(it.key());
    if (!f) {
      Log::Warning("device profile '" + source + "': unknown key '" + it.key() + "' ignored");
      continue;
    }
    // A new copy for each key means that one refused value costs only that key, while the good
    // ones before and after it are kept.
    DeviceProfile trial = p;
    std::string why = f->set(trial, it.value());
    if (why.empty()) p = std::move(trial);
    else Log::Warning("device profile '" + source + "': " + it.key() + ": " + why + "; kept " + it.key() + " as it was");
  }
  // Checked after all keys are in, so their order in the file does not matter: a tall inset may
  // come before the height that makes room for it. A bad combination clears all four insets here,
  // including any that came in with inOut, and the load still succeeds.
  if (std::string why = CheckSafeArea(p); !why.empty()) {
    Log::Warning("device profile '" + source + "': " + why + "; safe area is the whole screen");
    p.safeTop = p.safeBottom = p.safeLeft = p.safeRight = 0;
  }
  inOut = std::move(p);
  return true;
}

bool Device::LoadFile(const std::string& path, DeviceProfile& inOut) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("device profile '" + path + "' cannot be read; using the machine's values");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseJson(ss.str(), inOut, path);
}

// Unlike ParseJson, this checks the insets after every single field, so order counts: on a
// 1920-high profile safeAreaTop=2000 is refused unless a larger height was set first.
bool Device::SetField(DeviceProfile& p, const std::string& key, const std::string& value) {
  const Field* f = FindField(key);
  if (!f) {
    Log::Error("device field '" + key + "' does not exist");
    return false;
  }
  // The text is read as JSON when it is a number or true/false, else taken as a plain text.
  Json j = Json::parse(value, nullptr, false);
  // Only numbers and booleans stay JSON. Text such as null or a quoted word is taken literally,
  // quotes included.
  if (j.is_discarded() || !(j.is_number() || j.is_boolean())) j = value;
  DeviceProfile trial = p;
  std::string why = f->set(trial, j);
  if (why.empty()) why = CheckSafeArea(trial);
  if (!why.empty()) {
    Log::Error("device field " + key + "=" + value + ": " + why);
    return false;
  }
  p = std::move(trial);
  return true;
}

bool Device::SetField(DeviceProfile& p, const std::string& kv) {
  // Splits at the first equals sign, so the value may contain more of them: "name=a=b" sets name
  // to "a=b".
  auto eq = kv.find('=');
  if (eq == std::string::npos || eq == 0) {
    Log::Error("device field '" + kv + "' is not key=value");
    return false;
  }
  return SetField(p, Trim(kv.substr(0, eq)), Trim(kv.substr(eq + 1)));
}

void Device::Use(const DeviceProfile& p) {
  gProfile = p;
  ApplyToScreen();
}

void Device::ApplyToScreen() {
  // Goes through profile() rather than the global, so calling this before any Use() builds the
  // machine's profile first.
  const DeviceProfile& p = profile();
  Screen::SetResolution(p.width, p.height);
  Screen::State& s = Screen::state();
  s.dpi = p.dpi;
  s.safeArea = p.SafeArea();
  s.safeAreaSet = true;
  // A square screen counts as portrait.
  s.orientation = p.width > p.height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

int Device::HandleArg(int argc, char** argv, int i) {
  if (i < 0 || i >= argc) return 0;
  std::string opt = argv[i];
  if (opt != "--device" && opt != "--device-field") return 0;
  if (i + 1 >= argc) {
    Log::Error(opt + (opt == "--device" ? " needs a profile file" : " needs key=value"));
    return -1;
  }
  // A bad file or field is logged and the run goes on with the values it had.
  DeviceProfile p = profile();
  // Works on a copy of the current profile, so options build on one another from left to right,
  // and Use runs only if the load or the field succeeded. The result is 2 either way, so the
  // caller steps over the value as well.
  if (opt == "--device" ? LoadFile(argv[i + 1], p) : SetField(p, std::string(argv[i + 1]))) Use(p);
  return 2;
}

// Looks in the profile, then the cache, then the file, and generates an id only when all three
// fail. The profile comes first on every call, so a later Use() with its own id takes effect at
// once.
const std::string& Device::uniqueIdentifier() {
  const DeviceProfile& p = profile();
  if (!p.uniqueId.empty()) return p.uniqueId;
  if (!gUniqueId.empty()) return gUniqueId;
  std::string path = Paths::UserData() + "/device-id";
  std::string kept = ReadFirstLine(path);
  if (IsHex32(kept)) {
    // IsHex32 accepts capitals, so the id is lowered to the form NewId writes.
    gUniqueId = Lower(kept);
    return gUniqueId;
  }
  std::error_code ec;
  // Tells a first start, which needs no warning, from a file whose content failed the check. The
  // error_code form keeps a file system error from throwing.
  if (std::filesystem::exists(path, ec)) Log::Warning("device id file '" + path + "' is damaged; making a new id");
  gUniqueId = NewId();
  if (!WriteAtomically(path, gUniqueId + "\n"))
    Log::Error("cannot keep the device id in '" + path + "'; it will change on the next start");
  return gUniqueId;
}

std::string Device::LanguageFromLocale(const std::string& locale) {
  // language[_territory][.codeset][@modifier]
  std::string s = locale;
  std::string modifier;
  // The modifier is cut before the codeset because it comes last: in "zh_CN.UTF-8@hant", cutting
  // at the dot first would lose "hant".
  if (auto at = s.find('@'); at != std::string::npos) {
    modifier = Lower(s.substr(at + 1));
    s.resize(at);
  }
  if (auto dot = s.find('.'); dot != std::string::npos) s.resize(dot);
  // Tested after the codeset is gone, so "C.UTF-8" gives English as well.
  if (s.empty() || s == "C" || s == "POSIX") return "English";
  std::string lang = s, territory;
  if (auto sep = s.find_first_of("_-"); sep != std::string::npos) {
    lang = s.substr(0, sep);
    territory = s.substr(sep + 1);
  }
  lang = Lower(lang);
  std::string t = Lower(territory);
  if (lang == "zh") {
    // "zh_TW.UTF-8" arrives here as language zh and territory tw, hence Traditional. A bare "zh"
    // falls through to Simplified.
    if (modifier == "hant" || t == "tw" || t == "hk" || t == "mo" || t == "hant") return "ChineseTraditional";
    return "ChineseSimplified";
  }
  for (const LanguageCode& l : kLanguages)
    if (lang == l.code) return l.name;
  return "Unknown";
}

bool Device::IsLanguageName(const std::string& name) {
  for (const LanguageCode& l : kLanguages)
    if (name == l.name) return true;
  for (const char* n : kExtraLanguageNames)
    if (name == n) return true;
  return false;
}

void Device::ResetForTests() {
  // Clears memory only. The device-id file stays, so the next uniqueIdentifier() call can read the
  // same id back.
  gProfile.reset();
  gUniqueId.clear();
}

}  // namespace eng
