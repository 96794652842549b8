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

namespace dev {

namespace fs = std::filesystem;

namespace {
enum class Kind { Garbage, Error500, Truncated, WrongHash, Stall, Closed, Huge };
constexpr unsigned kKinds = 6;  // the kinds heal mode draws from (all but Huge)
const char* Name(Kind k) {
  switch (k) {
    case Kind::Garbage: return "garbage";
    case Kind::Error500: return "500";
    case Kind::Truncated: return "truncated";
    case Kind::WrongHash: return "wrong hash";
    case Kind::Closed: return "closed";
    case Kind::Huge: return "1 GiB";
    default: return "stall";
  }
}

/// A resource package of a published update (not a version file or the version list).
bool IsPackage(const std::string& path) { return path.find("/GameMain/") != std::string::npos; }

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
      const bool armed = !IsPackage(p) || options.sharePercent >= 100 || int(rng() % 100) < options.sharePercent;
      if (!armed) {
        badLeft[p] = 0;
        continue;
      }
      switch (options.mode) {
        case Mode::Heal: badLeft[p] = IsPackage(p) ? packageTimes[rng() % 5] : 1 + int(rng() % 3); break;
        case Mode::Huge: badLeft[p] = 1 + int(rng() % 3); break;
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
      --it->second;
      k = options.mode == Mode::Huge ? Kind::Huge : Kind(rng() % kKinds);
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

bool Hostile::ParseMode(const std::string& name, Mode& mode) {
  static const std::pair<const char*, Mode> kModes[] = {
      {"heal", Mode::Heal}, {"fail", Mode::Fail}, {"huge", Mode::Huge}, {"bomb", Mode::Bomb}};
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
  out << "; handed out:";
  for (auto& [k, n] : impl_->handedOut) out << " " << k << " " << n << ",";
  std::string s = out.str();
  if (s.back() == ',') s.pop_back();
  return s;
}

}  // namespace dev
