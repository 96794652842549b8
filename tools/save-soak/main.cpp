// save-soak: kills the game with SIGKILL while it plays and saves, over and over, and checks after
// every kill that the saved store is whole and that the next start reads every record again.
//
//   save-soak --game PATH --playtest PATH [--server PATH] [--media DIR] [--kills N] [--seed S] [--level N ...]
//             [--keep DIR]
//   save-soak: 200 kills (97 while writing the store), 0 damaged stores, 0 lost records, ...
//
// The winning drags of each level come from playtest (--shots writes its input script). Each run
// starts `sorvane --headless --level N --input SCRIPT` on the same data folder, so every run loads
// what the one before left. Half of the kills fall at a random moment of the run, the other half
// just after the game starts writing "prefs.dat.tmp" (seen with inotify), where a torn write would
// show. After each kill the store on disk must parse (its header, length and checksum, then the
// JSON), or else its backup must, and no record seen before may be missing, hold broken JSON or,
// for the win count and the passed levels, go back; after a level run the stars grow by exactly
// those of the levels newly passed. The first run, played to its end on a new profile, must leave
// its level passed. The log of each start is searched for the loader's damage lines.
//
// Runs of the meta game take turns with the level runs: a purchase in the shop (the simulated
// platform answers success), presses of the drawing's draw button, switches of the music setting
// the sign-in's claim, the gold ladder's first free step (the soak takes the sign-in or ladder
// record away first, so there is always one to claim) and a won step of the picture ladder (its
// picture comes from a development server the soak starts on loopback), each through the form it
// opens (`--form`) and taps of its buttons. Every one of them
// saves at once, and a kill may fall between the records one step writes: after each kill a step
// must be on disk whole or not at all (the gold of whole purchases and the paying flag with it; as
// many stars spent as the drawing moved on, the gold of a claim with it, a won ladder step with its
// picture and its gold), and a setting holds one of its values.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string game, playtest, server, media, keep;
  int kills = 200;
  unsigned seed = 1;
  std::vector<int> levels;
  bool verbose = false;
};

void Usage() {
  std::fprintf(stderr,
               "usage: save-soak --game PATH --playtest PATH [--server PATH] [--media DIR] [--kills N] [--seed S] "
               "[--level N ...] [--keep DIR] [--verbose]\n"
               "  --server: the development server (default: devserver/devserver beside the game's folder)\n"
               "  --media: the pictures gen-media drew (default: content beside the game's folder)\n");
}

std::string ReadAll(const std::string& path, bool* ok = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (ok) *ok = bool(in);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// One store file read the way the game reads it: header, length, checksum, JSON maps.
struct Store {
  std::map<std::string, nlohmann::json> values;  // key -> value (string, int or float)
};

std::optional<Store> ParseStore(const std::string& data, std::string& why) {
  const size_t nl = data.find('\n');
  if (nl == std::string::npos) {
    why = "no header";
    return std::nullopt;
  }
  char magic[16] = {};
  int version = 0;
  unsigned long crc = 0;
  size_t len = 0;
  if (std::sscanf(data.substr(0, nl).c_str(), "%15s %d %lx %zu", magic, &version, &crc, &len) != 4 ||
      std::strcmp(magic, "SVPREFS") != 0 || version != 1) {
    why = "bad header";
    return std::nullopt;
  }
  const std::string body = data.substr(nl + 1);
  if (body.size() != len) {
    why = "length " + std::to_string(body.size()) + " of " + std::to_string(len);
    return std::nullopt;
  }
  if (crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())) != crc) {
    why = "checksum";
    return std::nullopt;
  }
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object()) {
    why = "not JSON";
    return std::nullopt;
  }
  Store st;
  for (const char* part : {"s", "i", "f"})
    if (j.contains(part) && j[part].is_object())
      for (auto& [k, v] : j[part].items()) st.values[k] = v;
  return st;
}

/// Writes a store the way the game does, from the values it read.
bool WriteValues(const std::string& path, const std::map<std::string, nlohmann::json>& values) {
  nlohmann::json j{{"s", nlohmann::json::object()}, {"i", nlohmann::json::object()}, {"f", nlohmann::json::object()}};
  for (auto& [k, v] : values) j[v.is_string() ? "s" : v.is_number_integer() ? "i" : "f"][k] = v;
  const std::string body = j.dump();
  char head[64];
  std::snprintf(head, sizeof head, "SVPREFS 1 %08lx %zu\n",
                crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())), body.size());
  const std::string tmp = path + ".soak";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << head << body;
    if (!out.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

/// Writes a store the way the game does.
bool WriteStore(const std::string& path, const std::map<std::string, int>& ints,
                const std::map<std::string, std::string>& texts) {
  nlohmann::json j{{"s", texts}, {"i", ints}, {"f", nlohmann::json::object()}};
  const std::string body = j.dump();
  char head[64];
  std::snprintf(head, sizeof head, "SVPREFS 1 %08lx %zu\n",
                crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())), body.size());
  std::ofstream out(path, std::ios::binary);
  out << head << body;
  return bool(out.flush());
}

/// A record holds JSON when its text starts like an object or a list.
bool LooksLikeJson(const nlohmann::json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return !s.empty() && (s.front() == '{' || s.front() == '[');
}

