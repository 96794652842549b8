// Prefabs: any text is refused or read; a prefab that reads builds (inactive, so nothing wakes),
// and its saved form reads, builds and saves to the same JSON: load -> save -> load -> save.
#include "game_world.h"

void FuzzInit() { fuzz::StartGameWorld(); }

fuzz::Seeds FuzzSeeds() {
  fuzz::Seeds seeds;
  for (const std::string& path : fuzz::ListAssets("", ".prefab")) {
    if (path.find("/Entity/Level/") != std::string::npos) continue;  // the layout target's
    std::string text = fuzz::ReadAsset(path);
    if (text.size() <= 64 * 1024) seeds.push_back({path.substr(path.rfind('/') + 1), text});
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto prefab = eng::Prefab::Parse(std::string(fuzz::Text(data, size)), "Assets/Fuzz/Input.prefab");
  if (!prefab) return 0;
  auto first = fuzz::BuildAndSave(*prefab);
  if (!first) return 0;
  const std::string firstText = first->dump();
  auto second = eng::Prefab::Parse(firstText, "Assets/Fuzz/Saved.prefab");
  fuzz::Check(second != nullptr, "a saved prefab reads");
  auto secondSave = fuzz::BuildAndSave(*second);
  fuzz::Check(secondSave.has_value(), "a saved prefab builds");
  fuzz::CheckSame(firstText, secondSave->dump(), "load -> save -> load -> save gives the same prefab");
  return 0;
}
