/*
 * Carries a target from process start to its first input, and gives it file access and failure
 * reports. The initializer sets the environment, calls FuzzInit, then either writes the seeds and
 * exits or returns so inputs can run. CheckSame ends in Fail, which aborts, when its texts differ.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/paths.h"

namespace fuzz {

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz property failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void CheckSame(const std::string& a, const std::string& b, const char* what) {
  if (a == b) return;
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  // With the first difference at 200 both excerpts start at 120; at 30 they start at 0. The start
  // never passes either text's end, so substr cannot throw.
  const size_t from = at > 80 ? at - 80 : 0;
  Fail(std::string(what) + "\n  first:  ..." + a.substr(from, 200) + "\n  second: ..." + b.substr(from, 200));
}

std::string ReadAsset(const std::string& relativePath) {
  std::ifstream in(eng::Paths::AssetsRoot() + "/" + relativePath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> ListAssets(const std::string& relativeFolder, const std::string& extension) {
  std::vector<std::string> out;
  std::error_code ec;
  const std::filesystem::path root = eng::Paths::AssetsRoot();
  // A missing folder sets ec, so the result is an empty list.
  for (auto it = std::filesystem::recursive_directory_iterator(root / relativeFolder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == extension)
      out.push_back(std::filesystem::relative(it->path(), root).generic_string());
  }
  // Directory iteration order is unspecified; sorting makes it repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

const std::string& ScratchDir() {
  // Chosen once, on the first call; an empty variable counts as unset.
  static const std::string dir = [] {
    const char* base = getenv("SORVANE_TEST_TMP");
    if (!base || !*base) base = getenv("TMPDIR");
    if (!base || !*base) base = "/tmp";
    std::string d = std::string(base) + "/fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace fuzz

namespace {
void WriteSeeds(const std::string& dir) {
  std::filesystem::create_directories(dir);
  for (auto& [name, bytes] : FuzzSeeds()) {
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Parsers log every refusal; millions of lines would only slow the run down.
  if (!getenv("SORVANE_FUZZ_LOG")) setenv("SORVANE_LOG", "quiet", 1);
  // The 0 keeps a driver already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  FuzzInit();
  // Comes after FuzzInit because FuzzSeeds may use the services it starts.
  if (const char* dir = getenv("SORVANE_FUZZ_MAKE_SEEDS")) {
    WriteSeeds(dir);
    std::exit(0);
  }
  return 0;
}
