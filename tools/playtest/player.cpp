/*
 * Turns a map level into a solved list of drags, replays them on the running game and compares the
 * game's board with the rules' after the drags. PlanLevel fills a Plan, and the Player keeps
 * references to its rules and solution, so the Plan must outlive the Player. Play steps through
 * two lists together: boards[i] is the position before moves[i], boards[i + 1] the one after it.
 * The finger's frame callback collects the times that the frame count and median come from. The
 * first reason found ends the drags, yet the verdict is still read from the game's status.
 */
#include "tools/playtest/player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_board_pieces.h"
#include "play/board/vyq_door.h"
#include "play/board/vyq_map_entity.h"
#include "play/level/vyq_jgame_service.h"
#include "tools/model/level.h"
#include "tools/model/tables.h"

namespace playtest {

using lvl::Cell;

void PrintResult(int level, const Result& r) {
  std::printf("level %d: %s, moves %d, frames %d, median frame %.2f ms\n", level, r.won ? "win" : "lose", r.moves,
              r.frames, r.medianMs);
  // Flushed before the reason goes to stderr, so the result line comes first when both streams
  // share one output.
  std::fflush(stdout);
  if (!r.won && !r.why.empty()) std::fprintf(stderr, "level %d: %s\n", level, r.why.c_str());
}

// `why` is written without a null check, so it must point to a string. `out.rules` is already
// filled when the solver finds no win; use `out` only after true.
bool PlanLevel(const std::vector<std::string>& roots, int mapId, Plan& out, std::string* why) {
  std::string error;
  auto map = lvl::FindMapLevel(roots, mapId, &error);
  if (!map) {
    *why = error;
    return false;
  }
  std::vector<std::string> errors;
  lvl::Level level = lvl::ReadLayoutFile(map->layoutPath, map->defaultBombTime, errors);
  if (!errors.empty()) {
    *why = "the layout breaks the rules: " + errors.front();
    return false;
  }
  if (map->levelTime <= 0) {
    *why = "the level time must be above 0";
    return false;
  }
  // The time comes from the map's record and has to be set before the rules are built from
  // `level`.
  level.levelTime = float(map->levelTime);
  out.rules = std::make_unique<lvl::Rules>(level);
  out.solution = lvl::Solve(*out.rules);
  if (out.solution.status != lvl::Solution::Status::Won) {
    *why = std::string("the solver found no win (") + lvl::StatusName(out.solution.status) + ")";
    return false;
  }
  return true;
}

Player::Player(eng::Engine& engine, const PlayOptions& options, int label, const lvl::Rules& rules,
               const lvl::Solution& plan, int landedFrame)
    : engine_(engine), options_(options), label_(label), rules_(rules), plan_(plan), finger_(engine) {
  finger_.record = true;
  finger_.frameBase = landedFrame;
  // The callback captures `this`, so the Player must stay at the address where it was built.
  finger_.onFrame = [this](double ms) {
    // Stored before the sleep, which keeps the pause out of the median: a 5 ms frame counts as 5
    // ms, then waits about 11.7 ms.
    frameMs_.push_back(ms);
    // A window shows the play at its real pace; headless runs go as fast as they can.
    if (!options_.headless && ms < 1000.0 / 60)
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(1000.0 / 60 - ms));
  };
}

// The counter moves only when a picture is saved, so the files sort in playing order: level 12
// gives level_12_00_start.png, then level_12_01_move1.png.
void Player::Shot(const std::string& what) {
  if (options_.shots.empty() || !engine_.graphics()) return;
  char name[64];
  std::snprintf(name, sizeof name, "/level_%d_%02d_%s.png", label_, shot_++, what.c_str());
  engine_.graphics()->SaveScreenshot(options_.shots + name);
}

