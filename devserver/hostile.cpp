#include "devserver/hostile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "devserver/dev_server.h"
#include <zlib.h>

namespace dev {

namespace fs = std::filesystem;

namespace {
enum class Kind { Garbage, Error500, Truncated, WrongHash, Stall, Closed, Huge, Giant };
constexpr unsigned kKinds = 6;  // the kinds heal mode draws from (all but Huge and Giant)
// The kinds media mode draws from.
constexpr Kind kMediaKinds[] = {Kind::Garbage, Kind::Truncated, Kind::Stall, Kind::Closed, Kind::Huge, Kind::Giant};
constexpr int kForGood = 1 << 30;  // bad answers of a file that never heals
const char* Name(Kind k) {
  switch (k) {
    case Kind::Garbage: return "garbage";
    case Kind::Error500: return "500";
    case Kind::Truncated: return "truncated";
    case Kind::WrongHash: return "wrong hash";
    case Kind::Closed: return "closed";
    case Kind::Huge: return "1 GiB";
    case Kind::Giant: return "30000x30000";
    default: return "stall";
  }
}

/// A resource package of a published update (not a version file or the version list).
bool IsPackage(const std::string& path) { return path.find("/GameMain/") != std::string::npos; }

/// A remote picture or clip of the content server ("/assets/{RootType}/{S|L|V}/{digest}.{jpg|mp4}").
bool IsMedia(const std::string& path) {
  if (path.rfind("/assets/", 0) != 0) return false;
  const std::string ext = fs::path(path).extension().string();
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".mp4";
}

void Put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
}

/// A whole PNG file whose header says 30000 x 30000 RGBA; its data holds one row.
std::string GiantPng() {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  auto chunk = [&](const char* type, const std::string& data) {
    Put32(png, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    Put32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
  };
  std::string ihdr;
  Put32(ihdr, 30000);
  Put32(ihdr, 30000);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  chunk("IHDR", ihdr);
  const std::string row(30000 * 4 + 1, '\0');
  uLongf packedSize = compressBound(uLong(row.size()));
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(row.data()), uLong(row.size()));
  packed.resize(packedSize);
  chunk("IDAT", packed);
  chunk("IEND", "");
  return png;
}

/// A whole greyscale JPEG file whose frame says 30000 x 30000: a quantisation table, the frame, a
/// scan of a few bytes (decoders fill the rest) and the end marker.
std::string GiantJpeg() {
  std::string j("\xFF\xD8", 2);
  j += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
  j += std::string("\xFF\xC0\x00\x0B\x08", 5);
  j += std::string("\x75\x30\x75\x30", 4);  // height, width: 30000
  j += std::string("\x01\x01\x11\x00", 4);
  j += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
  j += std::string(64, '\0');
  j += std::string("\xFF\xD9", 2);
  return j;
}

std::string RandomBytes(std::mt19937& rng, size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = char(rng() & 0xff);
  return s;
}
}  // namespace

struct Hostile::Impl {
  DevServer& server;
  Options options;
  std::mutex mutex;
  std::mt19937 rng;
  std::map<std::string, int> handedOut;  // misbehaviour -> times answered
  std::map<std::string, int> badLeft;    // file path -> bad answers still to give
  std::map<std::string, int> goodAnswers;  // file path -> real answers given
  std::atomic<bool> stop{false};
  std::condition_variable wake;

  Impl(DevServer& s, Options o) : server(s), options(o), rng(o.seed) {}

