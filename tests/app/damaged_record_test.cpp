// Starting the real game binary on a saved store with one record damaged: cut short, not JSON,
// bytes that are not UTF-8, every field of the wrong type, or every number far out of range
// (-999999, -1, 2147483647, 2147483648, 1e300, NaN). The game must start and play the level, say
// so in one log line naming the record, treat that record as if it were never saved (its
// defaults), keep every other record as an intact store keeps it, and write back no number it did
// not read whole.
//
// Each start is a separate `sorvane --headless --level N --frames F` on its own data folder (or a
// start that reaches the home form, for the records only the home form reads); the store and the
// files beside it that it leaves on exit are compared with the same start on the intact store and
// on the store without the damaged record. The files the game keeps beside the store (remote
// configuration, saved games, leaderboard scores, the device id) are damaged the same way.
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "tests/app/game_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kLevel = 3;
constexpr int kFrames = 90;
constexpr int kHomeFrames = 240;  // the home form opens and walks its offer queue

/// A store as the game writes it: three maps of texts, whole numbers and decimals; and the files
/// the game keeps beside it, by path under the user data folder.
struct Store {
  std::map<std::string, json> values;  // key -> string, integer or float value
  std::map<std::string, std::string> files;
  bool operator==(const Store&) const = default;
};

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// A member of the store written as it stands in the file, for values the game never writes
/// (bytes that are not UTF-8, numbers beyond their kind, NaN).
struct Raw {
  std::string key;
  char section = 's';
  std::string text;
};

/// The store file with `raw` in place of that key's value: the game's layout, header and checksum.
void WriteStoreWith(const std::string& path, const Store& st, const Raw& raw) {
  std::map<char, std::string> parts;
  auto add = [&](char section, const std::string& member) {
    std::string& p = parts[section];
    p += (p.empty() ? "" : ",") + member;
  };
  for (auto& [k, v] : st.values)
    if (k != raw.key) add(v.is_string() ? 's' : v.is_number_integer() ? 'i' : 'f', json(k).dump() + ":" + v.dump());
  add(raw.section, json(raw.key).dump() + ":" + raw.text);
  const std::string body = "{\"f\":{" + parts['f'] + "},\"i\":{" + parts['i'] + "},\"s\":{" + parts['s'] + "}}";
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  char head[64];
  std::snprintf(head, sizeof head, "SVPREFS 1 %08lx %zu\n", crc, body.size());
  std::ofstream(path, std::ios::binary) << head << body;
}

/// Written through the game's own store so the file is exactly what the game saves.
void WriteStore(const std::string& path, const Store& st) {
  static std::mutex oneStore;  // the game's store is one per process; the starts run side by side
  std::lock_guard<std::mutex> lock(oneStore);
  eng::PlayerPrefs::ResetForTests();
  eng::PlayerPrefs::SetFilePath(path);
  for (auto& [k, v] : st.values) {
    if (v.is_string()) eng::PlayerPrefs::SetString(k, v.get<std::string>());
    else if (v.is_number_integer()) eng::PlayerPrefs::SetInt(k, v.get<int>());
    else eng::PlayerPrefs::SetFloat(k, v.get<float>());
  }
  eng::PlayerPrefs::Save(true);
  eng::PlayerPrefs::ResetForTests();
}

struct Start {
  int status = -1;
  Store after;
  std::vector<std::string> log;
};

/// Where a start goes: into the level, or to the home form.
enum class Goes { Level, Home };

