/*
 * Turns a content folder into what the development server publishes: gzip packages, a version list
 * with their lengths and hashes, and the JSON files that lead a game to them. BuildPackage does
 * the core work, and without an output folder it only computes. PublishVersion and ShippedList
 * both go through it with the same default includes and groups, so an unchanged file gets the same
 * entry in the served list and in the one a game carries. ContentVersion gives ShippedList its
 * version number, and PublishVersion too when the caller names none. Failures come back as text,
 * and files written before a failure stay on disk.
 */
#include "devserver/package_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "framework/resource/resource_files.h"

namespace dev {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kGroupsFile = "resourcegroups.json";

// Gzip of `bytes` followed by zeros up to `total` bytes, made a block at a time: about a
// thousandth of `total` long.
std::string GzipWithZeros(std::string_view bytes, int64_t total) {
  z_stream z{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
  // own.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return "";
  std::string out;
  std::vector<char> buf(1 << 16);
  const std::string zeros(1 << 20, '\0');
  auto feed = [&](const char* data, size_t n, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(n);
    // A full output buffer means deflate may hold more, so it runs again until a call leaves room.
    // By then the input is used up or, with Z_FINISH, the stream is complete.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf.data());
      z.avail_out = uInt(buf.size());
      deflate(&z, flush);
      out.append(buf.data(), buf.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(bytes.data(), bytes.size(), Z_NO_FLUSH);
  // With 100 bytes and a total of 1 GiB this feeds 1023 full blocks of 1 MiB and a last one of
  // 1048476 zeros. A total no longer than the bytes adds nothing.
  for (int64_t left = total - int64_t(bytes.size()); left > 0; left -= int64_t(zeros.size()))
    feed(zeros.data(), size_t(std::min<int64_t>(left, int64_t(zeros.size()))), Z_NO_FLUSH);
  feed(nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  return out;
}

// Files whose every reader skips a line break at the end.
bool IsText(const std::string& path) {
  static const char* const kTextExtensions[] = {".prefab", ".json", ".txt", ".mat", ".spriteatlas", ".svg", ".asset"};
  return std::any_of(std::begin(kTextExtensions), std::end(kTextExtensions), [&](const char* e) {
    const size_t n = std::strlen(e);
    // Case counts: "a.json" is text, "a.JSON" is not.
    return path.size() > n && path.compare(path.size() - n, n, e) == 0;
  });
}

// What a version publishes of the shipped assets unless told otherwise.
const std::vector<std::string> kDefaultInclude = {"GameMain/"};
const std::map<std::string, std::vector<std::string>> kDefaultGroups = {
    {"Base", {"GameMain/"}}, {"Music", {"GameMain/VYQResources/Sounds/"}}};

// The slash at the end decides the kind of match: "GameMain/UI/" takes everything below that
// folder, while "GameMain/UI" takes only a file of exactly that path. An empty pattern matches no
// file.
bool Matches(const std::string& pattern, const std::string& path) {
  if (pattern == "*") return true;
  if (!pattern.empty() && pattern.back() == '/') return path.rfind(pattern, 0) == 0;
  return pattern == path;
}
}  // namespace

PackageResult BuildPackage(const PackageOptions& o) {
  PackageResult r;
  // The result returned here may hold a partly filled list, so callers must look at ok before
  // using it.
  auto fail = [&](const std::string& why) {
    r.ok = false;
    r.error = why;
    return r;
  };
  std::error_code ec;
  if (!fs::is_directory(o.contentDir, ec)) return fail("no content folder " + o.contentDir);
  auto groups = o.groups;
  // Groups from the caller win, and the file is then not even read. PublishVersion and ShippedList
  // pass groups in every case, so the file counts only for direct callers that leave them empty.
  // Without the file the packages simply have no groups.
  if (groups.empty()) {
    std::string text;
    if (fw::res::ReadFile(o.contentDir + "/" + kGroupsFile, text)) {
      // With exceptions off, a syntax error gives a discarded value, which is turned into an
      // ordinary failure here.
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
  // The error_code overloads keep a folder that cannot be read from throwing. The error ends the
  // loop and is reported after it, so a partial listing is never published.
  for (auto it = fs::recursive_directory_iterator(o.contentDir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // The generic form has forward slashes on every platform, which the include prefixes and group
    // patterns rely on.
    std::string rel = fs::relative(it->path(), o.contentDir, ec).generic_string();
    if (rel == kGroupsFile) continue;
    // This is a plain prefix comparison: the slash in "GameMain/" is what keeps out
    // "GameMainOld/a.txt".
    if (!o.include.empty() && std::none_of(o.include.begin(), o.include.end(),
                                           [&](const std::string& p) { return rel.rfind(p, 0) == 0; }))
      continue;
    // One bad path fails the whole build instead of being dropped, so the list cannot silently
    // lack a file.
    if (!fw::res::IsSafeRelativePath(rel)) return fail("unsafe path " + rel);
    paths.push_back(rel);
  }
  if (ec) return fail("cannot list " + o.contentDir + ": " + ec.message());
  // Directory order is unspecified. Sorting gives the same list for the same content and fixes
  // which files count as the first ones for the changes and bombs below.
  std::sort(paths.begin(), paths.end());

  r.list.internalResourceVersion = o.internalResourceVersion;
  r.list.applicableGameVersion = o.gameVersion;
  const bool write = !o.outDir.empty();
  int bombs = o.inflateBombs;
  int changes = o.changed;
  for (auto& rel : paths) {
    std::string bytes;
    if (!fw::res::ReadFile(o.contentDir + "/" + rel, bytes)) return fail("cannot read " + rel);
    // The line break is added only to the copy in memory, before the lengths and hashes are taken,
    // so the list describes the changed bytes and the content folder stays as it was.
    const bool change = changes > 0 && IsText(rel);
    if (change) {
      --changes;
      bytes += '\n';
    }
    // The left side is tested first, so a file that cannot be a bomb does not use up the count.
    // With changed = 1 and inflateBombs = 1, images sorted before the first text file are passed
    // over and that text file gets both.
    const bool bomb = (o.changed <= 0 || change) && bombs-- > 0;
    // At least one zero is added even when the file is longer than bombLength, so the inflated
    // data always exceeds the listed length.
    std::string gz = bomb ? GzipWithZeros(bytes, std::max<int64_t>(o.bombLength, int64_t(bytes.size()) + 1))
                                 : fw::res::Gzip(bytes);
    fw::ResourceFileInfo f;
    f.path = rel;
    // Length and hash describe the file itself and the zip pair describes the bytes sent. For a
    // bomb the first pair leaves the zeros out.
    f.length = int64_t(bytes.size());
    f.hash = fw::res::Sha256Hex(bytes);
    f.zipLength = int64_t(gz.size());
    f.zipHash = fw::res::Sha256Hex(gz);
    // A file joins every group that matches, in name order: with the default groups a sound gets
    // "Base" and "Music". A file matching none is still listed, without groups.
    for (auto& [name, pats] : groups)
      if (std::any_of(pats.begin(), pats.end(), [&](const std::string& p) { return Matches(p, rel); }))
        f.groups.push_back(name);
    if (write && !fw::res::WriteFileAtomic(o.outDir + "/" + f.RemoteName(), gz))
      return fail("cannot write " + f.RemoteName());
    r.list.files.push_back(std::move(f));
  }

  std::string text = fw::WriteVersionList(r.list);
  std::string gz = fw::res::Gzip(text);
  r.stamp.length = int32_t(text.size());
  r.stamp.hashCode = fw::res::HashCode(text);
  r.stamp.zipLength = int32_t(gz.size());
  r.stamp.zipHashCode = fw::res::HashCode(gz);
  r.versionListFile = fw::RemoteVersionListName(r.stamp.hashCode);
  // The stamp and the list's file name are filled in by now, so a caller that writes nothing still
  // gets them.
  if (!write) {
    r.ok = true;
    return r;
  }
  // The list goes out after all the packages, so a list written by this run never names a package
  // that failed to be written.
  if (!fw::res::WriteFileAtomic(o.outDir + "/" + r.versionListFile, gz))
    return fail("cannot write version list");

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

std::string VersionFolderName(const std::string& gameVersion, int internalResourceVersion) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = gameVersion.find('.', start);
    // The last part has no dot after it and runs to the end of the string, so it is stored before
    // the loop breaks.
    parts.push_back(gameVersion.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts.size() != 3) return "";
  return parts[0] + "_" + parts[1] + "_" + parts[2] + "_" + std::to_string(internalResourceVersion);
}

// Hashes one "path sha" line per file, so renaming a file changes the number just as editing it
// does. The include prefixes must be those given to BuildPackage, or the number would stand for
// other files than the published ones.
int ContentVersion(const std::string& contentDir, const std::vector<std::string>& include) {
  std::error_code ec;
  std::vector<std::string> lines;
  for (auto it = fs::recursive_directory_iterator(contentDir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string rel = fs::relative(it->path(), contentDir, ec).generic_string();
    if (!include.empty() && std::none_of(include.begin(), include.end(),
                                         [&](const std::string& p) { return rel.rfind(p, 0) == 0; }))
      continue;
    std::string sha;
    if (!fw::res::Sha256File(it->path().string(), sha)) continue;
    lines.push_back(rel + " " + sha + "\n");
  }
  // Sorted because the order of the directory walk may differ between runs and machines.
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (auto& l : lines) all += l;
  // Dropping the sign bit keeps the number from being negative: a hash of -1 becomes 2147483647.
  // Zero becomes 1 because PublishVersion reads 0 or less as no version given.
  int v = int(uint32_t(fw::res::HashCode(all)) & 0x7fffffffu);
  return v == 0 ? 1 : v;
}

// Leaves outDir empty, so BuildPackage writes nothing. On failure the list is empty, never
// partial.
fw::VersionList ShippedList(const std::string& contentDir, std::string* error) {
  PackageOptions p;
  p.contentDir = contentDir;
  p.include = kDefaultInclude;
  p.groups = kDefaultGroups;
  p.internalResourceVersion = ContentVersion(contentDir, p.include);
  PackageResult r = BuildPackage(p);
  if (!r.ok && error) *error = r.error;
  return r.ok ? r.list : fw::VersionList();
}

bool WriteShippedList(const std::string& contentDir, std::string* error) {
  std::string why;
  fw::VersionList list = ShippedList(contentDir, &why);
  // An empty list could also come from a folder with nothing to ship, so the error text is what
  // tells a failure. This needs every failure in BuildPackage to set a text.
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  const std::string file = contentDir + "/" + fw::kReadOnlyListFileName;
  if (!fw::res::WriteFileAtomic(file, fw::WriteVersionList(list))) {
    if (error) *error = "cannot write " + file;
    return false;
  }
  return true;
}

// Writes from the inside out: packages and version list first, then the version file that points
// to them, then version.txt that points to the version file. A game following the addresses
// therefore does not meet a new version file before its packages exist.
PublishResult PublishVersion(const PublishOptions& o) {
  PublishResult r;
  PackageOptions p;
  p.contentDir = o.contentDir;
  p.include = o.include;
  if (p.include.empty()) p.include = kDefaultInclude;
  p.internalResourceVersion =
      o.internalResourceVersion > 0 ? o.internalResourceVersion : ContentVersion(o.contentDir, p.include);
  if (o.internalResourceVersion <= 0 && o.changed > 0) {
    // Changed files are another version: a list kept from one never stands in for the other.
    const std::string mix = std::to_string(p.internalResourceVersion) + " changed " + std::to_string(o.changed);
    // Mixes the count into the number, for example by hashing "77 changed 2", and brings the
    // result back into the range from 1 up.
    p.internalResourceVersion = std::max(1, int(uint32_t(fw::res::HashCode(mix)) & 0x7fffffffu));
  }
  p.gameVersion = o.gameVersion;
  p.groups = o.groups;
  p.inflateBombs = o.inflateBombs;
  p.bombLength = o.bombLength;
  p.changed = o.changed;
  if (p.groups.empty()) p.groups = kDefaultGroups;
  const std::string folder = VersionFolderName(o.gameVersion, p.internalResourceVersion);
  // A game version without three parts leaves out the version level, giving "update/Android".
  r.updateFolder = "update/" + (folder.empty() ? "" : folder + "/") + "Android";
  p.outDir = o.root + "/" + r.updateFolder;
  r.package = BuildPackage(p);
  if (!r.package.ok) {
    r.error = r.package.error;
    return r;
  }
  const std::string versionUrl = o.baseUrl + "version/versioninfo.json";
  // The ordered type keeps the members in the order written here. InternalGameVersion is a string
  // in this file but a number in the build configuration below.
  nlohmann::ordered_json version = {{"ForceGameUpdate", false},
                                    {"LatestGameVersion", o.gameVersion},
                                    {"InternalGameVersion", std::to_string(p.internalResourceVersion)},
                                    {"InternalResourceVersion", p.internalResourceVersion},
                                    {"GameUpdateUrl", o.baseUrl + "update/"},
                                    {"GameUpdateTestUrl", o.baseUrl + "update/"},
                                    {"VersionListLength", r.package.stamp.length},
                                    {"VersionListHashCode", r.package.stamp.hashCode},
                                    {"VersionListZipLength", r.package.stamp.zipLength},
                                    {"VersionListZipHashCode", r.package.stamp.zipHashCode}};
  // The build configuration: its internal game version is the published resource version, so a
  // game that reads it keeps the version for its offline starts.
  nlohmann::ordered_json build = {
      {"GameVersion", o.gameVersion},         {"InternalGameVersion", p.internalResourceVersion},
      {"CheckVersionUrl", versionUrl},        {"CheckVersionIosUrl", versionUrl},
      {"CheckVersionAndroidUrl", versionUrl}, {"CheckVersionMacOSUrl", versionUrl},
      {"CheckVersionWindowsUrl", versionUrl}, {"ResourceUrl", o.baseUrl}};
  r.versionInfo = version.dump(2) + "\n";
  r.buildInfo = build.dump(2) + "\n";
  if (!fw::res::WriteFileAtomic(o.root + "/version/versioninfo.json", r.versionInfo)) {
    r.error = "cannot write the version file";
    return r;
  }
  // Set only once the version file is in place, so a failure before this leaves it 0.
  r.internalResourceVersion = p.internalResourceVersion;
  if (!fw::res::WriteFileAtomic(o.root + "/version.txt", r.buildInfo)) {
    r.error = "cannot write version.txt";
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace dev
