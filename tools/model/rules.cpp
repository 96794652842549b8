/*
 * Plays a level over a State: the constructor fixes what does not change (slots and per-cell wall
 * masks), Initial makes the first State, Moves lists the drags it allows, and Apply plays one of
 * them in place. Moves floods each piece's reachable offsets with StepFree and tests them against
 * the doors with TouchesAndSees; Apply runs the bombs, shifts the pieces and hands an exit to
 * Removal. Slot numbers index State::pieces, so a State fits only the Rules that made it, and a
 * Move belongs to the State it was listed for.
 */
#include "tools/model/rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "tools/model/timing.h"

namespace lvl {

// LostTime takes the default, so a new outcome without a case of its own would also read as a time
// loss.
const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Playing: return "playing";
    case Outcome::Won: return "won";
    case Outcome::LostDoors: return "lost: no open door takes a block";
    case Outcome::LostBomb: return "lost: a bomb went off";
    default: return "lost: the time ran out";
  }
}

namespace {

// This order settles ties in the breadth-first search of Moves: it decides which of several
// equally short paths is kept.
constexpr Dir kDirs[4] = {Dir::Top, Dir::Left, Dir::Right, Dir::Bottom};

// The bit follows the enum value: Top is 1, Left 2, Right 4, Bottom 8.
uint8_t Bit(Dir d) { return uint8_t(1u << int(d)); }

// Expects a unit step along one axis; a zero step would come out as Right.
Dir DirOf(Cell step) {
  if (step.y > 0) return Dir::Top;
  if (step.y < 0) return Dir::Bottom;
  return step.x < 0 ? Dir::Left : Dir::Right;
}

// The comparisons are strict: boxes that share only an edge do not overlap.
struct Box {
  float x0, y0, x1, y1;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// A cell collider is 1.8 wide; a hair less keeps exact touches from counting as overlaps.
constexpr float kHalf = 0.9f - 0.01f;

bool SegmentHitsBox(float ax, float ay, float bx, float by, const Box& b) {
  // Axis-aligned segments only (rays run along a row or a column).
  const float x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
  // Inclusive, unlike Box::Overlaps: a ray that just grazes a wall's edge is stopped.
  return x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1;
}

}  // namespace

// Keeps both ends and the points where the step changes: {0,0} {1,0} {2,0} {2,1} gives {0,0} {2,0}
// {2,1}. A path of one offset gives one corner, so a drag without movement has no legs.
std::vector<Cell> Move::Corners() const {
  std::vector<Cell> out;
  if (path.empty()) return out;
  out.push_back(path.front());
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    const Cell a = path[i] - path[i - 1], b = path[i + 1] - path[i];
    if (!(a == b)) out.push_back(path[i]);
  }
  if (path.size() > 1) out.push_back(path.back());
  return out;
}

// Row-major grid of the board. At does no bounds check, so callers test Level::Inside first.
struct Rules::Occupancy {
  int w = 0, h = 0;
  std::vector<int> grid;  // -1 free, slot id, or -2 for a raised gate in the way
  int At(Cell c) const { return grid[size_t(c.y * w + c.x)]; }
};

