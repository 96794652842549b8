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
  /// Folder prefixes ("GameMain/") of the files to publish; empty publishes every file.
  std::vector<std::string> include;
  /// The first this many files (by path) are published broken on purpose: their gzip form holds
  /// the file followed by zeros up to `bombLength` bytes, while the list gives the file's own
  /// length and hash (and the hash and length of that gzip form, so it passes its download checks).
  int inflateBombs = 0;
  int64_t bombLength = int64_t(1) << 30;
  /// The first this many text files (by path) are published changed: a line break added at their
  /// end, which every reader of them skips, so a game that ships the content folder still has
  /// those files to download. More than there are changes every text file. The bombs above are
  /// then the first changed files.
  int changed = 0;
};

struct PackageResult {
  bool ok = false;
  std::string error;
  fw::VersionList list;
  fw::VersionListStamp stamp;
  std::string versionListFile;  ///< file name inside outDir
};

/// Builds the folder (with an empty outDir only the list, writing nothing). Also writes "versioninfo.json" in outDir with the version-file members
/// (InternalResourceVersion, VersionListLength, VersionListHashCode, VersionListZipLength,
/// VersionListZipHashCode). Files already in outDir are left alone.
PackageResult BuildPackage(const PackageOptions& options);

/// What a server publishes for one resource version, for the game's version check.
struct PublishOptions {
  std::string contentDir;  ///< the shipped assets folder (package paths "GameMain/...")
  std::string root;        ///< the folder the server serves
  std::string baseUrl;     ///< the server's address, ending with "/"
  /// 0: a number made from the published files, so changed content is a new version.
  int internalResourceVersion = 0;
  std::string gameVersion = "1.0.0";
  /// Defaults: every file under "GameMain/" is published, all of it in the group "Base", and the
  /// sounds also in "Music".
  std::map<std::string, std::vector<std::string>> groups;
  std::vector<std::string> include;
  int inflateBombs = 0;  ///< as PackageOptions
  int64_t bombLength = int64_t(1) << 30;
  int changed = 0;  ///< as PackageOptions
};

struct PublishResult {
  bool ok = false;
  std::string error;
  PackageResult package;
  std::string updateFolder;  ///< "update/1_0_0_5/Android", relative to the root
  std::string buildInfo;     ///< the text of "version.txt"
  std::string versionInfo;   ///< the text of the version file
  int internalResourceVersion = 0;
};

/// The list of the files a game carries read-only when it ships `contentDir`: what PublishVersion
/// publishes of it unchanged (the same paths, lengths, hashes and groups).
fw::VersionList ShippedList(const std::string& contentDir, std::string* error = nullptr);
/// Writes ShippedList into `contentDir` as the read-only list (fw::kReadOnlyListFileName).
bool WriteShippedList(const std::string& contentDir, std::string* error = nullptr);

/// A resource version number (1 .. 2^31-1) made from the paths and contents of the files.
int ContentVersion(const std::string& contentDir, const std::vector<std::string>& include);

/// "1.0.0" + 5 -> "1_0_0_5"; "" unless the game version has three parts.
std::string VersionFolderName(const std::string& gameVersion, int internalResourceVersion);

/// Builds the update folder "update/{folder}/Android" of the root, the version file
/// "version/versioninfo.json" (its update address is "{baseUrl}update/") and "version.txt", the
/// build configuration naming that version file as the check-version address.
PublishResult PublishVersion(const PublishOptions& options);

}  // namespace dev
