// Builds the update folder of one resource version from a content folder: every file gzip-compressed
// under its remote name, plus the version list (see docs/resource-packages.md).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/resource/version_list.h"

namespace dev {

struct PackageOptions {
  std::string contentDir;  ///< files to publish, relative paths become package paths
  std::string outDir;      ///< the update folder (the game's update prefix points here)
  int internalResourceVersion = 1;
  std::string gameVersion = "1.0.0";
  /// Group name -> path patterns: "*" (every file), a folder prefix ending in "/" or a file path.
  /// When empty, "resourcegroups.json" of the content folder is read if present (it is never
  /// published itself).
  std::map<std::string, std::vector<std::string>> groups;
};

struct PackageResult {
  bool ok = false;
  std::string error;
  fw::VersionList list;
  fw::VersionListStamp stamp;
  std::string versionListFile;  ///< file name inside outDir
};

/// Builds the folder. Also writes "versioninfo.json" in outDir with the version-file members
/// (InternalResourceVersion, VersionListLength, VersionListHashCode, VersionListZipLength,
/// VersionListZipHashCode). Files already in outDir are left alone.
PackageResult BuildPackage(const PackageOptions& options);

}  // namespace dev
