// The resource version list: which package files a resource version has, how long they are, their
// hashes and their groups. Format in docs/resource-packages.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

struct ResourceFileInfo {
  std::string path;     ///< relative to the assets root ("GameMain/..."), "/" separated
  int64_t length = 0;   ///< bytes of the file itself
  std::string hash;     ///< lower-case hex SHA-256 of the file
  int64_t zipLength = 0;  ///< bytes of its gzip form on the server
  std::string zipHash;    ///< lower-case hex SHA-256 of the gzip form
  std::vector<std::string> groups;

  bool InGroup(const std::string& group) const;
  /// Name of the file on the server, relative to the update prefix: "<path>.<8 hex of hash>.gz".
  std::string RemoteName() const;
};

struct VersionList {
  static constexpr int kFormat = 1;
  int format = kFormat;
  int internalResourceVersion = 0;
  std::string applicableGameVersion;
  std::vector<ResourceFileInfo> files;  ///< sorted by path, paths unique

  const ResourceFileInfo* Find(const std::string& path) const;
  /// Every group named by any file, sorted.
  std::vector<std::string> Groups() const;
};

/// Reads a version list; false with a reason when the text is not one (bad JSON, wrong format
/// number, unsafe or duplicate paths, negative lengths, bad hashes). `out` is untouched on failure.
bool ParseVersionList(const std::string& text, VersionList& out, std::string* error = nullptr);
/// Writes the list as compact JSON, files sorted by path.
std::string WriteVersionList(const VersionList& list);

/// The list of the files shipped read-only, in the assets root: entries with the same length and
/// hash as the version list's are never downloaded.
inline constexpr const char* kReadOnlyListFileName = "resourcelist.json";

/// Name of the version list on the server, relative to the update prefix.
std::string RemoteVersionListName(int32_t hashCode);

/// Sizes and hash codes of a written version list, as the version file carries them.
struct VersionListStamp {
  int32_t length = 0, hashCode = 0, zipLength = 0, zipHashCode = 0;
};

}  // namespace fw
