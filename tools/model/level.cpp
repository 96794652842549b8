#include "tools/model/level.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace lvl {

namespace color {
namespace {
// The one table behind every colour lookup here. It is a function-local static, so it is built on
// first use and does not depend on the order in which globals are initialised.
const std::vector<std::pair<std::string, int>>& Names() {
  static const std::vector<std::pair<std::string, int>> names = {
      {"Red", 0},          {"Blue", 1},          {"Cyan", 2},        {"DarkBlue", 3},       {"DarkGreen", 4},
      {"Green", 5},        {"Orange", 6},        {"Pink", 7},        {"Purple", 8},         {"Yellow", 9},
      {"Khaki", 10},       {"Brown", 11},        {"Dark", 12},       {"DarkNoMove", 13},    {"Red_Star", 100},
      {"Blue_Star", 101},  {"Cyan_Star", 102},   {"DarkBlue_Star", 103}, {"DarkGreen_Star", 104},
      {"Green_Star", 105}, {"Orange_Star", 106}, {"Pink_Star", 107}, {"Purple_Star", 108}, {"Yellow_Star", 109},
      {"Khaki_Star", 120}, {"Brown_Star", 121},
  };
  return names;
}
}  // namespace

// Matching is exact, case included, so "red" gives nullopt while "Red" gives 0.
std::optional<int> FromName(const std::string& name) {
  for (auto& [n, v] : Names())
    if (n == name) return v;
  return std::nullopt;
}

// A code outside the table comes back as its digits, so 42 gives "42". FromName has no such entry
// and does not turn that text back into a code.
std::string Name(int c) {
  if (c == None) return "None";
  for (auto& [n, v] : Names())
    if (v == c) return n;
  return std::to_string(c);
}

bool IsKnown(int c) {
  for (auto& [n, v] : Names())
    if (v == c) return true;
  return false;
}

// A block in the 100 range needs a door of exactly its own code, while a plain block also fits the
// door numbered 100 higher. So block 5 fits doors 5 and 105, but block 105 fits door 105 and not
// door 5.
bool DoorTakes(int block, int door) {
  if (block < 0 || block >= 200) return false;
  if (block >= 100) return block == door;
  return door < 100 ? block == door : block == door - 100;
}

// Codes 100 to 199 are brought down by 100 before the comparison, so blocks 5 and 105 both match
// gate 5. ReadGate keeps gate colours below 100, which this relies on.
bool GateMatches(int block, int gate) {
  const int c = block >= 100 && block <= 199 ? block - 100 : block;
  return c == gate;
}

// Built once from Names(), in table order, and shared by reference, so callers must not count on
// the codes being contiguous.
const std::vector<int>& All() {
  static const std::vector<int> all = [] {
    std::vector<int> v;
    for (auto& [n, c] : Names()) v.push_back(c);
    return v;
  }();
  return all;
}
}  // namespace color

const char* DirName(Dir d) {
  switch (d) {
    case Dir::Top: return "Top";
    case Dir::Left: return "Left";
    case Dir::Right: return "Right";
    default: return "Bottom";
  }
}

// Accepts either the exact name or a whole number from 0 to 3. Any other value, such as 4 or
// "top", gives nullopt and not a default direction.
std::optional<Dir> DirFromJson(const nlohmann::json& v) {
  if (v.is_string()) {
    for (Dir d : {Dir::Top, Dir::Left, Dir::Right, Dir::Bottom})
      if (v.get<std::string>() == DirName(d)) return d;
    return std::nullopt;
  }
  if (v.is_number_integer()) {
    const int i = v.get<int>();
    if (i >= 0 && i <= 3) return Dir(i);
  }
  return std::nullopt;
}

// One cell outwards through the given side. Top is +y, so row 0 is the bottom row of the board.
Cell Step(Dir d) {
  switch (d) {
    case Dir::Top: return {0, 1};
    case Dir::Left: return {-1, 0};
    case Dir::Right: return {1, 0};
    default: return {0, -1};
  }
}

namespace {

/// A door grows from its own cell along its local +x: right, left, down or up by the side it faces.
Cell Along(Dir d) {
  // These are the same vectors that Turn gives for the offset (1, 0), so a door's cells and a
  // block's cells follow one convention of rotation. Change the two together.
  switch (d) {
    case Dir::Top: return {-1, 0};
    case Dir::Left: return {0, -1};
    case Dir::Right: return {0, 1};
    default: return {1, 0};
  }
}

/// A cell offset turned by a direction's angle (Bottom 0, Right 90, Top 180, Left 270 degrees).
Cell Turn(Cell c, Dir d) {
  // Quarter turns counter-clockwise, done in whole numbers so no rounding creeps in. The offset
  // (2, 1) becomes (-1, 2) for Right, (-2, -1) for Top and (1, -2) for Left.
  switch (d) {
    case Dir::Right: return {-c.y, c.x};
    case Dir::Top: return {-c.x, -c.y};
    case Dir::Left: return {c.y, -c.x};
    default: return c;
  }
}

struct Vec2 {
  float x = 0, y = 0;
};

// Takes [x, y, ...] or {"x":, "y":}. Extra array entries such as z are ignored, and an object
// lacking a coordinate gets 0 for it, whereas a short array or another kind of value gives
// nullopt.
std::optional<Vec2> ReadVec(const nlohmann::json& v) {
  if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number()) return Vec2{v[0].get<float>(), v[1].get<float>()};
  if (v.is_object()) return Vec2{v.value("x", 0.0f), v.value("y", 0.0f)};
  return std::nullopt;
}

