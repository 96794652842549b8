// Level layouts: any text is refused, or read and checked; a layout that passes the checks saves
// to a layout that passes them again and saves to the same JSON.
#include "game_world.h"
#include "play/level/level_layout.h"

void FuzzInit() { fuzz::StartGameWorld(); }

fuzz::Seeds FuzzSeeds() {
  fuzz::Seeds seeds;
  for (const std::string& path : fuzz::ListAssets("GameMain/VYQResources/Modules/Game/Entity/Level", ".prefab"))
    seeds.push_back({path.substr(path.rfind('/') + 1), fuzz::ReadAsset(path)});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto layout = eng::Prefab::Parse(std::string(fuzz::Text(data, size)), "Assets/Fuzz/Level_0.prefab");
  if (!layout) return 0;
  std::vector<std::string> errors;
  LevelLayout::Validate(*layout, errors);
  for (auto& e : errors) fuzz::Check(!e.empty(), "every fault has a line");
  if (!errors.empty()) return 0;

  auto saved = fuzz::BuildAndSave(*layout);
  fuzz::Check(saved.has_value(), "a layout that passes builds");
  const std::string text = saved->dump();
  auto again = eng::Prefab::Parse(text, "Assets/Fuzz/Level_0.saved.prefab");
  fuzz::Check(again != nullptr, "a saved layout reads");
  LevelLayout::Validate(*again, errors);
  if (!errors.empty()) fuzz::Fail("a saved layout fails its checks: " + errors.front());
  auto second = fuzz::BuildAndSave(*again);
  fuzz::Check(second.has_value(), "a saved layout builds");
  fuzz::CheckSame(text, second->dump(), "a saved layout saves to the same JSON");
  return 0;
}
