#include "engine/render/svg_raster_cache.h"

#include <SDL2/SDL_image.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/alpha_coverage.h"

namespace eng::SvgRasterCache {

namespace {

constexpr char kMagic[4] = {'S', 'V', 'R', '1'};
constexpr size_t kHeaderBytes = 4 + 4 + 4 + 8;
constexpr int kMaxSide = 16384;

uint64_t Key(const std::string& svg, int w, int h) {
  // FNV-1a over the file, the size asked for and the rasteriser's version.
  uint64_t k = 1469598103934665603ull;
  auto mix = [&k](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) k = (k ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  const SDL_version* v = IMG_Linked_Version();
  const int parts[] = {w, h, int(svg.size()), v ? v->major : 0, v ? v->minor : 0, v ? v->patch : 0};
  mix(parts, sizeof parts);
  mix(svg.data(), svg.size());
  return k;
}

std::string FileForKey(uint64_t key) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(key));
  return Paths::Cache() + "/svg/" + name;
}

void PutU32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t GetU32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// "<16 hex digits>.rgba.<pid>.tmp": the temp name WriteFile uses, and nothing else.
bool IsTempName(const std::string& name) {
  constexpr size_t kKey = 16;
  constexpr std::string_view kMid = ".rgba.", kEnd = ".tmp";
  if (name.size() < kKey + kMid.size() + 1 + kEnd.size()) return false;
  for (size_t i = 0; i < kKey; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
      return false;
  if (name.compare(kKey, kMid.size(), kMid) != 0) return false;
  if (name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) != 0) return false;
  const size_t pidBegin = kKey + kMid.size(), pidEnd = name.size() - kEnd.size();
  for (size_t i = pidBegin; i < pidEnd; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return pidEnd > pidBegin;
}

// Header and rows (each `pitch` bytes apart) into a temp name of this process, renamed over `path`:
// two games starting at once must not write into one file, and a write cut off leaves only the temp.
bool WriteFile(const std::string& path, uint64_t key, int width, int height, const uint8_t* rows, size_t pitch) {
  const std::string tmp = path + "." + std::to_string(getpid()) + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    Log::Warning("svg cache: cannot write '" + tmp + "'");
    return false;
  }
  unsigned char head[kHeaderBytes];
  std::memcpy(head, kMagic, 4);
  PutU32(head + 4, uint32_t(width));
  PutU32(head + 8, uint32_t(height));
  std::memcpy(head + 12, &key, 8);
  const size_t rowBytes = size_t(width) * 4;
  bool ok = std::fwrite(head, 1, kHeaderBytes, f) == kHeaderBytes;
  if (ok && pitch == rowBytes) {
    ok = std::fwrite(rows, 1, rowBytes * size_t(height), f) == rowBytes * size_t(height);
  } else {
    for (int y = 0; ok && y < height; ++y) ok = std::fwrite(rows + size_t(y) * pitch, 1, rowBytes, f) == rowBytes;
  }
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    Log::Warning("svg cache: cannot write '" + path + "'");
    return false;
  }
  return true;
}

// Removes temp files older than a minute from `dir`: a write in flight (this start's or another
// game's starting beside it) is seconds old at most.
void SweepIn(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) return;  // no folder yet: nothing was ever written
  const auto before = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    if (!IsTempName(p.filename().string())) continue;
    std::error_code fe;
    if (!fs::is_regular_file(fs::symlink_status(p, fe))) continue;
    const auto when = fs::last_write_time(p, fe);
    if (fe || when > before) continue;
    if (fs::remove(p, fe)) Log::Info("svg cache: removed '" + p.string() + "', left by a write cut off");
  }
}