/// One start of the game on `before` (with `raw` written into it) in a fresh data folder `dir`.
Start RunGame(const std::string& dir, Goes goes, const std::optional<Store>& before,
              const std::optional<Raw>& raw = std::nullopt) {
  fs::remove_all(dir);
  const std::string data = dir + "/data/sorvane";
  fs::create_directories(data);
  fs::create_directories(dir + "/cache");
  const std::string store = data + "/prefs.dat";
  if (before && raw) WriteStoreWith(store, *before, *raw);
  else if (before) WriteStore(store, *before);
  if (before)
    for (auto& [path, text] : before->files) {
      fs::create_directories(fs::path(data + "/" + path).parent_path());
      std::ofstream(data + "/" + path, std::ios::binary) << text;
    }
  const std::vector<std::string> args =
      goes == Goes::Level
          ? std::vector<std::string>{"--headless", "--level", std::to_string(kLevel), "--frames", std::to_string(kFrames)}
          : std::vector<std::string>{"--headless", "--frames", std::to_string(kHomeFrames)};
  const apptest::GameRun run = apptest::RunGameProcess(dir, args);
  Start r;
  r.status = run.status;
  r.after.values = apptest::ReadStoreFile(store);
  if (before)
    for (auto& [path, text] : before->files)
      if (auto now = ReadFile(data + "/" + path)) r.after.files[path] = *now;
  r.log = run.log;
  return r;
}

// ---- the damage done to one record ----

/// Every leaf of another kind: texts become numbers, numbers and booleans texts, lists objects.
json WrongTypes(const json& j) {
  if (j.is_object()) {
    json out = json::object();
    for (auto& [k, v] : j.items()) out[k] = WrongTypes(v);
    return out;
  }
  if (j.is_array()) {
    if (j.empty()) return json::object();
    json out = json::array();
    for (auto& v : j) out.push_back(WrongTypes(v));
    return out;
  }
  if (j.is_string()) return 12345;
  if (j.is_null()) return "x";
  return "x";
}

/// Every number replaced by `n`.
json Numbers(const json& j, double n) {
  if (j.is_object() || j.is_array()) {
    json out = j;
    for (auto& v : out) v = Numbers(v, n);
    return out;
  }
  if (j.is_number_integer()) return json(int64_t(n));
  if (j.is_number()) return json(n);
  return j;
}

/// The record's text with every number written as `literal` (which need not be JSON).
std::string NumbersAs(const json& j, const std::string& literal) {
  const std::string mark = "\"#number#\"";
  std::function<json(const json&)> put = [&](const json& v) -> json {
    if (v.is_object() || v.is_array()) {
      json out = v;
      for (auto& e : out) e = put(e);
      return out;
    }
    return v.is_number() ? json("#number#") : v;
  };
  std::string text = put(j).dump();
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + literal.size()))
    text.replace(at, mark.size(), literal);
  return text;
}

enum class Damage { Truncated, NotJson, NotUtf8, WrongTypes, Negative, MinusOne, Huge, PastInt, Vast, NaN };
const char* Name(Damage d) {
  switch (d) {
    case Damage::Truncated: return "truncated";
    case Damage::NotJson: return "invalid JSON";
    case Damage::NotUtf8: return "not UTF-8";
    case Damage::WrongTypes: return "wrong types";
    case Damage::Negative: return "negative numbers";
    case Damage::MinusOne: return "minus one";
    case Damage::Huge: return "huge numbers";
    case Damage::PastInt: return "past the int range";
    case Damage::Vast: return "vast numbers";
    default: return "NaN";
  }
}
bool OutOfRange(Damage d) {
  return d == Damage::Negative || d == Damage::MinusOne || d == Damage::Huge || d == Damage::PastInt ||
         d == Damage::Vast || d == Damage::NaN;
}
/// The number every number of the record becomes, as written.
const char* Literal(Damage d) {
  switch (d) {
    case Damage::MinusOne: return "-1";
    case Damage::PastInt: return "2147483648";
    case Damage::Vast: return "1e300";
    case Damage::NaN: return "NaN";
    default: return nullptr;
  }
}

/// The value with clock readings (epoch milliseconds) blanked, for comparing two starts.
json WithoutClocks(const json& v) {
  std::function<json(const json&)> blank = [&](const json& j) -> json {
    if (j.is_object() || j.is_array()) {
      json out = j;
      if (out.is_object()) out.erase("LifeTime");  // seconds played grow with the run's wall time
      for (auto& e : out) e = blank(e);
      return out;
    }
    if (j.is_number_integer() && j.get<int64_t>() > 1000000000000LL) return 0;
    return j;
  };
  if (!v.is_string()) return v;
  const json j = json::parse(v.get<std::string>(), nullptr, false);
  return j.is_discarded() ? v : json(blank(j).dump());
}

