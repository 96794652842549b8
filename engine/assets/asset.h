// Assets: content loaded by "Assets/..." path. The root "Assets/" maps to the repo's assets/ folder
// (or to a folder of a downloaded package that overrides it).
//
// Loaded assets are shared (std::shared_ptr is the reference count) and cached by path while
// someone holds them. Loaders are registered per asset class with the file extensions they read.
#pragma once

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
using Loader = std::function<std::shared_ptr<Asset>(const std::string& fsPath, const std::string& assetPath)>;

/// Maps "Assets/A/B.png" to a file; checks override roots first, then the assets root.
/// Returns "" for paths outside "Assets/" or containing "..".
std::string Resolve(const std::string& assetPath);
bool Exists(const std::string& assetPath);
/// Adds a folder searched before the assets root (downloaded packages). Later calls win.
void AddOverrideRoot(const std::string& dir);
void ClearOverrideRoots();

/// Registers the loader of asset class `type` for the given extensions (lower case, with dot).
void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);

/// Loads synchronously through the cache; null (with a log line) when missing or unreadable.
std::shared_ptr<Asset> LoadAny(const std::string& assetPath, std::type_index type);
template <class T>
std::shared_ptr<T> Load(const std::string& assetPath) {
  return std::dynamic_pointer_cast<T>(LoadAny(assetPath, std::type_index(typeid(T))));
}
/// Reads a file under the assets root as bytes (no caching). False when missing.
bool ReadBytes(const std::string& assetPath, std::string& out);
/// Drops cache entries nobody holds any more.
void CollectUnused();
/// Number of live cached assets (for tests and stats).
size_t CachedCount();
}  // namespace Assets

}  // namespace eng
