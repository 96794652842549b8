/*
 * Turns solved levels into a content folder: a layout file for each map, and the rows of four
 * tables that name the layouts. The tables are read from the assets root but written under the
 * output folder, so the source is only read. Calls go Open, then DropFrom if maps are being
 * replaced, then Add for each map, then SetLoop and Save. DropFrom has to come before Add, because
 * it would also take out rows just added. Layouts reach the disk during Add, while table changes
 * stay in memory until Save.
 */
#include "tools/levelgen/output.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace lvl::gen {

namespace {

std::string Join(const std::vector<std::string>& v, const char* sep) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
  return s;
}

// Writes beside the target and renames at the end, so a failed write leaves an existing file as it
// was. The result of making the folders is not looked at here: if they are missing, the stream
// fails and the flush reports it.
bool WriteFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename below.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

std::string LayoutAsset(int mapId) { return "Modules/Game/Entity/Level/Level_" + std::to_string(mapId); }

// Counts pieces, colours and exits by walking the layout's node tree, but takes the rule flags
// from the level itself. Colours and pieces are listed in the order they are first met, without
// repeats.
std::vector<std::string> SummaryRow(int mapId, const nlohmann::ordered_json& layout, const Level& level) {
  static const std::map<std::string, std::string> kinds = {
      {"VYQBlock", "Block"}, {"VYQDoor", "Door"}, {"VYQGD", "Gate"}, {"VYQWall", "Wall"}};
  int blocks = 0, doors = 0, exits = 0;
  std::vector<int> seen;
  std::vector<std::string> pieces;
  std::function<void(const nlohmann::ordered_json&)> walk = [&](const nlohmann::ordered_json& node) {
    for (const auto& c : node.value("components", nlohmann::ordered_json::array())) {
      const std::string type = c.value("type", "");
      if (kinds.count(type) && std::find(pieces.begin(), pieces.end(), kinds.at(type)) == pieces.end())
        pieces.push_back(kinds.at(type));
      if (type == "VYQDoor") ++doors;
      if (type != "VYQBlock") continue;
      ++blocks;
      std::vector<std::string> layers = {c.value("colorName", "Red")};
      // A block with a top layer counts as one block but as two colours to clear. Four blocks, one
      // of them layered and all of counted colours, give 4 blocks and 5 exits.
      if (c.value("isHasTopLayer", false)) layers.push_back(c.value("colorTopLayer", "Red"));
      for (const std::string& name : layers) {
        const int v = color::FromName(name).value_or(0);
        if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
        exits += color::IsCounted(v);
      }
    }
    for (const auto& child : node.value("children", nlohmann::ordered_json::array())) walk(child);
  };
  walk(layout);
  bool star = false, lock = false, iceDoor = false, constraint = false, layer = false, dark = false, ice = false,
       chain = false, bomb = false;
  for (const Door& d : level.doors) {
    star |= d.color >= 100;
    lock |= d.lock != 0;
    iceDoor |= d.ice > 0;
  }
  for (const Block& b : level.blocks) {
    // A colour from 100 up marks a star only if it is a counted one; a block whose colour is not
    // counted is dark instead.
    star |= b.color >= 100 && color::IsCounted(b.color);
    constraint |= b.constraint != Constraint::None;
    layer |= b.hasTop;
    dark |= !color::IsCounted(b.color);
    ice |= b.ice > 0;
    chain |= b.chain > 0;
    bomb |= b.bomb;
  }
  std::vector<std::string> rules;
  const std::vector<std::pair<bool, Element>> present = {
      {star, Element::Star},   {lock, Element::Lock},       {!level.gates.empty(), Element::Gate},
      {!level.walls.empty(), Element::Wall}, {constraint, Element::Constraint}, {layer, Element::Layer},
      {dark, Element::Dark},   {ice, Element::Ice},         {chain, Element::Chain},
      {bomb, Element::Bomb},   {!level.groups.empty(), Element::Link}, {iceDoor, Element::IceDoor}};
  for (auto& [on, e] : present)
    if (on) rules.push_back(ElementName(e));
  if (rules.empty()) rules.push_back("PlainExit");
  std::vector<std::string> colors;
  for (int c : seen) colors.push_back(std::to_string(c));
  const std::string id = std::to_string(mapId);
  // The map id has to stay in the second cell, after the empty first one. The lists inside a cell
  // are joined with "|".
  return {"", id, "level " + id, id, std::to_string(blocks), Join(colors, "|"), Join(rules, "|"), std::to_string(doors),
          Join(pieces, "|"), std::to_string(level.w), std::to_string(level.h), std::to_string(exits)};
}

bool Output::Open(std::string* error) {
  const std::string t = TablesDir(assets_);
  return maps_.Load(t + "/MapLevelInfo.txt", error) && entities_.Load(t + "/EntityInfo.txt", error) &&
         summary_.Load(t + "/GameLevelInfo.txt", error) && common_.Load(t + "/CommonInfo.txt", error);
}

// The layout is written before any row is put, so a failed write leaves the tables without a row
// for a file that is not there. Map 12 gets entity 10012, which its map row carries in the third
// cell for DropFrom to find.
bool Output::Add(int mapId, const Made& made, int newElementType, std::string* error) {
  const nlohmann::ordered_json layout = WriteLayout(made.level);
  const std::string path = LayoutPath(dir_, LayoutAsset(mapId));
  if (!WriteFile(path, layout.dump(1) + "\n")) {
    if (error) *error = path + ": cannot be written";
    return false;
  }
  const std::string id = std::to_string(mapId), entity = std::to_string(10000 + mapId);
  maps_.Put({"", id, entity, "Base", std::to_string(made.band), std::to_string(made.levelTime),
             std::to_string(newElementType), "0", "0", "0"});
  added_.push_back(mapId);
  entities_.Put({"", entity, "level " + id, LayoutAsset(mapId)});
  summary_.Put(SummaryRow(mapId, layout, made.level));
  return true;
}

void Output::DropFrom(int mapId) {
  // Entity rows are keyed by entity, not by map, so their numbers are read from the map rows
  // before those are dropped. A row whose id cell is not a number reads as 0 and is passed over
  // for any positive `mapId`.
  for (const auto& row : maps_.Rows()) {
    const int id = std::atoi(row.size() > 1 ? row[1].c_str() : "0");
    if (id < mapId) continue;
    dropped_.push_back(id);
    const auto entity = std::atoi(row.size() > 2 ? row[2].c_str() : "0");
    entities_.DropRow(entity);
  }
  maps_.DropFrom(mapId);
  summary_.DropFrom(mapId);
}

void Output::SetLoop(int begin, int end) {
  if (begin > 0) common_.SetCommonValue("Loop1_Begin", std::to_string(begin));
  common_.SetCommonValue("Loop1_End", std::to_string(end));
}

bool Output::Save(std::string* error) {
  const std::string t = TablesDir(dir_);
  std::error_code ec;
  std::filesystem::create_directories(t, ec);
  // A layout is removed only if its map was dropped and not added again, as when no level could be
  // made for it. Waiting until now lets Add overwrite the others in place. A file that does not
  // exist is no error.
  for (int id : dropped_)
    if (std::find(added_.begin(), added_.end(), id) == added_.end())
      std::filesystem::remove(LayoutPath(dir_, LayoutAsset(id)), ec);
  return maps_.Save(t + "/MapLevelInfo.txt", error) && entities_.Save(t + "/EntityInfo.txt", error) &&
         summary_.Save(t + "/GameLevelInfo.txt", error) && common_.Save(t + "/CommonInfo.txt", error);
}

}  // namespace lvl::gen
