// AnalyticsFileSink: the simulated native side's analytics record. Each analytics call that
// reaches the simulated platform becomes one JSON line in "analytics.jsonl" in the game's user
// data folder:
//   {"call":"onTrack","name":"level_start","param":{...}}
// "call" is the native entry ("onEventCount", "onTrack", "onTrackTimer", "onEventUserProperty",
// "onUserProperty"), "name" the event or user-property operation, "param" the parameters as sent:
// the parsed object when the text is JSON, else the text itself. Lines are flushed as they are
// written, so a reader sees every call made so far. A write that fails is logged once and the game
// goes on; the file is never read back by the game. Main thread only.
#pragma once

#include <fstream>
#include <string>

class AnalyticsFileSink {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  /// A file larger than this at the first write of a run is moved aside to "analytics.jsonl.1".
  static constexpr long long kRotateBytes = 4ll << 20;

  static AnalyticsFileSink& Instance();
  /// "<user data>/analytics.jsonl".
  static std::string DefaultPath();

  void Write(const std::string& call, const std::string& name, const std::string& param);
  /// Writes to another file from the next line on (tests); empty for the default.
  void SetPath(const std::string& path);
  const std::string& Path();

 private:
  bool Open();
  std::string path_;
  std::ofstream out_;
  bool opened_ = false;
  bool failed_ = false;
};
