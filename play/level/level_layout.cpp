/*
 * Checks a built layout tree and turns each fault found into a line of text in the caller's list.
 * ValidateTree first needs a root, a map manager and a usable board size and stops at the first of
 * these that fails, because every later position is measured against that board. From then on it
 * collects faults and goes on, so one run can report many. Blocks and gates enter their cells in
 * one shared map, which exposes overlaps, while doors and walls are checked only against the
 * board's edges. Validate wraps the same check around a temporary copy of a prefab.
 */
#include "play/level/level_layout.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "engine/prefab/prefab.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_board_pieces.h"
#include "play/board/vyq_door.h"
#include "play/board/vyq_link_block.h"
#include "play/board/vyq_special_items.h"

namespace LevelLayout {

namespace {

using eng::Vector2;
using eng::Vector2Int;

// Limits each side of the board and also the width of a door.
constexpr int kMaxBoardCells = 24;

// These enums are filled from layout data and can hold any integer, so the range is tested on the
// number itself.
bool IsDirection(DirectionRotation d) { return int(d) >= 0 && int(d) <= 3; }

/// A board colour a piece may carry: a named colour other than None, below 200.
bool IsPieceColor(BlockColor c) { return ColorRules::IsKnown(c) && c != BlockColor::None; }

// The tolerance is a thousandth of a step, not of a unit. With step 2, 4.001 gives 2.0005 and
// passes, while 4.01 gives 2.005 and fails. NaN fails too, since the comparison is then false.
bool OnGrid(float v, float step) { return std::fabs(v / step - std::round(v / step)) < 1e-3f; }

std::string Name(const eng::Component* c) { return "'" + c->gameObject()->name() + "'"; }

// Sizes are in cells and origin is the centre of cell (0, 0) in the root's frame. Neighbouring
// centres lie 2 units apart.
struct Board {
  int w = 0, h = 0;
  Vector2 origin;
  /// Cell index of a position on the 2-unit grid, or false when it is not a board cell.
  bool CellAt(Vector2 p, Vector2Int& out) const {
    // Tested before rounding, otherwise lround would quietly snap a misplaced piece to the nearest
    // cell.
    if (!OnGrid(p.x - origin.x, 2) || !OnGrid(p.y - origin.y, 2)) return false;
    // For origin.x -3, a position of 1 gives (1 + 3) / 2 = 2. The index is written even when it
    // lies off the board, so use out only after a true result.
    out = {int(std::lround((p.x - origin.x) / 2)), int(std::lround((p.y - origin.y) / 2))};
    return out.x >= 0 && out.y >= 0 && out.x < w && out.y < h;
  }
};

/// Position of a piece in the layout root's frame (pieces may sit under holder objects).
Vector2 InRoot(const eng::GameObject* root, const eng::Component* c) {
  // Starts from the world position, so the number of holders between piece and root makes no
  // difference.
  eng::Vector3 p = root->transform()->InverseTransformPoint(c->transform()->position());
  return {p.x, p.y};
}

// Rotates by the direction's angle and rounds away the sine and cosine error: (2, 0) turned by 90
// degrees becomes exactly (0, 2). The rounding makes it fit only for vectors that stay whole after
// the turn.
Vector2 Turn(Vector2 v, DirectionRotation d) {
  const float a = DirectionAngle(d) * eng::Mathf::Deg2Rad;
  const float c = std::cos(a), s = std::sin(a);
  return {std::round(v.x * c - v.y * s), std::round(v.x * s + v.y * c)};
}

}  // namespace

void ValidateTree(eng::GameObject* root, std::vector<std::string>& errors) {
  auto fail = [&](const std::string& e) { errors.push_back(e); };
  if (!root) {
    fail("the layout has no root");
    return;
  }
  auto* map = root->GetComponent<VYQMapManager>();
  if (!map) {
    fail("the root carries no VYQMapManager (board size)");
    return;
  }
  Board board;
  board.w = int(map->MapSize.x);
  board.h = int(map->MapSize.y);
  // Comparing the truncated size with the original rejects fractions: 5.5 becomes 5, which
  // differs. Nothing below may run with a bad size, as the cell and edge checks all use it.
  if (board.w < 1 || board.h < 1 || board.w > kMaxBoardCells || board.h > kMaxBoardCells ||
      float(board.w) != map->MapSize.x || float(board.h) != map->MapSize.y) {
    std::ostringstream s;
    s << "board size " << map->MapSize.x << " x " << map->MapSize.y << " is not 1 to " << kMaxBoardCells
      << " whole cells each way";
    fail(s.str());
    return;
  }
  board.origin = map->Origin();

  std::vector<VYQBlock*> blocks;
  std::vector<VYQDoor*> doors;
  std::vector<VYQGD*> gates;
  std::vector<VYQWall*> walls;
  root->GetComponentsInChildren(blocks, true);
  root->GetComponentsInChildren(doors, true);
  root->GetComponentsInChildren(gates, true);
  root->GetComponentsInChildren(walls, true);
  // A missing block or door is reported without stopping, so the remaining pieces still get their
  // checks.
  if (blocks.empty()) fail("the layout has no block");
  if (doors.empty()) fail("the layout has no door");

  std::map<Vector2Int, std::string> taken;  // board cell -> piece that stands on it
  auto claim = [&](Vector2Int cell, const std::string& who) {
    // emplace leaves an existing entry alone, so the first piece keeps the cell and a third one
    // there is again reported against the first.
    auto [it, fresh] = taken.emplace(cell, who);
    if (!fresh) {
      std::ostringstream s;
      s << who << " and " << it->second << " share the cell (" << cell.x << ", " << cell.y << ")";
      fail(s.str());
    }
  };

  for (VYQBlock* b : blocks) {
    const std::string who = "block " + Name(b);
    if (!IsPieceColor(b->colorName)) fail(who + " has colour " + std::to_string(int(b->colorName)) + ", which is no block colour");
    if (b->isHasTopLayer && !IsPieceColor(b->colorTopLayer))
      fail(who + " has a lower layer of colour " + std::to_string(int(b->colorTopLayer)) + ", which is no block colour");
    if (!IsDirection(b->direction)) fail(who + " has direction " + std::to_string(int(b->direction)) + ", not 0 to 3");
    if (int(b->moveConstraint) < 0 || int(b->moveConstraint) > 2)
      fail(who + " has move constraint " + std::to_string(int(b->moveConstraint)) + ", not 0 to 2");
    if (int(b->chainLocker_KeyType) < 0 || int(b->chainLocker_KeyType) > 2)
      fail(who + " has chain state " + std::to_string(int(b->chainLocker_KeyType)) + ", not 0 to 2");
    // Written as a negation so that NaN is refused as well.
    if (!(b->speed > 0) || b->speed > 1000) fail(who + " has a follow speed that is not above 0");
    if (b->cells.empty()) {
      fail(who + " has no cell");
      continue;
    }
    // The set drops repeated cells. A doubled cell is thus reported once here and does not later
    // appear as the block colliding with itself.
    std::set<Vector2Int> own(b->cells.begin(), b->cells.end());
    if (own.size() != b->cells.size()) fail(who + " lists a cell twice");
    const Vector2 at = InRoot(root, b);
    // One line for the whole block; without the early way out, each of its cells would be reported
    // as outside the board.
    if (!OnGrid(at.x, 2) || !OnGrid(at.y, 2)) {
      fail(who + " does not stand on the 2-unit grid");
      continue;
    }
    // The bad direction is already reported above, and the cells cannot be placed without a valid
    // turn.
    if (!IsDirection(b->direction)) continue;
    for (Vector2Int c : own) {
      // Cells are offsets in the block's own frame, so they are turned before its position is
      // added. A block at (1, 1) with cell (1, 0) and a 90 degree turn covers (1, 3); with origin
      // (-3, -3) that is board cell (2, 3).
      Vector2 p = at + Turn({c.x * 2.0f, c.y * 2.0f}, b->direction);
      Vector2Int cell;
      if (!board.CellAt(p, cell)) {
        std::ostringstream s;
        s << who << " has a cell at (" << p.x << ", " << p.y << "), outside the board";
        fail(s.str());
        continue;
      }
      claim(cell, who);
    }
  }

  // Items: ice, chain locks and bombs carry their counts; a chain lock needs a key on the board.
  int keys = 0, locks = 0;
  // A loop of its own, so that blocks the placement loop left early still have their items checked
  // and their keys counted.
  for (VYQBlock* b : blocks) {
    const std::string who = "block " + Name(b);
    if (b->chainLocker_KeyType == ChainLock_KeyType::Key) ++keys;
    if (b->isIceBlock) {
      auto* ice = b->gameObject()->GetComponentInChildren<VYQIceBlock>(true);
      if (!ice) fail(who + " is iced but carries no ice item (VYQIceBlock)");
      else if (ice->iceNum < 1) fail(who + " has an iceNum of " + std::to_string(ice->iceNum) + ", below 1");
    }
    if (b->chainLocker_KeyType == ChainLock_KeyType::ChainLock) {
      ++locks;
      auto* lock = b->gameObject()->GetComponentInChildren<VYQChainLock>(true);
      if (!lock) fail(who + " is chained but carries no chain lock (VYQChainLock)");
      else if (lock->unlockValue < 1)
        fail(who + " has an unlockValue of " + std::to_string(lock->unlockValue) + ", below 1");
    }
    // -1 is the one value not above 0 that passes: 30 and -1 are accepted, 0 and -0.5 are not.
    if (auto* bomb = b->gameObject()->GetComponentInChildren<VYQBomb>(true))
      if (bomb->timerExplosion <= 0 && bomb->timerExplosion != -1.0f)
        fail(who + " has a bomb time of " + std::to_string(bomb->timerExplosion) + ", not above 0");
  }
  // Compared only after all blocks are counted, since a key may come after its lock. One key is
  // enough here, however many locks there are.
  if (locks > 0 && keys == 0) fail("the layout has a chain lock but no key on the board");

  std::vector<VYQLinkBlock*> groups;
  root->GetComponentsInChildren(groups, true);
  for (VYQLinkBlock* g : groups) {
    const std::string who = "linked group " + Name(g);
    int members = 0;
    for (auto& ref : g->LinkBlock) {
      VYQBlock* m = ref.get();
      if (!m) {
        fail(who + " names a block that is not in the layout");
        continue;
      }
      // Counted before the check below, so a wrongly placed member does not also cause the "fewer
      // than two" line.
      ++members;
      if (!m->isLink || m->transform()->parent() != g->transform())
        fail(who + " lists " + Name(m) + ", which is not one of its linked children");
    }
    // With no explicit list, the group's direct children that carry a block count as its members;
    // deeper ones do not.
    if (g->LinkBlock.empty())
      for (int i = 0; i < g->transform()->childCount(); ++i)
        members += g->transform()->GetChild(i)->gameObject()->GetComponent<VYQBlock>() != nullptr;
    if (members < 2) fail(who + " links fewer than two blocks");
  }

  for (VYQGD* g : gates) {
    const std::string who = "gate " + Name(g);
    if (!IsPieceColor(g->color) || ColorRules::IsStar(g->color))
      fail(who + " has colour " + std::to_string(int(g->color)) + ", which is no gate colour");
    if (g->size.x < 1 || g->size.y < 1) {
      fail(who + " has a size below one cell");
      continue;
    }
    const Vector2 at = InRoot(root, g);
    for (int i = 0; i < g->size.x; ++i)
      for (int j = 0; j < g->size.y; ++j) {
        Vector2Int cell;
        // The gate's position is the centre of its first cell, and it grows towards +x and +y
        // without any turn. At (-3, -3) with size 2 x 1 it covers (-3, -3) and (-1, -3).
        if (!board.CellAt(at + Vector2(2.0f * i, 2.0f * j), cell)) {
          fail(who + " covers a cell outside the board");
          continue;
        }
        // Uses the same map as the blocks, so a block standing on a gate's cell is a fault too.
        claim(cell, who);
      }
  }

  // The outer edges of the board lie one unit beyond the centres of the border cells. Origin -3
  // and 4 cells give edges at -4 and 4.
  const float x0 = board.origin.x - 1, y0 = board.origin.y - 1;
  const float x1 = x0 + 2.0f * board.w, y1 = y0 + 2.0f * board.h;
  for (VYQDoor* d : doors) {
    const std::string who = "door " + Name(d);
    if (!IsPieceColor(d->colorDoor) || int(d->colorDoor) >= 200)
      fail(who + " has colour " + std::to_string(int(d->colorDoor)) + ", which is no door colour");
    if (!IsDirection(d->directionDoor)) {
      fail(who + " has direction " + std::to_string(int(d->directionDoor)) + ", not 0 to 3");
      continue;
    }
    if (d->isIceDoor) {
      auto* ice = d->gameObject()->GetComponentInChildren<VYQIceDoor>(true);
      if (!ice) fail(who + " is iced but carries no door ice item (VYQIceDoor)");
      else if (ice->iceNum < 1) fail(who + " has an iceNum of " + std::to_string(ice->iceNum) + ", below 1");
    }
    if (int(d->doorStatus) < 0 || int(d->doorStatus) > 2)
      fail(who + " has lock status " + std::to_string(int(d->doorStatus)) + ", not 0 to 2");
    // Bounds the loop below as well, which takes one step per cell.
    if (d->cells < 1 || d->cells > kMaxBoardCells) {
      fail(who + " is " + std::to_string(d->cells) + " cells wide");
      continue;
    }
    // Each covered cell lies one cell outside the edge the door faces.
    const Vector2 at = InRoot(root, d);
    const Vector2 out = CommonExtension::ToVector2(d->directionDoor);
    // The door's cells run along the edge from its position, one 2-unit step each, in the
    // direction turned with the door.
    const Vector2 along = Turn({2, 0}, d->directionDoor);
    for (int k = 0; k < d->cells; ++k) {
      Vector2 p = at + along * float(k);
      Vector2Int cell;
      // Both halves are needed: the cell behind the door must be on the board and the door's own
      // must not. With origin (-3, -3) and 4 x 4 cells, a door at (-1, 5) facing (0, 1) has (-1,
      // 3) behind it, row 3, and itself falls on row 4.
      if (!board.CellAt(p - out * 2.0f, cell) || board.CellAt(p, cell)) {
        std::ostringstream s;
        s << who << " does not stand on the board's " << eng::EnumToName(d->directionDoor) << " edge at (" << p.x << ", "
          << p.y << ")";
        fail(s.str());
        // One fault per door is enough; a misplaced door would often repeat it for each cell.
        break;
      }
    }
  }

  for (VYQWall* w : walls) {
    const std::string who = "wall " + Name(w);
    if (int(w->wallColor) < 0 || int(w->wallColor) > 1)
      fail(who + " has colour " + std::to_string(int(w->wallColor)) + ", not 0 or 1");
    if (!IsDirection(w->direction)) fail(who + " has direction " + std::to_string(int(w->direction)) + ", not 0 to 3");
    if (!(w->size.x > 0) || !(w->size.y > 0)) fail(who + " has no size");
    const Vector2 at = InRoot(root, w);
    if (!OnGrid(at.x, 1) || !OnGrid(at.y, 1)) fail(who + " does not stand on the 1-unit grid");
    // Inclusive bounds, so a wall may stand exactly on the outer edge. Walls claim no cell and may
    // share a position with other pieces.
    if (at.x < x0 || at.x > x1 || at.y < y0 || at.y > y1) fail(who + " stands outside the board");
  }
}

void Validate(const eng::Prefab& layout, std::vector<std::string>& errors) {
  eng::GameObject* holder = eng::GameObject::Create("LayoutCheck");
  // Must come before Instantiate, so that the copy is inactive from the start.
  holder->SetActive(false);
  eng::GameObject* root = eng::Instantiate(&layout, holder->transform());
  ValidateTree(root, errors);
  // The copy goes with its parent. The messages hold their own text and outlast it.
  eng::DestroyImmediate(holder);
}

}  // namespace LevelLayout
