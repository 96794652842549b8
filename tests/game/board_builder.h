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

  /// A block standing on the first of `cells` (absolute board cells); more fields in `extra`.
  BoardJson& Block(const std::string& color, std::vector<std::pair<int, int>> cells, nlohmann::json extra = {}) {
    nlohmann::json c = {{"type", "VYQBlock"}, {"colorName", color}};
    nlohmann::json rel = nlohmann::json::array();
    for (auto [i, j] : cells) rel.push_back({i - cells[0].first, j - cells[0].second});
    c["cells"] = rel;
    for (auto& [k, v] : extra.items()) c[k] = v;
    children_.push_back({{"name", "Block_" + std::to_string(++blocks_)},
                         {"transform", {{"localPosition", Pos(cells[0].first, cells[0].second)}}},
                         {"components", {c}}});
    return *this;
  }
  /// A door on a side ("Bottom", "Top", "Left", "Right") at the first covered column or row.
  BoardJson& Door(const std::string& color, const std::string& side, int index, int cells = 1,
                  nlohmann::json extra = {}) {
    nlohmann::json p = side == "Bottom" ? Pos(index, -1)
                       : side == "Top"  ? Pos(index, h_)
                       : side == "Left" ? Pos(-1, index)
                                        : Pos(w_, index);
    nlohmann::json c = {{"type", "VYQDoor"}, {"colorDoor", color}, {"directionDoor", side}, {"cells", cells}};
    for (auto& [k, v] : extra.items()) c[k] = v;
    children_.push_back({{"name", "Door_" + std::to_string(++doors_)}, {"transform", {{"localPosition", p}}}, {"components", {c}}});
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
  std::string Text() const {
    nlohmann::json root = {{"name", "TestBoard"},
                           {"components", {{{"type", "VYQMapManager"}, {"MapSize", {w_, h_}}}}},
                           {"children", children_}};
    return root.dump();
  }

 private:
  int w_, h_;
  int blocks_ = 0, doors_ = 0, gates_ = 0, walls_ = 0;
  nlohmann::json children_ = nlohmann::json::array();
};

}  // namespace playtest