// A missing or unreadable transform counts as offset (0, 0), so such an object sits exactly where
// its parent does.
Vec2 LocalPosition(const nlohmann::json& obj) {
  auto t = obj.find("transform");
  if (t == obj.end() || !t->is_object()) return {};
  auto p = t->find("localPosition");
  if (p == t->end()) return {};
  return ReadVec(*p).value_or(Vec2{});
}

// Returns the first component of the type, or null if there is none. The pointer leads into the
// JSON passed in, so it is valid only while that document lives unchanged.
const nlohmann::json* FindComponent(const nlohmann::json& obj, const char* type) {
  auto comps = obj.find("components");
  if (comps == obj.end() || !comps->is_array()) return nullptr;
  for (const auto& c : *comps)
    if (c.is_object() && c.value("type", "") == type) return &c;
  return nullptr;
}

/// An enum field written by name or number; nullopt when it is neither a known name nor a number.
std::optional<int> EnumField(const nlohmann::json& comp, const char* key, int fallback,
                             const std::vector<std::pair<const char*, int>>& names) {
  // A missing key gives the fallback, but a present and unreadable value gives nullopt so the
  // caller can report it. Numbers pass through without a range check, which is why the callers
  // test the range themselves.
  auto it = comp.find(key);
  if (it == comp.end()) return fallback;
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_string())
    for (auto& [n, v] : names)
      if (it->get<std::string>() == n) return v;
  return std::nullopt;
}

// Follows the same contract as EnumField: fallback when absent, nullopt when unreadable. A number
// is returned even if no colour has it, so callers follow up with IsKnown.
std::optional<int> ColorField(const nlohmann::json& comp, const char* key, int fallback) {
  auto it = comp.find(key);
  if (it == comp.end()) return fallback;
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_string()) return color::FromName(it->get<std::string>());
  return std::nullopt;
}

// The numbers must equal the values of Dir, because the readers cast them straight to it.
const std::vector<std::pair<const char*, int>> kDirNames = {{"Top", 0}, {"Left", 1}, {"Right", 2}, {"Bottom", 3}};
const std::vector<std::pair<const char*, int>> kLockNames = {{"None", 0}, {"Lock", 1}, {"Open", 2}};
const std::vector<std::pair<const char*, int>> kConstraintNames = {{"None", 0}, {"XLocked", 1}, {"YLocked", 2}};
// "Locker" can be read as 3, yet ReadBlock accepts only 0 to 2 and reports it as an error on a
// block.
const std::vector<std::pair<const char*, int>> kChainNames = {{"None", 0}, {"ChainLock", 1}, {"Key", 2}, {"Locker", 3}};
const std::vector<std::pair<const char*, int>> kWallNames = {{"Purple_Left", 0}, {"Purple_Right", 1}};

/// The path a reference names: "A/B" or {"ref": "A/B", ...}.
std::optional<std::string> RefPath(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_object() && v.contains("ref") && v["ref"].is_string()) return v["ref"].get<std::string>();
  return std::nullopt;
}