// Slot i is block i for the layout's blocks, and lower layers are appended after all of them.
// Group members are block indices that other methods use directly as slot numbers, so this order
// must hold.
Rules::Rules(const Level& level) : level_(level) {
  for (size_t i = 0; i < level_.blocks.size(); ++i) {
    const Block& b = level_.blocks[i];
    slots_.push_back({b.name, int(i), b.color, -1, false});
  }
  for (size_t i = 0; i < level_.blocks.size(); ++i) {
    const Block& b = level_.blocks[i];
    if (!b.hasTop) continue;
    // Read before the push below, so it is the index the copy is about to get: with 5 blocks the
    // first lower layer is slot 5.
    slots_[i].lower = int(slots_.size());
    // The copy is named as the game names it.
    slots_.push_back({b.name + "_Lower", int(i), b.topColor, -1, true});
  }
  const int n = level_.w * level_.h;
  stepBarred_.assign(size_t(n), 0);
  rayBarred_.assign(size_t(n), 0);
  walled_.assign(size_t(n), 0);
  std::vector<Box> walls;
  for (const Wall& w : level_.walls) walls.push_back({w.cx - w.hw, w.cy - w.hh, w.cx + w.hw, w.cy + w.hh});
  for (int y = 0; y < level_.h; ++y)
    for (int x = 0; x < level_.w; ++x) {
      const size_t i = size_t(y * level_.w + x);
      const float cx = level_.WorldX(x), cy = level_.WorldY(y);
      const Box cell{cx - kHalf, cy - kHalf, cx + kHalf, cy + kHalf};
      // A thin wall between two cells leaves both unwalled but still bars the way. With centres at
      // 0 and 2 and a wall from 0.95 to 1.05, the cell boxes end at 0.89 and begin at 1.11, while
      // the sweep from -0.89 to 2.89 and the ray from 0 to 2 both meet it.
      for (const Box& wb : walls) {
        if (cell.Overlaps(wb)) walled_[i] = 1;
        for (Dir d : kDirs) {
          const Cell s = Step(d);
          // A step sweeps the cell's box one cell on; a ray runs from the centre to the next centre
          // (past the edge: to the rim).
          const float nx = cx + 2.0f * float(s.x), ny = cy + 2.0f * float(s.y);
          // The sweep is as wide as a cell box and the ray is only the centre line, so a wall
          // reaching part way across can bar the step and still let the ray pass.
          const Box swept{std::min(cx, nx) - kHalf, std::min(cy, ny) - kHalf, std::max(cx, nx) + kHalf,
                          std::max(cy, ny) + kHalf};
          if (swept.Overlaps(wb)) stepBarred_[i] |= Bit(d);
          if (SegmentHitsBox(cx, cy, nx, ny, wb)) rayBarred_[i] |= Bit(d);
        }
      }
    }
}

// Slots of lower layers keep the PieceState defaults (not alive, no bomb) until Removal fills them
// in.
State Rules::Initial() const {
  State s;
  s.pieces.resize(slots_.size());
  for (size_t i = 0; i < level_.blocks.size(); ++i) {
    const Block& b = level_.blocks[i];
    PieceState& p = s.pieces[i];
    p.x = int8_t(b.pos.x);
    p.y = int8_t(b.pos.y);
    p.alive = 1;
    p.key = b.key;
    p.linked = b.group >= 0;
    // The counters are int8_t; the cap keeps a larger layout value from wrapping past 127.
    p.ice = int8_t(std::min(b.ice, 100));
    p.chain = int8_t(std::min(b.chain, 100));
    p.bomb = b.bomb ? b.bombTime : -1;
  }
  for (const Door& d : level_.doors) {
    s.doorLock.push_back(int8_t(d.lock));
    s.doorIce.push_back(int8_t(std::min(d.ice, 100)));
  }
  for (const Gate& g : level_.gates) s.gateUp.push_back(g.raised);
  s.groupTogether.assign(level_.groups.size(), 1);
  return s;
}

// A lower layer looks up the same layout block as its upper one, so both have the same shape.
std::vector<Cell> Rules::CellsOf(const State& s, int slot) const {
  const PieceState& p = s.pieces[size_t(slot)];
  const Block& b = level_.blocks[size_t(slots_[size_t(slot)].block)];
  std::vector<Cell> out;
  out.reserve(b.shape.size());
  for (Cell c : b.shape) out.push_back({p.x + c.x, p.y + c.y});
  return out;
}

// Code that needs the colour under the ice reads the slot instead, as Estimate does.
int Rules::Reported(const State& s, int slot) const {
  return s.pieces[size_t(slot)].ice > 0 ? color::None : slots_[size_t(slot)].color;
}

// Members already taken are left out of a group drag, and so are lower layers, whose slots are not
// members.
std::vector<int> Rules::Carried(const State& s, const Move& m) const {
  std::vector<int> out;
  if (m.slot >= 0) {
    out.push_back(m.slot);
    return out;
  }
  for (int i : level_.groups[size_t(m.group)].members)
    if (s.pieces[size_t(i)].alive) out.push_back(i);
  return out;
}

