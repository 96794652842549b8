// Where levelgen puts its levels: a folder laid out like assets/ with each layout prefab and the
// tables that name them (the shipped rows, then the new maps' rows).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/levelgen/generator.h"
#include "tools/model/tables.h"

namespace lvl::gen {

/// The asset name of a map's layout ("Modules/Game/Entity/Level/Level_12").
std::string LayoutAsset(int mapId);
/// The level summary row of a map, counted from its layout file as the table's checks count it.
std::vector<std::string> SummaryRow(int mapId, const nlohmann::ordered_json& layout, const Level& level);

class Output {
 public:
  Output(std::string dir, std::string assetsRoot) : dir_(std::move(dir)), assets_(std::move(assetsRoot)) {}
  /// Reads the shipped tables; false with `error` when one cannot be read.
  bool Open(std::string* error);
  /// Writes the layout and puts the map's rows (entity 10000 + id).
  bool Add(int mapId, const Made& made, int newElementType, std::string* error);
  /// Drops the maps from `mapId` on (their rows; their layouts in the folder unless made again).
  void DropFrom(int mapId);
  /// The "Common" loop rows (a begin of 0 keeps the one the tables have).
  void SetLoop(int begin, int end);
  /// Writes the tables.
  bool Save(std::string* error);

 private:
  std::string dir_, assets_;
  TableFile maps_, entities_, summary_, common_;
  std::vector<int> dropped_, added_;
};

}  // namespace lvl::gen