// Allows for float noise in summed offsets. The 2-unit grid checks pass half the coordinate, so
// there a position may be off by just under 0.002 units.
bool NearInt(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// State for reading one layout. ReadLayout fills it as an aggregate, so the order of the fields is
// part of its contract: a new field in the middle shifts the initialisers.
struct Reader {
  Level level;
  float defaultBombTime = 30;
  // The caller's own list, which Validate also appends to, so reading and checking errors end up
  // together in order.
  std::vector<std::string>& errors;
  // Linked groups wait for every block to be read before their references resolve.
  struct PendingGroup {
    std::string name;
    // Points into the JSON being read, so that document has to outlive ResolveGroups.
    const nlohmann::json* comp;
    Vec2 world;
    // Paths of the blocks found below the group, used as its members when the component has no
    // LinkBlock list.
    std::vector<std::string> childBlocks;
  };
  std::vector<PendingGroup> pendingGroups;
  // Path of the linked group being walked, empty outside one. ReadBlock looks at it to decide
  // whether a block awaits a group.
  std::string currentGroup;

  void Error(const std::string& what) { errors.push_back(level.name + ": " + what); }

  /// Items of a block or door: components of this type on the object or anywhere below it.
  void FindItems(const nlohmann::json& obj, const char* type, std::vector<const nlohmann::json*>& out, bool self = true) {
    // The object itself is looked at before its children, and the callers use only the first hit,
    // so a component on the piece wins over one further down.
    if (self)
      if (const nlohmann::json* c = FindComponent(obj, type)) out.push_back(c);
    auto kids = obj.find("children");
    if (kids == obj.end() || !kids->is_array()) return;
    for (const auto& k : *kids) {
      if (!k.is_object()) continue;
      // Items of a nested block or door belong to that piece.
      if (FindComponent(k, "VYQBlock") || FindComponent(k, "VYQDoor")) continue;
      FindItems(k, type, out, true);
    }
  }

  // Each bad field is reported and then replaced by a usable default, so the block is still added
  // and later checks and group references can find it.
  void ReadBlock(const std::string& path, const nlohmann::json& obj, const nlohmann::json& comp, Vec2 world) {
    Block b;
    b.name = path;
    auto col = ColorField(comp, "colorName", 0);
    if (!col || !color::IsKnown(*col)) {
      Error(path + ": unknown block colour " + comp.value("colorName", nlohmann::json()).dump());
      col = 0;
    }
    b.color = *col;
    auto dir = EnumField(comp, "direction", 3, kDirNames);
    if (!dir || *dir < 0 || *dir > 3) {
      Error(path + ": direction outside 0-3");
      dir = 3;
    }
    b.direction = Dir(*dir);
    auto cons = EnumField(comp, "moveConstraint", 0, kConstraintNames);
    if (!cons || *cons < 0 || *cons > 2) {
      Error(path + ": move constraint outside 0-2");
      cons = 0;
    }
    b.constraint = Constraint(*cons);
    b.hasTop = comp.value("isHasTopLayer", false);
    if (b.hasTop) {
      auto top = ColorField(comp, "colorTopLayer", 0);
      if (!top || !color::IsKnown(*top)) {
        Error(path + ": unknown lower-layer colour");
        top = 0;
      }
      b.topColor = *top;
    }
    if (comp.contains("speed") && comp["speed"].is_number() && comp["speed"].get<float>() <= 0)
      Error(path + ": follow speed must be above 0");
    auto chain = EnumField(comp, "chainLocker_KeyType", 0, kChainNames);
    if (!chain || *chain < 0 || *chain > 2) {
      Error(path + ": chain state outside 0-2");
      chain = 0;
    }
    // The key and the chain lock come from a single field, so a block read here has at most one of
    // them.
    if (*chain == 2) b.key = true;
    if (*chain == 1) {
      std::vector<const nlohmann::json*> locks;
      FindItems(obj, "VYQChainLock", locks);
      // No lock component and a lock without an unlockValue both count as 0, which is reported.
      // The chain is then set to 1, because a value of 0 would mean that the block is not chained
      // at all.
      const int n = locks.empty() ? 0 : locks[0]->value("unlockValue", 0);
      if (n < 1) Error(path + ": a chain lock needs an unlockValue of 1 or more");
      b.chain = std::max(1, n);
    }
    if (comp.value("isIceBlock", false)) {
      std::vector<const nlohmann::json*> ice;
      FindItems(obj, "VYQIceBlock", ice);
      const int n = ice.empty() ? 0 : ice[0]->value("iceNum", 0);
      if (n < 1) Error(path + ": ice needs an iceNum of 1 or more");
      // Raised to at least 1 for the same reason as the chain: 0 stands for no ice, and the layout
      // said there was some.
      b.ice = std::max(1, n);
    }
    if (comp.value("isBombed", false)) {
      std::vector<const nlohmann::json*> bombs;
      FindItems(obj, "VYQBomb", bombs);
      b.bomb = true;
      // The default time applies both when no bomb component exists and when the component gives
      // no time. A time of 0 or less is reported but kept as it is.
      b.bombTime = bombs.empty() ? defaultBombTime : bombs[0]->value("timerExplosion", defaultBombTime);
      if (b.bombTime <= 0) Error(path + ": a bomb needs a time above 0");
    }
    std::vector<Cell> raw;
    if (auto it = comp.find("cells"); it != comp.end()) {
      if (!it->is_array()) Error(path + ": cells must be a list");
      else
        for (const auto& c : *it) {
          if (c.is_array() && c.size() == 2 && c[0].is_number_integer() && c[1].is_number_integer())
            raw.push_back({c[0].get<int>(), c[1].get<int>()});
          else
            Error(path + ": a cell must be two whole numbers");
        }
    } else {
      // Leaving out "cells" means a single cell at the block's origin. An empty list is different
      // and is reported below.
      raw.push_back({0, 0});
    }
    if (raw.empty()) Error(path + ": a block needs at least one cell");
    // The cells are kept twice: as written, for WriteLayout, and turned, for everything that looks
    // at the board. With direction Right the cell (1, 0) stays so in rawCells and becomes (0, 1)
    // in shape.
    b.rawCells = raw;
    for (Cell c : raw) b.shape.push_back(Turn(c, b.direction));
    if (!NearInt(world.x / 2) || !NearInt(world.y / 2)) Error(path + ": not on the 2-unit grid");
    // An off-grid position has been reported by now and is rounded to the nearest cell.
    b.pos = level.CellAt(world.x, world.y);
    // The marker -2 says that the block lies under a group but is not yet claimed. ResolveGroups
    // replaces it with a group index, or with -1 and an error.
    if (!currentGroup.empty()) b.group = -2;  // resolved with the group
    level.blocks.push_back(std::move(b));
  }

  // A door's position is the cell just outside the board, and Door::Front derives the board cells
  // it borders from that. Bad fields are handled as in ReadBlock.
  void ReadDoor(const std::string& path, const nlohmann::json& obj, const nlohmann::json& comp, Vec2 world) {
    Door d;
    d.name = path;
    auto col = ColorField(comp, "colorDoor", 0);
    if (!col || !color::IsKnown(*col) || *col >= 200) {
      Error(path + ": unknown door colour");
      col = 0;
    }
    d.color = *col;
    auto dir = EnumField(comp, "directionDoor", 3, kDirNames);
    if (!dir || *dir < 0 || *dir > 3) {
      Error(path + ": door direction outside 0-3");
      dir = 3;
    }
    d.dir = Dir(*dir);
    auto lock = EnumField(comp, "doorStatus", 0, kLockNames);
    if (!lock || *lock < 0 || *lock > 2) {
      Error(path + ": door lock state outside 0-2");
      lock = 0;
    }
    d.lock = *lock;
    d.width = comp.value("cells", 1);
    if (d.width < 1 || d.width > 24) {
      Error(path + ": a door is 1 to 24 cells wide");
      // Front() makes one cell per unit of width, so the clamp keeps a wild number from producing
      // a huge list. A width of 30 is reported and becomes 24, the largest board side.
      d.width = std::clamp(d.width, 1, 24);
    }
    if (comp.value("isIceDoor", false)) {
      std::vector<const nlohmann::json*> ice;
      FindItems(obj, "VYQIceDoor", ice);
      const int n = ice.empty() ? 0 : ice[0]->value("iceNum", 0);
      if (n < 1) Error(path + ": door ice needs an iceNum of 1 or more");
      // Kept at 1 or more, since WriteLayout takes 0 to mean a door without ice.
      d.ice = std::max(1, n);
    }
    if (!NearInt(world.x / 2) || !NearInt(world.y / 2)) Error(path + ": not on the 2-unit grid");
    d.pos = level.CellAt(world.x, world.y);
    level.doors.push_back(std::move(d));
  }

  void ReadGate(const std::string& path, const nlohmann::json& comp, Vec2 world) {
    Gate g;
    g.name = path;
    auto col = ColorField(comp, "color", 0);
    if (!col || !color::IsKnown(*col) || *col >= 100) {
      Error(path + ": a gate takes a plain colour");
      col = 0;
    }
    g.color = *col;
    if (auto it = comp.find("size"); it != comp.end()) {
      if (it->is_array() && it->size() == 2 && (*it)[0].is_number_integer() && (*it)[1].is_number_integer()) {
        // Sizes below 1 are lifted without an error, so [0, 3] gives a gate of 1 by 3 cells.
        g.w = std::max(1, (*it)[0].get<int>());
        g.h = std::max(1, (*it)[1].get<int>());
      } else {
        Error(path + ": a gate's size is two whole numbers");
      }
    }
    auto st = EnumField(comp, "state", 0, kDirNames);
    // Only the value 3, or the name "Bottom", lowers a gate. A missing state falls back to 0, and
    // an unreadable one also leaves the gate raised, without an error.
    g.raised = !st || *st != 3;
    if (!NearInt(world.x / 2) || !NearInt(world.y / 2)) Error(path + ": not on the 2-unit grid");
    g.pos = level.CellAt(world.x, world.y);
    level.gates.push_back(std::move(g));
  }

  // Unlike the other pieces, a wall keeps its centre in world units and is not bound to cells, so
  // it may stand on odd coordinates.
  void ReadWall(const std::string& path, const nlohmann::json& comp, Vec2 world) {
    Wall wall;
    wall.name = path;
    auto wc = EnumField(comp, "wallColor", 0, kWallNames);
    if (!wc || *wc < 0 || *wc > 1) {
      Error(path + ": wall colour outside 0-1");
      wc = 0;
    }
    wall.wallColor = *wc;
    auto dir = EnumField(comp, "direction", 3, kDirNames);
    if (!dir || *dir < 0 || *dir > 3) {
      Error(path + ": direction outside 0-3");
      dir = 3;
    }
    wall.direction = Dir(*dir);
    Vec2 size{2, 1};
    if (auto it = comp.find("size"); it != comp.end()) size = ReadVec(*it).value_or(size);
    wall.sizeX = size.x;
    wall.sizeY = size.y;
    // Half extents swap for a quarter turn, while sizeX and sizeY stay as written so they can be
    // saved again. The default 2 by 1 gives hw 1 and hh 0.5, or 0.5 and 1 when facing Left or
    // Right.
    const bool turned = wall.direction == Dir::Left || wall.direction == Dir::Right;
    wall.hw = (turned ? size.y : size.x) / 2;
    wall.hh = (turned ? size.x : size.y) / 2;
    wall.cx = world.x;
    wall.cy = world.y;
    if (!NearInt(world.x) || !NearInt(world.y)) Error(path + ": a wall stands on the 1-unit grid");
    // The frame reaches one unit beyond the outer cells' edges.
    const float left = level.WorldX(0) - 2, right = level.WorldX(level.w - 1) + 2;
    const float bottom = level.WorldY(0) - 2, top = level.WorldY(level.h - 1) + 2;
    if (world.x < left || world.x > right || world.y < bottom || world.y > top)
      Error(path + ": a wall stands inside the board's frame");
    level.walls.push_back(std::move(wall));
  }

  // Goes down the tree with the parent's path and world position. Only translations are added up;
  // turns and scales of parents are not read. The root's own name is not part of any path, so a
  // block "A" in a group "G" is "G/A", the form that references use.
  void Walk(const nlohmann::json& obj, const std::string& path, Vec2 world) {
    auto kids = obj.find("children");
    if (kids == obj.end() || !kids->is_array()) return;
    for (const auto& k : *kids) {
      if (!k.is_object()) continue;
      const std::string name = k.value("name", "GameObject");
      const std::string p = path.empty() ? name : path + "/" + name;
      const Vec2 lp = LocalPosition(k);
      const Vec2 w{world.x + lp.x, world.y + lp.y};
      if (const nlohmann::json* c = FindComponent(k, "VYQBlock")) {
        ReadBlock(p, k, *c, w);
        if (!currentGroup.empty() && !pendingGroups.empty()) pendingGroups.back().childBlocks.push_back(p);
        continue;  // its children are its own items
      }
      if (const nlohmann::json* c = FindComponent(k, "VYQDoor")) {
        ReadDoor(p, k, *c, w);
        continue;
      }
      // A gate or wall does not end the descent, so pieces placed below it are still found.
      if (const nlohmann::json* c = FindComponent(k, "VYQGD")) ReadGate(p, *c, w);
      if (const nlohmann::json* c = FindComponent(k, "VYQWall")) ReadWall(p, *c, w);
      if (const nlohmann::json* c = FindComponent(k, "VYQLinkBlock")) {
        if (!currentGroup.empty()) Error(p + ": a linked group inside another group");
        // The group is queued before its children are walked, because Walk adds the blocks it
        // finds to the last queued group.
        pendingGroups.push_back({p, c, w, {}});
        // The outer value is restored after the descent, so blocks that come later beside the
        // group are not marked as its members.
        const std::string outer = currentGroup;
        currentGroup = p;
        Walk(k, p, w);
        currentGroup = outer;
        continue;
      }
      Walk(k, p, w);
    }
  }

  // Must run after the whole walk: a group may name blocks that appear later in the tree, and
  // BlockIndex can find only those already read.
  void ResolveGroups() {
    for (auto& pg : pendingGroups) {
      Group g;
      g.name = pg.name;
      g.pos = level.CellAt(pg.world.x, pg.world.y);
      const int gi = int(level.groups.size());
      // Returns -1 after reporting a reference that cannot be read or found. Callers drop it, so
      // the stored member indexes are valid positions in level.blocks.
      auto member = [&](const nlohmann::json& v) -> int {
        auto p = RefPath(v);
        const int i = p ? level.BlockIndex(*p) : -1;
        if (i < 0) Error(pg.name + ": a linked group names a block that is not in the layout: " + v.dump());
        return i;
      };
      // An explicit list takes precedence over the blocks found below the group, even if it is
      // empty.
      if (auto it = pg.comp->find("LinkBlock"); it != pg.comp->end() && it->is_array()) {
        for (const auto& v : *it)
          if (int i = member(v); i >= 0) g.members.push_back(i);
      } else {
        for (const std::string& n : pg.childBlocks) g.members.push_back(level.BlockIndex(n));
      }
      if (auto it = pg.comp->find("UnLinkBlock"); it != pg.comp->end()) {
        // The map sorts the parts by number, and only that order survives. Keys 5 and 2 become
        // parts 1 and 0, and "10" comes after "2" where sorting as text would put it before.
        std::map<int, std::vector<int>> parts;
        auto addPart = [&](int key, const nlohmann::json& list) {
          auto& part = parts[key];
          if (list.is_array())
            for (const auto& v : list)
              if (int i = member(v); i >= 0) part.push_back(i);
        };
        if (it->is_object()) {
          for (auto& [k, v] : it->items()) {
            // std::stoi throws for text that is no number and for one too large for int; either
            // becomes an error entry and the remaining keys are still read.
            try {
              addPart(std::stoi(k), v);
            } catch (...) {
              Error(pg.name + ": UnLinkBlock keys are whole numbers");
            }
          }
        } else if (it->is_array()) {
          for (const auto& e : *it)
            if (e.is_object() && e.contains("key") && e["key"].is_number_integer()) addPart(e["key"].get<int>(), e.value("value", nlohmann::json::array()));
        }
        for (auto& [k, v] : parts) g.parts.push_back(v);
      }
      if (g.members.size() < 2) Error(pg.name + ": a linked group needs two blocks or more");
      for (int i : g.members) {
        // The index is already set if an earlier group, or an earlier entry of this list, claimed
        // the block. The latest claim is the one kept.
        if (level.blocks[size_t(i)].group >= 0) Error(pg.name + ": " + level.blocks[size_t(i)].name + " is in two groups");
        level.blocks[size_t(i)].group = gi;
      }
      level.groups.push_back(std::move(g));
    }
    // Any marker still left belongs to a block whose group has a LinkBlock list without it. It is
    // reset to -1 so that code testing for a group sees an ordinary block.
    for (auto& b : level.blocks)
      if (b.group == -2) {
        Error(b.name + ": a block under a linked group that the group does not list");
        b.group = -1;
      }
  }
};

}  // namespace

