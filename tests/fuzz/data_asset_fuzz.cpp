// Data assets: any text is refused or read into its registered class; an asset that reads
// writes JSON that reads to an asset writing the same JSON again.
#include "engine/assets/data_asset.h"
#include "game_world.h"

void FuzzInit() { fuzz::StartGameWorld(); }

fuzz::Seeds FuzzSeeds() {
  fuzz::Seeds seeds;
  for (const std::string& path : fuzz::ListAssets("", ".asset"))
    seeds.push_back({path.substr(path.rfind('/') + 1), fuzz::ReadAsset(path)});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto asset = eng::DataAssets::Parse(std::string(fuzz::Text(data, size)), "Assets/Fuzz/Input.asset");
  if (!asset) return 0;
  fuzz::Check(!asset->TypeName().empty(), "an asset that reads has a registered type");
  const std::string first = eng::DataAssets::ToJson(*asset).dump();
  auto again = eng::DataAssets::Parse(first, "Assets/Fuzz/Saved.asset");
  fuzz::Check(again != nullptr, "a written asset reads");
  fuzz::Check(again->TypeName() == asset->TypeName(), "a written asset keeps its type");
  fuzz::CheckSame(first, eng::DataAssets::ToJson(*again).dump(), "load -> save -> load -> save gives the same asset");
  return 0;
}
