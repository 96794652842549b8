// Paths and files: joining path pieces, the resource system's read-write folder, folders under the
// external storage root, recursive deletes and the platform folder name.
//
// On this machine the phone's external storage root ("/storage/emulated/0") is a folder under the
// game's user data folder, so everything written here stays inside the user data folder.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace VYQEnginePathExtension {
/// The pieces joined with exactly one "/" at each seam; the first piece is taken unchanged and
/// backslashes are left alone ("a/" + "/b" and "a" + "b" both give "a/b").
std::string Combine(std::initializer_list<std::string_view> pieces);
template <class... P>
std::string Combine(std::string_view first, const P&... rest) {
  return Combine({first, std::string_view(rest)...});
}
}  // namespace VYQEnginePathExtension

namespace VYQFileUtils {
/// True when the path lies inside the game's user data or cache folder; the helpers here refuse to
/// change anything else (logged).
bool IsInsideGameFolders(const std::string& path);
/// The device's external storage root as mapped here: <user data>/storage/emulated/0.
std::string ExternalStorageRoot();
/// The resource module's read-write folder (the user data folder while no resource module is bound).
std::string ReadWritePath();
/// Read-write path + folder + "/", created if missing.
std::string GetReadWritePath(std::string_view folder);
/// Read-write path + file name; nothing is created.
std::string GetFileInReadWritePath(std::string_view fileName);
/// External storage root + folder + "/", created if missing.
std::string GetCustomPath(std::string_view folder);
bool IsExists(const std::string& filePath);
/// Creates the folder when missing; false with the error "Failed to create target directory:"
/// followed by the reason when it cannot be made.
bool IsNotExistsToCreateDirectory(const std::string& folder);
/// Writes the text (UTF-8), creating or replacing the file atomically; logs "Create" + path while
/// logging is on. False (logged) on failure.
bool CreateFile(const std::string& path, std::string_view contents);
/// Deletes the folder with everything in it (under the read-write path when `inReadWritePath`);
/// logs "Remove:" + path while logging is on. A missing folder does nothing.
void DeleteDirectory(const std::string& path, bool inReadWritePath);
/// Deletes every file under the folder except paths containing ".gitkeep", then every folder left
/// empty (the folder itself too when it ends up empty).
void RemoveEmptyDirectory(const std::string& folder);
/// Names of all files under "Assets/GameMain/<folder>" (recursive), leaving out ".meta" files;
/// empty when the folder does not exist. The count is logged.
std::vector<std::string> GetFiles(std::string_view folder);
/// "Android", "IOS" or "Windows64" (this desktop build).
std::string GetPlatformPath();
}  // namespace VYQFileUtils
