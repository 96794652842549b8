/*
 * Finds, loads and caches assets by type and path, at once or in the background. LoadAny looks in
 * the cache, asks the scheme loaders, then resolves a file and runs the loader FindLoader picks.
 * LoadAsync records an op and may hand its read or worker step to AssetSystem's threads;
 * EarlyUpdate decodes on the main thread, fills the same cache and runs callbacks in a later frame
 * than the request. The shared state lives in D(); of it only the override roots are locked, so
 * the rest belongs to the main thread. AssetSystem empties the cache when destroyed.
 */
#include "engine/assets/asset.h"

#include <cxxabi.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/reflect.h"

namespace eng {

namespace {

// RunLoader takes bytesLoader when it is set and calls fileLoader otherwise. The extensions are
// compared with what Ext returns, so they must be lower case and begin with the dot.
struct LoaderEntry {
  std::type_index type;
  std::vector<std::string> extensions;  // empty: any
  Assets::Loader fileLoader;
  Assets::BytesLoader bytesLoader;
  // Run for LoadAsync only; LoadAny goes straight to the loader, which must therefore work without
  // it.
  Assets::WorkerStep step;
};

// A file read handed to the worker thread. Shared so a dropped request cannot free it mid-read.
struct ReadJob {
  std::string fsPath;
  std::string assetPath;
  bool read = true;         // false: only the step runs; the loader reads the file itself
  Assets::WorkerStep step;  // may be empty
  // The step's result, kept alive until the loader has run. Null without a step or when the step
  // threw.
  std::shared_ptr<void> prepared;
  std::string bytes;
  // Once the job has run, false only if a wanted read failed; a step that threw leaves it true, so
  // the loader still gets its turn.
  bool ok = false;
  bool done = false;  // guarded by the worker mutex
};

struct Waiter {
  int id;
  int frame;  // frame of the request: the callback must come in a later one
  // Null once cancelled: the waiter keeps its place and is passed over at delivery.
  Assets::LoadCallback done;
};

// One load in flight for a (type, path); later requests for the same asset join it.
struct AsyncOp {
  std::type_index type;
  std::string path;
  std::shared_ptr<ReadJob> job;  // null: the loader reads the file itself, on the main thread
  std::vector<Waiter> waiters;
  int frame;
};

// A finished result waiting for a later frame.
struct Ready {
  Waiter waiter;
  std::shared_ptr<Asset> asset;
  std::string error;
};

using TypeCache = std::unordered_map<std::string, std::shared_ptr<Asset>>;

struct SchemeEntry {
  std::string prefix;
  std::type_index type;
  Assets::SchemeLoader loader;
  // ReleaseCache calls this when the cache is already empty but the old entries have not been
  // destroyed yet.
  std::function<void()> onRelease;
};

struct DB {
  std::vector<std::string> overrides;
  std::mutex overridesMu;  // worker steps resolve paths too
  std::vector<LoaderEntry> loaders;
  std::vector<SchemeEntry> schemes;
  std::unordered_map<std::type_index, TypeCache> cache;
  std::vector<AsyncOp> ops;
  std::vector<Ready> ready;
  int nextId = 0;
};

DB& D();

// Per thread, so a message reaches RunLoader only when SetLoadError is called on the thread that
// runs the loader.
thread_local std::string tLoadError;

std::string PrettyType(std::type_index t) {
  int status = 0;
  // The demangled name is malloc'ed and must be freed here; on failure it is null, which free
  // accepts, and the raw name is used.
  char* dm = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string s = (status == 0 && dm) ? dm : t.name();
  std::free(dm);
  if (s.rfind("eng::", 0) == 0) s = s.substr(5);
  return s;
}

// Path without its "#part".
std::string FilePart(const std::string& p) {
  auto hash = p.find('#');
  return hash == std::string::npos ? p : p.substr(0, hash);
}

// Lower-case extension with its dot, "" when the last path component has none:
// "Assets/UI/Sheet.PNG#icon" gives ".png", and "Assets/v1.2/readme" gives "" because its last dot
// lies before the last slash.
std::string Ext(const std::string& path) {
  std::string p = FilePart(path);
  auto slash = p.find_last_of('/');
  auto dot = p.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string e = p.substr(dot);
  for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  // tellg gives -1 on a stream that cannot seek; an empty file gives 0 and counts as read.
  if (size < 0) return false;
  out.resize(size_t(size));
  in.seekg(0, std::ios::beg);
  in.read(out.data(), size);
  return bool(in) || in.eof();
}

// An extension-specific loader wins over a catch-all one.
const LoaderEntry* FindLoader(std::type_index type, const std::string& ext) {
  // The first catch-all is only remembered, as a specific loader may still follow. The returned
  // pointer goes into the loaders vector and is good until the next AddLoader.
  const LoaderEntry* any = nullptr;
  for (auto& l : D().loaders) {
    if (l.type != type) continue;
    if (l.extensions.empty()) {
      if (!any) any = &l;
    } else if (std::find(l.extensions.begin(), l.extensions.end(), ext) != l.extensions.end()) {
      return &l;
    }
  }
  return any;
}

// Registering the same type with the same extension list replaces the earlier loader. Lists are
// compared whole and in order; when two different lists share an extension, the one registered
// first wins.
void AddLoader(LoaderEntry e) {
  auto& ls = D().loaders;
  std::erase_if(ls, [&](const LoaderEntry& o) { return o.type == e.type && o.extensions == e.extensions; });
  ls.push_back(std::move(e));
}

// Runs a loader, turning exceptions and silent failures into an error text.
std::shared_ptr<Asset> RunLoader(const LoaderEntry& l, const std::string& fs, const std::string& assetPath,
                                 std::string* bytes, std::string& error) {
  // Drops a message left from outside any load, so it is not reported as this loader's.
  tLoadError.clear();
  std::shared_ptr<Asset> a;
  try {
    if (l.bytesLoader) {
      std::string own;
      // An asynchronous load passes the bytes its job has read; a synchronous one passes null and
      // the file is read here. The loader gets them by non-const reference and may move them out.
      if (!bytes) {
        if (!ReadFile(fs, own)) {
          error = "cannot read " + fs;
          return nullptr;
        }
        bytes = &own;
      }
      a = l.bytesLoader(*bytes, assetPath);
    } else {
      a = l.fileLoader(fs, assetPath);
    }
  } catch (const std::exception& e) {
    tLoadError = e.what();
    a = nullptr;
  }
  // A thrown exception's text replaces what the loader had set with SetLoadError; with neither,
  // the general text stands.
  if (!a) error = tLoadError.empty() ? std::string("the loader could not read it") : tLoadError;
  tLoadError.clear();
  return a;
}

// ---- background loading --------------------------------------------------------------------

class AssetSystem;
// Set by the constructor and cleared by the destructor; the engine owns the object.
AssetSystem* gSystem = nullptr;

class AssetSystem : public EngineSystem {
 public:
  AssetSystem() { gSystem = this; }
  ~AssetSystem() override {
    {
      std::lock_guard<std::mutex> lk(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    // The workers must be gone before the ops are cleared and the members die. A job being run is
    // finished first; jobs still queued are never started.
    for (std::thread& t : workers_) t.join();
    DB& d = D();
    size_t dropped = d.ready.size();
    for (auto& op : d.ops) dropped += op.waiters.size();
    if (dropped) Log::Info("Assets: " + std::to_string(dropped) + " background loads dropped at shutdown");
    d.ops.clear();
    d.ready.clear();
    if (gSystem == this) gSystem = nullptr;
    // Engine objects (textures, sounds) must not outlive the engine that made them.
    Assets::ReleaseCache();
  }
  // Last, so adding it while the frame loop walks its systems never moves another one.
  int order() const override { return 1000000; }

  // The job must be filled in completely before this call, since a worker may pick it up at once.
  // The threads are made on first use, so a program without such jobs has none.
  void Enqueue(const std::shared_ptr<ReadJob>& job) {
    {
      std::lock_guard<std::mutex> lk(mu_);
      queue_.push_back(job);
      // Two: one sheet drawn ahead does not hold up the reads and draws queued behind it.
      while (workers_.size() < 2) workers_.emplace_back([this] { WorkerMain(); });
    }
    cv_.notify_all();
  }

  bool IsDone(const ReadJob& job) {
    std::lock_guard<std::mutex> lk(mu_);
    return job.done;
  }
  // A job nobody has started yet is done here rather than waited for.
  void WaitFor(const std::shared_ptr<ReadJob>& job) {
    std::unique_lock<std::mutex> lk(mu_);
    if (auto at = std::find(queue_.begin(), queue_.end(), job); at != queue_.end()) {
      // Taking the job out under the lock ensures that no worker can start it too. The lock is
      // then released because Run takes it again.
      queue_.erase(at);
      lk.unlock();
      Run(*job);
      return;
    }
    doneCv_.wait(lk, [&] { return job->done; });
  }

  void EarlyUpdate() override {
    DB& d = D();
    if (d.ops.empty() && d.ready.empty()) return;
    const int frame = Time::frameCount();
    const bool deterministic = Engine::Current() && Engine::Current()->options().deterministic;

    // Results are gathered first and callbacks run last, when d.ready and d.ops are no longer
    // being walked, because a callback may call LoadAsync and grow both.
    std::vector<Ready> deliver;
    for (auto it = d.ready.begin(); it != d.ready.end();) {
      if (it->waiter.frame < frame) {
        deliver.push_back(std::move(*it));
        it = d.ready.erase(it);
      } else {
        ++it;
      }
    }

    std::vector<AsyncOp> finished;
    for (auto it = d.ops.begin(); it != d.ops.end();) {
      // An op without a job is due in the first frame after its request; one with a job must also
      // be done.
      bool due = it->frame < frame;
      if (due && it->job && !IsDone(*it->job)) {
        // Deterministic runs complete every load in the next frame, so tests and replays match.
        // So do loads with a worker step: their work would be the main thread's otherwise, and
        // frames drawn while it runs take the cores it needs. The steps of one frame's loads run
        // side by side.
        if (deterministic || it->job->step) WaitFor(it->job);
        else due = false;
      }
      if (due) {
        finished.push_back(std::move(*it));
        it = d.ops.erase(it);
      } else {
        ++it;
      }
    }

    // The finished ops have already left d.ops, so a loader that requests more assets here cannot
    // disturb this loop.
    for (auto& op : finished) {
      std::string error;
      std::shared_ptr<Asset> a = Complete(op, error);
      for (auto& w : op.waiters) {
        // An op can be older than some of its waiters. If it was requested in frame 10 and joined
        // in frame 12 before this update, the first waiter is served in frame 12 and the second
        // waits in d.ready until frame 13.
        if (w.frame < frame) deliver.push_back({std::move(w), a, error});
        else d.ready.push_back({std::move(w), a, error});
      }
    }
    for (auto& r : deliver) {
      // Cancelled while the load was under way.
      if (!r.waiter.done) continue;
      // One throwing callback must not keep the others from running.
      try {
        r.waiter.done(r.asset, r.error);
      } catch (const std::exception& e) {
        Log::Exception("Assets: callback of '" + (r.asset ? r.asset->path() : std::string("?")) +
                       "' threw: " + e.what());
      }
    }
  }

 private:
  // Decodes on the main thread and caches; same log lines as a synchronous load.
  std::shared_ptr<Asset> Complete(AsyncOp& op, std::string& error) {
    DB& d = D();
    auto& tc = d.cache[op.type];
    // A synchronous load may have cached the asset after the request; using that one keeps a
    // single object per type and path.
    if (auto it = tc.find(op.path); it != tc.end()) return it->second;  // loaded meanwhile
    std::string fs = Assets::Resolve(op.path);
    const LoaderEntry* l = FindLoader(op.type, Ext(op.path));
    if (!l) {
      error = "no loader for " + PrettyType(op.type);
      Log::Error("Assets: cannot load '" + op.path + "': " + error);
      return nullptr;
    }
    // ok and bytes are read without the lock: the job was seen as done under it, and Run does not
    // touch it afterwards.
    if (op.job && !op.job->ok) {
      error = "file not found (" + fs + ")";
      Log::Error("Assets: cannot load '" + op.path + "' as " + PrettyType(op.type) + ": " + error);
      return nullptr;
    }
    std::shared_ptr<Asset> a = RunLoader(*l, fs, op.path, op.job ? &op.job->bytes : nullptr, error);
    if (op.job) {
      // The swap gives the memory back now, where clear() could keep the capacity.
      std::string().swap(op.job->bytes);
      op.job->prepared.reset();
    }
    if (!a) {
      Log::Error("Assets: cannot load '" + op.path + "' as " + PrettyType(op.type) + ": " + error);
      return nullptr;
    }
    a->set_path(op.path);
    d.cache[op.type][op.path] = a;
    return a;
  }

  // Reads and runs the step without holding the lock, so the other worker and IsDone are not held
  // up, then publishes all results together with done. Called by a worker, or by WaitFor on the
  // waiting thread.
  void Run(ReadJob& job) {
    std::string bytes;
    bool ok = !job.read || ReadFile(job.fsPath, bytes);
    std::shared_ptr<void> prepared;
    if (ok && job.step) {
      try {
        prepared = job.step(job.fsPath, job.assetPath);
      } catch (const std::exception& e) {
        Log::Warning("Assets: the worker step of '" + job.assetPath + "' threw: " + e.what());
      }
    }
    {
      std::lock_guard<std::mutex> lk(mu_);
      job.prepared = std::move(prepared);
      job.bytes = std::move(bytes);
      job.ok = ok;
      job.done = true;
    }
    doneCv_.notify_all();
  }

  void WorkerMain() {
    for (;;) {
      std::shared_ptr<ReadJob> job;
      {
        std::unique_lock<std::mutex> lk(mu_);
        cv_.wait(lk, [&] { return stop_ || !queue_.empty(); });
        // Tested before the queue, so shutdown does not work through the jobs left in it.
        if (stop_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      Run(*job);
    }
  }

  std::mutex mu_;
  std::condition_variable cv_, doneCv_;
  std::deque<std::shared_ptr<ReadJob>> queue_;
  std::vector<std::thread> workers_;
  bool stop_ = false;
};

// Null without a running engine. The constructor sets gSystem, so it is valid as soon as AddSystem
// has been given the new object.
AssetSystem* EnsureSystem() {
  if (gSystem) return gSystem;
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  e->AddSystem(std::make_unique<AssetSystem>());
  return gSystem;
}

DB& D() {
  static DB* d = [] {
    // Never deleted, so it can still be used while other static objects are destroyed.
    auto* db = new DB();
    // Any file reads as a TextAsset.
    db->loaders.push_back({std::type_index(typeid(TextAsset)), {}, nullptr,
                           [](std::string& bytes, const std::string&) -> std::shared_ptr<Asset> {
                             auto t = std::make_shared<TextAsset>();
                             t->bytes = std::move(bytes);
                             return t;
                           },
                           nullptr});
    return db;
  }();
  return *d;
}

}  // namespace

namespace Assets {

// Turns an asset path into a file path; "" when it is not under Assets/ or contains "..". For
// "Assets/UI/a.png#x" the relative part is "UI/a.png". The result need not exist: when no override
// has the file, the path under the main root is returned unchecked.
std::string Resolve(const std::string& assetPath) {
  std::string p = FilePart(assetPath);
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.rfind("Assets/", 0) != 0) return "";
  std::string rel = p.substr(7);
  if (rel.empty() || rel.find("..") != std::string::npos) return "";
  std::error_code ec;
  std::lock_guard<std::mutex> lk(D().overridesMu);
  const auto& ov = D().overrides;
  // Backwards, so the root added last wins.
  for (auto it = ov.rbegin(); it != ov.rend(); ++it) {
    std::string f = *it + "/" + rel;
    if (std::filesystem::exists(f, ec)) return f;
  }
  return Paths::AssetsRoot() + "/" + rel;
}

bool Exists(const std::string& assetPath) {
  std::string f = Resolve(assetPath);
  std::error_code ec;
  return !f.empty() && std::filesystem::exists(f, ec);
}

// Affects later lookups only; an asset already cached is still returned from the cache.
void AddOverrideRoot(const std::string& dir) {
  std::lock_guard<std::mutex> lk(D().overridesMu);
  D().overrides.push_back(dir);
}
void ClearOverrideRoots() {
  std::lock_guard<std::mutex> lk(D().overridesMu);
  D().overrides.clear();
}

void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  AddLoader({type, std::move(extensions), std::move(loader), nullptr, nullptr});
}

// The step may run on a worker thread, so it must not touch the cache or the loader lists, which
// have no lock.
void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader, WorkerStep step) {
  AddLoader({type, std::move(extensions), std::move(loader), nullptr, std::move(step)});
}

void RegisterBytesLoader(std::type_index type, std::vector<std::string> extensions, BytesLoader loader) {
  AddLoader({type, std::move(extensions), nullptr, std::move(loader), nullptr});
}

// The same prefix and type replace the entry in place, which keeps its rank; LoadAny takes the
// first entry that matches.
void RegisterScheme(const std::string& prefix, std::type_index type, SchemeLoader loader,
                    std::function<void()> onRelease) {
  auto& schemes = D().schemes;
  for (auto& e : schemes)
    if (e.prefix == prefix && e.type == type) {
      e.loader = std::move(loader);
      e.onRelease = std::move(onRelease);
      return;
    }
  schemes.push_back({prefix, type, std::move(loader), std::move(onRelease)});
}

void SetLoadError(const std::string& message) { tLoadError = message; }

// The cache key is the path exactly as given, "#part" included, so two parts of one file are
// separate entries. Failures are not cached: the next call tries again and logs again.
std::shared_ptr<Asset> LoadAny(const std::string& assetPath, std::type_index type) {
  DB& d = D();
  auto& tc = d.cache[type];
  if (auto it = tc.find(assetPath); it != tc.end()) return it->second;
  for (const SchemeEntry& e : d.schemes) {
    if (e.type != type || assetPath.compare(0, e.prefix.size(), e.prefix) != 0) continue;
    std::shared_ptr<Asset> a = e.loader ? e.loader(assetPath) : nullptr;
    if (!a) return nullptr;  // the scheme's loader says why
    a->set_path(assetPath);
    d.cache[type][assetPath] = a;
    return a;
  }
  std::string fs = Resolve(assetPath);
  if (fs.empty()) {
    Log::Error("Assets: cannot load '" + assetPath + "': not a path under Assets/");
    return nullptr;
  }
  const LoaderEntry* l = FindLoader(type, Ext(assetPath));
  if (!l) {
    Log::Error("Assets: cannot load '" + assetPath + "': no loader for " + PrettyType(type));
    return nullptr;
  }
  std::error_code ec;
  if (!std::filesystem::exists(fs, ec)) {
    Log::Error("Assets: cannot load '" + assetPath + "' as " + PrettyType(type) + ": file not found (" + fs + ")");
    return nullptr;
  }
  std::string error;
  std::shared_ptr<Asset> a = RunLoader(*l, fs, assetPath, nullptr, error);
  if (!a) {
    Log::Error("Assets: cannot load '" + assetPath + "' as " + PrettyType(type) + ": " + error);
    return nullptr;
  }
  a->set_path(assetPath);
  d.cache[type][assetPath] = a;  // the loader may have loaded others: look the map up again
  // Makes sure an engine that only loads synchronously also has the system whose destructor
  // releases the cache. Without an engine this does nothing.
  EnsureSystem();
  return a;
}

// Returns an id above 0 for CancelLoad, or 0 without an engine, in which case the callback is
// never called. Cached assets and early errors go through d.ready as well, so the callback does
// not run inside this call.
int LoadAsync(const std::string& assetPath, std::type_index type, LoadCallback done) {
  AssetSystem* sys = EnsureSystem();
  if (!sys) {
    Log::Error("Assets: LoadAsync('" + assetPath + "') needs a running Engine");
    return 0;
  }
  DB& d = D();
  const int id = ++d.nextId;
  const int frame = Time::frameCount();
  Waiter w{id, frame, std::move(done)};

  auto& tc = d.cache[type];
  if (auto it = tc.find(assetPath); it != tc.end()) {
    d.ready.push_back({std::move(w), it->second, ""});
    return id;
  }
  for (auto& op : d.ops)
    if (op.type == type && op.path == assetPath) {
      op.waiters.push_back(std::move(w));
      return id;
    }

  std::string fs = Resolve(assetPath);
  std::string error;
  const LoaderEntry* l = nullptr;
  if (fs.empty()) error = "not a path under Assets/";
  else if (!(l = FindLoader(type, Ext(assetPath)))) error = "no loader for " + PrettyType(type);
  if (!error.empty()) {
    Log::Error("Assets: cannot load '" + assetPath + "': " + error);
    d.ready.push_back({std::move(w), nullptr, error});
    return id;
  }
  AsyncOp op{type, assetPath, nullptr, {}, frame};
  // Only a bytes loader or a step gives a worker something to do. A plain file loader leaves the
  // job null and does all its work in Complete.
  if (l->bytesLoader || l->step) {
    op.job = std::make_shared<ReadJob>();
    op.job->fsPath = fs;
    op.job->assetPath = assetPath;
    op.job->read = bool(l->bytesLoader);
    op.job->step = l->step;
    sys->Enqueue(op.job);
  }
  op.waiters.push_back(std::move(w));
  d.ops.push_back(std::move(op));
  return id;
}

bool CancelLoad(int id) {
  if (id <= 0) return false;
  DB& d = D();
  for (auto& r : d.ready)
    if (r.waiter.id == id && r.waiter.done) {
      r.waiter.done = nullptr;
      return true;
    }
  for (auto& op : d.ops)
    for (auto& w : op.waiters)
      if (w.id == id && w.done) {
        w.done = nullptr;  // the load itself goes on: others may share it and the cache keeps it
        return true;
      }
  return false;
}

// Counts requests that still await their callback, not loads: two requests for one asset count as
// 2, cancelled ones as 0.
size_t PendingLoads() {
  DB& d = D();
  size_t n = 0;
  for (auto& r : d.ready) n += r.waiter.done ? 1 : 0;
  for (auto& op : d.ops)
    for (auto& w : op.waiters) n += w.done ? 1 : 0;
  return n;
}

bool ReadBytes(const std::string& assetPath, std::string& out) {
  std::string fs = Resolve(assetPath);
  return !fs.empty() && ReadFile(fs, out);
}

// Repeats until a pass frees nothing, since destroying one asset may release the last outside hold
// on another. Returns the number of distinct assets freed.
size_t CollectUnused() {
  size_t freed = 0;
  for (;;) {
    // One asset may be cached under several types (a data asset as its class and as DataAsset):
    // it is unused when the cache's entries are all that hold it.
    std::unordered_map<const Asset*, long> held;
    for (auto& [type, tc] : D().cache)
      for (auto& [path, a] : tc) ++held[a.get()];
    // Freed outside the walk: a destructor may use the cache.
    std::vector<std::shared_ptr<Asset>> drop;
    for (auto& [type, tc] : D().cache)
      std::erase_if(tc, [&](auto& kv) {
        // An asset cached under two types has held 2; a use count of 2 means nobody else has it,
        // while 3 means someone does. Moving an entry into drop leaves the count unchanged, so the
        // second entry passes the same test.
        if (kv.second.use_count() != held[kv.second.get()]) return false;
        drop.push_back(std::move(kv.second));
        return true;
      });
    if (drop.empty()) break;
    // Sorting puts equal pointers side by side, so unique counts an asset dropped from two types
    // once.
    std::sort(drop.begin(), drop.end());
    freed += size_t(std::unique(drop.begin(), drop.end()) - drop.begin());
  }
  return freed;
}

void ReleaseCache() {
  // The entries are swapped out and die at the end of this function, so a destructor that uses the
  // cache finds the new, empty map and not one being torn down.
  std::unordered_map<std::type_index, TypeCache> old;
  old.swap(D().cache);
  for (const SchemeEntry& e : D().schemes)
    if (e.onRelease) e.onRelease();
}

// Counts entries, so an asset cached under two types counts twice.
size_t CachedCount() {
  size_t n = 0;
  for (auto& [type, tc] : D().cache) n += tc.size();
  return n;
}

}  // namespace Assets

namespace detail {
std::shared_ptr<Asset> LoadAssetAny(const std::string& path, const std::type_info& type) {
  return Assets::LoadAny(path, std::type_index(type));
}
const std::string& AssetPathOf(const Asset* a) { return a->path(); }
}  // namespace detail

}  // namespace eng
