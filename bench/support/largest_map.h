// The shipped map with the biggest board: the most cells, then the most pieces. The level benchmark
// and the per-frame allocation test both play it. Needs the MapLevelInfo and EntityInfo tables.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/config/vyq_asset_utility.h"
#include "engine/assets/asset.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"

namespace bench {

/// The map's id (0 when no layout reads); its cell count in `cells`.
inline int LargestMap(int* cells = nullptr) {
  int best = 0, bestCells = -1, bestPieces = -1;
  const auto* maps = VYQLogic::DataTables::Table<VYQLogic::VYQMapLevelInfo>();
  if (!maps) return 0;
  for (const VYQLogic::VYQMapLevelInfo& map : *maps) {
    const auto* entity = VYQLogic::DataTables::Row<VYQLogic::VYQEntityInfo>(map.EntityId());
    std::string bytes;
    if (!entity || !eng::Assets::ReadBytes(VYQAssetUtility::GetEntityAsset(entity->AssetName(), true), bytes)) continue;
    nlohmann::json layout = nlohmann::json::parse(bytes, nullptr, false);
    if (!layout.is_object()) continue;
    int n = -1;
    for (const auto& c : layout.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "VYQMapManager" && c.contains("MapSize") && c["MapSize"].size() == 2)
        n = c["MapSize"][0].get<int>() * c["MapSize"][1].get<int>();
    const int pieces = int(layout.value("children", nlohmann::json::array()).size());
    if (n > bestCells || (n == bestCells && pieces > bestPieces)) {
      best = map.Id();
      bestCells = n;
      bestPieces = pieces;
    }
  }
  if (cells) *cells = bestCells;
  return best;
}

}  // namespace bench