  void ArmFiles() {
    if (server.root().empty()) return;
    std::error_code ec;
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(server.root(), ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec)) paths.push_back("/" + fs::relative(it->path(), server.root(), ec).generic_string());
    std::sort(paths.begin(), paths.end());  // the same seed arms the same paths whatever the folder order
    // Bad answers first, then the real file. A package may outlast several whole update rounds
    // (four tries each), so the start-up's retry dialog comes up; the version files and the
    // version list heal within the version check's own repeats, so every run reaches the packages.
    const int packageTimes[] = {1, 2, 3, 8, 20};
    for (const auto& p : paths) {
      const bool shared = options.mode == Mode::Media ? IsMedia(p) : IsPackage(p);
      const bool armed = !shared || options.sharePercent >= 100 || int(rng() % 100) < options.sharePercent;
      if (!armed) {
        badLeft[p] = 0;
        continue;
      }
      switch (options.mode) {
        case Mode::Heal: badLeft[p] = IsPackage(p) ? packageTimes[rng() % 5] : 1 + int(rng() % 3); break;
        case Mode::Huge: badLeft[p] = 1 + int(rng() % 3); break;
        case Mode::Media: {
          // A picture or clip heals after 1 to 3 bad answers, or (one in four) never does.
          const int times[] = {1, 2, 3, kForGood};
          badLeft[p] = IsMedia(p) ? times[rng() % 4] : 0;
          break;
        }
        default: badLeft[p] = 0; break;  // fail answers packages in Pick(); bomb serves what it published
      }
    }
  }

  std::string ReadFile(const std::string& path) {
    std::ifstream in(fs::path(server.root()) / path.substr(1), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Runs before the routes: files get a misbehaviour drawn per request while they have bad answers
  // left; commands get a closed connection here (their other faults come from Command()).
  bool Pick(const std::string& path, Fault& f) {
    Kind k;
    size_t cut = 0;
    std::string noise;
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto it = badLeft.find(path);
      if (it == badLeft.end() && options.mode == Mode::Huge) {
        f.status = 200;
        f.fillBytes = kHugeBytes;
        f.fillChunked = rng() & 1;
        ++handedOut["command 1 GiB"];
        return true;
      }
      if (it == badLeft.end()) {
        if (rng() % kKinds != unsigned(Kind::Closed)) return false;
        f.status = 200;
        f.body = RandomBytes(rng, 16 + rng() % 256);
        f.dropAfter = int(rng() % f.body.size());
        ++handedOut["command closed"];
        return true;
      }
      if (options.mode == Mode::Fail && IsPackage(path)) {
        ++handedOut["500 for good"];
        f.status = 500;
        f.body = "internal error";
        return true;
      }
      if (it->second == 0) {
        // The real file from now on. Version files are asked for at every start; a package the
        // client has kept whole should not be fetched again.
        ++goodAnswers[path];
        return false;
      }
      if (it->second != kForGood) --it->second;
      k = options.mode == Mode::Huge    ? Kind::Huge
          : options.mode == Mode::Media ? kMediaKinds[rng() % std::size(kMediaKinds)]
                                        : Kind(rng() % kKinds);
      ++handedOut[Name(k)];
      cut = rng();
      noise = RandomBytes(rng, 1 + rng() % 512);
    }
    f.status = 200;
    switch (k) {
      case Kind::Garbage: f.body = std::move(noise); break;
      case Kind::Error500: f.status = 500, f.body = "internal error"; break;
      case Kind::Truncated: f.body = ReadFile(path), f.body.resize(f.body.size() / 2); break;
      case Kind::WrongHash:
        f.body = ReadFile(path);
        if (f.body.empty()) f.body = "x";
        for (size_t i = cut % (1 + f.body.size() / 8); i < f.body.size(); i += 1 + f.body.size() / 8)
          f.body[i] = char(f.body[i] ^ 0x5a);
        break;
      case Kind::Stall: f.status = 0, f.delayMs = options.stallMs; break;
      case Kind::Closed:
        f.body = ReadFile(path);
        if (f.body.empty()) f.body = std::move(noise);
        f.dropAfter = int(cut % f.body.size());
        break;
      case Kind::Huge:
        f.fillBytes = kHugeBytes;
        f.fillChunked = cut & 1;
        break;
      case Kind::Giant: {
        f.body = GiantPicture(fs::path(path).extension() == ".png" || (cut & 1));
        break;
      }
    }
    return true;
  }

  Reply Command(const std::string&, const Request&) {
    Kind k;
    Reply r;
    {
      std::lock_guard<std::mutex> lock(mutex);
      k = Kind(rng() % 5);  // closed connections are drawn in Pick()
      if (k == Kind::WrongHash) k = Kind::Garbage;  // a command reply has no hash of its own
      ++handedOut[std::string("command ") + Name(k)];
      r.body = RandomBytes(rng, 1 + rng() % 256);
    }
    switch (k) {
      case Kind::Error500: r.status = 500; break;
      case Kind::Truncated: r.body = r.body.substr(0, r.body.size() / 3); break;
      case Kind::Stall: {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait_for(lock, std::chrono::milliseconds(options.stallMs), [&] { return stop.load(); });
        r.status = 504;
        break;
      }
      default: break;
    }
    return r;
  }

};