// The board cells that the door borders, found by stepping back from each door cell against the
// side it faces. A door at (2, -1) facing Bottom with width 2 gives (2, 0) and (3, 0).
std::vector<Cell> Door::Front() const {
  std::vector<Cell> out;
  const Cell step = Step(dir), along = Along(dir);
  for (int k = 0; k < width; ++k) out.push_back(Cell{pos.x + along.x * k - step.x, pos.y + along.y * k - step.y});
  return out;
}

// World (0, 0) is cell (w / 2, h / 2) with whole-number division. With w = 6, x = -6 is column 0
// and x = 4 is column 5; with w = 5, x = 0 is column 2. Width and height must be set before this
// is called.
Cell Level::CellAt(float x, float y) const {
  return {int(std::lround(x / 2)) + w / 2, int(std::lround(y / 2)) + h / 2};
}

// A linear search by full path that returns the first match, or -1. If two blocks share a path, a
// reference reaches the earlier one.
int Level::BlockIndex(const std::string& n) const {
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].name == n) return int(i);
  return -1;
}

// Without a map manager or a valid size the function stops early and returns a level with no
// pieces, since no position could be turned into a cell. Otherwise the level is returned even with
// errors, so callers must look at the list before using it.
Level ReadLayout(const nlohmann::json& prefab, float defaultBombTime, std::vector<std::string>& errors) {
  Reader r{{}, defaultBombTime, errors, {}, {}};
  if (!prefab.is_object()) {
    errors.push_back("layout: not a JSON object");
    return {};
  }
  r.level.name = prefab.value("name", "layout");
  const nlohmann::json* map = FindComponent(prefab, "VYQMapManager");
  if (!map) {
    r.Error("the root has no VYQMapManager");
    return r.level;
  }
  auto size = map->find("MapSize");
  std::optional<Vec2> sz = size == map->end() ? std::nullopt : ReadVec(*size);
  if (!sz || !NearInt(sz->x) || !NearInt(sz->y) || sz->x < 1 || sz->y < 1 || sz->x > 24 || sz->y > 24) {
    r.Error("MapSize must be whole, 1 to 24 each way");
    return r.level;
  }
  // The size has to be in place before Walk, because CellAt and the wall check use it.
  r.level.w = int(std::lround(sz->x));
  r.level.h = int(std::lround(sz->y));
  r.Walk(prefab, "", {});
  r.ResolveGroups();
  Validate(r.level, errors);
  return r.level;
}

