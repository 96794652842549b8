// Assets: content loaded by "Assets/..." path. The root "Assets/" maps to the repo's assets/ folder
// (or to a folder of a downloaded package that overrides it).
//
// Loaded assets are shared (std::shared_ptr is the reference count) and cached by type and path.
// The cache keeps an asset after its last user lets go, so closing and reopening a form does not
// decode its pictures again; CollectUnused frees every asset only the cache still holds, and the
// cache lets go of everything when the Engine shuts down.
//
// A path may name a part of a file after '#': "Assets/UI/Home.atlas#Icon". The file part picks the
// file and the loader (by extension); the loader receives the whole path and reads the part itself.
//
// Everything here runs on the main thread except the file reads and worker steps of LoadAsync (two
// worker threads), and Resolve and ReadBytes, which worker steps may call.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class Asset : public Object {
 public:
  /// The "Assets/..." path it was loaded from ("" for assets made at run time).
  const std::string& path() const { return path_; }
  void set_path(std::string p) { path_ = std::move(p); }

 private:
  std::string path_;
};

/// A text file (".txt", ".json", ".bytes", ".csv", ...): raw bytes, also readable as text.
class TextAsset : public Asset {
 public:
  std::string bytes;
  const std::string& text() const { return bytes; }
};

namespace Assets {
/// Reads the file itself. Runs on the main thread.
using Loader = std::function<std::shared_ptr<Asset>(const std::string& fsPath, const std::string& assetPath)>;
/// Decodes bytes already read from the file (LoadAsync reads them on a worker). Runs on the main
/// thread; may move from `bytes`.
using BytesLoader = std::function<std::shared_ptr<Asset>(std::string& bytes, const std::string& assetPath)>;
/// Result of LoadAsync: the asset, or null and a message saying why.
using LoadCallback = std::function<void(std::shared_ptr<Asset> asset, const std::string& error)>;

/// Maps "Assets/A/B.png" to a file; checks override roots first, then the assets root. A "#part"
/// suffix is ignored. Returns "" for paths outside "Assets/" or containing "..".
std::string Resolve(const std::string& assetPath);
bool Exists(const std::string& assetPath);
/// Adds a folder searched before the assets root (downloaded packages). Later calls win.
void AddOverrideRoot(const std::string& dir);
void ClearOverrideRoots();

/// Registers the loader of asset class `type` for the given extensions (lower case, with dot; an
/// empty list means any extension). A later registration for the same type and extensions replaces
/// the earlier one.
void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);
/// Work a LoadAsync of that asset does on a worker thread before its loader runs on the main thread
/// (a sheet drawn ahead for the loader to find). What it returns is kept until the loader has run.
/// It may read files and must touch no engine object.
using WorkerStep = std::function<std::shared_ptr<void>(const std::string& fsPath, const std::string& assetPath)>;
void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader, WorkerStep step);
/// Same, for a loader that decodes bytes; such assets load without blocking the main thread on I/O.
void RegisterBytesLoader(std::type_index type, std::vector<std::string> extensions, BytesLoader loader);
/// Answers paths that begin with `prefix` (not file paths, e.g. "atlas:Props#icon") for asset class
/// `type`: `loader` gets the whole path, and what it returns is cached like a file's asset.
/// `onRelease` runs when the cache lets go of everything (ReleaseCache). Synchronous loads only.
using SchemeLoader = std::function<std::shared_ptr<Asset>(const std::string& path)>;
void RegisterScheme(const std::string& prefix, std::type_index type, SchemeLoader loader,
                    std::function<void()> onRelease = {});
/// Called by a loader that returns null, to say why (shown in the log line and the async error).
void SetLoadError(const std::string& message);

/// Loads synchronously through the cache; null (with a log line) when missing or unreadable.
std::shared_ptr<Asset> LoadAny(const std::string& assetPath, std::type_index type);
template <class T>
std::shared_ptr<T> Load(const std::string& assetPath) {
  return std::dynamic_pointer_cast<T>(LoadAny(assetPath, std::type_index(typeid(T))));
}

/// Loads in the background. `done` is called exactly once, on the main thread, in a later frame
/// than this call (even when the asset is cached), with the asset or with null and an error.
/// Needs a running Engine. Returns an id for CancelLoad.
int LoadAsync(const std::string& assetPath, std::type_index type, LoadCallback done);
template <class T>
int LoadAsync(const std::string& assetPath, std::function<void(std::shared_ptr<T>, const std::string&)> done) {
  return LoadAsync(assetPath, std::type_index(typeid(T)),
                   [done = std::move(done)](std::shared_ptr<Asset> a, const std::string& err) {
                     if (done) done(std::dynamic_pointer_cast<T>(a), err);
                   });
}
/// Stops a pending LoadAsync from calling back. False when it already completed or is unknown.
bool CancelLoad(int id);
/// Number of LoadAsync requests not yet called back.
size_t PendingLoads();

/// Reads a file under the assets root as bytes (no caching). False when missing.
bool ReadBytes(const std::string& assetPath, std::string& out);
/// Frees cached assets that nobody else holds (repeats until none is left, since freeing one
/// asset can release the ones it held). Returns how many were freed.
size_t CollectUnused();
/// Lets go of every cached asset (users keep theirs). The Engine does this when it shuts down.
void ReleaseCache();
/// Number of cached assets (for tests and stats).
size_t CachedCount();
}  // namespace Assets

}  // namespace eng
