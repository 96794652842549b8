/*
 * Turns a tab-separated sound table into Ogg files, one an asset name, on a pool of threads.
 * SoundsMain reads the arguments and the table, drops repeated names and other kinds, and returns
 * early when the stamp file already holds this run's key. Otherwise the workers take rows from an
 * atomic counter and write results to slots of their own. Make synthesises a sound, encodes it,
 * measures the encoded file and corrects its aim until the result is close enough. The stamp is
 * written only when no row failed.
 */
#include "tools/gen-media/sound/sound_main.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/gen-media/sound/effects.h"
#include "tools/gen-media/sound/loudness.h"
#include "tools/gen-media/sound/music.h"
#include "tools/gen-media/sound/ogg.h"

extern "C" {
#include <libavutil/log.h>
}

namespace fs = std::filesystem;

namespace genmedia::sound {

namespace {

// Vorbis qualities: effects are short and mono, music long and stereo.
constexpr double kEffectQuality = 3;
constexpr double kMusicQuality = 0;

struct Row {
  int id = 0;
  std::string remark, asset;
  int kind = 0;
};

struct Made {
  double seconds = 0;
  Loudness loudness;
  uintmax_t bytes = 0;
};

// The name becomes part of a file path, so slashes and dots are refused. The cast matters because
// isalnum is undefined for negative char values.
bool SafeName(const std::string& s) {
  if (s.empty() || s == "." || s == "..") return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// The result has at least one cell, and empty cells are kept so that columns hold their places:
// "a,,b" gives "a", "" and "b". Carriage returns are dropped, so a table with CRLF line ends reads
// the same.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> cells{""};
  for (char c : line) {
    if (c == sep)
      cells.emplace_back();
    else if (c != '\r')
      cells.back() += c;
  }
  return cells;
}

// Xor, then multiply, wrapping at 64 bits. The hash seeds each sound as well as forming the stamp
// key, so changing a constant here changes the sounds.
uint64_t Fnv(const std::string& s, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

/// Rows of the sound table: cell 1 Id, 2 remark, 3 AssetName, 5 Type.
bool ReadTable(const std::string& path, std::string& text, std::vector<Row>& rows) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  // The raw text is kept because the stamp key hashes it; even an edit to a comment line makes the
  // files again.
  text = ss.str();
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    auto cells = Split(line, '\t');
    if (cells.size() < 8) {
      std::fprintf(stderr, "gen-media: %s line %d has %zu cells; skipped\n", path.c_str(), n, cells.size());
      continue;
    }
    Row r;
    r.id = std::atoi(cells[1].c_str());
    r.remark = cells[2];
    r.asset = cells[3];
    // Text that is not a number gives 0, a kind that SoundsMain reports and leaves out.
    r.kind = std::atoi(cells[5].c_str());
    if (!SafeName(r.asset)) {
      std::fprintf(stderr, "gen-media: sound row %d has an unsafe asset name; skipped\n", r.id);
      continue;
    }
    rows.push_back(r);
  }
  return true;
}

// Runs on several threads at once, so it works on locals and on the slots passed in. The file at
// `path` is rewritten on each attempt.
bool Make(const Row& r, const std::string& path, Made& made, std::string& error) {
  const bool music = r.kind == 1;
  const uint64_t seed = Fnv(r.asset);
  std::vector<float> x;
  int channels = 1;
  if (music) {
    Stereo s;
    if (!MakeMusic(r.asset, seed, s)) {
      error = "no music is made for '" + r.asset + "'";
      return false;
    }
    channels = 2;
    x.resize(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) x[2 * i] = s.l[i], x[2 * i + 1] = s.r[i];
  } else {
    Mono m;
    if (!MakeEffect(r.asset, seed, m)) {
      error = "no sound effect is made for '" + r.asset + "'";
      return false;
    }
    x = std::move(m);
  }
  const double target = music ? kMusicLufs : kEffectLufs;
  // The encoder moves loudness and peaks a little: aim the samples by what it moved last time.
  double aim = target, ceiling = kCeilingDbtp - 0.5;
  // Each attempt starts again from these samples, so the gain of one attempt does not stack on the
  // last.
  const std::vector<float> dry = x;
  for (int attempt = 0;; ++attempt) {
    x = dry;
    if (!Normalise(x, channels, aim, ceiling, error)) return false;
    if (!WriteOgg(x, channels, music ? kMusicQuality : kEffectQuality, path, error)) return false;
    if (!MeasureFile(path, made.loudness, error)) return false;
    // The miss is added to the aim: with a target of -18 and a measured -18.5, `off` is 0.5 and
    // the next aim is 0.5 higher.
    const double off = target - made.loudness.integrated;
    // The peak must measure at most -1.1. A reading of -0.9 gives `over` 0.2, which lowers the
    // ceiling from -1.5 to -1.9.
    const double over = made.loudness.truePeak - (kCeilingDbtp - 0.1);
    if (std::fabs(off) <= 0.3 && over <= 0) break;
    // The fourth encode is the last; if it still misses, the row fails.
    if (attempt == 3) {
      error = "the encoded file stays off its target (" + std::to_string(made.loudness.integrated) + " LUFS, " +
              std::to_string(made.loudness.truePeak) + " dBTP)";
      return false;
    }
    aim += off;
    if (over > 0) ceiling -= over + 0.2;
  }
  made.seconds = double(x.size() / size_t(channels)) / kRate;
  made.bytes = fs::file_size(path);
  return true;
}

void Usage() {
  std::fprintf(stderr, "usage: gen-media --sounds SoundInfo.txt --out DIR [--stamp FILE] [--jobs N] [--only a,b]\n");
}

}  // namespace