/// A passed level as the level service keeps it (its stars may change on a replay).
struct PassedLevel {
  int level = 0, picture = 0;
  std::string name;
  int stars = 0;  // what its first pass gave; not part of the pass
  bool operator==(const PassedLevel& o) const { return level == o.level && picture == o.picture && name == o.name; }
};

/// The passed levels of a store, in the order they were passed.
std::vector<PassedLevel> PassedLevels(const Store& st) {
  std::vector<PassedLevel> out;
  auto it = st.values.find("VYQLevelPassData_");
  if (it == st.values.end() || !it->second.is_string()) return out;
  const nlohmann::json j = nlohmann::json::parse(it->second.get<std::string>(), nullptr, false);
  if (!j.is_object() || !j.contains("List") || !j["List"].is_array()) return out;
  for (const auto& e : j["List"]) {
    PassedLevel p;
    if (e.contains("Level") && e["Level"].is_number_integer()) p.level = e["Level"].get<int>();
    if (e.contains("InfoId") && e["InfoId"].is_number_integer()) p.picture = e["InfoId"].get<int>();
    if (e.contains("ImageName") && e["ImageName"].is_string()) p.name = e["ImageName"].get<std::string>();
    if (e.contains("StarNum") && e["StarNum"].is_number_integer()) p.stars = e["StarNum"].get<int>();
    out.push_back(p);
  }
  return out;
}

std::string Describe(const std::vector<PassedLevel>& passed) {
  std::string s = "[";
  for (const PassedLevel& p : passed)
    s += (s.size() > 1 ? ", " : "") + std::to_string(p.level) + " (" + p.name + ")";
  return s + "]";
}

/// What a run does: plays a level, or a step of the meta game again and again from its form.
enum class Act { Level, Purchase, Drawing, Settings, Signin, Ladder, PictureLadder };
const char* ActName(Act a) {
  switch (a) {
    case Act::Level: return "level";
    case Act::Purchase: return "purchase";
    case Act::Drawing: return "drawing";
    case Act::Signin: return "sign-in";
    case Act::Ladder: return "gold ladder";
    case Act::PictureLadder: return "picture ladder";
    default: return "settings";
  }
}

// Taps on the 1080x1920 screen (top-left origin), from the forms' screenshots.
constexpr int kBuyX = 875, kBuyY = 746;             // the shop's 200 gold for 0.99
constexpr int kContinueX = 539, kContinueY = 1117;  // the reward form's continue
constexpr int kDrawX = 414, kDrawY = 1781;          // the drawing's draw button
constexpr int kMusicX = 806, kMusicY = 629;         // the settings' music switch
constexpr int kClaimX = 332, kClaimY = 1470;        // the sign-in's claim (no advert)
constexpr int kFirstDayGold = 50;                   // what the first day of a week gives
constexpr int kStepX = 344, kStepY = 818;           // the gold ladder's first free step (level 3)
constexpr int kFirstStepGold = 15;                  // what it gives
constexpr int kPlayX = 204, kPlayY = 959;           // the picture ladder's first card's play
constexpr int kIntroX = 540, kIntroY = 1326;        // the new element's continue, over a won level
// The picture ladder's step the soak sets up (a ladder of one step, its picture bound to the map
// of level 3, so that level's drags win it) and the gold of a won level without stars.
constexpr int kStepPicture = 103;
constexpr const char* kStepPictureName = "step_003";
constexpr int kStepMap = 3;
constexpr int kWinGoldLeast = 6, kWinGoldMost = 9;
constexpr int kBuyGold = 200, kBuys = 5, kPresses = 6, kSwitches = 5;
constexpr int kDrawStep = 4;  // percent a press paints, for one star

/// A tap as an input script writes it.
std::string Tap(int frame, int x, int y) {
  return std::to_string(frame) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(frame + 2) + " up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

/// The whole number under `id` in a record of counts ({"101":203,...}), or -1.
long long CountIn(const std::map<std::string, nlohmann::json>& values, const std::string& key, const std::string& id) {
  auto it = values.find(key);
  if (it == values.end() || !it->second.is_string()) return -1;
  const nlohmann::json j = nlohmann::json::parse(it->second.get<std::string>(), nullptr, false);
  if (!j.is_object() || !j.contains(id) || !j[id].is_number_integer()) return -1;
  return j[id].get<long long>();
}

/// A member of a JSON record (null when absent or unreadable).
nlohmann::json MemberOf(const std::map<std::string, nlohmann::json>& values, const std::string& key,
                        const std::string& member) {
  auto it = values.find(key);
  if (it == values.end() || !it->second.is_string()) return nullptr;
  const nlohmann::json j = nlohmann::json::parse(it->second.get<std::string>(), nullptr, false);
  return j.is_object() && j.contains(member) ? j[member] : nlohmann::json();
}

/// The percent painted over every drawing of the store, and how many are finished.
long long Painted(const std::map<std::string, nlohmann::json>& values, int* finished = nullptr) {
  long long sum = 0;
  if (finished) *finished = 0;
  const nlohmann::json list = MemberOf(values, "VYQDrawData_", "List");
  if (list.is_array())
    for (const auto& d : list)
      if (d.is_object() && d.contains("Progress") && d["Progress"].is_number_integer()) {
        sum += d["Progress"].get<long long>();
        if (finished && d["Progress"].get<long long>() >= 100) ++*finished;
      }
  return sum;
}

/// The status of the picture ladder's step showing `picture` (-1 when no step shows it).
int StepStatus(const std::map<std::string, nlohmann::json>& values, const std::string& picture) {
  const nlohmann::json list = MemberOf(values, "VYQLevelStepData_", "List");
  if (list.is_array())
    for (const auto& step : list)
      if (step.is_object() && step.value("ImageName", "") == picture && step.contains("Status") &&
          step["Status"].is_number_integer())
        return step["Status"].get<int>();
  return -1;
}
constexpr int kStepPassed = 13;

/// Whether the player owns the picture (a record of it in any list of the picture records).
bool OwnsPicture(const std::map<std::string, nlohmann::json>& values, const std::string& picture) {
  const nlohmann::json lists = MemberOf(values, "VYQImageData_", "mValues");
  if (lists.is_array())
    for (const auto& l : lists)
      if (l.is_object() && l.contains("List") && l["List"].is_array())
        for (const auto& r : l["List"])
          if (r.is_object() && r.value("ImageName", "") == picture) return true;
  return false;
}

struct Child {
  pid_t pid = -1;
  std::string log;
};

/// Starts a program with its output in `log`, its environment the soak's plus `extraEnv` ("K=V").
Child Spawn(const std::vector<std::string>& args, const std::string& log, const std::vector<std::string>& extraEnv = {}) {
  Child c;
  c.log = log;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = extraEnv;
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) envp.push_back(*e);  // the first of a name wins
  envp.push_back(nullptr);
  if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return c;
}