// Builds the board a drag moves through. The carried pieces are left out so that they cannot block
// themselves. Pieces are written after gates, so a cell with both holds the slot id.
Rules::Occupancy Rules::Occupy(const State& s, const std::vector<int>& moving,
                               const std::vector<int>& sunkColors) const {
  Occupancy occ;
  occ.w = level_.w;
  occ.h = level_.h;
  occ.grid.assign(size_t(level_.w * level_.h), -1);
  for (size_t g = 0; g < level_.gates.size(); ++g) {
    const Gate& gate = level_.gates[g];
    bool sunk = !s.gateUp[g];
    for (int c : sunkColors) sunk |= color::GateMatches(c, gate.color);
    if (sunk) continue;
    for (int x = 0; x < gate.w; ++x)
      for (int y = 0; y < gate.h; ++y) {
        const Cell c = gate.pos + Cell{x, y};
        if (level_.Inside(c)) occ.grid[size_t(c.y * level_.w + c.x)] = -2;
      }
  }
  for (size_t i = 0; i < s.pieces.size(); ++i) {
    if (!s.pieces[i].alive || std::find(moving.begin(), moving.end(), int(i)) != moving.end()) continue;
    for (Cell c : CellsOf(s, int(i)))
      if (level_.Inside(c)) occ.grid[size_t(c.y * level_.w + c.x)] = int(i);
  }
  return occ;
}

// The cells must lie on the board, since they index stepBarred_ directly. The search starts from
// the piece's own cells and adds only free steps, which keeps that true.
bool Rules::StepFree(const Occupancy& occ, const std::vector<Cell>& cells, Cell step) const {
  const Dir d = DirOf(step);
  for (Cell c : cells) {
    const Cell n = c + step;
    if (!level_.Inside(n) || occ.At(n) != -1) return false;
    if (walled_[size_t(n.y * level_.w + n.x)]) return false;
    if (stepBarred_[size_t(c.y * level_.w + c.x)] & Bit(d)) return false;
  }
  // A wall may not come to lie between two cells of what is carried: the game's colliders hold a
  // block that tries to slide over a wall end-on.
  std::set<std::pair<int, int>> moved;
  for (Cell c : cells) moved.insert({c.x + step.x, c.y + step.y});
  for (auto [x, y] : moved)
    for (Dir side : {Dir::Right, Dir::Top}) {
      // Right and Top are enough: each neighbouring pair is met once, from its left or lower cell.
      const Cell o = Step(side);
      if (moved.count({x + o.x, y + o.y}) && (stepBarred_[size_t(y * level_.w + x)] & Bit(side))) return false;
    }
  return true;
}