Level ReadLayoutFile(const std::string& path, float defaultBombTime, std::vector<std::string>& errors) {
  std::ifstream in(path);
  if (!in) {
    errors.push_back(path + ": cannot be read");
    return {};
  }
  // The false argument turns exceptions off, so bad JSON comes back as a discarded value that is
  // reported below.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    errors.push_back(path + ": not JSON");
    return {};
  }
  return ReadLayout(j, defaultBombTime, errors);
}

// Checks a finished level without changing it. Group members are used as indexes directly, so they
// must already be valid, as ResolveGroups leaves them.
void Validate(const Level& level, std::vector<std::string>& errors) {
  auto err = [&](const std::string& s) { errors.push_back(level.name + ": " + s); };
  if (level.blocks.empty()) err("a layout needs at least one block");
  if (level.doors.empty()) err("a layout needs at least one door");
  // Maps each covered cell to the first piece on it. Blocks and gates share the map, so a gate may
  // not lie under a block at the start.
  std::map<std::pair<int, int>, std::string> taken;
  auto take = [&](Cell c, const std::string& who) {
    if (!level.Inside(c)) {
      err(who + ": covers a cell off the board");
      return;
    }
    auto [it, fresh] = taken.emplace(std::make_pair(c.x, c.y), who);
    // The same owner is let through here, because a block that repeats a cell is already reported
    // by its own set in the loop below.
    if (!fresh && it->second != who) err(who + ": shares a board cell with " + it->second);
  };
  for (const Block& b : level.blocks) {
    std::set<std::pair<int, int>> own;
    for (Cell c : b.shape) {
      if (!own.insert({c.x, c.y}).second) err(b.name + ": lists a cell twice");
      take(b.pos + c, b.name);
    }
  }
  // A gate's position is its lower-left cell, and it extends right and up from there.
  for (const Gate& g : level.gates)
    for (int x = 0; x < g.w; ++x)
      for (int y = 0; y < g.h; ++y) take(g.pos + Cell{x, y}, g.name);
  for (const Door& d : level.doors) {
    for (Cell f : d.Front()) {
      const Cell out = f + Step(d.dir);
      // The cell in front has to be on the board and the next one outwards off it. One report per
      // door is enough, hence the break.
      const bool onEdge = level.Inside(f) && !level.Inside(out);
      if (!onEdge) {
        err(d.name + ": its cells must lie just outside the edge it faces");
        break;
      }
    }
  }
  bool anyChain = false, anyKey = false;
  for (const Block& b : level.blocks) {
    anyChain |= b.chain > 0;
    anyKey |= b.key;
  }
  // Only checks that some key exists, not that there are enough of them for the unlock values.
  if (anyChain && !anyKey) err("a chain lock with no key on the board");
  for (const Group& g : level.groups)
    for (int i : g.members)
      if (level.blocks[size_t(i)].hasTop) err(g.name + ": a linked block with a lower layer is not supported");
}