/// Waits for the child; returns its wait status, or -1 if still running at the deadline.
int WaitUntil(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

/// The loader's lines that say the store or a record was not read whole.
std::vector<std::string> DamageLines(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(ReadAll(log));
  std::string line;
  while (std::getline(in, line))
    if (line.find("damaged") != std::string::npos || line.find("no usable backup") != std::string::npos ||
        line.find("restored the backup") != std::string::npos)
      out.push_back(line);
  return out;
}

class Soak {
 public:
  explicit Soak(Options o) : opt_(std::move(o)), rng_(opt_.seed) {}
  int Run();

 private:
  bool MakeScripts();
  void MakeMetaScripts();
  bool CheckStore(int run, std::string& why, Act act = Act::Level, bool whole = false);
  /// Before a sign-in or gold ladder run: the store without that record (a new week, a ladder
  /// with nothing claimed), so the run has something to claim. Before a picture ladder run: a
  /// ladder of one open step whose picture the player does not own yet.
  bool Afresh(Act act) {
    if (act == Act::PictureLadder) return FreshPictureLadder();
    const char* key = act == Act::Signin ? "VYQDailySigninData_" : act == Act::Ladder ? "VYQStepPayData" : nullptr;
    if (!key || !seen_.count(key)) return true;
    seen_.erase(key);
    return WriteValues(storePath_, seen_);
  }
  bool FreshPictureLadder();
  bool StartServer();
  void StopServer();
  std::vector<std::string> GameArgs(int level) const {
    return {opt_.game, "--headless", "--level", std::to_string(level), "--input", scripts_.at(level)};
  }
  std::vector<std::string> MetaArgs(Act act) const {
    const char* form = act == Act::Purchase ? "11005" : act == Act::Drawing ? "11019" : act == Act::Signin ? "11016"
                     : act == Act::Ladder ? "13001"
                     : act == Act::PictureLadder ? "11027"
                                                 : "11001";
    return {opt_.game, "--headless", "--form", form, "--pay-result", "success", "--input", metaScripts_.at(act)};
  }

  Options opt_;
  std::mt19937 rng_;
  std::string root_, dataDir_, storePath_;
  std::map<int, std::string> scripts_;
  std::map<int, std::string> drags_;  // each level's winning drags as playtest recorded them
  pid_t server_ = -1;
  std::string serverUrl_;
  std::map<Act, std::string> metaScripts_;
  std::map<std::string, nlohmann::json> seen_;  // the last good store's records
  std::vector<PassedLevel> passed_;             // and its passed levels
  bool everSaved_ = false;
  int backupRestores_ = 0;
};

bool Soak::MakeScripts() {
  std::vector<int> levels = opt_.levels;
  // The picture ladder's step plays the map of this level.
  if (std::find(levels.begin(), levels.end(), kStepMap) == levels.end()) levels.push_back(kStepMap);
  for (int level : levels) {
    const std::string shots = root_ + "/shots-" + std::to_string(level);
    const std::string log = root_ + "/playtest-" + std::to_string(level) + ".log";
    // playtest keeps its own temporary data folder under SORVANE_TEST_TMP.
    Child c = Spawn({opt_.playtest, "--level", std::to_string(level), "--headless", "--shots", shots}, log);
    int status = c.pid < 0 ? -1 : WaitUntil(c.pid, Clock::now() + std::chrono::seconds(120));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      if (status == -1 && c.pid > 0) kill(c.pid, SIGKILL), waitpid(c.pid, nullptr, 0);
      std::fprintf(stderr, "save-soak: playtest did not win level %d (see %s)\n", level, log.c_str());
      return false;
    }
    // playtest plays as a returning player; the soak's profile is new, so each of its first starts
    // opens a prop's first-use popup over the board. A tap on its button closes it, then the drags
    // follow; where no popup opened the tap falls on the board and moves nothing.
    const int shift = 100;
    std::string script = "45 down 540 1328\n47 up 540 1328\n";
    int last = 0;
    std::istringstream in(ReadAll(shots + "/level_" + std::to_string(level) + ".input"));
    std::string line;
    while (std::getline(in, line)) {
      int f = 0, used = 0;
      if (std::sscanf(line.c_str(), "%d%n", &f, &used) != 1) continue;
      drags_[level] += line + "\n";
      last = std::max(last, f + shift);
      script += std::to_string(f + shift) + line.substr(size_t(used)) + "\n";
    }
    // The script ends with the last drag; let the win's effect end and its result be kept (about
    // five seconds), then quit.
    script += std::to_string(last + 600) + " quit\n";
    std::error_code ec;
    fs::remove_all(shots, ec);
    const std::string path = root_ + "/level_" + std::to_string(level) + ".input";
    std::ofstream(path) << script;
    scripts_[level] = path;
  }
  return true;
}

