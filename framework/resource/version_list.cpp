/*
 * Reads, searches and writes the JSON list of resource files. ParseVersionList checks the entries
 * into a local list, sorts it by path and hands it over only once everything has passed. Find
 * depends on that order for its binary search, so code that fills or edits the files by hand must
 * sort them before calling it. WriteVersionList sorts for itself and takes the files in whatever
 * order they stand.
 */
#include "framework/resource/version_list.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>

#include "framework/resource/resource_files.h"

namespace fw {

using nlohmann::json;

bool ResourceFileInfo::InGroup(const std::string& group) const {
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The digits come from the hash of the unpacked file, not from zipHash. Path "GameMain/a.dat" with
// a hash starting "0123abcd" gives "GameMain/a.dat.0123abcd.gz".
std::string ResourceFileInfo::RemoteName() const { return path + "." + hash.substr(0, 8) + ".gz"; }

const ResourceFileInfo* VersionList::Find(const std::string& path) const {
  auto it = std::lower_bound(files.begin(), files.end(), path,
                             [](const ResourceFileInfo& f, const std::string& p) { return f.path < p; });
  // lower_bound stops at the first path not below the wanted one, which may be a different file,
  // hence the equality test. The pointer leads into files and is good only until that vector
  // changes.
  return (it != files.end() && it->path == path) ? &*it : nullptr;
}

std::vector<std::string> VersionList::Groups() const {
  std::set<std::string> s;
  for (auto& f : files) s.insert(f.groups.begin(), f.groups.end());
  return {s.begin(), s.end()};
}

namespace {
bool IsHash(const std::string& h) {
  // Upper-case digits are refused, so a digest has a single spelling in the list.
  return h.size() == 64 && std::all_of(h.begin(), h.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}
}  // namespace

bool ParseVersionList(const std::string& text, VersionList& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The false turns exceptions off: bad text comes back as a discarded value, tested next.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  VersionList list;
  // Numbers are compared as written: a 64-bit value must not wrap into a valid one.
  auto fmt = j.find("format");
  if (fmt == j.end() || !fmt->is_number_integer() || fmt->get<int64_t>() != VersionList::kFormat)
    return fail("unknown version list format");
  auto irv = j.find("internalResourceVersion");
  if (irv == j.end() || !irv->is_number_integer()) return fail("missing internalResourceVersion");
  // The parser keeps non-negative numbers as unsigned, so each kind is compared in its own type
  // before the cast to int. 4294967297 cut to 32 bits would pass as version 1; here it is refused.
  if (irv->is_number_unsigned() ? irv->get<uint64_t>() > uint64_t(INT32_MAX)
                                : irv->get<int64_t>() < INT32_MIN || irv->get<int64_t>() > INT32_MAX)
    return fail("internalResourceVersion is out of range");
  list.internalResourceVersion = int(irv->get<int64_t>());
  // Optional: when absent or not a string, the game version stays empty and the list is still
  // accepted.
  if (auto g = j.find("applicableGameVersion"); g != j.end() && g->is_string())
    list.applicableGameVersion = g->get<std::string>();
  auto files = j.find("files");
  if (files == j.end() || !files->is_array()) return fail("missing files");
  list.files.reserve(files->size());
  for (auto& e : *files) {
    if (!e.is_object()) return fail("file entry is not an object");
    ResourceFileInfo f;
    auto str = [&](const char* k, std::string& v) {
      auto it = e.find(k);
      if (it == e.end() || !it->is_string()) return false;
      v = it->get<std::string>();
      return true;
    };
    // The sign test also catches numbers too big for int64_t: 9223372036854775808 turns negative
    // in the conversion and is refused.
    auto num = [&](const char* k, int64_t& v) {
      auto it = e.find(k);
      if (it == e.end() || !it->is_number_integer()) return false;
      v = it->get<int64_t>();
      return v >= 0;
    };
    // The path is read first because the later error messages name the file by it.
    if (!str("path", f.path) || !res::IsSafeRelativePath(f.path)) return fail("bad file path");
    if (!num("length", f.length) || !num("zipLength", f.zipLength)) return fail("bad length of " + f.path);
    if (!str("hash", f.hash) || !IsHash(f.hash) || !str("zipHash", f.zipHash) || !IsHash(f.zipHash))
      return fail("bad hash of " + f.path);
    // A file without the key belongs to no group; a key holding null is not an array and fails the
    // list.
    if (auto g = e.find("groups"); g != e.end()) {
      if (!g->is_array()) return fail("bad groups of " + f.path);
      for (auto& n : *g) {
        if (!n.is_string() || n.get<std::string>().empty()) return fail("bad group name in " + f.path);
        f.groups.push_back(n.get<std::string>());
      }
    }
    list.files.push_back(std::move(f));
  }
  std::sort(list.files.begin(), list.files.end(),
            [](const ResourceFileInfo& a, const ResourceFileInfo& b) { return a.path < b.path; });
  // After the sort equal paths stand side by side, so comparing neighbours finds every duplicate.
  for (size_t i = 1; i < list.files.size(); ++i)
    if (list.files[i].path == list.files[i - 1].path) return fail("duplicate path " + list.files[i].path);
  out = std::move(list);
  return true;
}

std::string WriteVersionList(const VersionList& list) {
  // Sorting pointers leaves the caller's list in its own order and copies no entries.
  std::vector<const ResourceFileInfo*> sorted;
  sorted.reserve(list.files.size());
  for (auto& f : list.files) sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->path < b->path; });
  json files = json::array();
  for (auto* f : sorted) {
    json e = json::object();
    e["path"] = f->path;
    e["length"] = f->length;
    e["hash"] = f->hash;
    e["zipLength"] = f->zipLength;
    e["zipHash"] = f->zipHash;
    e["groups"] = f->groups;
    files.push_back(std::move(e));
  }
  // json keeps object keys in alphabetical order, so the order of these assignments does not show
  // in the text.
  json j = json::object();
  j["format"] = list.format;
  j["internalResourceVersion"] = list.internalResourceVersion;
  j["applicableGameVersion"] = list.applicableGameVersion;
  j["files"] = std::move(files);
  return j.dump();
}

std::string RemoteVersionListName(int32_t hashCode) {
  return "versionlist." + res::HashCodeText(hashCode) + ".json.gz";
}

}  // namespace fw