// True when the slot, shifted by `offset`, stands at the edge in front of the door with a clear
// way out for each of its columns (rows for a side door). `occ` must have been built without the
// carried pieces.
bool Rules::TouchesAndSees(const State& s, const Occupancy& occ, int slot, Cell offset, int doorIndex) const {
  const Door& door = level_.doors[size_t(doorIndex)];
  if (s.doorLock[size_t(doorIndex)] == 1 || s.doorIce[size_t(doorIndex)] > 0) return false;
  // Moves does not offer a chained block alone, but its group can still carry it to a door.
  if (s.pieces[size_t(slot)].chain > 0) return false;
  if (!color::DoorTakes(Reported(s, slot), door.color)) return false;
  const Dir d = door.dir;
  const Cell step = Step(d);
  const bool byColumn = d == Dir::Top || d == Dir::Bottom;
  std::vector<Cell> cells = CellsOf(s, slot);
  for (Cell& c : cells) c = c + offset;
  // The leading cell of each column (or row): the one furthest toward the door.
  std::map<int, Cell> leading;
  // Dot product with the door's direction, so larger means nearer the door on every side: for
  // Bottom, y = 0 gives 0 and y = 2 gives -2.
  auto ahead = [&](Cell c) { return c.x * step.x + c.y * step.y; };
  for (Cell c : cells) {
    const int key = byColumn ? c.x : c.y;
    auto it = leading.find(key);
    if (it == leading.end() || ahead(c) > ahead(it->second)) leading[key] = c;
  }
  std::set<int> span;
  for (Cell f : door.Front()) span.insert(byColumn ? f.x : f.y);
  // Other cells that move with it (members of its group) stop rays too.
  std::set<std::pair<int, int>> carriedCells;
  // `occ` lacks the whole group, so the other members are added back here. The slot's own cells
  // are not needed: none of them lies beyond a leading cell.
  if (const int g = level_.blocks[size_t(slots_[size_t(slot)].block)].group;
      g >= 0 && s.pieces[size_t(slot)].linked && s.groupTogether[size_t(g)])
    for (int i : level_.groups[size_t(g)].members)
      if (i != slot && s.pieces[size_t(i)].alive)
        for (Cell c : CellsOf(s, i)) carriedCells.insert({c.x + offset.x, c.y + offset.y});
  bool touching = false;
  for (auto& [key, lead] : leading) {
    // The whole width must fit the opening: a block three columns wide cannot pass a door of width
    // 2.
    if (!span.count(key)) return false;
    Cell c = lead;
    // Walks from the leading cell to the rim. The ray mask is tested before the edge check because
    // the last cell's bit covers the strip between the board and the door.
    while (true) {
      if (rayBarred_[size_t(c.y * level_.w + c.x)] & Bit(d)) return false;
      const Cell n = c + step;
      if (!level_.Inside(n)) break;
      if (occ.At(n) != -1 || carriedCells.count({n.x, n.y}) || walled_[size_t(n.y * level_.w + n.x)]) return false;
      c = n;
    }
    // One leading cell at the edge is enough; others may stand further back, as in an L-shaped
    // block, as long as their rays are clear.
    if (!level_.Inside(lead + step)) touching = true;
  }
  return touching;
}

