// Shared pieces of the parser fuzz targets.
//
// Every target defines LLVMFuzzerTestOneInput and two hooks: FuzzInit (once, before any input)
// and FuzzSeeds (the seed inputs, made from the shipped files). The same target links either
// with libFuzzer (SORVANE_FUZZ) or with replay_main.cpp, which feeds it its seeds and the
// regression inputs once, so every normal build keeps the targets building and passing.
//
// With SORVANE_FUZZ_MAKE_SEEDS=DIR set, a target writes its seeds into DIR and exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

using Seeds = std::vector<std::pair<std::string, std::string>>;  // name, bytes

/// A property that does not hold: prints what and the input's size, then aborts, which both
/// libFuzzer and the replay driver report as a failure of this input.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

/// Check(a == b) that shows where two texts part.
void CheckSame(const std::string& a, const std::string& b, const char* what);

/// A shipped file (path relative to the assets root, "GameMain/..."); empty when missing.
std::string ReadAsset(const std::string& relativePath);
/// Every file of a shipped folder with that extension (relative paths, sorted).
std::vector<std::string> ListAssets(const std::string& relativeFolder, const std::string& extension);
/// The private folder of this process for files a target must write (inside the test's temp
/// folder when there is one).
const std::string& ScratchDir();

/// Input bytes as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

void FuzzInit();
fuzz::Seeds FuzzSeeds();
