/*
 * Answers game-services calls from local files. Handle reads the action's JSON parameters and
 * passes them to one private method, which sends any reply through answer_ before Handle returns.
 * The saved-game methods share openSave_: LoadSnapshot chooses it, and WriteSnapshot and
 * ResolvedSnapshot then work on that name. The leaderboard methods share best_, which is read from
 * disk once, on first use, and written back whole after each new best.
 */
#include "platform/simulated/simulated_game_services.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/vyq_constant.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "core/util/vyq_file_utils.h"
#include "engine/core/paths.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {
using Json = nlohmann::ordered_json;
using A = VYQConstant::ActionName;

std::string Text(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// A parameter in the custom-call form: decimal text (or a JSON number).
int64_t Number(const Json& j, const char* key, int64_t fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (!it->is_string()) return fallback;
  const std::string t = it->get<std::string>();
  try {
    size_t used = 0;
    const long long v = std::stoll(t, &used);
    // The whole text must be used up: "12" gives 12, but "12x" stops after 2 of 3 characters and
    // gives the fallback. An empty or overflowing text makes stoll throw and ends the same way.
    return used == t.size() ? int64_t(v) : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

// Folds each byte of the data, a separator and the time into a 64-bit hash by xor and multiply;
// unsigned overflow wraps, as the language defines. ReadSave compares the result with the stored
// text, so a change to the constants, the separator or the format makes every existing save read
// as damaged.
std::string Check(const std::string& data, int64_t time) {
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  };
  mix(data);
  mix("|" + std::to_string(time));
  // Sixteen hex digits and the terminating zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

/// At most `limit` bytes of a file; nothing when it cannot be read or is longer.
std::optional<std::string> ReadBounded(const std::string& path, size_t limit, bool& tooLong) {
  tooLong = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte more than the limit is asked for, to tell a full file from one that is too long: with
  // a limit of 4, a 4-byte file passes and a 5-byte file fills the buffer and is refused.
  std::string out(limit + 1, '\0');
  in.read(out.data(), std::streamsize(limit + 1));
  // A file shorter than the buffer puts the stream in a failed state, so the byte count decides
  // here and not the stream's state.
  out.resize(size_t(in.gcount()));
  if (out.size() > limit) {
    tooLong = true;
    return std::nullopt;
  }
  return out;
}
}  // namespace

SimulatedGameServices::SimulatedGameServices(Answer answer, std::function<std::string()> playerId)
    : answer_(std::move(answer)), playerIdSource_(std::move(playerId)) {}

const std::string& SimulatedGameServices::PlayerId() const {
  // Only an id that is not empty is kept; after an empty answer the source is asked again next
  // time.
  if (playerId_.empty() && playerIdSource_) playerId_ = playerIdSource_();
  return playerId_;
}

bool SimulatedGameServices::IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  // No dot or path separator passes, so a name joined in SaveFile stays inside the saves folder:
  // "../a" fails at its first character. The cast matters because isalnum is undefined for
  // negative values.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

std::string SimulatedGameServices::SavesFolder() { return eng::Paths::UserData() + "/SavedGames"; }
std::string SimulatedGameServices::SaveFile(const std::string& name) { return SavesFolder() + "/" + name + ".json"; }
std::string SimulatedGameServices::ScoresFile() { return eng::Paths::UserData() + "/Leaderboards/scores.json"; }

bool SimulatedGameServices::Handle(const std::string& action, const std::string& param) {
  const bool ours = action == A::WriteSnapshot || action == A::ResolvedSnapshot || action == A::LoadSnapshot ||
                    action == A::ShowSavedGamesUI || action == A::SubmitScore || action == A::VYQLeaderboardScores ||
                    action == A::LoadTopScores || action == A::LoadPlayerCenteredScores ||
                    action == A::LoadCurrentPlayerScore || action == A::GetLeaderboardPlayIcon;
  // Foreign actions leave before their parameters are parsed, so they cause no warning here.
  if (!ours) return false;
  Json p = param.empty() ? Json::object() : Json::parse(param, nullptr, false);
  // Unreadable parameters become an empty object, so the action still runs, with the empty texts
  // and fallbacks that Text and Number give.
  if (!p.is_object()) {
    VYQDebug::LogWarning0("SimulatedGameServices: parameters that do not read: " + param.substr(0, 200));
    p = Json::object();
  }
  const std::string name = Text(p, "callBackName");
  const int type = int(Number(p, "type_int", 0));
  if (action == A::WriteSnapshot) WriteSnapshot(name, Text(p, "saveData"));
  else if (action == A::ResolvedSnapshot) ResolvedSnapshot(name);
  else if (action == A::LoadSnapshot) LoadSnapshot(Text(p, "saveName"));
  else if (action == A::ShowSavedGamesUI) ShowSavedGames();
  else if (action == A::SubmitScore) SubmitScore(name, type, Number(p, "score_long", 0));
  else if (action == A::LoadTopScores || action == A::LoadPlayerCenteredScores)
    LoadScores(action, name, type, int(Number(p, "maxResults_int", 25)));
  else if (action == A::LoadCurrentPlayerScore) LoadCurrentPlayerScore(name, type);
  else if (action == A::GetLeaderboardPlayIcon) GetIcon(name, Text(p, "playerId"));
  // The leaderboard screen itself (VYQLeaderboardScores) is only recorded.
  return true;
}

// ---- saved games ----

std::optional<SimulatedGameServices::Save> SimulatedGameServices::ReadSave(const std::string& name,
                                                                           bool& damaged) const {
  damaged = false;
  const std::string path = SaveFile(name);
  std::error_code ec;
  // An absent file is not damage. This has to be settled before ReadBounded, which returns nothing
  // both for a file that is absent and for one it cannot read.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  bool tooLong = false;
  std::optional<std::string> text = ReadBounded(path, kMaxSaveBytes, tooLong);
  // Without text the value is null, so an unreadable or oversized file falls into the same damage
  // branch as a malformed one.
  const Json j = text ? Json::parse(*text, nullptr, false) : Json();
  auto data = j.is_object() ? j.find("snapshotData") : j.end();
  auto time = j.is_object() ? j.find("snapshotSaveTime") : j.end();
  // The order matters: the type checks come first, so the get calls in the last condition run only
  // on a text and an integer.
  if (!j.is_object() || data == j.end() || !data->is_string() || time == j.end() || !time->is_number_integer() ||
      Text(j, "check") != Check(data->get<std::string>(), time->get<int64_t>())) {
    VYQDebug::LogWarning0("SimulatedGameServices: the saved game \"" + name + "\" is damaged" +
                       (tooLong ? " (too large)" : "") + "; it is not loaded");
    damaged = true;
    return std::nullopt;
  }
  return Save{data->get<std::string>(), time->get<int64_t>()};
}

bool SimulatedGameServices::WriteSave(const std::string& name, const std::string& data, int64_t time) const {
  if (data.size() > kMaxSaveBytes) {
    VYQDebug::LogWarning0("SimulatedGameServices: a saved game larger than the limit is not written");
    return false;
  }
  eng::Paths::EnsureDir(SavesFolder());
  const Json j{{"saveName", name},
               {"playerId", PlayerId()},
               {"snapshotData", data},
               {"snapshotSaveTime", time},
               {"check", Check(data, time)}};
  // The check above must cover exactly the data and time stored beside it, since ReadSave
  // recomputes it from those two fields.
  return VYQFileUtils::CreateFile(SaveFile(name), j.dump());
}

void SimulatedGameServices::WriteSnapshot(const std::string& callBackName, const std::string& data) {
  // openSave_ is either the default or a name LoadSnapshot has accepted, so it needs no name check
  // here.
  const bool ok = WriteSave(openSave_, data, VYQTimeUtils::CurrentTimeMillis());
  answer_("DoCustomCallBack", Json{{"status", int(ok ? CALL_SUCCESS : CALL_FALIED)},
                                   {"callBackName", callBackName},
                                   {"snapshotData", ok ? data : std::string()}}
                                  .dump());
}

void SimulatedGameServices::ResolvedSnapshot(const std::string& callBackName) {
  // No conflicts arise here: the open save is the resolved one.
  bool damaged = false;
  // A save that was never written counts as success with empty data; only a damaged file gives a
  // failure.
  std::optional<Save> save = ReadSave(openSave_, damaged);
  answer_("DoCustomCallBack", Json{{"status", int(damaged ? CALL_FALIED : CALL_SUCCESS)},
                                   {"callBackName", callBackName},
                                   {"snapshotData", save ? save->data : std::string()}}
                                  .dump());
}

void SimulatedGameServices::LoadSnapshot(const std::string& requested) {
  const std::string name = requested.empty() ? std::string(kDefaultSave) : requested;
  // The answer starts as a failure with all its fields filled in, so each way out sends the same
  // set of keys.
  Json answer{{"status", int(CALL_FALIED)}, {"isConflict", false},      {"playerId", PlayerId()},
              {"snapshotData", ""},         {"conflictVYQSnapshotData", ""}, {"conflictId", ""},
              {"saveName", name},           {"snapshotSaveTime", 0},    {"conflictSnapshotSaveTime", 0}};
  // A refused name is not echoed back, and openSave_ keeps its earlier value, so later writes
  // still go to the previous save.
  if (!IsPlainName(name)) {
    VYQDebug::LogWarning0("SimulatedGameServices: a save name that is not a plain name is refused");
    answer["saveName"] = "";
    answer_("OnGetSnapshot", answer.dump());
    return;
  }
  // Set before the read, so that after a damaged load the next write goes to this name and
  // replaces the bad file.
  openSave_ = name;
  bool damaged = false;
  std::optional<Save> save = ReadSave(name, damaged);
  // A name without a save opens a new, empty one.
  if (!damaged) answer["status"] = int(CALL_SUCCESS);
  if (save) {
    answer["snapshotData"] = save->data;
    answer["snapshotSaveTime"] = save->time;
  }
  answer_("OnGetSnapshot", answer.dump());
}

void SimulatedGameServices::ShowSavedGames() {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code form, a folder that does not exist yet gives an empty range instead of an
  // exception, and the answer is an empty list.
  for (const auto& e : std::filesystem::directory_iterator(SavesFolder(), ec)) {
    if (!e.is_regular_file(ec) || e.path().extension() != ".json") continue;
    const std::string n = e.path().stem().string();
    if (IsPlainName(n)) names.push_back(n);
  }
  // Directory order is unspecified; sorting keeps the list the same between calls. It compares
  // characters, so "s10" comes before "s2".
  std::sort(names.begin(), names.end());
  Json list = Json::array();
  for (const std::string& n : names) {
    bool damaged = false;
    std::optional<Save> save = ReadSave(n, damaged);
    // Damaged saves are left out of the list; ReadSave has already logged them.
    if (!save) continue;
    list.push_back({{"status", int(CALL_SUCCESS)},
                    {"isConflict", false},
                    {"playerId", PlayerId()},
                    {"snapshotData", save->data},
                    {"saveName", n},
                    {"snapshotSaveTime", save->time}});
  }
  answer_("OnGetMultipleSnapshots", Json{{"snapshotDatas", list}}.dump());
}

// ---- leaderboards ----

void SimulatedGameServices::ReadScores() {
  if (scoresLoaded_) return;
  // Set before reading, so a missing or unreadable file is tried only once and best_ in memory
  // counts from then on.
  scoresLoaded_ = true;
  bool tooLong = false;
  std::optional<std::string> text = ReadBounded(ScoresFile(), 1 << 20, tooLong);
  if (!text) return;
  const Json j = Json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    VYQDebug::LogWarning0("SimulatedGameServices: the leaderboard scores do not read; they start empty");
    return;
  }
  for (const auto& [k, v] : j.items()) {
    auto s = v.is_object() ? v.find("rawScore") : v.end();
    if (s == v.end() || !s->is_number_integer()) continue;
    // A key that is no int, or a timestamp of the wrong type, throws here and costs only its own
    // entry.
    try {
      best_[std::stoi(k)] = {s->get<int64_t>(), v.value("timestampMillis", int64_t(0))};
    } catch (const std::exception&) {
    }
  }
}

// Rewrites the whole file from best_, so ReadScores must have run before; otherwise the stored
// bests of other leaderboards would be lost.
void SimulatedGameServices::SaveScores() const {
  Json j = Json::object();
  for (const auto& [type, b] : best_) j[std::to_string(type)] = {{"rawScore", b.score}, {"timestampMillis", b.time}};
  eng::Paths::EnsureDir(std::filesystem::path(ScoresFile()).parent_path().string());
  VYQFileUtils::CreateFile(ScoresFile(), j.dump());
}

std::optional<int64_t> SimulatedGameServices::BestScore(int type) const {
  // The lazy load changes members behind a const method, which the language allows only while the
  // object itself is not declared const.
  const_cast<SimulatedGameServices*>(this)->ReadScores();
  auto it = best_.find(type);
  if (it == best_.end()) return std::nullopt;
  return it->second.score;
}

bool SimulatedGameServices::Submit(int type, int64_t score) {
  ReadScores();
  auto it = best_.find(type);
  // A tie is not a new best: with 500 stored, another 500 keeps the old time and writes nothing,
  // while 501 replaces it. The first score of a type is stored whatever its value, even zero or
  // less.
  if (it != best_.end() && it->second.score >= score) return false;
  best_[type] = {score, VYQTimeUtils::CurrentTimeMillis()};
  SaveScores();
  return true;
}

void SimulatedGameServices::SubmitScore(const std::string& callBackName, int type, int64_t score) {
  const bool newBest = Submit(type, score);
  // The score is already recorded at this point; an empty callback name only means that nobody
  // waits for the answer.
  if (callBackName.empty()) return;
  // Submit leaves an entry for the type whether or not the score won, so the optional holds a
  // value. Submitting 700 against a best of 900 answers 900 with newBest false.
  const int64_t best = *BestScore(type);
  const Json result{{"formattedScore", std::to_string(best)}, {"newBest", newBest}, {"rawScore", best}, {"scoreTag", ""}};
  answer_("DoCustomCallBack", Json{{"callBackName", callBackName},
                                   {"status", int(CALL_SUCCESS)},
                                   {"leaderboardId", std::to_string(type)},
                                   {"playerId", PlayerId()},
                                   {"scoreResultDaily", result},
                                   {"scoreResultWeekly", result},
                                   {"scoreResultAllTime", result}}
                                  .dump());
}

namespace {
// The local player is the only one on the board, hence the fixed rank of 1. An id shorter than 8
// characters is shown whole.
Json ScoreRecord(const std::string& playerId, int64_t score, int64_t time) {
  return Json{{"status", int(CALL_SUCCESS)},
              {"playerId", playerId},
              {"displayRank", "1"},
              {"displayScore", std::to_string(score)},
              {"rank", 1},
              {"rawScore", score},
              {"scoreTag", ""},
              {"timestampMillis", time},
              {"scoreHolderDisplayName", playerId.substr(0, 8)}};
}
}  // namespace

void SimulatedGameServices::LoadScores(const std::string&, const std::string& callBackName, int type,
                                       int maxResults) {
  ReadScores();
  Json scores = Json::array();
  auto it = best_.find(type);
  // Top and player-centered requests get the same list of at most one record. No score yet, or a
  // maxResults of zero or less, gives an empty list, still with success.
  if (it != best_.end() && maxResults > 0) scores.push_back(ScoreRecord(PlayerId(), it->second.score, it->second.time));
  answer_("DoCustomCallBack", Json{{"callBackName", callBackName},
                                   {"status", int(CALL_SUCCESS)},
                                   {"leaderboardDisplayName", std::to_string(type)},
                                   {"scores", scores}}
                                  .dump());
}

void SimulatedGameServices::LoadCurrentPlayerScore(const std::string& callBackName, int type) {
  ReadScores();
  auto it = best_.find(type);
  // Without a score the record carries the failure status and rank -1, and has no score fields.
  Json record = it != best_.end() ? ScoreRecord(PlayerId(), it->second.score, it->second.time)
                                  : Json{{"status", int(CALL_FALIED)}, {"playerId", PlayerId()}, {"rank", -1}};
  // Added after the choice, so both forms of the record reach the waiting callback.
  record["callBackName"] = callBackName;
  answer_("DoCustomCallBack", record.dump());
}

void SimulatedGameServices::GetIcon(const std::string& callBackName, const std::string& playerId) {
  // Echoes the id that was asked for, which need not be the local player's.
  answer_("DoCustomCallBack",
          Json{{"playerIcon", ""}, {"status", int(CALL_SUCCESS)}, {"callBackName", callBackName}, {"playerId", playerId}}
              .dump());
}