void Soak::MakeMetaScripts() {
  std::string buy, draw, music, claim, step;
  // A purchase opens the reward form over the shop; its continue closes it for the next one.
  for (int i = 0; i < kBuys; ++i) buy += Tap(20 + 100 * i, kBuyX, kBuyY) + Tap(80 + 100 * i, kContinueX, kContinueY);
  buy += std::to_string(20 + 100 * kBuys + 30) + " quit\n";
  for (int i = 0; i < kPresses; ++i) draw += Tap(10 + 30 * i, kDrawX, kDrawY);
  draw += std::to_string(10 + 30 * kPresses + 40) + " quit\n";
  for (int i = 0; i < kSwitches; ++i) music += Tap(20 + 40 * i, kMusicX, kMusicY);
  music += std::to_string(20 + 40 * kSwitches + 30) + " quit\n";
  // The claim opens the reward form; its continue grants and closes it.
  claim = Tap(20, kClaimX, kClaimY) + Tap(80, kContinueX, kContinueY) + "150 quit\n";
  step = Tap(20, kStepX, kStepY) + "80 quit\n";  // the gold is granted at once
  // The play of the ladder's step loads the level once its clip is on disk (in real time; headless
  // frames pass far faster, so the drags wait many of them); the new element's popup over the won
  // level is closed for the win form, which grants the gold as it opens.
  std::string picture = Tap(20, kPlayX, kPlayY);
  const int dragsAt = 8000;
  int last = 0;
  std::istringstream drags(drags_.at(kStepMap));
  for (std::string line; std::getline(drags, line);) {
    int f = 0, used = 0;
    if (std::sscanf(line.c_str(), "%d%n", &f, &used) != 1) continue;
    last = std::max(last, f + dragsAt);
    picture += std::to_string(f + dragsAt) + line.substr(size_t(used)) + "\n";
  }
  picture += Tap(last + 3000, kIntroX, kIntroY) + std::to_string(last + 6000) + " quit\n";
  for (auto [act, script] : {std::pair{Act::Purchase, buy}, std::pair{Act::Drawing, draw}, std::pair{Act::Settings, music},
                             std::pair{Act::Signin, claim}, std::pair{Act::Ladder, step},
                             std::pair{Act::PictureLadder, picture}}) {
    const std::string path = root_ + "/" + ActName(act) + ".input";
    std::ofstream(path) << script;
    metaScripts_[act] = path;
  }
}