// Writes rasterised surfaces behind the main thread. Its files are needed by the next start only,
// so it runs at a lower priority than the threads drawing this one; the process's exit waits for it.
class Writer {
 public:
  // A start cut off mid-write left its temp file; the first use of the cache sweeps such files
  // behind the main thread.
  Writer() { Add(Paths::Cache() + "/svg", 0, nullptr); }
  ~Writer() {
    {
      std::unique_lock<std::mutex> lk(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Add(std::string path, uint64_t key, SDL_Surface* s) {
    {
      std::lock_guard<std::mutex> lk(mu_);
      jobs_.push_back({std::move(path), key, s});
      pending_.insert(jobs_.back().path);
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    cv_.notify_all();
  }

  // A read of a file still being written waits for it rather than drawing the picture again.
  void WaitFor(const std::string& path) {
    std::unique_lock<std::mutex> lk(mu_);
    doneCv_.wait(lk, [&] { return !pending_.count(path); });
  }
  void WaitAll() {
    std::unique_lock<std::mutex> lk(mu_);
    doneCv_.wait(lk, [&] { return pending_.empty(); });
  }

 private:
  struct Job {
    std::string path;
    uint64_t key;
    SDL_Surface* surface;
  };

  void Run() {
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lk(mu_);
        cv_.wait(lk, [&] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping with nothing left
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      if (SDL_Surface* s = job.surface) {
        WriteFile(job.path, job.key, s->w, s->h, static_cast<const uint8_t*>(s->pixels), size_t(s->pitch));
        SDL_FreeSurface(s);
      } else {
        SweepIn(job.path);
      }
      {
        std::lock_guard<std::mutex> lk(mu_);
        pending_.erase(pending_.find(job.path));
      }
      doneCv_.notify_all();
    }
  }

  std::mutex mu_;
  std::condition_variable cv_, doneCv_;
  std::deque<Job> jobs_;
  std::unordered_multiset<std::string> pending_;
  std::thread thread_;
  bool stop_ = false;
};

Writer& TheWriter() {
  static Writer w;
  return w;
}

// Rows of an RGBA32 surface into a bitmap, without zeroing the bitmap first.
bool CopyRows(SDL_Surface* s, Bitmap& out) {
  if (s->w <= 0 || s->h <= 0 || s->format->format != SDL_PIXELFORMAT_RGBA32) return false;
  const size_t rowBytes = size_t(s->w) * 4;
  std::vector<uint8_t> px;
  px.reserve(rowBytes * size_t(s->h));
  const auto* src = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y) px.insert(px.end(), src + size_t(y) * s->pitch, src + size_t(y) * s->pitch + rowBytes);
  out.width = s->w;
  out.height = s->h;
  out.pixels = std::move(px);
  return true;
}

struct Slot {
  bool ready = false, ok = false;
  /// Drawn ahead for a load that may come (a worker that may run only on an idle core).
  bool ahead = false;
  Bitmap img;
  std::unique_ptr<AlphaCoverage> coverage;
};

struct PreparedTable {
  std::mutex mu;
  std::condition_variable cv;
  std::unordered_map<uint64_t, std::weak_ptr<Slot>> slots;
};

PreparedTable& Table() {
  static PreparedTable t;
  return t;
}

// Pictures this start has drawn or read (their textures were made): nothing to draw ahead.
struct DrawnSet {
  std::mutex mu;
  std::unordered_set<uint64_t> keys;
};

DrawnSet& Drawn() {
  static DrawnSet d;
  return d;
}

}  // namespace

std::string FileFor(const std::string& svg, int w, int h) { return FileForKey(Key(svg, w, h)); }

bool Find(const std::string& svg, int w, int h, Bitmap& out) {
  const uint64_t want = Key(svg, w, h);
  const std::string path = FileForKey(want);
  TheWriter().WaitFor(path);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char head[kHeaderBytes];
  bool ok = std::fread(head, 1, kHeaderBytes, f) == kHeaderBytes && std::memcmp(head, kMagic, 4) == 0;
  const uint32_t width = ok ? GetU32(head + 4) : 0, height = ok ? GetU32(head + 8) : 0;
  uint64_t key = 0;
  if (ok) std::memcpy(&key, head + 12, 8);
  ok = ok && key == want && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
  Bitmap img;
  if (ok) {
    img.width = int(width);
    img.height = int(height);
    img.pixels.resize(size_t(width) * height * 4);
    ok = std::fread(img.pixels.data(), 1, img.pixels.size(), f) == img.pixels.size() && std::fgetc(f) == EOF;
  }
  std::fclose(f);
  if (!ok) {
    Log::Warning("svg cache: '" + path + "' does not read back whole; the picture is drawn again");
    return false;
  }
  out = std::move(img);
  return true;
}

void Store(const std::string& svg, int w, int h, const Bitmap& img) {
  if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * img.height * 4) return;
  const uint64_t key = Key(svg, w, h);
  const std::string path = FileForKey(key);
  if (!Paths::EnsureDir(Paths::Cache() + "/svg")) return;
  TheWriter().WaitFor(path);
  WriteFile(path, key, img.width, img.height, img.pixels.data(), size_t(img.width) * 4);
}

bool Draw(const std::string& svg, int w, int h, const std::string& name, Bitmap& out) {
  const bool sized = w > 0 && h > 0;
  const uint64_t key = Key(svg, w, h);
  {
    DrawnSet& d = Drawn();
    std::lock_guard<std::mutex> lk(d.mu);
    d.keys.insert(key);
  }
  if (!Find(svg, w, h, out)) {
    if (svg.size() > size_t(INT32_MAX)) {
      Log::Error("texture '" + name + "': too many bytes");
      return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    SDL_Surface* s = sized ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadTyped_RW(rw, 0, "SVG");
    SDL_RWclose(rw);
    if (!s) {
      Log::Error("texture '" + name + "': cannot decode (" + IMG_GetError() + ")");
      return false;
    }
    if (!CopyRows(s, out)) {
      SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
      s = conv;
      if (!s || !CopyRows(s, out)) {
        if (s) SDL_FreeSurface(s);
        Log::Error("texture '" + name + "': cannot convert pixels");
        return false;
      }
    }
    // The surface holds the same rows: the writer takes it instead of a copy.
    if (Paths::EnsureDir(Paths::Cache() + "/svg")) TheWriter().Add(FileForKey(key), key, s);
    else SDL_FreeSurface(s);
  }
  if (sized && (out.width != w || out.height != h)) out = ResizeImage(out, w, h);
  return true;
}

void FinishWrites() { TheWriter().WaitAll(); }

void SweepStaleTemps() { SweepIn(Paths::Cache() + "/svg"); }

namespace {
std::shared_ptr<void> PrepareSlot(const std::string& svg, int w, int h, const std::string& name, bool ahead) {
  const uint64_t key = Key(svg, w, h);
  PreparedTable& t = Table();
  auto slot = std::make_shared<Slot>();
  slot->ahead = ahead;
  {
    std::lock_guard<std::mutex> lk(t.mu);
    std::weak_ptr<Slot>& at = t.slots[key];
    // Drawn (or drawing) for another load already. A load draws a picture still being drawn
    // ahead again itself: it must not wait for a worker that runs only on an idle core.
    if (auto other = at.lock())
      if (ahead || !other->ahead || other->ready) return other;
    at = slot;
  }
  Bitmap img;
  const bool ok = Draw(svg, w, h, name, img);
  auto coverage = std::make_unique<AlphaCoverage>();
  if (ok) coverage->Build(img);
  {
    std::lock_guard<std::mutex> lk(t.mu);
    slot->img = std::move(img);
    slot->coverage = std::move(coverage);
    slot->ok = ok;
    slot->ready = true;
  }
  t.cv.notify_all();
  return slot;
}
}  // namespace

std::shared_ptr<void> Prepare(const std::string& svg, int w, int h, const std::string& name) {
  return PrepareSlot(svg, w, h, name, false);
}

std::shared_ptr<void> PrepareAhead(const std::string& svg, int w, int h, const std::string& name) {
  {
    DrawnSet& d = Drawn();
    std::lock_guard<std::mutex> lk(d.mu);
    if (d.keys.count(Key(svg, w, h))) return nullptr;
  }
  return PrepareSlot(svg, w, h, name, true);
}

bool TakePrepared(const std::string& svg, int w, int h, Bitmap& out, AlphaCoverage* coverage) {
  PreparedTable& t = Table();
  std::unique_lock<std::mutex> lk(t.mu);
  if (t.slots.empty()) return false;
  const auto it = t.slots.find(Key(svg, w, h));
  if (it == t.slots.end()) return false;
  std::shared_ptr<Slot> slot = it->second.lock();
  t.slots.erase(it);
  if (!slot) return false;
  t.cv.wait(lk, [&] { return slot->ready; });
  if (!slot->ok) return false;
  out = std::move(slot->img);
  if (coverage && slot->coverage) *coverage = std::move(*slot->coverage);
  slot->ok = false;  // taken
  return true;
}

}  // namespace eng::SvgRasterCache
