// The rules of level play over a level: which piece can be dragged where, which door takes which
// block, and what a removal does to the rest of the board (locks flip, ice cracks, keys open chain
// locks, gates rise, lower layers appear, linked groups come apart, bombs and the clock run, and the
// level is lost when no open door can take any block left). Pure data; no engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/model/level.h"

namespace lvl {

/// One block on the board, or the lower layer a two-layer block leaves behind (a slot of its own).
struct Slot {
  std::string name;
  int block = -1;    // the layout block it comes from
  int color = 0;
  int lower = -1;    // slot of the lower layer this one leaves, -1 for none
  bool isLower = false;
};

struct PieceState {
  int8_t x = 0, y = 0;
  uint8_t alive = 0;
  uint8_t key = 0;
  uint8_t linked = 0;
  int8_t ice = 0;
  int8_t chain = 0;
  /// Seconds left on its bomb, negative for none.
  float bomb = -1;
};

enum class Outcome { Playing, Won, LostDoors, LostBomb, LostTime };
const char* OutcomeName(Outcome o);

struct State {
  std::vector<PieceState> pieces;  // by slot
  std::vector<int8_t> doorLock;    // 0 none, 1 locked, 2 open
  std::vector<int8_t> doorIce;
  std::vector<uint8_t> gateUp;
  std::vector<uint8_t> groupTogether;
  int frames = 0;  // frames since the first touch
  Outcome outcome = Outcome::Playing;
};

/// One drag: a block (or a linked group) is picked up, moved a cell at a time along `path` and
/// either let go there or pushed into `exitDoor`, which takes `exitSlot`.
struct Move {
  int slot = -1;   // the dragged block, or -1 for a group
  int group = -1;  // the dragged group
  std::vector<Cell> path;  // offsets of the piece from where it was picked up; path[0] = {0, 0}
  int exitSlot = -1;
  int exitDoor = -1;
  int frames = 0;  // what the drag costs (tools/model/timing.h)
  bool exits() const { return exitDoor >= 0; }
  /// The corners of the path (the first and the last offset included).
  std::vector<Cell> Corners() const;
};

class Rules {
 public:
  explicit Rules(const Level& level);

  const Level& level() const { return level_; }
  const std::vector<Slot>& slots() const { return slots_; }

  State Initial() const;
  /// Every drag that can be made in `s` (none once the level is over).
  std::vector<Move> Moves(const State& s) const;
  /// Plays a drag: moves the piece, applies a removal and its events, runs the clock and bombs.
  void Apply(State& s, const Move& m) const;
  bool Won(const State& s) const;
  /// Drags still needed at the least (for the search); kDead when the board can no longer be won.
  int Estimate(const State& s) const;
  static constexpr int kDead = 1 << 20;
  /// Why Estimate says kDead, in layout words ("" when it does not).
  std::string WhyDead(const State& s) const;
  /// A compact key of everything but the time (equal keys: the same board).
  std::string Key(const State& s) const;

  /// The cells a slot covers in `s`.
  std::vector<Cell> CellsOf(const State& s, int slot) const;
  /// The colour a slot reports (-1 while iced).
  int Reported(const State& s, int slot) const;
  /// The slots a drag of the piece carries.
  std::vector<int> Carried(const State& s, const Move& m) const;
  /// One line about a move, in layout words.
  std::string Describe(const State& before, const Move& m) const;

 private:
  struct Occupancy;
  Occupancy Occupy(const State& s, const std::vector<int>& moving, const std::vector<int>& sunkColors) const;
  bool StepFree(const Occupancy& occ, const std::vector<Cell>& cells, Cell step) const;
  bool TouchesAndSees(const State& s, const Occupancy& occ, int slot, Cell offset, int door) const;
  void Removal(State& s, int slot) const;
  void RunBombs(State& s, int frames) const;
  bool AnyDoorCanTake(const State& s) const;
  bool AnyDoorEverTakes(int color) const;
  int Frames(const Move& m) const;

  Level level_;
  std::vector<Slot> slots_;
  // Walls, precomputed per cell: bit d set when a step (or a ray) toward direction d is barred.
  std::vector<uint8_t> stepBarred_, rayBarred_;
  std::vector<uint8_t> walled_;  // a wall overlaps the cell
};

}  // namespace lvl
