// Where the game may write: its user data folder and its cache folder, nothing else.
#pragma once

#include <string>

namespace eng::Paths {
/// $XDG_DATA_HOME/sorvane (default ~/.local/share/sorvane); created on first use.
const std::string& UserData();
/// $XDG_CACHE_HOME/sorvane (default ~/.cache/sorvane); created on first use.
const std::string& Cache();
/// Folder that "Assets/..." paths map to (the repo's assets/ unless overridden).
const std::string& AssetsRoot();
void SetAssetsRoot(const std::string& dir);
/// Forget cached folders so the next call re-reads the environment (tests).
void ResetForTests();
/// mkdir -p; true if the folder exists afterwards.
bool EnsureDir(const std::string& dir);
}  // namespace eng::Paths