bool Soak::CheckStore(int run, std::string& why, Act act, bool whole) {
  bool have = false;
  const std::string data = ReadAll(storePath_, &have);
  if (!have) {
    if (everSaved_) {
      why = "the store file is gone";
      return false;
    }
    return true;  // killed before the first save
  }
  everSaved_ = true;
  std::string damage;
  std::optional<Store> st = ParseStore(data, damage);
  if (!st) {
    std::string bakWhy;
    st = ParseStore(ReadAll(storePath_ + ".bak"), bakWhy);
    if (!st) {
      why = "the store is damaged (" + damage + ") and so is its backup (" + bakWhy + ")";
      return false;
    }
    ++backupRestores_;
    std::fprintf(stderr, "save-soak: run %d: the store was damaged (%s); its backup is whole\n", run, damage.c_str());
  }
  if (st->values.empty() && !seen_.empty()) {
    why = "the store is empty";
    return false;
  }
  for (auto& [k, v] : st->values)
    if (LooksLikeJson(v) && nlohmann::json::parse(v.get<std::string>(), nullptr, false).is_discarded()) {
      why = "record '" + k + "' holds broken JSON";
      return false;
    }
  for (auto& [k, v] : seen_) {
    auto it = st->values.find(k);
    if (it == st->values.end()) {
      why = "record '" + k + "' is missing";
      return false;
    }
  }
  if (auto was = seen_.find("GameStartCount"), now = st->values.find("GameStartCount");
      was != seen_.end() && now != st->values.end() && now->second.is_number() && was->second.is_number() &&
      now->second.get<int>() < was->second.get<int>()) {
    why = "the win count went back from " + was->second.dump() + " to " + now->second.dump();
    return false;
  }
  // Passed levels are only ever added: every one seen before stays, in its place.
  const std::vector<PassedLevel> passed = PassedLevels(*st);
  for (size_t i = 0; i < passed_.size(); ++i)
    if (i >= passed.size() || !(passed[i] == passed_[i])) {
      why = "the passed levels went back from " + Describe(passed_) + " to " + Describe(passed);
      return false;
    }
  // A step of the meta game is on disk whole or not at all. A run played to its end made all of
  // its steps (which shows the taps land).
  const auto& now = st->values;
  if (act == Act::Level && !seen_.empty()) {
    // A level passed for the first time has its stars with it; a replay gives none.
    long long given = 0;
    for (size_t i = passed_.size(); i < passed.size(); ++i) given += passed[i].stars;
    // No count yet is none.
    const long long was = std::max(0LL, CountIn(seen_, "PropDataKey_", "102"));
    const long long is = std::max(0LL, CountIn(now, "PropDataKey_", "102"));
    if (is - was != given) {
      why = "the stars went from " + std::to_string(was) + " to " + std::to_string(is) + " while the new passes " +
            Describe({passed.begin() + std::ptrdiff_t(passed_.size()), passed.end()}) +
            " gave " + std::to_string(given);
      return false;
    }
  }
  if (act == Act::Purchase && !seen_.empty()) {
    const long long was = CountIn(seen_, "PropDataKey_", "101"), is = CountIn(now, "PropDataKey_", "101");
    const long long gained = is - was;
    if (was < 0 || is < 0 || gained < 0 || gained % kBuyGold != 0 || gained > kBuyGold * kBuys) {
      why = "the gold went from " + std::to_string(was) + " to " + std::to_string(is) + ", not by whole purchases of " +
            std::to_string(kBuyGold);
      return false;
    }
    if (whole && gained != kBuyGold * kBuys) {
      why = "a whole purchase run gained " + std::to_string(gained) + " gold, not " + std::to_string(kBuyGold * kBuys);
      return false;
    }
    const nlohmann::json paid = MemberOf(now, "VYQPlayerData_", "IsPayItem");
    if (gained > 0 && paid != true) {
      why = "purchased gold is kept but the player is not marked as paying";
      return false;
    }
  }
  if (act == Act::Drawing && !seen_.empty()) {
    const long long was = CountIn(seen_, "PropDataKey_", "102"), is = CountIn(now, "PropDataKey_", "102");
    const long long painted = Painted(now) - Painted(seen_);
    if (was < 0 || is < 0 || painted != kDrawStep * (was - is)) {
      why = "the stars went from " + std::to_string(was) + " to " + std::to_string(is) + " while the drawing moved on " +
            std::to_string(painted) + " %";
      return false;
    }
    // A drawing finished in the run stays on screen finished: the presses after it paint nothing.
    int finishedBefore = 0, finishedNow = 0;
    Painted(seen_, &finishedBefore);
    Painted(now, &finishedNow);
    const nlohmann::json drawings = MemberOf(now, "VYQDrawData_", "List");
    const bool open = drawings.is_array() && finishedNow < int(drawings.size());
    if (whole && open && painted != kDrawStep * kPresses && finishedNow == finishedBefore) {
      why = "a whole drawing run painted " + std::to_string(painted) + " %, not " + std::to_string(kDrawStep * kPresses);
      return false;
    }
  }
  if (act == Act::Signin && !seen_.empty()) {
    // Each sign-in run starts a new week (the soak takes the record away before it): the first
    // day's gold comes with its claim, in whichever order the two records reach the disk.
    long long claimed = 0;
    const nlohmann::json days = MemberOf(now, "VYQDailySigninData_", "Days");
    if (days.is_array())
      for (const auto& d : days) claimed += d.is_object() && d.value("IsGet", false) ? 1 : 0;
    const long long was = CountIn(seen_, "PropDataKey_", "101"), is = CountIn(now, "PropDataKey_", "101");
    if (is - was != kFirstDayGold * claimed) {
      why = "the sign-in record has " + std::to_string(claimed) + " days claimed but the gold went from " +
            std::to_string(was) + " to " + std::to_string(is);
      return false;
    }
    if (whole && claimed != 1) {
      why = "a whole sign-in run claimed " + std::to_string(claimed) + " days";
      return false;
    }
  }
  if (act == Act::Ladder && !seen_.empty()) {
    // Each ladder run starts from a ladder with nothing claimed (the soak takes its record away).
    long long claimed = 0;
    const nlohmann::json tiers = MemberOf(now, "VYQStepPayData", "mList");
    if (tiers.is_array() && !tiers.empty() && tiers[0].is_object() && tiers[0].contains("List") && tiers[0]["List"].is_array())
      claimed = (long long)tiers[0]["List"].size();
    const long long was = CountIn(seen_, "PropDataKey_", "101"), is = CountIn(now, "PropDataKey_", "101");
    if (is - was != kFirstStepGold * claimed) {
      why = "the gold ladder has " + std::to_string(claimed) + " steps claimed but the gold went from " +
            std::to_string(was) + " to " + std::to_string(is);
      return false;
    }
    if (whole && claimed != 1) {
      why = "a whole gold ladder run claimed " + std::to_string(claimed) + " steps";
      return false;
    }
  }
  if (act == Act::PictureLadder && !seen_.empty()) {
    // Each run starts from one open step whose picture is not owned: the win passes the step,
    // gives its picture and the level's gold, all of it or none.
    const bool passed = StepStatus(now, kStepPictureName) == kStepPassed;
    const bool owned = OwnsPicture(now, kStepPictureName);
    const long long was = CountIn(seen_, "PropDataKey_", "101"), is = CountIn(now, "PropDataKey_", "101");
    const long long gained = is - was;
    const bool goldOk = passed ? gained >= kWinGoldLeast && gained <= kWinGoldMost : gained == 0;
    if (passed != owned || !goldOk) {
      why = std::string("the picture ladder's step is ") + (passed ? "won" : "open") + ", its picture " +
            (owned ? "owned" : "not owned") + ", and the gold went from " + std::to_string(was) + " to " + std::to_string(is);
      return false;
    }
    if (whole && !passed) {
      why = "a whole picture ladder run did not win its step";
      return false;
    }
  }
  if (act == Act::Settings) {
    auto m = now.find("Setting.MusicMuted");
    if (m == now.end() || !m->second.is_number_integer() || (m->second != 0 && m->second != 1)) {
      why = "the music setting holds " + (m == now.end() ? std::string("nothing") : m->second.dump());
      return false;
    }
    auto w = seen_.find("Setting.MusicMuted");
    if (whole && w != seen_.end() && w->second == m->second) {
      why = "a whole settings run (an odd number of switches) left the music as it was";
      return false;
    }
  }
  passed_ = passed;
  seen_ = st->values;
  return true;
}