// Three stages: collect the pieces that can be picked up, flood the offsets each can reach, then
// turn those offsets into drops and exits.
std::vector<Move> Rules::Moves(const State& s) const {
  std::vector<Move> out;
  if (s.outcome != Outcome::Playing) return out;
  std::vector<Move> pieces;  // one template per piece that can be picked up
  // Groups get no ice, chain or colour test, so a group can move even when a member alone could
  // not.
  for (size_t g = 0; g < level_.groups.size(); ++g)
    if (s.groupTogether[g]) {
      Move m;
      m.group = int(g);
      pieces.push_back(m);
    }
  for (size_t i = 0; i < slots_.size(); ++i) {
    const PieceState& p = s.pieces[i];
    if (!p.alive || p.chain > 0 || p.ice > 0 || slots_[i].color == color::DarkNoMove) continue;
    const int g = level_.blocks[size_t(slots_[i].block)].group;
    // A linked member moves only with its group. A lower layer is on its own from the start, since
    // Removal gives it no link.
    if (!slots_[i].isLower && g >= 0 && p.linked && s.groupTogether[size_t(g)]) continue;
    Move m;
    m.slot = int(i);
    pieces.push_back(m);
  }
  for (const Move& tmpl : pieces) {
    const std::vector<int> carried = Carried(s, tmpl);
    if (carried.empty()) continue;
    std::vector<int> sunk;
    // An iced block sinks no gate while held. Apply uses the same test, so the paths found here
    // fit what is played.
    for (int i : carried)
      if (s.pieces[size_t(i)].ice == 0) sunk.push_back(slots_[size_t(i)].color);
    const Occupancy occ = Occupy(s, carried, sunk);
    Constraint cons = Constraint::None;
    // Only a single block brings its axis lock; a group is dragged without regard to its members'
    // locks.
    if (tmpl.slot >= 0) cons = level_.blocks[size_t(slots_[size_t(tmpl.slot)].block)].constraint;
    std::vector<Cell> base;
    for (int i : carried)
      for (Cell c : CellsOf(s, i)) base.push_back(c);

    // Every offset the piece can be dragged to, breadth first (shortest paths).
    const int W = level_.w, H = level_.h;
    // Shifts offsets of -W..W and -H..H to start at zero. With W = 4 and H = 5, offset (0, 0)
    // lands at 5 * 9 + 4 = 49 of 99 entries.
    auto index = [&](Cell o) { return size_t((o.y + H) * (2 * W + 1) + (o.x + W)); };
    // -2 marks an offset not reached yet, -1 the start; other values are the position in `order`
    // it was reached from.
    std::vector<int> parent(size_t((2 * W + 1) * (2 * H + 1)), -2);
    std::vector<Cell> order{{0, 0}};
    parent[index({0, 0})] = -1;
    for (size_t k = 0; k < order.size(); ++k) {
      // A copy, because the push_back below may move the storage of `order`.
      const Cell o = order[k];
      std::vector<Cell> cells = base;
      for (Cell& c : cells) c = c + o;
      for (Dir d : kDirs) {
        const Cell st = Step(d);
        if (cons == Constraint::XLocked && st.x != 0) continue;
        if (cons == Constraint::YLocked && st.y != 0) continue;
        const Cell n = o + st;
        if (n.x < -W || n.x > W || n.y < -H || n.y > H || parent[index(n)] != -2) continue;
        if (!StepFree(occ, cells, st)) continue;
        parent[index(n)] = int(k);
        order.push_back(n);
      }
    }
    // Follows the parents back until the start's -1 ends the loop, then reverses, so the path
    // begins with {0, 0}.
    auto pathTo = [&](size_t k) {
      std::vector<Cell> path;
      for (int at = int(k); at >= 0; at = parent[index(order[size_t(at)])]) path.push_back(order[size_t(at)]);
      std::reverse(path.begin(), path.end());
      return path;
    };
    // A lower layer appears where its block left, and a group's other members stay where the group
    // was, so each exit place of those is a move of its own; any other exit needs only its shortest
    // way.
    std::set<std::pair<int, int>> exitsTaken;
    for (size_t k = 0; k < order.size(); ++k) {
      const Cell o = order[k];
      bool onGate = false;
      for (Cell c : base)
        for (const Gate& g : level_.gates) onGate |= g.Covers(c + o);
      // A drop needs a real move and may not rest on a gate, raised or sunk. Exits are also tried
      // at k = 0, for a block already standing at its door, and over gates.
      if (k > 0 && !onGate) {
        Move m = tmpl;
        m.path = pathTo(k);
        m.frames = Frames(m);
        out.push_back(std::move(m));
      }
      for (int slot : carried)
        for (size_t d = 0; d < level_.doors.size(); ++d) {
          // The last push goes toward the door, which a block locked on that axis cannot make.
          const Cell toward = Step(level_.doors[d].dir);
          if ((cons == Constraint::XLocked && toward.x != 0) || (cons == Constraint::YLocked && toward.y != 0)) continue;
          const bool everyPlace = slots_[size_t(slot)].lower >= 0 || tmpl.group >= 0;
          // `order` is breadth first, so the first exit found for a slot and door has the fewest
          // steps.
          if (!everyPlace && exitsTaken.count({slot, int(d)})) continue;
          if (!TouchesAndSees(s, occ, slot, o, int(d))) continue;
          exitsTaken.insert({slot, int(d)});
          Move m = tmpl;
          m.path = pathTo(k);
          m.exitSlot = slot;
          m.exitDoor = int(d);
          // Frames reads both the path and the exit, so it has to come after them.
          m.frames = Frames(m);
          out.push_back(std::move(m));
        }
    }
  }
  // Exits first: they are what wins.
  std::stable_partition(out.begin(), out.end(), [](const Move& m) { return m.exits(); });
  return out;
}

