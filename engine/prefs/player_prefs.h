// Player preferences: strings, ints and floats by key, kept in one file in the user data folder.
//
// Save() is atomic: it writes "prefs.dat.tmp", flushes it to disk and renames it over "prefs.dat",
// after keeping the previous file as "prefs.dat.bak". A damaged or truncated file falls back to the
// backup, then to an empty store, with a log line. A whole file (its checksum holds) with one value
// that does not parse (bytes that are not UTF-8, a NaN) or of the wrong kind loses that key alone,
// named in a log line. The engine saves on pause and on quit.
#pragma once

#include <map>
#include <string>

namespace eng {

class PlayerPrefs {
 public:
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int def = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float def = 0.0f);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  /// Writes the store if it changed since the last save (or `force`). False on an I/O failure.
  static bool Save(bool force = false);
  /// Reads the file (or the backup, or nothing). Replaces what is in memory.
  static void Load();
  /// The file in use; defaults to "<user data>/prefs.dat".
  static std::string FilePath();
  static void SetFilePath(const std::string& path);
  /// Empties memory and forgets the file path (tests).
  static void ResetForTests();
  /// Number of keys (all types).
  static size_t Count();
};

}  // namespace eng
