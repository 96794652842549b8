#include "engine/assets/asset.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/scene/reflect.h"

namespace eng {

namespace {
struct LoaderEntry {
  std::type_index type;
  std::vector<std::string> extensions;
  Assets::Loader loader;
};
struct DB {
  std::vector<std::string> overrides;
  std::vector<LoaderEntry> loaders;
  std::unordered_map<std::string, std::weak_ptr<Asset>> cache;  // key: type + path
};
DB& D() {
  static DB* d = new DB();
  return *d;
}

std::string Ext(const std::string& p) {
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
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}
}  // namespace

namespace Assets {

std::string Resolve(const std::string& assetPath) {
  std::string p = assetPath;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.rfind("Assets/", 0) != 0) return "";
  std::string rel = p.substr(7);
  if (rel.empty() || rel.find("..") != std::string::npos) return "";
  std::error_code ec;
  const auto& ov = D().overrides;
  for (auto it = ov.rbegin(); it != ov.rend(); ++it) {
    std::string f = *it + "/" + rel;
    if (std::filesystem::is_regular_file(f, ec)) return f;
  }
  return Paths::AssetsRoot() + "/" + rel;
}

bool Exists(const std::string& assetPath) {
  std::string f = Resolve(assetPath);
  std::error_code ec;
  return !f.empty() && std::filesystem::exists(f, ec);
}

void AddOverrideRoot(const std::string& dir) { D().overrides.push_back(dir); }
void ClearOverrideRoots() { D().overrides.clear(); }

void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  auto& ls = D().loaders;
  std::erase_if(ls, [&](const LoaderEntry& e) { return e.type == type && e.extensions == extensions; });
  ls.push_back({type, std::move(extensions), std::move(loader)});
}

std::shared_ptr<Asset> LoadAny(const std::string& assetPath, std::type_index type) {
  DB& d = D();
  std::string key = std::string(type.name()) + "|" + assetPath;
  auto it = d.cache.find(key);
  if (it != d.cache.end())
    if (auto sp = it->second.lock()) return sp;
  std::string fs = Resolve(assetPath);
  if (fs.empty()) {
    Log::Error("asset path outside Assets/: '" + assetPath + "'");
    return nullptr;
  }
  std::string ext = Ext(assetPath);
  std::shared_ptr<Asset> a;
  bool found = false;
  for (auto& l : d.loaders) {
    if (l.type != type) continue;
    if (!l.extensions.empty() && std::find(l.extensions.begin(), l.extensions.end(), ext) == l.extensions.end())
      continue;
    found = true;
    a = l.loader(fs, assetPath);
    if (a) break;
  }
  if (!found && type == std::type_index(typeid(TextAsset))) {
    auto t = std::make_shared<TextAsset>();
    if (ReadFile(fs, t->bytes)) a = t;
    found = true;
  }
  if (!found) {
    Log::Error("no loader for '" + assetPath + "' as " + type.name());
    return nullptr;
  }
  if (!a) {
    Log::Error("cannot load asset '" + assetPath + "'");
    return nullptr;
  }
  a->set_path(assetPath);
  d.cache[key] = a;
  return a;
}

bool ReadBytes(const std::string& assetPath, std::string& out) {
  std::string fs = Resolve(assetPath);
  return !fs.empty() && ReadFile(fs, out);
}

void CollectUnused() {
  std::erase_if(D().cache, [](auto& kv) { return kv.second.expired(); });
}

size_t CachedCount() {
  size_t n = 0;
  for (auto& [k, w] : D().cache)
    if (!w.expired()) ++n;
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
