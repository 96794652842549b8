// layer_check SOURCE_ROOT: fails (exit 1) on any include that goes up a layer, into app/, or into
// an engine private header from outside the engine, naming the file and line of each.
#include <cstdio>
#include <filesystem>

#include "tests/layers/layer_rules.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: layer_check SOURCE_ROOT\n");
    return 2;
  }
  std::filesystem::path root = argv[1];
  // A wrong root would find nothing and pass.
  if (!std::filesystem::is_directory(root / "engine")) {
    std::fprintf(stderr, "layer_check: %s has no engine/ folder\n", argv[1]);
    return 2;
  }
  layers::Report report = layers::CheckTree(root);
  if (!report.error.empty()) {
    std::fprintf(stderr, "layer_check: %s\n", report.error.c_str());
    return 2;
  }
  for (const layers::Offence& o : report.offences) std::printf("%s\n", layers::Format(o).c_str());
  std::printf("layer check: %d files, %d includes, %zu offences\n", report.files, report.includes,
              report.offences.size());
  return report.offences.empty() ? 0 : 1;
}
