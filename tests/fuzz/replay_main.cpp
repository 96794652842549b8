// Replays a fuzz target once over its seeds and every file of the given folders or files (the
// regression inputs), without libFuzzer: CTest runs this in every build. An input that breaks a
// property aborts the process, so the test fails naming the input last printed.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
void Run(const std::string& name, const std::string& bytes, bool verbose) {
  if (verbose) std::fprintf(stderr, "input %s (%zu bytes)\n", name.c_str(), bytes.size());
  // A copy of exactly the input's size, so a read past its end is caught by the sanitizers.
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}
}  // namespace

int main(int argc, char** argv) {
  // Files a target writes go to a private folder that is removed at the end.
  std::string root;
  if (!getenv("SORVANE_TEST_TMP")) {
    char tmpl[] = "/tmp/sorvane-fuzz-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    root = dir ? dir : "/tmp/sorvane-fuzz";
    std::filesystem::create_directories(root + "/data");
    std::filesystem::create_directories(root + "/cache");
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("SORVANE_TEST_TMP", root.c_str(), 1);
  }
  const bool verbose = getenv("SORVANE_FUZZ_VERBOSE") != nullptr;
  LLVMFuzzerInitialize(&argc, &argv);
  int count = 0;
  for (auto& [name, bytes] : FuzzSeeds()) {
    Run("seed " + name, bytes, verbose);
    ++count;
  }
  const int seeds = count;
  for (int i = 1; i < argc; ++i) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (std::filesystem::is_directory(argv[i], ec)) {
      for (auto& e : std::filesystem::directory_iterator(argv[i], ec))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
      std::sort(files.begin(), files.end());
    } else if (std::filesystem::exists(argv[i], ec)) {
      files.push_back(argv[i]);
    }
    for (auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      Run(f.string(), ss.str(), verbose);
      ++count;
    }
  }
  std::printf("replayed %d inputs (%d seeds)\n", count, seeds);
  if (!root.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // No seeds means the shipped files were not found: the run proved nothing.
  return seeds > 0 ? 0 : 1;
}
