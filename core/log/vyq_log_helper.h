// VYQLogHelper: the log capture, installed once by the entry object when it starts. It listens to
// everything that reaches the engine's log, hands errors and exceptions to the platform's crash
// reporting (once per line; never recursively), and, while the configuration's "LogLocalWriter" is
// on, copies every entry into a log file on the device's external storage.
#pragma once

#include <string>
#include <string_view>

class VYQLogHelper {
 public:
  /// Opens the log file when "LogLocalWriter" is on and subscribes the capture. A second call
  /// does nothing.
  static void LogMessageReceived();
  /// Opens a new log file "<product>_Log_<yyyy-MM-dd-HH-mm-ss>.txt" under the external storage
  /// root; a start in the same second as an earlier one gets "_2", "_3", ... before ".txt". False
  /// (logged) when no file can be made; copying then stays off.
  static bool InitFileStream();
  /// Writes one entry and a line end to the open log file and flushes it; false when none is open
  /// or the write failed (the failure is dropped; the next entry tries again).
  static bool WriteToFile(std::string_view text);
  /// The open log file, or "".
  static std::string LogFilePath();
  static bool IsInstalled();
  /// Unsubscribes and closes the file (tests).
  static void ResetForTests();
};
