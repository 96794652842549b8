// Test entry: every test binary gets private XDG data and cache folders, removed at exit,
// so tests never write into the user's real folders.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/sorvane-test-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  std::string root = dir ? dir : "/tmp/sorvane-test";
  std::filesystem::create_directories(root + "/data");
  std::filesystem::create_directories(root + "/cache");
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
  setenv("SORVANE_TEST_TMP", root.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  if (!getenv("SORVANE_KEEP_TEST_TMP")) std::filesystem::remove_all(root, ec);
#if defined(__SANITIZE_ADDRESS__)
  // Leaks are checked here, while every thread is idle: at exit the checker's tracer can die
  // racing the threads that wind down, and a passed test would be reported as aborted.
  __lsan_do_leak_check();
#endif
  return rc;
}
