// SimulatedGameServices: what the simulated platform answers for the phone's game services, so
// leaderboards and saved games work in a run without a native layer.
//
// Saved games live in "<user data>/SavedGames/<name>.json", one file per save name, written
// atomically with a check value of their text. A save name from outside never steers a path: only
// 1 to 64 letters, digits, "_" and "-" are accepted; any other name is answered as a failure. The
// empty name (a load by player id) and a write before any load use the player's save "default".
// A file that is damaged (not a record, a wrong check value, or larger than kMaxSaveBytes) is
// logged and answered as a failure; a later write replaces it. There are no conflicts here.
//
// Leaderboards hold the local player's best score per leaderboard type in
// "<user data>/Leaderboards/scores.json"; the daily and weekly results report that same best.
// Player icons are answered without a picture. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class SimulatedGameServices {
 public:
  /// Sends an answer to a native message entry of the platform component.
  using Answer = std::function<void(const std::string& entry, const std::string& text)>;
  static constexpr size_t kMaxSaveBytes = size_t(4) << 20;
  static constexpr const char* kDefaultSave = "default";

  /// `playerId` is asked only when an answer needs it (asking may make the device's id).
  SimulatedGameServices(Answer answer, std::function<std::string()> playerId);

  /// Answers a custom call when it is a game-services action; false for any other action.
  bool Handle(const std::string& action, const std::string& param);

  /// Whether a save name from outside may name a file.
  static bool IsPlainName(const std::string& name);
  /// The saves folder, and the file of a plain name.
  static std::string SavesFolder();
  static std::string SaveFile(const std::string& name);
  static std::string ScoresFile();

  /// The best score of a leaderboard type; nothing before the first submission.
  std::optional<int64_t> BestScore(int type) const;

 private:
  struct Save {
    std::string data;
    int64_t time = 0;
  };
  /// The save of a plain name: nothing when there is none, and `damaged` set when its file does
  /// not read.
  std::optional<Save> ReadSave(const std::string& name, bool& damaged) const;
  bool WriteSave(const std::string& name, const std::string& data, int64_t time) const;
  void ReadScores();
  void SaveScores() const;
  /// Records the score; true when it is a new best.
  bool Submit(int type, int64_t score);

  void WriteSnapshot(const std::string& callBackName, const std::string& data);
  void ResolvedSnapshot(const std::string& callBackName);
  void LoadSnapshot(const std::string& name);
  void ShowSavedGames();
  void SubmitScore(const std::string& callBackName, int type, int64_t score);
  void LoadScores(const std::string& action, const std::string& callBackName, int type, int maxResults);
  void LoadCurrentPlayerScore(const std::string& callBackName, int type);
  void GetIcon(const std::string& callBackName, const std::string& playerId);

  const std::string& PlayerId() const;

  Answer answer_;
  std::function<std::string()> playerIdSource_;
  mutable std::string playerId_;
  std::string openSave_ = kDefaultSave;
  struct Best {
    int64_t score = 0;
    int64_t time = 0;
  };
  std::map<int, Best> best_;
  bool scoresLoaded_ = false;
};
