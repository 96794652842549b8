// Device: what the game may ask about the phone it runs on (screen, safe area, notch, memory,
// language, platform, model, a unique id, network reachability).
//
// By default the values come from this machine (memory, language, model) with the screen of a
// plain 1080x1920 phone. A profile JSON file (`--device FILE`) or single fields
// (`--device-field key=value`) make it any phone; see docs/device-profile.md for the keys.
// Main thread only.
#pragma once

#include <string>

#include "engine/math/math.h"

namespace eng {

enum class NetworkReachability { None, LocalAreaNetwork, Carrier };

struct DeviceProfile {
  std::string name = "machine";
  std::string model;
  /// What the game sees: "Android", "IOS", "Windows64", "Linux" or "MacOS". Desktop Linux
  /// reports "Android", since the game runs its Android paths there.
  std::string platform = "Android";
  /// System language name ("English", "ChineseSimplified", "ChineseTraditional", "Korean", ...).
  std::string language = "English";
  /// Empty: the id generated once and kept in the user data folder.
  std::string uniqueId;
  int width = 1080, height = 1920;
  float dpi = 420;
  /// Safe-area insets in screen pixels from each edge.
  int safeTop = 0, safeBottom = 0, safeLeft = 0, safeRight = 0;
  bool notch = false;
  int systemMemoryMB = 0;
  NetworkReachability reachability = NetworkReachability::LocalAreaNetwork;

  /// Safe area in screen pixels, origin bottom-left (as eng::Screen reports it).
  Rect SafeArea() const;
};

class Device {
 public:
  /// The profile in effect: this machine's until another is set with Use().
  static const DeviceProfile& profile();
  /// This machine's values (memory, language from LC_ALL/LC_MESSAGES/LANG, model).
  static DeviceProfile FromMachine();

  /// Reads a profile file over `inOut` (keys it lacks keep their value). On a missing or malformed
  /// file: false, a log line, and `inOut` unchanged. A bad single field is logged and skipped.
  static bool LoadFile(const std::string& path, DeviceProfile& inOut);
  static bool ParseJson(const std::string& text, DeviceProfile& inOut, const std::string& sourceForLog);
  /// Sets one field from text ("width=1080", "notch=true"). False with a log line for an unknown
  /// key or a value that does not fit it; the profile is then unchanged.
  static bool SetField(DeviceProfile& p, const std::string& key, const std::string& value);
  static bool SetField(DeviceProfile& p, const std::string& keyEqualsValue);

  /// Makes `p` the current profile and applies it to eng::Screen (size, dpi, safe area,
  /// orientation). The Engine sets the screen size from its options when created, so apply
  /// again after creating one (ApplyToScreen) or pass profile().width/height in the options.
  static void Use(const DeviceProfile& p);
  static void ApplyToScreen();

  /// Command-line hook: "--device FILE" and "--device-field key=value" at argv[i], building on
  /// the current profile. Returns the number of arguments used (2), 0 when argv[i] is not a device
  /// option, or -1 when its value is missing. A bad file or field is logged and changes nothing.
  static int HandleArg(int argc, char** argv, int i);

  static int width() { return profile().width; }
  static int height() { return profile().height; }
  static bool hasNotch() { return profile().notch; }
  static int systemMemorySize() { return profile().systemMemoryMB; }
  static const std::string& systemLanguage() { return profile().language; }
  static const std::string& platform() { return profile().platform; }
  static const std::string& model() { return profile().model; }
  static NetworkReachability reachability() { return profile().reachability; }
  /// The operating system really underneath ("Linux"), whatever the profile says.
  static const char* hostPlatform() { return "Linux"; }
  /// The profile's id, or one generated once (32 hex digits) and kept in "<user data>/device-id".
  static const std::string& uniqueIdentifier();

  /// System language name of a POSIX locale ("zh_TW.UTF-8" -> "ChineseTraditional"; "C" -> "English";
  /// unknown -> "Unknown").
  static std::string LanguageFromLocale(const std::string& locale);
  /// True for the language names this module reports.
  static bool IsLanguageName(const std::string& name);

  /// Back to the machine's profile and forget the cached id (tests).
  static void ResetForTests();
};

}  // namespace eng
