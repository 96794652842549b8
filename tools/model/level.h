// A level layout as the level tools see it: the board, its pieces on the cell grid and the items
// they carry, read from (and written to) the layout prefab JSON of docs/level-format.md without the
// engine. Coordinates are board cells, (0, 0) at the bottom-left; the world centre of cell (i, j) is
// (2 (i - floor(w / 2)), 2 (j - floor(h / 2))) as on the board.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lvl {

/// Colours as the game numbers them: 0-99 plain, 100-199 star, 12 and 13 the two dark colours.
namespace color {
inline constexpr int None = -1;
inline constexpr int Dark = 12;
inline constexpr int DarkNoMove = 13;
/// The colour number of a name ("Red", "Khaki_Star", ...), or nullopt.
std::optional<int> FromName(const std::string& name);
/// The name of a colour number ("Red"), or the number as text when it has no name.
std::string Name(int c);
bool IsKnown(int c);
/// Blocks of these colours never need to leave.
inline bool IsCounted(int c) { return c != Dark && c != DarkNoMove; }
/// Whether a door of colour `door` takes a block that reports `block` (-1 for an iced block).
bool DoorTakes(int block, int door);
/// Whether a held block of colour `block` sinks a gate of colour `gate`.
bool GateMatches(int block, int gate);
/// Every colour a layout may use, in the order of the game's enumeration.
const std::vector<int>& All();
}  // namespace color

enum class Dir { Top = 0, Left = 1, Right = 2, Bottom = 3 };
const char* DirName(Dir d);
std::optional<Dir> DirFromJson(const nlohmann::json& v);

struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
  Cell operator+(Cell o) const { return {x + o.x, y + o.y}; }
  Cell operator-(Cell o) const { return {x - o.x, y - o.y}; }
};
/// One cell step toward the side a door faces.
Cell Step(Dir d);

enum class Constraint { None = 0, XLocked = 1, YLocked = 2 };

struct Block {
  /// Object path from the layout root ("Block_1", "Link_1/Block_2"); the game names objects so.
  std::string name;
  int color = 0;
  /// Cells relative to `pos`, already turned by the block's direction.
  std::vector<Cell> shape;
  Cell pos;
  Constraint constraint = Constraint::None;
  bool hasTop = false;
  int topColor = 0;
  /// Removals still needed before the ice breaks; 0 = not iced.
  int ice = 0;
  /// Keys still needed before the chain lock opens; 0 = not chained.
  int chain = 0;
  bool key = false;
  bool bomb = false;
  float bombTime = 0;
  /// Index of the linked group the block belongs to, -1 for none.
  int group = -1;
  // What the layout said, kept for writing it back.
  Dir direction = Dir::Bottom;
  std::vector<Cell> rawCells;
};

struct Door {
  std::string name;
  int color = 0;
  Dir dir = Dir::Bottom;
  /// The door's own cell, just outside the board, and its width along the edge.
  Cell pos;
  int width = 1;
  /// 0 no lock, 1 locked, 2 open.
  int lock = 0;
  /// Removals still needed before the door's ice breaks; 0 = not iced.
  int ice = 0;
  /// The board cells on the edge that the door faces, one per width cell.
  std::vector<Cell> Front() const;
};

struct Gate {
  std::string name;
  int color = 0;
  Cell pos;
  int w = 1, h = 1;
  bool raised = true;
  bool Covers(Cell c) const { return c.x >= pos.x && c.x < pos.x + w && c.y >= pos.y && c.y < pos.y + h; }
};

/// A wall as a box in world units.
struct Wall {
  std::string name;
  float cx = 0, cy = 0, hw = 0, hh = 0;
  // What the layout said.
  int wallColor = 0;
  Dir direction = Dir::Bottom;
  float sizeX = 2, sizeY = 1;
};

struct Group {
  std::string name;
  std::vector<int> members;
  /// The parts: when every block of one part is gone, the group comes apart.
  std::vector<std::vector<int>> parts;
  Cell pos;  // the group object's own cell (members are placed relative to it)
};

struct Level {
  std::string name;
  int w = 0, h = 0;
  std::vector<Block> blocks;
  std::vector<Door> doors;
  std::vector<Gate> gates;
  std::vector<Wall> walls;
  std::vector<Group> groups;
  /// Seconds of the level clock; 0 = no clock check.
  float levelTime = 0;

  bool Inside(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < w && c.y < h; }
  /// World centre of a cell.
  float WorldX(int i) const { return 2.0f * float(i - w / 2); }
  float WorldY(int j) const { return 2.0f * float(j - h / 2); }
  /// The cell of a world position on the 2-unit grid (exact for grid positions).
  Cell CellAt(float x, float y) const;
  int BlockIndex(const std::string& name) const;
};

/// Reads a layout prefab. `defaultBombTime` is used for a bomb that gives no time. Faults go to
/// `errors` (one line each, naming the piece); the level is usable only when none was added.
Level ReadLayout(const nlohmann::json& prefab, float defaultBombTime, std::vector<std::string>& errors);
/// Reads a layout file; a file that is missing or not JSON is one error line.
Level ReadLayoutFile(const std::string& path, float defaultBombTime, std::vector<std::string>& errors);
/// The rules of docs/level-format.md and of the items, as lines naming the fault.
void Validate(const Level& level, std::vector<std::string>& errors);
/// The layout prefab of a level (what ReadLayout reads back to the same level).
nlohmann::ordered_json WriteLayout(const Level& level);

}  // namespace lvl
