// gen-media: draws the pictures and videos of the picture table's rows for the content server.
//
//   gen-media --table ImageInfo.txt --out DIR [--ids 1,2,3] [--jobs N] [--local-out DIR]
//
// Every downloaded row gets its small and large picture and its clip (a short H.264 loop) in DIR
// under the names the game asks the content server for (startup/media/media_address.h);
// DIR/ResoucesConfig.json sits beside them. Rows shipped with the game (IsLocal 1) get the same
// three files under their shipped names in LOCAL instead, smaller (they sit in the repository and
// the install), when --local-out names the folder that "Assets/" maps to (the repo's assets/);
// --video and --seconds set the server's clips only. Drawing is seeded by the row, so the files are the same
// on every run. A stamp in DIR skips the work when the table and the settings did not change and
// every file is there.
#include <atomic>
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

#include "startup/media/media_address.h"
#include "tools/gen-media/art.h"
#include "tools/gen-media/encode.h"
#include "tools/gen-media/sound/sound_main.h"

extern "C" {
#include <libavutil/log.h>
}

namespace fs = std::filesystem;
using namespace genmedia;

namespace {
// Raise when the drawing or the encoding changes, so old outputs are made again.
constexpr const char* kArtVersion = "art-3";

/// Sizes and qualities of one set of outputs.
struct Profile {
  int smallW, smallH, largeW, largeH, videoW, videoH;
  int fps;
  float seconds;
  int smallQuality, largeQuality;
  std::string Key() const {
    std::ostringstream s;
    s << smallW << 'x' << smallH << 'q' << smallQuality << ' ' << largeW << 'x' << largeH << 'q' << largeQuality << ' '
      << videoW << 'x' << videoH << '@' << fps << ' ' << seconds;
    return s.str();
  }
};

struct Settings {
  Profile server{270, 405, 1080, 1620, 360, 540, 20, 3, 82, 85};
  // Shipped files live in the repository and the install: a fraction of the server's size.
  Profile shipped{160, 240, 480, 720, 160, 240, 10, 2, 80, 78};
  std::string Key() const { return std::string(kArtVersion) + " " + server.Key() + " | " + shipped.Key(); }
};

struct Row {
  int id = 0;
  std::string name, category;
  bool local = false;
};

bool SafeName(const std::string& s) {
  if (s.empty() || s == "." || s == "..") return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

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

/// Rows of the picture table: cell 1 Id, 3 ImageName, 5 RootType (the folder), 7 IsLocal.
bool ReadTable(const std::string& path, std::string& text, std::vector<Row>& rows) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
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
    r.name = cells[3];
    r.category = cells[5];
    r.local = std::atoi(cells[7].c_str()) == 1;
    if (!SafeName(r.name) || !SafeName(r.category)) {
      std::fprintf(stderr, "gen-media: row %d has an unsafe name or category; skipped\n", r.id);
      continue;
    }
    rows.push_back(r);
  }
  return true;
}

uint64_t Fnv(const std::string& s, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

/// Small picture, large picture, clip.
std::vector<std::string> Outputs(const Row& r, const std::string& out, const std::string& localOut) {
  if (r.local) {
    if (localOut.empty()) return {};
    return {localOut + "/" + MediaAddress::ShippedPicture(r.category, true, r.name),
            localOut + "/" + MediaAddress::ShippedPicture(r.category, false, r.name),
            localOut + "/" + MediaAddress::ShippedClip(r.category, r.name)};
  }
  return {out + "/" + MediaAddress::ServerPath(r.category, true, r.name, false),
          out + "/" + MediaAddress::ServerPath(r.category, false, r.name, false),
          out + "/" + MediaAddress::ServerPath(r.category, false, r.name, true)};
}

bool Make(const Row& r, const Settings& settings, const std::vector<std::string>& files, std::string& error) {
  for (auto& f : files) fs::create_directories(fs::path(f).parent_path());
  const Profile& s = r.local ? settings.shipped : settings.server;
  const uint32_t seed = uint32_t(r.id) * 977u + uint32_t(Fnv(r.name));
  Frame small(s.smallW, s.smallH), large(s.largeW, s.largeH);
  Draw(seed, 0, small);
  Draw(seed, 0, large);
  if (!WriteJpeg(small, s.smallQuality, files[0], error) || !WriteJpeg(large, s.largeQuality, files[1], error))
    return false;
  const int frames = std::max(1, int(s.fps * s.seconds));
  return WriteMp4(
      s.videoW, s.videoH, s.fps, frames, [&](int i, Frame& f) { Draw(seed, float(i) / frames, f); }, files[2],
      error);
}

void Usage() {
  std::fprintf(stderr,
               "usage: gen-media --table FILE --out DIR [--ids 1,2,3] [--jobs N] [--local-out DIR]\n"
               "                 [--video WxH] [--seconds S]\n");
}
}  // namespace

