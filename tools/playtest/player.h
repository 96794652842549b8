// What both playtest modes share: a map level read and solved for the finger, the player that plays
// the solver's drags on the board the game shows (checking after each drag that the board is the
// one the rules expect), and the result line it prints.
//
//   playtest::Plan plan;
//   if (!playtest::PlanLevel(roots, mapId, plan, &why)) ...
//   playtest::Player player(engine, {headless, shots}, mapId, *plan.rules, plan.solution);
//   playtest::PrintResult(mapId, player.Play());
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/model/rules.h"
#include "tools/model/solver.h"
#include "tools/playtest/finger.h"

namespace eng {
class Engine;
}

namespace playtest {

struct Result {
  bool won = false;
  int moves = 0;
  int frames = 0;
  double medianMs = 0;
  std::string why;  // for a level that was not won
};

/// "level N: win|lose, moves M, frames F, median frame X ms" on stdout; the reason of a level that
/// was not won on stderr.
void PrintResult(int level, const Result& r);

/// A map level's rules and the solver's winning drags.
struct Plan {
  std::unique_ptr<lvl::Rules> rules;
  lvl::Solution solution;
};

/// Reads map level `mapId` under `roots` (content folders first, the assets root last) and solves
/// it; false, with the reason in `why`, when it cannot be read or the solver finds no win.
bool PlanLevel(const std::vector<std::string>& roots, int mapId, Plan& out, std::string* why);

struct PlayOptions {
  bool headless = false;  // as fast as it goes; a window shows the play at 60 frames a second
  std::string shots;      // folder of the board's pictures and the played input script ("" none)
};

class Player {
 public:
  /// `label` names the level in the pictures' file names.
  /// `landedFrame`: the engine frame the level landed on; the recorded script counts from it, as
  /// `sorvane --level N --input FILE` does.
  Player(eng::Engine& engine, const PlayOptions& options, int label, const lvl::Rules& rules,
         const lvl::Solution& plan, int landedFrame = 0);

  /// Plays every drag on the board the game shows, then waits for the game's verdict: won only when
  /// the level's status is the game's win.
  Result Play();

 private:
  void Shot(const std::string& what);
  /// How the board the game shows differs from the one the rules expect ("" when it does not).
  std::string Differences(const lvl::State& expected) const;

  eng::Engine& engine_;
  PlayOptions options_;
  int label_;
  const lvl::Rules& rules_;
  const lvl::Solution& plan_;
  Finger finger_;
  std::vector<double> frameMs_;
  int shot_ = 0;
};

}  // namespace playtest
