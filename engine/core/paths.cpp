/*
 * Works out the data, cache and asset folders on first request and keeps the answers, so later
 * changes to the environment have no effect on a folder already asked for. The data and cache
 * folders are also created then.
 */
#include "engine/core/paths.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"

namespace eng::Paths {
namespace {
std::optional<std::string> gData, gCache, gAssets;

// An unset or empty variable falls back to HOME, then /tmp: HOME=/home/u gives
// /home/u/.local/share/sorvane for data.
std::string FromXdg(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  std::string base;
  if (v && *v) {
    base = v;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/" + fallback;
  }
  std::string dir = base + "/sorvane";
  EnsureDir(dir);
  return dir;
}
}  // namespace

bool EnsureDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories returns false for a folder that already exists, so the result is tested
  // instead.
  bool ok = std::filesystem::is_directory(dir, ec);
  if (!ok) Log::Error("cannot create folder " + dir);
  return ok;
}

const std::string& UserData() {
  if (!gData) gData = FromXdg("XDG_DATA_HOME", ".local/share");
  return *gData;
}

const std::string& Cache() {
  if (!gCache) gCache = FromXdg("XDG_CACHE_HOME", ".cache");
  return *gCache;
}

const std::string& AssetsRoot() {
  if (!gAssets) {
    const char* v = std::getenv("SORVANE_ASSETS");
    gAssets = (v && *v) ? std::string(v) : std::string(SORVANE_ASSETS_DIR);
  }
  return *gAssets;
}

void SetAssetsRoot(const std::string& dir) { gAssets = dir; }

void ResetForTests() {
  gData.reset();
  gCache.reset();
}

}  // namespace eng::Paths
