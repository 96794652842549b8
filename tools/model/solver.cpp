/*
 * Best-first search over boards. SolveFrom keeps each accepted board as a Node in one growing
 * vector and queues small Entry records that refer to it by index. A map from board key to fewest
 * frames decides whether an arrival is kept or a queued entry is out of date. Once a won board is
 * taken from the queue, the parent indices lead back to the start and give the moves in playing
 * order.
 */
#include "tools/model/solver.h"

#include <chrono>
#include <queue>
#include <unordered_map>

namespace lvl {

const char* StatusName(Solution::Status s) {
  switch (s) {
    case Solution::Status::Won: return "win";
    case Solution::Status::NoWin: return "no win";
    default: return "limit";
  }
}

int Solution::restMoves() const {
  int n = 0;
  for (const Move& m : moves) n += !m.exits();
  return n;
}

namespace {

struct Node {
  State state;
  int parent = -1;
  Move move;
  int g = 0;
};

struct Entry {
  int f, h, frames, node;
  // priority_queue puts the greatest element on top, so the comparisons are reversed: lowest f
  // first, then lowest h, then fewest frames. With f equal at 5, an entry with h 1 comes out
  // before one with h 2.
  bool operator<(const Entry& o) const {
    if (f != o.f) return f > o.f;
    if (h != o.h) return h > o.h;
    return frames > o.frames;
  }
};

/// The piece a move picks up: a slot, or a group as -1 - index.
int PieceOf(const Move& m) { return m.slot >= 0 ? m.slot : -1 - m.group; }

}  // namespace

Solution Solve(const Rules& rules, const SolveLimits& limits) { return SolveFrom(rules, rules.Initial(), limits); }

Solution SolveFrom(const Rules& rules, const State& start, const SolveLimits& limits) {
  const auto t0 = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  Solution sol;
  std::vector<Node> nodes;
  nodes.push_back({start, -1, {}, 0});
  std::unordered_map<std::string, int> best;  // board -> fewest frames it was reached in
  best[rules.Key(start)] = start.frames;
  std::priority_queue<Entry> open;
  open.push({rules.Estimate(start), rules.Estimate(start), start.frames, 0});
  bool limited = false;
  int goal = -1;
  if (rules.Won(start)) goal = 0;
  // Emptying the queue skips the loop, so a dead start ends as NoWin with its reason filled in.
  if (goal < 0 && rules.Estimate(start) >= Rules::kDead) {
    open.pop();
    sol.reason = rules.WhyDead(start);
  }
  while (goal < 0 && !open.empty()) {
    // The clock is read only when the expanded count is a multiple of 256, which includes 0.
    if (nodes.size() >= limits.maxStates || (sol.states % 256 == 0 && elapsed() > limits.maxSeconds)) {
      limited = true;
      break;
    }
    const Entry e = open.top();
    open.pop();
    const int at = e.node;
    {
      auto it = best.find(rules.Key(nodes[size_t(at)].state));
      if (it != best.end() && it->second < nodes[size_t(at)].state.frames) continue;  // reached faster since
    }
    ++sol.states;
    if (nodes[size_t(at)].state.outcome == Outcome::Won) {
      goal = at;
      break;
    }
    // A copy, because push_back below may reallocate nodes and leave a reference dangling.
    const State here = nodes[size_t(at)].state;
    const int g = nodes[size_t(at)].g;
    // Letting a piece go and picking it up again at once is one drag.
    const bool hasLast = nodes[size_t(at)].parent >= 0;
    const bool lastRest = hasLast && !nodes[size_t(at)].move.exits();
    // Groups map to negative numbers, so group 0 (-1) cannot be confused with slot 0.
    const int lastPiece = hasLast ? PieceOf(nodes[size_t(at)].move) : 0;
    for (Move& m : rules.Moves(here)) {
      if (lastRest && lastPiece == PieceOf(m)) continue;
      State next = here;
      rules.Apply(next, m);
      if (next.outcome != Outcome::Playing && next.outcome != Outcome::Won) continue;
      const std::string key = rules.Key(next);
      auto it = best.find(key);
      if (it != best.end() && it->second <= next.frames) continue;
      // Recorded before the dead check, so a later arrival at a dead board that is no faster is
      // dropped without another estimate.
      best[key] = next.frames;
      const int h = next.outcome == Outcome::Won ? 0 : rules.Estimate(next);
      if (h >= Rules::kDead) continue;
      nodes.push_back({std::move(next), at, std::move(m), g + 1});
      const Node& n = nodes.back();
      open.push({n.g + h, h, n.state.frames, int(nodes.size()) - 1});
    }
  }
  sol.seconds = elapsed();
  if (goal < 0) {
    sol.status = limited ? Solution::Status::Limit : Solution::Status::NoWin;
    return sol;
  }
  sol.status = Solution::Status::Won;
  std::vector<int> chain;
  for (int at = goal; at >= 0; at = nodes[size_t(at)].parent) chain.push_back(at);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    sol.boards.push_back(nodes[size_t(*it)].state);
    // Node 0 is the start and has no move. A chain of 7, 3, 0 gives boards 0, 3, 7 and the moves
    // of 3 and 7.
    if (*it != 0) sol.moves.push_back(nodes[size_t(*it)].move);
  }
  return sol;
}

}  // namespace lvl