bool Soak::FreshPictureLadder() {
  nlohmann::json step{{"Id", 1}, {"Idx", 1}, {"InfoId", kStepPicture}, {"ImageName", kStepPictureName},
                      {"Type", 1}, {"Status", 12}};
  seen_["VYQLevelStepData_"] = nlohmann::json{{"List", {step}}}.dump();
  // The step's picture plays the map whose drags the soak has.
  auto maps = seen_.count("VYQImageLevelData")
                  ? nlohmann::json::parse(seen_["VYQImageLevelData"].get<std::string>(), nullptr, false)
                  : nlohmann::json::object();
  if (!maps.is_object()) maps = nlohmann::json::object();
  maps[std::to_string(kStepPicture)] = kStepMap;
  seen_["VYQImageLevelData"] = maps.dump();
  if (auto it = seen_.find("VYQImageData_"); it != seen_.end() && it->second.is_string()) {
    nlohmann::json records = nlohmann::json::parse(it->second.get<std::string>(), nullptr, false);
    if (records.is_object() && records.contains("mValues") && records["mValues"].is_array())
      for (auto& l : records["mValues"])
        if (l.is_object() && l.contains("List") && l["List"].is_array()) {
          auto& list = l["List"];
          for (size_t i = list.size(); i-- > 0;)
            if (list[i].is_object() && list[i].value("ImageName", "") == kStepPictureName) list.erase(i);
        }
    it->second = records.dump();
  }
  return WriteValues(storePath_, seen_);
}