namespace {

nlohmann::ordered_json Pos(float x, float y) {
  nlohmann::ordered_json t;
  t["localPosition"] = {x, y, 0};
  return t;
}

// Writes the position relative to the given origin, the reverse of the adding up in Walk. A block
// at x = 6 in a group at x = 4 gets 2; blocks outside a group pass an origin of 0.
nlohmann::ordered_json BlockEntry(const Level& level, const Block& b, float originX, float originY) {
  nlohmann::ordered_json comp;
  comp["type"] = "VYQBlock";
  comp["colorName"] = color::Name(b.color);
  if (b.direction != Dir::Bottom) comp["direction"] = DirName(b.direction);
  if (b.constraint != Constraint::None) comp["moveConstraint"] = b.constraint == Constraint::XLocked ? "XLocked" : "YLocked";
  if (b.hasTop) {
    comp["isHasTopLayer"] = true;
    comp["colorTopLayer"] = color::Name(b.topColor);
  }
  // One field holds either state, so the chain comes first if a block has both.
  if (b.chain > 0) comp["chainLocker_KeyType"] = "ChainLock";
  else if (b.key) comp["chainLocker_KeyType"] = "Key";
  if (b.bomb) comp["isBombed"] = true;
  if (b.ice > 0) comp["isIceBlock"] = true;
  if (b.group >= 0) comp["isLink"] = true;
  nlohmann::ordered_json cells = nlohmann::ordered_json::array();
  // The direction is written too, and ReadBlock turns the cells by it again, so the unturned ones
  // are what belongs in the file.
  const std::vector<Cell>& raw = b.rawCells.empty() ? b.shape : b.rawCells;
  for (Cell c : raw) cells.push_back({c.x, c.y});
  comp["cells"] = cells;

  nlohmann::ordered_json e;
  // Only the last part of the path is written, as Walk rebuilds the rest from the parents: "G/A"
  // is saved as "A" under the group "G".
  const std::string leaf = b.name.substr(b.name.rfind('/') == std::string::npos ? 0 : b.name.rfind('/') + 1);
  e["name"] = leaf;
  e["transform"] = Pos(level.WorldX(b.pos.x) - originX, level.WorldY(b.pos.y) - originY);
  e["components"] = nlohmann::ordered_json::array({comp});
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  // Each item becomes a child object holding one component, which is where FindItems looks for it
  // when the layout is read.
  auto item = [&](const char* name, nlohmann::ordered_json c) {
    nlohmann::ordered_json o;
    o["name"] = name;
    o["components"] = nlohmann::ordered_json::array({std::move(c)});
    items.push_back(std::move(o));
  };
  if (b.ice > 0) item("Ice", {{"type", "VYQIceBlock"}, {"iceNum", b.ice}});
  if (b.chain > 0) item("ChainLock", {{"type", "VYQChainLock"}, {"unlockValue", b.chain}});
  if (b.key && b.chain == 0) item("Key", {{"type", "VYQKey"}});
  if (b.bomb) item("Bomb", {{"type", "VYQBomb"}, {"timerExplosion", b.bombTime}});
  if (!items.empty()) e["children"] = items;
  return e;
}

}  // namespace