// Each straight leg costs its length in world units, two per cell, plus a settle: corners {0,0}
// {3,0} {3,2} make legs of 6 and 4. The closing kAfterExit or kAfterRest must stay in the sum,
// because Apply subtracts it again.
int Rules::Frames(const Move& m) const {
  using namespace timing;
  int f = kPress;
  const std::vector<Cell> corners = m.Corners();
  for (size_t i = 1; i < corners.size(); ++i) {
    const Cell d = corners[i] - corners[i - 1];
    f += LegFrames(2.0f * float(std::abs(d.x) + std::abs(d.y))) + kSettle;
  }
  if (m.exits()) f += LegFrames(kPushPast) + kExitTake + kAfterExit;
  else f += kAfterRest;
  return f;
}

// A bomb stands still while its block is iced or chained. A loss is recorded only while Playing,
// so an earlier outcome is kept.
void Rules::RunBombs(State& s, int frames) const {
  const float dt = float(frames) * timing::kFrame;
  for (size_t i = 0; i < s.pieces.size(); ++i) {
    PieceState& p = s.pieces[i];
    if (!p.alive || p.bomb < 0 || p.ice > 0 || p.chain > 0) continue;
    p.bomb -= dt;
    // The leaving block's bomb stops when the door takes it; it must not reach the margin first.
    if (p.bomb <= timing::kMargin && s.outcome == Outcome::Playing) s.outcome = Outcome::LostBomb;
  }
}

// Looks at door lock, door ice and colour only, not at whether the block can reach the door or is
// chained. With nothing left that must leave it returns true, so Removal goes on to the Won test
// instead of calling a loss.
bool Rules::AnyDoorCanTake(const State& s) const {
  bool anyLeft = false;
  for (size_t i = 0; i < s.pieces.size(); ++i) {
    // Dark blocks never need to leave, so they cannot lose a level either.
    if (!s.pieces[i].alive || !color::IsCounted(Reported(s, int(i)))) continue;
    anyLeft = true;
    for (size_t d = 0; d < level_.doors.size(); ++d) {
      const bool open = s.doorLock[d] != 1 && s.doorIce[d] == 0;
      if (open && color::DoorTakes(Reported(s, int(i)), level_.doors[d].color)) return true;
    }
  }
  return !anyLeft;
}

// The win and loss tests come last, so they judge the board after the lower layer has appeared,
// the locks have flipped and the ice has cracked.
void Rules::Removal(State& s, int slot) const {
  PieceState& p = s.pieces[size_t(slot)];
  const int leavingColor = Reported(s, slot);
  p.alive = 0;
  const PieceState gone = p;
  // A two-layer block leaves a copy of itself in its lower colour where it was taken.
  if (const int lower = slots_[size_t(slot)].lower; lower >= 0) {
    PieceState& q = s.pieces[size_t(lower)];
    // Starting from the defaults leaves the copy without ice, chain or link; only place, key and
    // remaining bomb time carry over.
    q = PieceState{};
    q.x = gone.x;
    q.y = gone.y;
    q.alive = 1;
    q.key = gone.key;
    q.bomb = gone.bomb;
  }
  // "Game_EnterDoor": every lock flips, every ice cracks once, gates of its colour rise.
  for (size_t d = 0; d < s.doorLock.size(); ++d) {
    // The else matters: with two plain ifs a door just opened would be locked again at once. A
    // door with 0 has no lock and stays so.
    if (s.doorLock[d] == 1) s.doorLock[d] = 2;
    else if (s.doorLock[d] == 2) s.doorLock[d] = 1;
    if (s.doorIce[d] > 0) --s.doorIce[d];
  }
  for (PieceState& q : s.pieces)
    if (q.alive && q.ice > 0) --q.ice;
  for (size_t g = 0; g < level_.gates.size(); ++g)
    if (color::GateMatches(leavingColor, level_.gates[g].color)) s.gateUp[g] = 1;
  // Its key flies to the chain locks; every lock counts it.
  if (gone.key) {
    bool anyChained = false;
    for (const PieceState& q : s.pieces) anyChained |= q.alive && q.chain > 0;
    if (anyChained)
      for (PieceState& q : s.pieces)
        if (q.alive && q.chain > 0) --q.chain;
  }
  // A linked group comes apart when every block of one of its parts is gone.
  if (!slots_[size_t(slot)].isLower)
    if (const int g = level_.blocks[size_t(slots_[size_t(slot)].block)].group; g >= 0 && s.groupTogether[size_t(g)]) {
      // With parts {0} and {1, 2}, losing 0 splits the group at once, while losing 1 alone does
      // not.
      const Group& grp = level_.groups[size_t(g)];
      bool apart = false;
      for (const auto& part : grp.parts) {
        bool allGone = true;
        for (int i : part) allGone &= !s.pieces[size_t(i)].alive;
        apart |= allGone;
      }
      if (apart) {
        s.groupTogether[size_t(g)] = 0;
        for (int i : grp.members) s.pieces[size_t(i)].linked = 0;
      }
    }
  // A bomb that went off during the drag has already decided the level.
  if (s.outcome != Outcome::Playing) return;
  if (!AnyDoorCanTake(s)) s.outcome = Outcome::LostDoors;
  else if (Won(s)) s.outcome = Outcome::Won;
}