const std::string& Hostile::GiantPicture(bool png) {
  static const std::string kPng = GiantPng(), kJpeg = GiantJpeg();
  return png ? kPng : kJpeg;
}

bool Hostile::ParseMode(const std::string& name, Mode& mode) {
  static const std::pair<const char*, Mode> kModes[] = {
      {"heal", Mode::Heal}, {"fail", Mode::Fail}, {"huge", Mode::Huge}, {"bomb", Mode::Bomb}, {"media", Mode::Media}};
  for (auto& [n, m] : kModes)
    if (name == n) return mode = m, true;
  return false;
}

Hostile::Hostile(DevServer& server, Options options) : impl_(std::make_unique<Impl>(server, options)) {
  impl_->ArmFiles();
  server.SetFaultPicker([this](const std::string& p, Fault& f) { return impl_->Pick(p, f); });
  server.SetDefaultCommandHandler([this](const std::string& c, const Request& r) { return impl_->Command(c, r); });
}

Hostile::~Hostile() {
  impl_->server.SetFaultPicker(nullptr);
  impl_->stop = true;
  impl_->wake.notify_all();
}

int Hostile::MaxPerSecond() const { return MostInOneSecond(impl_->server.Requests()); }

int Hostile::FirstMinute() const { return CountInFirst(impl_->server.Requests(), 60.0); }

std::string Hostile::Report() const {
  std::map<std::string, int> perPath;
  std::map<std::string, int> unsatisfiable;  // path -> 416 answers (a resume past the end)
  const auto requests = impl_->server.Requests();
  for (const auto& r : requests) {
    ++perPath[r.path];
    if (r.status == 416) ++unsatisfiable[r.path];
  }
  std::string most;
  int mostCount = 0;
  for (auto& [p, n] : perPath)
    if (n > mostCount) most = p, mostCount = n;
  std::ostringstream out;
  out << "hostile: " << requests.size() << " requests, at most " << MostInOneSecond(requests)
      << " in one second, " << CountInFirst(requests, 60.0) << " in the first minute";
  if (mostCount) out << ", most asked " << most << " (" << mostCount << " times)";
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // A package served for real more than once was fetched again, unless the earlier real answer was
  // a 416 to a resume past the end (a timed-out download that had in fact got every byte): the
  // client then rightly starts over.
  int again = 0, mostAgain = 0;
  std::string againMost;
  for (auto& [p, n] : impl_->goodAnswers) {
    if (!IsPackage(p)) continue;
    const int extra = std::max(0, n - 1 - unsatisfiable[p]);
    again += extra;
    if (extra > mostAgain) mostAgain = extra, againMost = p;
  }
  out << "; packages served again: " << again;
  if (mostAgain) out << " (most " << againMost << ", " << mostAgain << " times)";
  int resumes = 0;
  for (auto& [p, n] : unsatisfiable) resumes += n;
  out << "; resumes past the end: " << resumes;
  if (impl_->options.mode == Mode::Huge)
    out << "; long answers: " << (impl_->server.FillBytesSent() >> 20) << " MiB sent";
  if (impl_->options.mode == Mode::Media) {
    // A failing picture is tried a few times per load; a client asking again every frame shows as
    // many requests for one file within a second.
    std::map<std::string, std::vector<RequestRecord>> byFile;
    std::vector<RequestRecord> all;
    for (const auto& r : requests)
      if (IsMedia(r.path)) byFile[r.path].push_back(r), all.push_back(r);
    int mostOne = 0;
    std::string mostPath;
    for (auto& [p, list] : byFile)
      if (int n = MostInOneSecond(list); n > mostOne) mostOne = n, mostPath = p;
    int forGood = 0;
    for (auto& [p, n] : impl_->badLeft) forGood += n == kForGood;
    out << "; media: " << all.size() << " requests of " << byFile.size() << " files, at most "
        << MostInOneSecond(all) << " in one second, at most " << mostOne << " for one file in one second";
    if (mostOne) out << " (" << mostPath << ")";
    out << ", " << forGood << " files failing for good";
  }
  out << "; handed out:";
  for (auto& [k, n] : impl_->handedOut) out << " " << k << " " << n << ",";
  std::string s = out.str();
  if (s.back() == ',') s.pop_back();
  return s;
}

}  // namespace dev