// Blocks outside groups come first, then groups with their members, then doors, gates and walls.
// Block indexes may therefore differ after reading the result again, which is why groups refer to
// blocks by path.
nlohmann::ordered_json WriteLayout(const Level& level) {
  nlohmann::ordered_json root;
  root["name"] = level.name;
  root["components"] = nlohmann::ordered_json::array({{{"type", "VYQMapManager"}, {"MapSize", {level.w, level.h}}}});
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  // Grouped blocks are left to the loop over groups. A block's group index and that group's member
  // list must agree, or the block is written twice or not at all.
  for (const Block& b : level.blocks)
    if (b.group < 0) children.push_back(BlockEntry(level, b, 0, 0));
  for (const Group& g : level.groups) {
    // The group's position was rounded to a cell when read. Its members are written relative to
    // this same rounded origin, so their own world positions are unaffected.
    const float gx = level.WorldX(g.pos.x), gy = level.WorldY(g.pos.y);
    nlohmann::ordered_json comp;
    comp["type"] = "VYQLinkBlock";
    nlohmann::ordered_json members = nlohmann::ordered_json::array();
    for (int i : g.members) members.push_back({{"ref", level.blocks[size_t(i)].name}});
    comp["LinkBlock"] = members;
    nlohmann::ordered_json parts = nlohmann::ordered_json::object();
    for (size_t k = 0; k < g.parts.size(); ++k) {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (int i : g.parts[k]) list.push_back({{"ref", level.blocks[size_t(i)].name}});
      // Parts are numbered from 0 in their stored order, which the sorting in ResolveGroups
      // restores on reading.
      parts[std::to_string(k)] = list;
    }
    comp["UnLinkBlock"] = parts;
    nlohmann::ordered_json e;
    e["name"] = g.name;
    e["transform"] = Pos(gx, gy);
    e["components"] = nlohmann::ordered_json::array({comp});
    nlohmann::ordered_json kids = nlohmann::ordered_json::array();
    for (int i : g.members) kids.push_back(BlockEntry(level, level.blocks[size_t(i)], gx, gy));
    e["children"] = kids;
    children.push_back(std::move(e));
  }
  for (const Door& d : level.doors) {
    nlohmann::ordered_json comp;
    comp["type"] = "VYQDoor";
    comp["colorDoor"] = color::Name(d.color);
    comp["directionDoor"] = DirName(d.dir);
    comp["cells"] = d.width;
    // State 0 is not written, as ReadDoor assumes it when the field is missing.
    if (d.lock == 1) comp["doorStatus"] = "Lock";
    if (d.lock == 2) comp["doorStatus"] = "Open";
    if (d.ice > 0) comp["isIceDoor"] = true;
    nlohmann::ordered_json e;
    e["name"] = d.name;
    e["transform"] = Pos(level.WorldX(d.pos.x), level.WorldY(d.pos.y));
    e["components"] = nlohmann::ordered_json::array({comp});
    if (d.ice > 0) {
      nlohmann::ordered_json ice;
      ice["name"] = "IceDoor";
      ice["components"] = nlohmann::ordered_json::array({{{"type", "VYQIceDoor"}, {"iceNum", d.ice}}});
      e["children"] = nlohmann::ordered_json::array({ice});
    }
    children.push_back(std::move(e));
  }
  for (const Gate& g : level.gates) {
    nlohmann::ordered_json comp;
    comp["type"] = "VYQGD";
    comp["color"] = color::Name(g.color);
    comp["size"] = {g.w, g.h};
    if (!g.raised) comp["state"] = "Bottom";
    nlohmann::ordered_json e;
    e["name"] = g.name;
    e["transform"] = Pos(level.WorldX(g.pos.x), level.WorldY(g.pos.y));
    e["components"] = nlohmann::ordered_json::array({comp});
    children.push_back(std::move(e));
  }
  for (const Wall& w : level.walls) {
    nlohmann::ordered_json comp;
    comp["type"] = "VYQWall";
    comp["wallColor"] = w.wallColor == 1 ? "Purple_Right" : "Purple_Left";
    if (w.direction != Dir::Bottom) comp["direction"] = DirName(w.direction);
    // The size before turning goes out, because ReadWall swaps the half extents itself from the
    // direction.
    comp["size"] = {w.sizeX, w.sizeY};
    nlohmann::ordered_json e;
    e["name"] = w.name;
    e["transform"] = Pos(w.cx, w.cy);
    e["components"] = nlohmann::ordered_json::array({comp});
    children.push_back(std::move(e));
  }
  root["children"] = children;
  return root;
}

}  // namespace lvl