bool WantsSounds(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--sounds") return true;
  return false;
}

int SoundsMain(int argc, char** argv) {
  av_log_set_level(AV_LOG_ERROR);
  std::string table, out, stamp;
  std::set<std::string> only;
  int jobs = 4;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Steps `i` past the value it returns. An option at the very end gets an empty string, so a
    // bare `--out` ends in the usage text.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--sounds")
      table = next();
    else if (a == "--out")
      out = next();
    else if (a == "--stamp")
      stamp = next();
    else if (a == "--jobs")
      jobs = std::atoi(next().c_str());
    else if (a == "--only") {
      for (auto& p : Split(next(), ','))
        if (!p.empty()) only.insert(p);
    } else {
      Usage();
      return 2;
    }
  }
  if (table.empty() || out.empty()) {
    Usage();
    return 2;
  }
  std::string text;
  std::vector<Row> rows;
  if (!ReadTable(table, text, rows)) {
    std::fprintf(stderr, "gen-media: cannot read %s\n", table.c_str());
    return 1;
  }
  // One file an asset name; rows of another kind play nothing in the game and get none.
  std::vector<Row> todo;
  std::set<std::string> seen;
  for (const Row& r : rows) {
    if (r.kind != 1 && r.kind != 2) {
      std::fprintf(stderr, "gen-media: sound row %d is of kind %d, which plays nothing; no file\n", r.id, r.kind);
      continue;
    }
    // The first row of a name wins. Without this, two threads could write the same path at once.
    if ((only.empty() || only.count(r.asset)) && seen.insert(r.asset).second) todo.push_back(r);
  }
  // The set is sorted, so `--only b,a` and `--only a,b` give the same key.
  std::string onlyList;
  for (auto& o : only) onlyList += o + ",";
  // The generator itself is part of the key: any change to a recipe makes the files again.
  std::ifstream self("/proc/self/exe", std::ios::binary);
  std::ostringstream exe;
  exe << self.rdbuf();
  const std::string key =
      std::to_string(Fnv(exe.str())) + " " + std::to_string(Fnv(text)) + " " + out + " " + onlyList;
  // A matching key is not enough: a deleted output file also forces a new run.
  bool allThere = true;
  for (const Row& r : todo) allThere = allThere && fs::exists(out + "/" + r.asset + ".ogg");
  if (!stamp.empty() && allThere) {
    std::ifstream s(stamp);
    std::string old;
    std::getline(s, old);
    if (old == key) {
      std::error_code ec;
      fs::last_write_time(stamp, fs::file_time_type::clock::now(), ec);  // the build sees it fresh
      std::printf("gen-media: %zu sounds up to date\n", todo.size());
      return 0;
    }
  }
  fs::create_directories(out);
  // Sized before the threads start and not resized after, so the references handed to Make stay
  // valid.
  std::vector<Made> made(todo.size());
  std::vector<std::string> errors(todo.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment gives an index to one worker only; a worker stops once its index passes
    // the end.
    for (size_t i = next++; i < todo.size(); i = next++)
      if (!Make(todo[i], out + "/" + todo[i].asset + ".ogg", made[i], errors[i]) && errors[i].empty())
        errors[i] = "failed";
  };
  std::vector<std::thread> pool;
  // At least one worker runs, even when `--jobs` is 0, negative or not a number.
  for (int j = 0; j < std::max(1, jobs); ++j) pool.emplace_back(work);
  // Joining makes the workers' results visible here, so `made` and `errors` need no lock.
  for (auto& t : pool) t.join();
  int failed = 0;
  std::fflush(stdout);
  for (size_t i = 0; i < todo.size(); ++i) {
    const Row& r = todo[i];
    if (!errors[i].empty()) {
      ++failed;
      std::fprintf(stderr, "gen-media: sound row %d (%s): %s\n", r.id, r.asset.c_str(), errors[i].c_str());
      continue;
    }
    std::printf("gen-media: sound %3d %-18s %5.2f s %6.1f LUFS %5.1f dBTP %7.1f KB  %s\n", r.id, r.asset.c_str(),
                made[i].seconds, made[i].loudness.integrated, made[i].loudness.truePeak, double(made[i].bytes) / 1024,
                r.remark.c_str());
    // Flushed line by line so that the report keeps its order with the errors on stderr when both
    // go to one log.
    std::fflush(stdout);
  }
  if (failed) return 1;
  if (!stamp.empty()) {
    fs::create_directories(fs::path(stamp).parent_path());
    std::ofstream s(stamp + ".tmp", std::ios::trunc);
    s << key << "\n";
    // Closed before the rename, so the stamp appears under its name with the whole key in it.
    s.close();
    fs::rename(stamp + ".tmp", stamp);
  }
  std::printf("gen-media: %zu sounds made in %s\n", todo.size(), out.c_str());
  return 0;
}

}  // namespace genmedia::sound