int main(int argc, char** argv) {
  if (genmedia::sound::WantsSounds(argc, argv)) return genmedia::sound::SoundsMain(argc, argv);
  av_log_set_level(AV_LOG_ERROR);
  std::string table, out, localOut;
  std::set<int> ids;
  int jobs = int(std::thread::hardware_concurrency());
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--table")
      table = next();
    else if (a == "--out")
      out = next();
    else if (a == "--local-out")
      localOut = next();
    else if (a == "--jobs")
      jobs = std::atoi(next().c_str());
    else if (a == "--seconds")
      settings.server.seconds = float(std::atof(next().c_str()));
    else if (a == "--video") {
      const std::string v = next();
      if (std::sscanf(v.c_str(), "%dx%d", &settings.server.videoW, &settings.server.videoH) != 2) {
        Usage();
        return 2;
      }
    } else if (a == "--ids") {
      for (auto& p : Split(next(), ','))
        if (!p.empty()) ids.insert(std::atoi(p.c_str()));
    } else {
      Usage();
      return 2;
    }
  }
  // H.264 in 4:2:0 needs even sides.
  settings.server.videoW &= ~1;
  settings.server.videoH &= ~1;
  if (table.empty() || out.empty() || settings.server.videoW < 16 || settings.server.videoH < 16 ||
      settings.server.seconds <= 0) {
    Usage();
    return 2;
  }
  std::string text;
  std::vector<Row> rows;
  if (!ReadTable(table, text, rows)) {
    std::fprintf(stderr, "gen-media: cannot read %s\n", table.c_str());
    return 1;
  }
  if (!ids.empty()) {
    std::vector<Row> chosen;
    for (auto& r : rows)
      if (ids.count(r.id)) chosen.push_back(r);
    rows.swap(chosen);
  }
  std::string idList;
  for (int id : ids) idList += std::to_string(id) + ",";
  const std::string stampKey = std::to_string(Fnv(text, Fnv(settings.Key() + "|" + idList + "|" + localOut)));
  const std::string stampPath = out + "/.gen-media.stamp";

  std::vector<std::vector<std::string>> files;
  bool allThere = fs::exists(out + "/ResoucesConfig.json");
  for (auto& r : rows) {
    files.push_back(Outputs(r, out, localOut));
    for (auto& f : files.back()) allThere = allThere && fs::exists(f);
  }
  {
    std::ifstream stamp(stampPath);
    std::string old;
    std::getline(stamp, old);
    if (allThere && old == stampKey) {
      std::error_code ec;
      fs::last_write_time(stampPath, fs::file_time_type::clock::now(), ec);  // the build sees it fresh
      std::printf("gen-media: %zu rows up to date\n", rows.size());
      return 0;
    }
  }
  fs::create_directories(out);
  std::atomic<size_t> next{0};
  std::atomic<int> failed{0};
  std::mutex logLock;
  auto work = [&] {
    for (size_t i = next++; i < rows.size(); i = next++) {
      if (files[i].empty()) continue;
      std::string error;
      if (!Make(rows[i], settings, files[i], error)) {
        ++failed;
        std::lock_guard<std::mutex> lock(logLock);
        std::fprintf(stderr, "gen-media: row %d: %s\n", rows[i].id, error.c_str());
      }
    }
  };
  std::vector<std::thread> pool;
  for (int j = 0; j < std::max(1, jobs); ++j) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  if (failed) return 1;
  {
    // The media loader asks for this file beside the content; nothing in it is needed yet.
    std::ofstream config(out + "/ResoucesConfig.json", std::ios::trunc);
    config << "{}\n";
  }
  std::ofstream stamp(stampPath + ".tmp", std::ios::trunc);
  stamp << stampKey << "\n";
  stamp.close();
  fs::rename(stampPath + ".tmp", stampPath);
  std::printf("gen-media: %zu rows made in %s\n", rows.size(), out.c_str());
  return 0;
}
