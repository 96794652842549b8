/*
 * Creates the data and cache folders and points the XDG variables at them, so build it before the
 * game looks them up.
 */
#include "tools/playtest/temp_home.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace playtest {

TempHome::TempHome(const std::string& prefix, const std::string& keep) {
  kept = !keep.empty();
  const char* base = std::getenv("SORVANE_TEST_TMP");
  const std::string tmpl = std::string(base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  // mkdtemp overwrites the six X's in place and needs a writable, null-terminated copy; if it
  // fails, the process id replaces them.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (kept) root = keep;
  else if (const char* dir = mkdtemp(buf.data())) root = dir;
  else root = tmpl.substr(0, tmpl.size() - 6) + std::to_string(getpid());
  std::filesystem::create_directories(root + "/data");
  std::filesystem::create_directories(root + "/cache");
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
}

TempHome::~TempHome() {
  if (kept) return;
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace playtest
