#include "core/util/vyq_file_utils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/assets/write_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"
#include "framework/resource/resource_component.h"

namespace fs = std::filesystem;

namespace {
// The game writes only inside its user data and cache folders; anything else is refused.
bool Inside(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  for (const std::string* root : {&eng::Paths::UserData(), &eng::Paths::Cache()}) {
    fs::path r = fs::weakly_canonical(*root, ec);
    if (ec) continue;
    auto [ri, pi] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
    if (ri == r.end()) return true;
  }
  return false;
}

bool Writable(const std::string& path) {
  if (Inside(path)) return true;
  eng::Log::Error("VYQFileUtils: refused to change '" + path + "' outside the game's folders");
  return false;
}

void LogWhileDebug(const std::string& text) {
  if (VYQDebug::IsDeBug()) VYQDebug::Log0(text);
}
}  // namespace

namespace VYQEnginePathExtension {

std::string Combine(std::initializer_list<std::string_view> pieces) {
  size_t total = 0;
  for (std::string_view p : pieces) total += p.size() + 1;
  std::string out;
  out.reserve(total);
  bool first = true;
  bool prevSlash = false;
  for (std::string_view p : pieces) {
    if (first) {
      out.append(p);
      first = false;
    } else {
      bool startSlash = !p.empty() && p.front() == '/';
      if (prevSlash && startSlash) out.append(p.substr(1));
      else if (prevSlash || startSlash) out.append(p);
      else out.append("/").append(p);
    }
    prevSlash = !p.empty() && p.back() == '/';
  }
  return out;
}

}  // namespace VYQEnginePathExtension

namespace VYQFileUtils {

bool IsInsideGameFolders(const std::string& path) { return Inside(path); }

std::string ExternalStorageRoot() { return VYQEnginePathExtension::Combine(eng::Paths::UserData(), "storage/emulated/0"); }

std::string ReadWritePath() {
  if (fw::ResourceComponent* res = VYQGameEntryBase::Resource()) return res->readWritePath();
  return eng::Paths::UserData();
}

std::string GetReadWritePath(std::string_view folder) {
  std::string path = VYQEnginePathExtension::Combine(ReadWritePath(), std::string(folder) + "/");
  IsNotExistsToCreateDirectory(path);
  return path;
}

std::string GetFileInReadWritePath(std::string_view fileName) {
  return VYQEnginePathExtension::Combine(ReadWritePath(), fileName);
}

std::string GetCustomPath(std::string_view folder) {
  std::string path = VYQEnginePathExtension::Combine(ExternalStorageRoot(), std::string(folder) + "/");
  IsNotExistsToCreateDirectory(path);
  return path;
}

bool IsExists(const std::string& filePath) {
  std::error_code ec;
  return fs::is_regular_file(filePath, ec);
}

bool IsNotExistsToCreateDirectory(const std::string& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  if (!Writable(folder)) return false;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    VYQDebug::Error("Failed to create target directory:" + (ec ? ec.message() : std::string("not a folder")));
    return false;
  }
  return true;
}

bool CreateFile(const std::string& path, std::string_view contents) {
  if (!Writable(path)) return false;
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (!eng::detail::WriteFileAtomic(path, contents)) return false;
  LogWhileDebug("Create" + path);
  return true;
}

void DeleteDirectory(const std::string& path, bool inReadWritePath) {
  std::string target = inReadWritePath ? VYQEnginePathExtension::Combine(ReadWritePath(), path + "/") : path;
  std::error_code ec;
  if (!fs::is_directory(target, ec) || !Writable(target)) return;
  fs::remove_all(target, ec);
  if (ec) VYQDebug::Error("VYQFileUtils.DeleteDirectory: " + target + ": " + ec.message());
  LogWhileDebug("Remove:" + target);
}

void RemoveEmptyDirectory(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec) || !Writable(folder)) return;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().string().find(".gitkeep") == std::string::npos)
      files.push_back(it->path());
  for (const fs::path& f : files) fs::remove(f, ec);
  LogWhileDebug("Remove:" + folder);
  // Deepest folders first, so a folder emptied by its children's removal goes too.
  std::vector<fs::path> dirs;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_directory(ec)) dirs.push_back(it->path());
  std::sort(dirs.begin(), dirs.end(), [](const fs::path& a, const fs::path& b) {
    return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
  });
  dirs.push_back(folder);
  for (const fs::path& d : dirs)
    if (fs::is_empty(d, ec)) fs::remove(d, ec);
}

std::vector<std::string> GetFiles(std::string_view folder) {
  std::vector<std::string> names;
  fs::path root = fs::path(eng::Paths::AssetsRoot()) / "GameMain" / std::string(folder);
  std::error_code ec;
  if (fs::is_directory(root, ec)) {
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string name = it->path().filename().string();
      if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".meta") == 0) continue;
      names.push_back(std::move(name));
    }
  }
  eng::Log::Info("VYQFileUtils.GetFiles: " + std::to_string(names.size()) + " files under Assets/GameMain/" +
                 std::string(folder));
  return names;
}

std::string GetPlatformPath() {
  const std::string& p = eng::Device::platform();
  if (p == "Android") return "Android";
  if (p == "IOS" || p == "MacOS") return "IOS";
  return "Windows64";
}

}  // namespace VYQFileUtils
