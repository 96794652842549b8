// Small layouts written in code for the tests: a board of w x h cells with pieces placed by board
// cell, in the JSON form of the shipped layouts (docs/level-format.md).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace playtest {

class BoardJson {
 public:
  BoardJson(int w, int h) : w_(w), h_(h) {}
  int ox() const { return -2 * (w_ / 2); }
  int oy() const { return -2 * (h_ / 2); }
  nlohmann::json Pos(int i, int j) const { return {ox() + 2 * i, oy() + 2 * j, 0}; }

  /// A block standing on the first of `cells` (absolute board cells); more fields in `extra`, item
  /// objects (Item) under it in `items`.
  BoardJson& Block(const std::string& color, std::vector<std::pair<int, int>> cells, nlohmann::json extra = {},
                   nlohmann::json items = nlohmann::json::array()) {
    children_.push_back(BlockEntry(color, cells, extra, items, false, 0, 0));
    return *this;
  }
  /// An item object: {"name": name, "components": [{"type": type, ...fields}]}.
  static nlohmann::json Item(const std::string& name, const std::string& type, nlohmann::json fields = {}) {
    nlohmann::json c = {{"type", type}};
    for (auto& [k, v] : fields.items()) c[k] = v;
    return {{"name", name}, {"components", {c}}};
  }
  /// Ice of `n` on a block (fields and item).
  static nlohmann::json Iced() { return {{"isIceBlock", true}}; }
  static nlohmann::json IceItem(int n) { return nlohmann::json::array({Item("Ice", "VYQIceBlock", {{"iceNum", n}})}); }

  struct Member {
    std::string color;
    std::vector<std::pair<int, int>> cells;
  };
  /// A linked group ("Link_n") of member blocks; `parts` lists member indexes per UnLinkBlock entry.
  BoardJson& Link(const std::vector<Member>& members, const std::vector<std::vector<int>>& parts) {
    const std::string name = "Link_" + std::to_string(++links_);
    const auto origin = members.front().cells.front();
    nlohmann::json kids = nlohmann::json::array(), refs = nlohmann::json::array(), unlink = nlohmann::json::object();
    std::vector<std::string> paths;
    for (const Member& m : members) {
      nlohmann::json e = BlockEntry(m.color, m.cells, {{"isLink", true}}, nlohmann::json::array(), true, origin.first, origin.second);
      paths.push_back(name + "/" + e["name"].get<std::string>());
      refs.push_back({{"ref", paths.back()}});
      kids.push_back(e);
    }
    for (size_t k = 0; k < parts.size(); ++k) {
      nlohmann::json list = nlohmann::json::array();
      for (int i : parts[k]) list.push_back({{"ref", paths[size_t(i)]}});
      unlink[std::to_string(k)] = list;
    }
    children_.push_back({{"name", name},
                         {"transform", {{"localPosition", Pos(origin.first, origin.second)}}},
                         {"components", {{{"type", "VYQLinkBlock"}, {"LinkBlock", refs}, {"UnLinkBlock", unlink}}}},
                         {"children", kids}});
    return *this;
  }
  /// A door on a side ("Bottom", "Top", "Left", "Right") at the first covered column or row.
  BoardJson& Door(const std::string& color, const std::string& side, int index, int cells = 1,
                  nlohmann::json extra = {}, nlohmann::json items = nlohmann::json::array()) {
    nlohmann::json p = side == "Bottom" ? Pos(index, -1)
                       : side == "Top"  ? Pos(index, h_)
                       : side == "Left" ? Pos(-1, index)
                                        : Pos(w_, index);
    nlohmann::json c = {{"type", "VYQDoor"}, {"colorDoor", color}, {"directionDoor", side}, {"cells", cells}};
    for (auto& [k, v] : extra.items()) c[k] = v;
    nlohmann::json e = {{"name", "Door_" + std::to_string(++doors_)}, {"transform", {{"localPosition", p}}}, {"components", {c}}};
    if (!items.empty()) e["children"] = items;
    children_.push_back(e);
    return *this;
  }
  BoardJson& Gate(const std::string& color, int i, int j, int sx = 1, int sy = 1) {
    children_.push_back({{"name", "Gate_" + std::to_string(++gates_)},
                         {"transform", {{"localPosition", Pos(i, j)}}},
                         {"components", {{{"type", "VYQGD"}, {"color", color}, {"size", {sx, sy}}}}}});
    return *this;
  }
  /// A wall at (x, y) units from the origin cell's centre.
  BoardJson& Wall(float x, float y, float sx, float sy) {
    children_.push_back({{"name", "Wall_" + std::to_string(++walls_)},
                         {"transform", {{"localPosition", {ox() + x, oy() + y, 0}}}},
                         {"components", {{{"type", "VYQWall"}, {"size", {sx, sy}}}}}});
    return *this;
  }
  nlohmann::json BlockEntry(const std::string& color, std::vector<std::pair<int, int>> cells, nlohmann::json extra,
                            nlohmann::json items, bool inGroup, int originI, int originJ) {
    nlohmann::json c = {{"type", "VYQBlock"}, {"colorName", color}};
    nlohmann::json rel = nlohmann::json::array();
    for (auto [i, j] : cells) rel.push_back({i - cells[0].first, j - cells[0].second});
    c["cells"] = rel;
    for (auto& [k, v] : extra.items()) c[k] = v;
    // A group's members stand relative to the group's own cell.
    nlohmann::json at = inGroup ? nlohmann::json{2 * (cells[0].first - originI), 2 * (cells[0].second - originJ), 0}
                                : Pos(cells[0].first, cells[0].second);
    nlohmann::json e = {{"name", "Block_" + std::to_string(++blocks_)}, {"transform", {{"localPosition", at}}}, {"components", {c}}};
    if (!items.empty()) e["children"] = items;
    return e;
  }
  std::string Text() const {
    nlohmann::json root = {{"name", "TestBoard"},
                           {"components", {{{"type", "VYQMapManager"}, {"MapSize", {w_, h_}}}}},
                           {"children", children_}};
    return root.dump();
  }

 private:
  int w_, h_;
  int blocks_ = 0, doors_ = 0, gates_ = 0, walls_ = 0, links_ = 0;
  nlohmann::json children_ = nlohmann::json::array();
};

}  // namespace playtest