// `m` must come from Moves for this same state: its path and frames are used as they are, without
// another check.
void Rules::Apply(State& s, const Move& m) const {
  if (s.outcome != Outcome::Playing) return;
  const std::vector<int> carried = Carried(s, m);
  // Gates of the carried colours sink while the piece is held.
  for (size_t g = 0; g < level_.gates.size(); ++g)
    for (int i : carried)
      if (s.pieces[size_t(i)].ice == 0 && color::GateMatches(slots_[size_t(i)].color, level_.gates[g].color))
        s.gateUp[g] = 0;
  // The cost is split so that the time up to the drop or exit runs before the removal and the rest
  // after it. The bomb of a block that has left skips the second part; the others, and a lower
  // layer's inherited one, do not.
  const int after = m.exits() ? timing::kAfterExit : timing::kAfterRest;
  RunBombs(s, m.frames - after);
  // The last offset is the whole displacement from the start, not just the last step.
  const Cell off = m.path.empty() ? Cell{} : m.path.back();
  for (int i : carried) {
    s.pieces[size_t(i)].x = int8_t(s.pieces[size_t(i)].x + off.x);
    s.pieces[size_t(i)].y = int8_t(s.pieces[size_t(i)].y + off.y);
  }
  if (m.exits()) {
    Removal(s, m.exitSlot);
  } else {
    for (size_t g = 0; g < level_.gates.size(); ++g)
      for (int i : carried)
        if (color::GateMatches(Reported(s, i), level_.gates[g].color)) s.gateUp[g] = 1;
  }
  // A won level still has to meet the clock and can turn into LostTime, but its bombs no longer
  // run.
  const bool won = s.outcome == Outcome::Won;
  if (s.outcome == Outcome::Playing || won) {
    if (!won) RunBombs(s, after);
    s.frames += m.frames;
    if (level_.levelTime > 0 && float(s.frames) * timing::kFrame > level_.levelTime - timing::kMargin)
      s.outcome = Outcome::LostTime;
  }
}

// An iced block reports None, which counts, so ice holds the win back whatever colour lies under
// it.
bool Rules::Won(const State& s) const {
  for (size_t i = 0; i < s.pieces.size(); ++i)
    if (s.pieces[i].alive && color::IsCounted(Reported(s, int(i)))) return false;
  return true;
}

// Ignores locks and ice, which change during play, so a false answer holds for the whole level.
bool Rules::AnyDoorEverTakes(int c) const {
  for (const Door& d : level_.doors)
    if (color::DoorTakes(c, d.color)) return true;
  return false;
}