bool Soak::StartServer() {
  // The ladder's pictures and clips only: the server answers what its root holds.
  const std::string serverRoot = root_ + "/server";
  std::error_code ec;
  fs::create_directories(serverRoot + "/assets", ec);
  fs::copy(opt_.media + "/assets/STEP", serverRoot + "/assets/STEP", fs::copy_options::recursive, ec);
  if (ec) {
    std::fprintf(stderr, "save-soak: cannot copy the ladder's pictures from %s: %s\n", opt_.media.c_str(),
                 ec.message().c_str());
    return false;
  }
  const std::string log = root_ + "/server.log";
  Child c = Spawn({opt_.server, "--root", serverRoot, "--port", "0"}, log);
  server_ = c.pid;
  for (int i = 0; i < 300 && server_ > 0; ++i) {
    const std::string text = ReadAll(log);
    const std::string mark = "devserver: serving ";
    if (size_t at = text.find(mark); at != std::string::npos) {
      if (size_t url = text.find(" at ", at); url != std::string::npos) {
        const size_t end = text.find('\n', url);
        if (end != std::string::npos) {
          serverUrl_ = text.substr(url + 4, end - url - 4);
          return true;
        }
      }
    }
    if (waitpid(server_, nullptr, WNOHANG) == server_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::fprintf(stderr, "save-soak: the development server did not start (see %s)\n", log.c_str());
  StopServer();
  return false;
}

void Soak::StopServer() {
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
  server_ = -1;
}

int Soak::Run() {
  // Leaks are the sanitizer playtest's business; here a sanitizer build's leak tracer would only
  // slow the runs that end and now and then die at their exit.
  if (const char* asan = std::getenv("ASAN_OPTIONS")) setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
  const char* base = std::getenv("SORVANE_TEST_TMP");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/sorvane-save-soak-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!opt_.keep.empty()) {
    root_ = opt_.keep;
    fs::create_directories(root_);
  } else if (const char* dir = mkdtemp(buf.data())) {
    root_ = dir;
  } else {
    std::fprintf(stderr, "save-soak: cannot make a temporary folder\n");
    return 2;
  }
  setenv("SORVANE_TEST_TMP", root_.c_str(), 1);
  if (!MakeScripts()) return 1;
  MakeMetaScripts();
  if (!StartServer()) return 2;
  struct ServerGuard {
    Soak* soak;
    ~ServerGuard() { soak->StopServer(); }
  } serverGuard{this};
  // Only the picture ladder's runs fetch from the server (its picture and clip, once).
  const std::vector<std::string> ladderEnv = {"SORVANE_CONTENT_URL=" + serverUrl_};
  auto envOf = [&](Act act) { return act == Act::PictureLadder ? ladderEnv : std::vector<std::string>{}; };

  fs::create_directories(root_ + "/data/sorvane");
  fs::create_directories(root_ + "/cache");
  setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  dataDir_ = root_ + "/data/sorvane";
  storePath_ = dataDir_ + "/prefs.dat";
  // The drags were found for a player who has seen the props' first-use popups (as playtest
  // plays): on a new profile the first popup would hold the first touch and the level stay unwon.
  if (!WriteStore(storePath_, {{"VYQPropUseGuide_110", 1}, {"VYQPropUseGuide_111", 1}, {"VYQPropUseGuide_112", 1}},
                  {{"PropDataKey_", R"({"101":100,"102":100000})"}})) {
    std::fprintf(stderr, "save-soak: cannot write %s\n", storePath_.c_str());
    return 2;
  }

  int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify < 0 || inotify_add_watch(inotify, dataDir_.c_str(), IN_CREATE | IN_MODIFY) < 0) {
    std::fprintf(stderr, "save-soak: cannot watch %s\n", dataDir_.c_str());
    return 2;
  }
  auto drain = [&] {
    char ev[4096];
    while (read(inotify, ev, sizeof ev) > 0) {
    }
  };
  // Counts the writes of the temporary store file until the deadline; stops at `stopAt`.
  auto watchWrites = [&](pid_t pid, Clock::time_point deadline, int stopAt, int& writes) -> int {
    alignas(inotify_event) char ev[4096];
    for (;;) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return status;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return -1;
      pollfd p{inotify, POLLIN, 0};
      if (poll(&p, 1, int(std::min<long long>(left, 5))) <= 0) continue;
      ssize_t n = read(inotify, ev, sizeof ev);
      for (ssize_t off = 0; off < n;) {
        auto* e = reinterpret_cast<inotify_event*>(ev + off);
        if (e->len && std::strcmp(e->name, "prefs.dat.tmp") == 0 && (e->mask & IN_CREATE)) {
          ++writes;
          if (writes == stopAt) return -1;
        }
        off += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
  };

  // A first run to its end: how long a run takes and how often it saves.
  double runSeconds = 0;
  int writesPerRun = 0;
  {
    drain();
    const auto t0 = Clock::now();
    Child c = Spawn(GameArgs(opt_.levels.front()), root_ + "/run-first.log");
    int writes = 0;
    int status = watchWrites(c.pid, t0 + std::chrono::seconds(120), -1, writes);
    if (status == -1) kill(c.pid, SIGKILL), waitpid(c.pid, &status, 0);
    runSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    writesPerRun = writes;
    std::string why;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "save-soak: the first run did not end well (status %d, see %s)\n", status,
                   (root_ + "/run-first.log").c_str());
      return 1;
    }
    if (!CheckStore(0, why)) {
      std::fprintf(stderr, "save-soak: after the first run: %s\n", why.c_str());
      return 1;
    }
    // The first run wins its level on a new profile: that win is the player's progress.
    const int first = opt_.levels.front();
    if (std::none_of(passed_.begin(), passed_.end(), [first](const PassedLevel& p) { return p.level == first; })) {
      std::fprintf(stderr, "save-soak: the first run won level %d but the passed levels are %s\n", first,
                   Describe(passed_).c_str());
      return 1;
    }
  }
  if (opt_.verbose)
    std::printf("save-soak: a run takes %.2f s and writes the store %d times\n", runSeconds, writesPerRun);
  std::map<Act, double> seconds{{Act::Level, runSeconds}};
  std::map<Act, int> writesOf{{Act::Level, writesPerRun}};
  // Each step of the meta game once to its end: its taps land, and how long it takes and how
  // often it saves.
  for (Act act : {Act::Purchase, Act::Drawing, Act::Settings, Act::Signin, Act::Ladder, Act::PictureLadder}) {
    if (!Afresh(act)) return 2;
    drain();
    const auto t0 = Clock::now();
    const std::string log = root_ + "/run-first-" + ActName(act) + ".log";
    Child c = Spawn(MetaArgs(act), log, envOf(act));
    int writes = 0;
    int status = watchWrites(c.pid, t0 + std::chrono::seconds(120), -1, writes);
    if (status == -1) kill(c.pid, SIGKILL), waitpid(c.pid, &status, 0);
    seconds[act] = std::chrono::duration<double>(Clock::now() - t0).count();
    writesOf[act] = writes;
    std::string why;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !CheckStore(0, why, act, true)) {
      std::fprintf(stderr, "save-soak: the first %s run did not end well (status %d%s, see %s)\n", ActName(act), status,
                   why.empty() ? "" : (", " + why).c_str(), log.c_str());
      return 1;
    }
    if (opt_.verbose)
      std::printf("save-soak: a %s run takes %.2f s and writes the store %d times\n", ActName(act), seconds[act], writes);
  }

  int killedDuringSave = 0, endedBeforeKill = 0, failures = 0, killed = 0;
  std::map<Act, int> killsOf, savingKillsOf;
  const double firstRunSeconds = runSeconds;
  std::uniform_int_distribution<int> spin(0, 3000);  // microseconds after the write starts
  const Act turns[] = {Act::Level, Act::Purchase, Act::Drawing, Act::Settings, Act::Signin, Act::Ladder, Act::PictureLadder};
  const size_t nTurns = std::size(turns);
  // Runs that end before their kill do not count; the cap keeps a machine that is slow today from
  // running forever.
  for (int k = 1; killed < opt_.kills && k <= opt_.kills * 3; ++k) {
    const Act act = turns[size_t(k) % nTurns];
    const int level = opt_.levels[size_t(k) / nTurns % opt_.levels.size()];
    if (!Afresh(act)) {
      std::fprintf(stderr, "save-soak: cannot write %s\n", storePath_.c_str());
      return 2;
    }
    const std::string log = root_ + "/run.log";
    drain();
    const int writesNow = writesOf[act];
    const bool onSave = writesNow > 0 && (rng_() & 1);
    const int nth = onSave ? 1 + int(rng_() % unsigned(writesNow)) : -1;
    const auto t0 = Clock::now();
    std::uniform_real_distribution<double> when(0.05, std::max(0.1, seconds[act]));
    const double wait = onSave ? seconds[act] * 2 + 5 : when(rng_);
    const Clock::time_point deadline =
        t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    const int delay = spin(rng_);
    Child c = Spawn(act == Act::Level ? GameArgs(level) : MetaArgs(act), log, envOf(act));
    if (c.pid < 0) {
      std::fprintf(stderr, "save-soak: cannot start %s\n", opt_.game.c_str());
      return 2;
    }
    int writes = 0;
    int status = onSave ? watchWrites(c.pid, deadline, nth, writes) : WaitUntil(c.pid, deadline);
    if (status == -1) {
      if (onSave && writes == nth) {
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ++killedDuringSave;
        ++savingKillsOf[act];
      }
      kill(c.pid, SIGKILL);
      waitpid(c.pid, &status, 0);
      ++killed;
      ++killsOf[act];
    } else {
      ++endedBeforeKill;
      // Random kills fall within the length of a whole run, as the machine runs them now.
      seconds[act] = std::chrono::duration<double>(Clock::now() - t0).count();
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "save-soak: run %d ended with status %d before its kill (log kept in %s)\n", k, status,
                     log.c_str());
        ++failures;
      }
    }
    // This run started from what the one before left: its loader must have read it whole.
    for (const std::string& line : DamageLines(log)) {
      std::fprintf(stderr, "save-soak: run %d: %s\n", k, line.c_str());
      ++failures;
    }
    std::string why;
    if (!CheckStore(k, why, act, WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      std::fprintf(stderr, "save-soak: after kill %d (%s%s, %s): %s\n", k, ActName(act),
                   act == Act::Level ? (" " + std::to_string(level)).c_str() : "",
                   onSave ? "while saving" : "at a random moment", why.c_str());
      ++failures;
      if (opt_.keep.empty()) opt_.keep = root_;  // keep the evidence
      break;
    }
    if (opt_.verbose)
      std::printf("kill %d: %s, %s, %zu records\n", k, ActName(act), onSave ? "saving" : "random", seen_.size());
  }

  // A last run to its end reads the store the last kill left.
  Child c = Spawn(GameArgs(opt_.levels.front()), root_ + "/run-last.log");
  int status = WaitUntil(c.pid, Clock::now() + std::chrono::seconds(120));
  if (status == -1) kill(c.pid, SIGKILL), waitpid(c.pid, &status, 0);
  std::string why;
  const bool lastOk = WIFEXITED(status) && WEXITSTATUS(status) == 0 && DamageLines(root_ + "/run-last.log").empty() &&
                      CheckStore(opt_.kills + 1, why);
  if (!lastOk) {
    std::fprintf(stderr, "save-soak: the run after the last kill failed (status %d%s)\n", status,
                 why.empty() ? "" : (", " + why).c_str());
    ++failures;
    if (opt_.keep.empty()) opt_.keep = root_;
  }
  close(inotify);

  std::printf(
      "save-soak: %d kills (%d while writing the store), %d runs ended first, %d failures, %d backup restores, "
      "%zu records kept, %zu levels passed; a run takes %.2f s and writes the store %d times\n",
      killed, killedDuringSave, endedBeforeKill, failures, backupRestores_, seen_.size(), passed_.size(), firstRunSeconds,
      writesPerRun);
  for (Act act : turns)
    std::printf("save-soak: %s runs: %d kills (%d while writing the store); a whole run writes it %d times\n", ActName(act),
                killsOf[act], savingKillsOf[act], writesOf[act]);
  if (opt_.keep.empty()) {
    std::error_code ec;
    fs::remove_all(root_, ec);
  } else {
    std::printf("save-soak: files kept in %s\n", root_.c_str());
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--game") opt.game = value();
    else if (a == "--playtest") opt.playtest = value();
    else if (a == "--server") opt.server = value();
    else if (a == "--media") opt.media = value();
    else if (a == "--kills") opt.kills = std::atoi(value().c_str());
    else if (a == "--seed") opt.seed = unsigned(std::strtoul(value().c_str(), nullptr, 10));
    else if (a == "--level") opt.levels.push_back(std::atoi(value().c_str()));
    else if (a == "--keep") opt.keep = value();
    else if (a == "--verbose") opt.verbose = true;
    else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      Usage();
      return 2;
    }
  }
  if (opt.game.empty() || opt.playtest.empty() || opt.kills < 0) {
    Usage();
    return 2;
  }
  if (opt.levels.empty()) opt.levels = {2, 3, 4};
  // The game's build folder holds the server and gen-media's pictures.
  const fs::path build = fs::path(opt.game).parent_path().parent_path();
  if (opt.server.empty()) opt.server = (build / "devserver" / "devserver").string();
  if (opt.media.empty()) opt.media = (build / "content").string();
  return Soak(std::move(opt)).Run();
}