bool IsJsonRecord(const json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return !s.empty() && (s.front() == '{' || s.front() == '[') && !json::parse(s, nullptr, false).is_discarded();
}

struct Case {
  std::string key;
  Damage damage;
  json value;               // the damaged value the game's store can hold, or
  std::optional<Raw> raw;   // the damaged member as it stands in the file
  bool file = false;        // a file beside the store: `key` is its path, `value` its text
  Goes goes = Goes::Level;
};

/// The damaged value, or nothing when the damage does not apply to this kind of record.
std::optional<Case> Damaged(const std::string& key, const json& v, Damage d) {
  Case c{key, d, json(), std::nullopt, false, Goes::Level};
  // Text that is not UTF-8 never comes from the game's own store: written into the file.
  auto notUtf8 = [&](const std::string& text) {
    std::string quoted = json(text).dump();
    quoted.insert(quoted.size() - 1, "\xff\xfe");  // inside the quotes, after any escape
    c.raw = Raw{key, 's', quoted};
    return c;
  };
  if (IsJsonRecord(v)) {
    const std::string text = v.get<std::string>();
    const json j = json::parse(text);
    if (d == Damage::NotUtf8) return notUtf8(text);
    if (const char* literal = Literal(d)) {
      const std::string damaged = NumbersAs(j, literal);
      if (damaged == j.dump()) return std::nullopt;
      c.value = damaged;
      return c;
    }
    switch (d) {
      case Damage::Truncated: c.value = text.substr(0, text.size() / 2); return c;
      case Damage::NotJson: c.value = "{\"" + text.substr(1, text.size() / 3) + " ]]"; return c;
      case Damage::WrongTypes: c.value = WrongTypes(j).dump(); return c;
      case Damage::Negative:
      case Damage::Huge: {
        json n = Numbers(j, d == Damage::Negative ? -999999 : 2147483647.0);
        if (n == j) return std::nullopt;
        c.value = n.dump();
        return c;
      }
      default: return std::nullopt;
    }
  }
  if (v.is_number()) {
    const char section = v.is_number_integer() ? 'i' : 'f';
    switch (d) {
      case Damage::WrongTypes: c.value = "seven"; return c;
      case Damage::Negative: c.value = v.is_number_integer() ? json(-999999) : json(-1000.0); return c;
      case Damage::Huge: c.value = v.is_number_integer() ? json(2147483647) : json(1e30); return c;
      case Damage::MinusOne:
      case Damage::PastInt:
      case Damage::Vast:
      case Damage::NaN: c.raw = Raw{key, section, Literal(d)}; return c;
      default: return std::nullopt;
    }
  }
  if (v.is_string() && d == Damage::NotUtf8) return notUtf8(v.get<std::string>());
  return std::nullopt;  // plain texts: any text is a text
}

/// The damaged text of a file beside the store (whole JSON or a plain line).
std::optional<Case> DamagedFile(const std::string& path, const std::string& text, Damage d) {
  Case c{path, d, json(), std::nullopt, true, Goes::Level};
  if (d == Damage::NotUtf8) {
    std::string bad = text;
    bad.insert(bad.size() / 2, "\xff\xfe");
    c.value = bad;
    return c;
  }
  if (d == Damage::Truncated) {
    c.value = text.substr(0, text.size() / 2);
    return c;
  }
  if (!IsJsonRecord(json(text))) return std::nullopt;
  std::optional<Case> asRecord = Damaged(path, json(text), d);
  if (!asRecord) return std::nullopt;
  c.value = asRecord->value;
  return c;
}

/// Every number in a value, records' texts looked into.
std::vector<double> NumbersIn(const json& v) {
  std::vector<double> out;
  std::function<void(const json&)> walk = [&](const json& j) {
    if (j.is_object()) {
      for (auto& [k, e] : j.items())
        if (k != "LifeTime") walk(e);  // the seconds played, counted up from its default as the run plays
    } else if (j.is_array()) {
      for (auto& e : j) walk(e);
    } else if (j.is_number()) {
      out.push_back(j.get<double>());
    }
  };
  if (v.is_string()) {
    const json j = json::parse(v.get<std::string>(), nullptr, false);
    if (!j.is_discarded()) walk(j);
  } else {
    walk(v);
  }
  return out;
}