// Makes the same test as Estimate, in the same order; change the two together. Dark is the filler
// for a slot without a lower layer, because IsCounted skips it.
std::string Rules::WhyDead(const State& s) const {
  for (size_t i = 0; i < s.pieces.size(); ++i) {
    if (!s.pieces[i].alive) continue;
    for (int c : {slots_[i].color, slots_[i].lower >= 0 ? slots_[size_t(slots_[i].lower)].color : color::Dark}) {
      if (!color::IsCounted(c) || AnyDoorEverTakes(c)) continue;
      const bool own = c == slots_[i].color;
      return slots_[i].name + (own ? "" : "'s lower layer") + " (" + color::Name(c) +
             ") has no door of its colour, so the board is never cleared";
    }
  }
  return "";
}

// A drag takes out at most one slot, so the count cannot exceed the drags still needed: a red
// block over a blue layer counts 2.
int Rules::Estimate(const State& s) const {
  int n = 0;
  for (size_t i = 0; i < s.pieces.size(); ++i) {
    if (!s.pieces[i].alive) continue;
    // A block that must leave but that no door on the board takes keeps the level from being won.
    for (int c : {slots_[i].color, slots_[i].lower >= 0 ? slots_[size_t(slots_[i].lower)].color : color::Dark}) {
      if (!color::IsCounted(c)) continue;
      if (!AnyDoorEverTakes(c)) return kDead;
      ++n;
    }
  }
  return n;
}

// Raw bytes in a fixed order, not printable text, and comparable only between states of the same
// Rules. A dead piece writes a single byte, so its old position does not tell equal boards apart.
std::string Rules::Key(const State& s) const {
  std::string k;
  k.reserve(s.pieces.size() * 7 + s.doorLock.size() * 2 + s.gateUp.size() + s.groupTogether.size() + 1);
  for (const PieceState& p : s.pieces) {
    k.push_back(char(p.alive));
    if (!p.alive) continue;
    k.push_back(char(p.x));
    k.push_back(char(p.y));
    // Both are 0 or 1 and share a byte: bit 0 is the key, bit 1 the link.
    k.push_back(char(p.key | (p.linked << 1)));
    k.push_back(char(p.ice));
    k.push_back(char(p.chain));
    // Bombs to the half second: a board with more time on its bombs is another board.
    if (p.bomb >= 0) k.push_back(char(std::min(255, int(p.bomb * 2))));
  }
  for (size_t d = 0; d < s.doorLock.size(); ++d) {
    k.push_back(char(s.doorLock[d]));
    k.push_back(char(s.doorIce[d]));
  }
  for (uint8_t g : s.gateUp) k.push_back(char(g));
  for (uint8_t g : s.groupTogether) k.push_back(char(g));
  k.push_back(char(s.outcome));
  return k;
}

// `before` must be the state before Apply, since the path's offsets are added to the piece's place
// in it. Places are printed in world units: on a board 6 wide, column 4 is x = 2.
std::string Rules::Describe(const State& before, const Move& m) const {
  std::ostringstream o;
  auto world = [&](Cell c) {
    std::ostringstream w;
    w << "(" << level_.WorldX(c.x) << "," << level_.WorldY(c.y) << ")";
    return w.str();
  };
  Cell start;
  if (m.slot >= 0) {
    o << slots_[size_t(m.slot)].name;
    start = {before.pieces[size_t(m.slot)].x, before.pieces[size_t(m.slot)].y};
  } else {
    const Group& g = level_.groups[size_t(m.group)];
    o << g.name;
    // A group is located by its first living member. The list must not be empty, which holds for
    // drags from Moves.
    const int first = Carried(before, m).front();
    start = {before.pieces[size_t(first)].x, before.pieces[size_t(first)].y};
  }
  o << " ";
  const std::vector<Cell> corners = m.Corners();
  // A single corner means the piece left from where it stood, so its place is printed once,
  // without arrows.
  if (corners.size() <= 1) o << world(start);
  else
    for (size_t i = 0; i < corners.size(); ++i) o << (i ? " -> " : "") << world(start + corners[i]);
  if (m.exits()) {
    o << ", out through " << level_.doors[size_t(m.exitDoor)].name;
    if (m.slot < 0) o << " (" << slots_[size_t(m.exitSlot)].name << ")";
  }
  return o.str();
}

}  // namespace lvl
