// A private data and cache folder for one run of the game inside a tool: made under
// $SORVANE_TEST_TMP (or /tmp), pointed at by XDG_DATA_HOME and XDG_CACHE_HOME while it lives, and
// removed with everything in it when it goes; or a folder given, kept afterwards (a player's
// profile made for later runs).
#pragma once

#include <string>

namespace playtest {

struct TempHome {
  /// `prefix` names the folder ("sorvane-playtest" makes sorvane-playtest-XXXXXX).
  explicit TempHome(const std::string& prefix, const std::string& keep = "");
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  std::string root;
  bool kept = false;
};

}  // namespace playtest
