#include "devserver/package_builder.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "framework/resource/resource_files.h"

namespace dev {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kGroupsFile = "resourcegroups.json";

bool Matches(const std::string& pattern, const std::string& path) {
  if (pattern == "*") return true;
  if (!pattern.empty() && pattern.back() == '/') return path.rfind(pattern, 0) == 0;
  return pattern == path;
}
}  // namespace

PackageResult BuildPackage(const PackageOptions& o) {
  PackageResult r;
  auto fail = [&](const std::string& why) {
    r.ok = false;
    r.error = why;
    return r;
  };
  std::error_code ec;
  if (!fs::is_directory(o.contentDir, ec)) return fail("no content folder " + o.contentDir);
  auto groups = o.groups;
  if (groups.empty()) {
    std::string text;
    if (fw::res::ReadFile(o.contentDir + "/" + kGroupsFile, text)) {
      json j = json::parse(text, nullptr, false);
      if (j.is_discarded() || !j.is_object()) return fail(std::string("bad ") + kGroupsFile);
      for (auto& [name, pats] : j.items()) {
        if (!pats.is_array()) return fail(std::string("bad ") + kGroupsFile);
        for (auto& p : pats)
          if (p.is_string()) groups[name].push_back(p.get<std::string>());
      }
    }
  }

  std::vector<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(o.contentDir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string rel = fs::relative(it->path(), o.contentDir, ec).generic_string();
    if (rel == kGroupsFile) continue;
    if (!fw::res::IsSafeRelativePath(rel)) return fail("unsafe path " + rel);
    paths.push_back(rel);
  }
  if (ec) return fail("cannot list " + o.contentDir + ": " + ec.message());
  std::sort(paths.begin(), paths.end());

  r.list.internalResourceVersion = o.internalResourceVersion;
  r.list.applicableGameVersion = o.gameVersion;
  for (auto& rel : paths) {
    std::string bytes;
    if (!fw::res::ReadFile(o.contentDir + "/" + rel, bytes)) return fail("cannot read " + rel);
    std::string gz = fw::res::Gzip(bytes);
    fw::ResourceFileInfo f;
    f.path = rel;
    f.length = int64_t(bytes.size());
    f.hash = fw::res::Sha256Hex(bytes);
    f.zipLength = int64_t(gz.size());
    f.zipHash = fw::res::Sha256Hex(gz);
    for (auto& [name, pats] : groups)
      if (std::any_of(pats.begin(), pats.end(), [&](const std::string& p) { return Matches(p, rel); }))
        f.groups.push_back(name);
    if (!fw::res::WriteFileAtomic(o.outDir + "/" + f.RemoteName(), gz)) return fail("cannot write " + f.RemoteName());
    r.list.files.push_back(std::move(f));
  }

  std::string text = fw::WriteVersionList(r.list);
  std::string gz = fw::res::Gzip(text);
  r.stamp.length = int32_t(text.size());
  r.stamp.hashCode = fw::res::HashCode(text);
  r.stamp.zipLength = int32_t(gz.size());
  r.stamp.zipHashCode = fw::res::HashCode(gz);
  r.versionListFile = fw::RemoteVersionListName(r.stamp.hashCode);
  if (!fw::res::WriteFileAtomic(o.outDir + "/" + r.versionListFile, gz)) return fail("cannot write version list");

  json info = {{"InternalResourceVersion", o.internalResourceVersion},
               {"VersionListLength", r.stamp.length},
               {"VersionListHashCode", r.stamp.hashCode},
               {"VersionListZipLength", r.stamp.zipLength},
               {"VersionListZipHashCode", r.stamp.zipHashCode}};
  if (!fw::res::WriteFileAtomic(o.outDir + "/versioninfo.json", info.dump(2) + "\n"))
    return fail("cannot write versioninfo.json");
  r.ok = true;
  return r;
}

}  // namespace dev