std::string Dir(const std::string& name) {
  const char* base = std::getenv("SORVANE_TEST_TMP");
  std::string d = std::string(base ? base : "/tmp") + "/damaged-" + name;
  std::replace_if(d.begin(), d.end(), [](char c) { return c == ' '; }, '_');
  return d;
}

/// Runs `jobs` side by side, a few at a time.
template <class T>
std::vector<T> Parallel(const std::vector<std::function<T()>>& jobs) {
  std::vector<T> out(jobs.size());
  const size_t width = 6;
  for (size_t i = 0; i < jobs.size(); i += width) {
    std::vector<std::future<T>> running;
    for (size_t k = i; k < std::min(jobs.size(), i + width); ++k) running.push_back(std::async(std::launch::async, jobs[k]));
    for (size_t k = 0; k < running.size(); ++k) out[i + k] = running[k].get();
  }
  return out;
}

std::vector<std::string> LinesNaming(const Start& s, const std::string& key) {
  std::vector<std::string> out;
  for (auto& l : s.log)
    if (l.find(key) != std::string::npos) out.push_back(l);
  return out;
}

}  // namespace

TEST(DamagedRecordStart, EachRecordFallsBackAloneWithOneLine) {
  // The store a returning player has after one start, then every record it holds damaged in turn.
  const Start first = RunGame(Dir("first"), Goes::Level, std::nullopt);
  ASSERT_EQ(first.status, 0) << "the first start failed";
  Store intact = first.after;
  ASSERT_GE(intact.values.size(), 5u) << "the first start saved too few records";
  // Records a returning player has that the first start does not write; most are not read by a
  // level start, so their damage needs no line there, but it must not spread either. Those only
  // the home form reads are damaged in a start that reaches it.
  std::set<std::string> readLater, readAtHome;
  std::map<std::string, std::string> fileNames;  // path -> the word the file's log lines use
  {
    std::ifstream in(std::string(SORVANE_FIXTURES) + "/save/returning_player.json");
    const json fixture = json::parse(in);
    for (const json& r : fixture["records"]) {
      const std::string key = r["key"];
      if (intact.values.count(key)) continue;
      if (r.contains("text")) intact.values[key] = r["text"].dump();
      else if (r.contains("string")) intact.values[key] = r["string"];
      else if (r.contains("int")) intact.values[key] = r["int"].get<int>();
      else intact.values[key] = r["float"].get<double>();
      if (r.value("home", false)) readAtHome.insert(key);
      else if (!r["start"].get<bool>()) readLater.insert(key);
    }
    for (const json& f : fixture["files"]) {
      const std::string path = f["path"];
      intact.files[path] = f.contains("text") ? f["text"].dump() : f["string"].get<std::string>();
      fileNames[path] = f["name"];
      if (!f["start"].get<bool>()) readLater.insert(path);
    }
  }

  // A sanitizer build starts the game several times slower: there the kinds that reach the record
  // readers' deepest paths and the conversions with undefined behaviour.
  std::vector<Damage> kinds{Damage::Truncated, Damage::NotJson, Damage::NotUtf8, Damage::WrongTypes,
                            Damage::Negative,  Damage::MinusOne, Damage::Huge,  Damage::PastInt,
                            Damage::Vast,      Damage::NaN};
  if (std::getenv("SORVANE_SANITIZE")) kinds = {Damage::WrongTypes, Damage::Huge, Damage::Vast};
  std::vector<Case> cases;
  for (auto& [key, value] : intact.values)
    for (Damage d : kinds)
      if (auto c = Damaged(key, value, d)) {
        if (readAtHome.count(key)) c->goes = Goes::Home;
        cases.push_back(*c);
      }
  for (auto& [path, text] : intact.files)
    for (Damage d : kinds)
      if (auto c = DamagedFile(path, text, d)) cases.push_back(*c);
  std::map<std::string, Goes> keys;
  for (auto& c : cases) keys[c.key] = c.goes;

  // References for each way of starting: the intact store twice (what changes between two equal
  // starts is not compared), and per record the store without it (its defaults).
  std::vector<std::function<Start()>> jobs;
  for (Goes g : {Goes::Level, Goes::Home}) {
    const std::string way = g == Goes::Level ? "level" : "home";
    jobs.push_back([&intact, g, way] { return RunGame(Dir("intact-" + way + "-1"), g, intact); });
    jobs.push_back([&intact, g, way] { return RunGame(Dir("intact-" + way + "-2"), g, intact); });
  }
  for (auto& [key, goes] : keys)
    jobs.push_back([&intact, key, goes] {
      Store without = intact;
      without.values.erase(key);
      without.files.erase(key);
      std::string name = key;
      std::replace(name.begin(), name.end(), '/', '_');
      return RunGame(Dir("without-" + name), goes, without);
    });
  for (auto& c : cases)
    jobs.push_back([&intact, c] {
      Store damaged = intact;
      if (c.file) damaged.files[c.key] = c.value.get<std::string>();
      else if (!c.raw) damaged.values[c.key] = c.value;
      std::string name = c.key;
      std::replace(name.begin(), name.end(), '/', '_');
      return RunGame(Dir(name + "-" + Name(c.damage)), c.goes, damaged, c.raw);
    });
  const std::vector<Start> runs = Parallel(jobs);
  std::map<Goes, const Start*> reference;
  std::map<Goes, std::set<std::string>> noisy;  // differ between two starts of the same store (clocks)
  for (Goes g : {Goes::Level, Goes::Home}) {
    const Start& a = runs[g == Goes::Level ? 0 : 2];
    const Start& b = runs[g == Goes::Level ? 1 : 3];
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    for (auto& [k, v] : a.after.values)
      if (!b.after.values.count(k) || WithoutClocks(b.after.values.at(k)) != WithoutClocks(v)) noisy[g].insert(k);
    reference[g] = &a;
  }
  std::map<std::string, const Start*> without;
  size_t next = 4;
  for (auto& [key, goes] : keys) without[key] = &runs[next++];

  for (const Case& c : cases) {
    const Start& run = runs[next++];
    const Start& none = *without[c.key];
    const Start& a = *reference[c.goes];
    const std::set<std::string>& noise = noisy[c.goes];
    const std::string shown = c.raw ? c.raw->text : c.value.is_string() ? c.value.get<std::string>() : c.value.dump();
    SCOPED_TRACE(std::string(c.file ? "file '" : "record '") + c.key + "' with " + Name(c.damage) + " (" +
                 (c.goes == Goes::Level ? "level" : "home") + " start): " + shown.substr(0, 120));
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "the game did not start and play (status " << run.status << ")\n"
        << (run.log.empty() ? "" : run.log.back());
    const auto lines = LinesNaming(run, c.file ? fileNames.at(c.key) : c.key);
    // What the store itself cannot hold it names as it loads; broken, mistyped and unreadable
    // numbers the record's reader names, unless the start does not read the record or only writes
    // it (the code version, written over at every start). Numbers that may be in range (-1, a
    // 64-bit time of 2147483648) need not be named. A file's reader names text that does not read.
    const bool storeDrops = c.raw && (c.damage == Damage::NotUtf8 || c.damage == Damage::NaN || c.damage == Damage::Vast ||
                                      (c.damage == Damage::PastInt && c.raw->section == 'i'));
    const bool unreadable = c.damage == Damage::Truncated || c.damage == Damage::NotJson ||
                            c.damage == Damage::WrongTypes || c.damage == Damage::NaN ||
                            (c.file ? c.damage == Damage::NotUtf8 : c.damage == Damage::Vast);
    const bool writeOnly = c.key == "CodeVersion";
    if (storeDrops || (unreadable && !readLater.count(c.key) && !writeOnly))
      EXPECT_EQ(lines.size(), 1u) << "one line must name the record";
    else
      EXPECT_LE(lines.size(), 1u) << "more than one line names the record";
    // A current level whose numbers cannot be read is planned anew, on the next picture: what
    // the level's win writes then follows from the damage.
    const bool replanned = c.key == "VYQLevelPlayData_" && OutOfRange(c.damage);
    // Every other record as the intact store keeps it, unless it follows from the damaged one.
    for (auto& [k, v] : a.after.values) {
      if (k == c.key || noise.count(k) || (replanned && k == "VYQImageLevelData")) continue;
      // A login time read as an earlier day starts a new shop day: the day's limits renew.
      if (c.key == "VYQPlayerData_" && OutOfRange(c.damage) && k == "ShopDailyKey_") continue;
      const bool derived = !none.after.values.count(k) || WithoutClocks(none.after.values.at(k)) != WithoutClocks(v);
      if (derived) continue;
      auto it = run.after.values.find(k);
      EXPECT_TRUE(it != run.after.values.end() && WithoutClocks(it->second) == WithoutClocks(v))
          << "record '" << k << "' was changed: " << (it == run.after.values.end() ? "gone" : it->second.dump());
    }
    for (auto& [path, text] : a.after.files) {
      if (path == c.key) continue;
      auto it = run.after.files.find(path);
      EXPECT_TRUE(it != run.after.files.end() && it->second == text)
          << "file '" << path << "' was changed: " << (it == run.after.files.end() ? "gone" : it->second.substr(0, 200));
    }
    if (c.file) {
      // The game keeps these files as they are until it next writes them, or starts them anew.
      auto it = run.after.files.find(c.key);
      auto want = none.after.files.find(c.key);
      const bool untouched = it != run.after.files.end() && it->second == c.value.get<std::string>();
      const bool asDefaults = (it == run.after.files.end()) == (want == none.after.files.end()) &&
                              (it == run.after.files.end() || it->second == want->second);
      EXPECT_TRUE(untouched || asDefaults) << "the file was neither reset nor kept";
      continue;
    }
    // Numbers out of range: the record may come back rewritten, but only with numbers that were
    // read whole: those of the references, zero (every field's first default), clock readings, or
    // the damage itself where it fits. Compared as floats, as a decimal field holds them.
    if (OutOfRange(c.damage)) {
      auto it = run.after.values.find(c.key);
      const json stored = c.raw ? json::parse(c.raw->text, nullptr, false) : c.value;
      if (it != run.after.values.end() && it->second != stored) {
        auto asFloat = [](double n) { return double(float(n)); };
        std::set<double> known{0.0};
        for (const Store* ref : std::initializer_list<const Store*>{&intact, &a.after, &none.after})
          for (auto& [k, v] : ref->values)
            if (k == c.key || replanned)  // a new plan takes its picture from the other records
              for (double n : NumbersIn(v)) known.insert(asFloat(n));
        const char* literal = Literal(c.damage);
        const double damage = literal ? std::strtod(literal, nullptr)
                                      : c.damage == Damage::Negative ? -999999.0 : 2147483647.0;
        for (double n : NumbersIn(it->second))
          EXPECT_TRUE(known.count(asFloat(n)) || n > 1e12 || (asFloat(n) == asFloat(damage) && n >= 0))
              << "the record was written back with " << n << " that was not read whole: " << it->second.dump().substr(0, 200);
      }
    }
    // The damaged record itself: as after a start without it, or left as it was until it is saved.
    if (!OutOfRange(c.damage) && !noise.count(c.key)) {
      auto it = run.after.values.find(c.key);
      auto want = none.after.values.find(c.key);
      const bool gone = it == run.after.values.end();
      const bool asDefaults = gone == (want == none.after.values.end()) &&
                              (gone || WithoutClocks(it->second) == WithoutClocks(want->second));
      const bool untouched = !gone && it->second == c.value;
      // A start without the record may not write one; a new whole record in its place is its defaults.
      const bool rewritten = !gone && want == none.after.values.end() && IsJsonRecord(it->second) &&
                             it->second != c.value;
      EXPECT_TRUE(asDefaults || untouched || rewritten) << "the record was neither reset nor kept: "
                                           << (it == run.after.values.end() ? "gone" : it->second.dump());
    }
  }
}
