// Finds a shortest sequence of drags that wins a level (A* over boards, each drag counting one, the
// blocks still to leave as the estimate), or shows that none exists: every board that can be
// reached was tried. A search that hits its limits says so; it proves nothing.
#pragma once

#include <string>
#include <vector>

#include "tools/model/rules.h"

namespace lvl {

struct SolveLimits {
  /// Boards kept (every distinct board reached counts, so this bounds the memory too).
  size_t maxStates = 300000;
  double maxSeconds = 60;
};

struct Solution {
  enum class Status { Won, NoWin, Limit } status = Status::NoWin;
  std::vector<Move> moves;
  /// The board before each move (moves.size() + 1 entries; the last is the won board).
  std::vector<State> boards;
  size_t states = 0;  // boards taken from the queue and expanded
  /// When the first board already cannot be won: why.
  std::string reason;
  double seconds = 0;
  int frames() const { return boards.empty() ? 0 : boards.back().frames; }
  /// Drags that let a block go on the board instead of taking it out.
  int restMoves() const;
};

const char* StatusName(Solution::Status s);

Solution Solve(const Rules& rules, const SolveLimits& limits = {});
/// Solve from a given board (playtest re-plans from what the game shows).
Solution SolveFrom(const Rules& rules, const State& start, const SolveLimits& limits = {});

}  // namespace lvl