// Gathers every mismatch instead of stopping at the first. Pieces, doors and gates are paired by
// leaf name, so those names must be unique within a level.
std::string Player::Differences(const lvl::State& expected) const {
  const lvl::Level& level = rules_.level();
  std::ostringstream diff;
  std::map<std::string, VYQBlock*> live = LiveBlocks();
  std::set<std::string> seen;
  for (size_t i = 0; i < rules_.slots().size(); ++i) {
    const std::string name = Leaf(rules_.slots()[i].name);
    auto it = live.find(name);
    const bool alive = expected.pieces[i].alive;
    if (!alive) {
      if (it != live.end()) diff << name << " should have left; ";
      continue;
    }
    seen.insert(name);
    if (it == live.end()) {
      diff << name << " is not on the board; ";
      continue;
    }
    // Sets make the order of the cells irrelevant, and rounding keeps a float such as 2.9999 from
    // missing the game's whole-number 3.
    std::set<std::pair<int, int>> want, have;
    for (Cell c : rules_.CellsOf(expected, int(i)))
      want.insert({int(std::lround(level.WorldX(c.x))), int(std::lround(level.WorldY(c.y)))});
    for (const auto& ref : it->second->colliderBlocks)
      if (VYQColliderBlock* c = ref.get()) have.insert({c->posX(), c->posY()});
    if (want != have) {
      const eng::Vector3 p = it->second->transform()->position();
      diff << name << " stands at (" << p.x << "," << p.y << "), not where the rules put it; ";
    }
    // The rules hold amounts while the game's flag is yes or no, so only "above zero" is compared,
    // here and for chains.
    if (it->second->isIceBlock != (expected.pieces[i].ice > 0))
      diff << name << (it->second->isIceBlock ? " is" : " is not") << " iced; ";
    if (it->second->IsChainLock() != (expected.pieces[i].chain > 0))
      diff << name << (it->second->IsChainLock() ? " is" : " is not") << " chained; ";
  }
  for (auto& [name, b] : live)
    if (!seen.count(name)) diff << name << " is on the board but not in the rules; ";
  VYQMapEntity* board = VYQMapEntity::Current();
  if (!board) return diff.str() + "no board is shown; ";
  for (VYQDoor* d : board->Doors())
    for (size_t k = 0; k < level.doors.size(); ++k) {
      if (Leaf(level.doors[k].name) != d->gameObject()->name()) continue;
      // `k` also indexes the expected door lists. The lock is compared as a number, so the game's
      // enum and the rules' values must keep the same numbering.
      if (int(d->doorStatus) != expected.doorLock[k])
        diff << d->gameObject()->name() << " lock is " << int(d->doorStatus) << ", the rules say "
             << int(expected.doorLock[k]) << "; ";
      if (d->isIceDoor != (expected.doorIce[k] > 0))
        diff << d->gameObject()->name() << (d->isIceDoor ? " is" : " is not") << " iced; ";
    }
  for (VYQGD* g : board->Gates())
    for (size_t k = 0; k < level.gates.size(); ++k)
      if (Leaf(level.gates[k].name) == g->gameObject()->name() &&
          (g->state == DirectionRotation::Top) != bool(expected.gateUp[k]))
        diff << g->gameObject()->name() << (g->state == DirectionRotation::Top ? " is" : " is not") << " raised; ";
  return diff.str();
}

Result Player::Play() {
  Result r;
  auto* game = VYQJGameService::Instance();
  const size_t firstFrame = frameMs_.size();
  // `boards` needs one entry more than `moves`: three drags read boards[0] to boards[3].
  std::string diff = Differences(plan_.boards.front());
  if (!diff.empty()) r.why = "the board the game shows is not the layout's: " + diff;
  Shot("start");
  for (size_t i = 0; r.why.empty() && i < plan_.moves.size(); ++i) {
    if (LevelOver()) {
      r.why = "the level ended before drag " + std::to_string(i + 1);
      break;
    }
    std::string why;
    const size_t before = frameMs_.size();
    const bool ok = finger_.Drag(rules_, plan_.boards[i], plan_.moves[i], &why);
    // Counted before the outcome is looked at, so a failed drag is in the total too.
    ++r.moves;
    // The clock and the bombs of the plan were counted with the drag's planned frames.
    if (ok && int(frameMs_.size() - before) > plan_.moves[i].frames)
      std::fprintf(stderr, "level %d: drag %zu took %zu frames, the plan counted %d\n", label_, i + 1,
                   frameMs_.size() - before, plan_.moves[i].frames);
    Shot("move" + std::to_string(i + 1));
    if (!ok) {
      r.why = "drag " + std::to_string(i + 1) + " (" + rules_.Describe(plan_.boards[i], plan_.moves[i]) + "): " + why;
      break;
    }
    // Ending on the last drag is expected: with 5 moves, i = 4 gives 5 < 5, which is false. Any
    // earlier end is a reason to stop.
    if (LevelOver() && i + 1 < plan_.moves.size()) {
      r.why = "the level ended after drag " + std::to_string(i + 1) + " of " + std::to_string(plan_.moves.size());
      break;
    }
    // Once the level is over the board is no longer compared, only the status counts.
    if (!LevelOver()) {
      diff = Differences(plan_.boards[i + 1]);
      if (!diff.empty())
        r.why = "after drag " + std::to_string(i + 1) + " (" + rules_.Describe(plan_.boards[i], plan_.moves[i]) +
                "): " + diff;
    }
  }
  // The verdict may come some frames after the last drag; this waits at most 240 frames, 4 seconds
  // at 60 a second, and they count in the result.
  for (int i = 0; i < 240 && !LevelOver(); ++i) finger_.Frame();
  Shot("end");
  // Independent of `why`: a level the game calls won stays won even if a reason was noted, and
  // PrintResult then leaves that reason out.
  r.won = game->Status() == GameEnumStatus::GameWin;
  if (!r.won && r.why.empty()) {
    if (game->Status() == GameEnumStatus::GameLose) {
      switch (game->LastLoseType()) {
        case GameRestartType::DoorCloseLose: r.why = "the game lost the level: no open door takes a block"; break;
        case GameRestartType::BombLose: r.why = "the game lost the level: a bomb went off"; break;
        default: r.why = "the game lost the level: the time ran out"; break;
      }
    } else {
      r.why = "every drag was played but the game did not call the level won";
    }
  }
  std::vector<double> played(frameMs_.begin() + long(firstFrame), frameMs_.end());
  r.frames = int(played.size());
  if (!played.empty()) {
    // Works on a copy, as nth_element reorders it. An even count takes the upper middle: 5, 7, 9,
    // 20 gives 9.
    std::nth_element(played.begin(), played.begin() + long(played.size() / 2), played.end());
    r.medianMs = played[played.size() / 2];
  }
  if (!options_.shots.empty()) std::ofstream(options_.shots + "/level_" + std::to_string(label_) + ".input") << finger_.recorded();
  return r;
}

}  // namespace playtest
