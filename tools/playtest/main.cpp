// playtest: plays the solver's drags for map levels through the game's own frame loop, with
// pointer events fed to the engine as a scripted finger (docs/input-script.md), and tells for each
// level whether the game agreed that it was won:
//
//   playtest --level N [--level M ...] | --all [--part I/N] [--headless] [--rss] [--shots DIR] [--content DIR]
//   level N: win|lose, moves M, frames F, median frame X ms
//   level N: peak RSS X MB          (--rss, with more than one level)
//
// Each level runs in a fresh process (a fresh game, fresh saved data in a temporary folder), booted
// the way `sorvane --level N` boots. The saved record is that of a returning player, so the level
// clock runs. After each drag the board the game shows is checked against the board the rules
// expect; the first difference ends the level as lost, with the difference on stderr. With
// --shots the board is saved before the first drag, after each drag and at the end, together with
// the input script that was played (replayable with `sorvane --level N --input FILE`).
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "core/entry/vyq_game_entry_base.h"
#include "framework/setting/setting_component.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_board_pieces.h"
#include "play/board/vyq_door.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/vyq_level_launcher.h"
#include "play/board/vyq_map_entity.h"
#include "progression/props/vyq_prop_items.h"
#include "startup/entry/start_jump.h"
#include "startup/entry/start_scene.h"
#include "tools/args.h"
#include "tools/model/level.h"
#include "tools/model/solver.h"
#include "tools/model/tables.h"
#include "tools/playtest/finger.h"
#include "tools/playtest/temp_home.h"
#include "ui/forms/ui_extension.h"

extern char** environ;

namespace {

using lvl::Cell;

struct Options {
  std::vector<int> levels;
  bool all = false;
  // --part I/N: only every N-th level, starting with the I-th (from 1), so CTest can run the
  // shipped levels in parallel parts.
  int part = 0, parts = 0;
  bool headless = false;
  bool rss = false;  // print each level process's peak resident memory
  std::string shots;
  std::vector<std::string> roots;  // content folders first, the assets root last
  std::vector<std::string> contents;
};

void Usage() {
  std::fprintf(stderr,
               "usage: playtest --level N [--level M ...] | --all [--part I/N] [--headless] [--rss] [--shots DIR] [--content DIR]\n");
}

struct Result {
  bool won = false;
  int moves = 0;
  int frames = 0;
  double medianMs = 0;
  std::string why;  // for a level that was not won
};

void PrintResult(int mapId, const Result& r) {
  std::printf("level %d: %s, moves %d, frames %d, median frame %.2f ms\n", mapId, r.won ? "win" : "lose", r.moves,
              r.frames, r.medianMs);
  std::fflush(stdout);
  if (!r.won && !r.why.empty()) std::fprintf(stderr, "level %d: %s\n", mapId, r.why.c_str());
}

class Player {
 public:
  Player(eng::Engine& engine, const Options& opt, int mapId, const lvl::Rules& rules, const lvl::Solution& plan,
         int landedFrame)
      : engine_(engine), opt_(opt), mapId_(mapId), rules_(rules), plan_(plan), finger_(engine) {
    finger_.record = true;
    finger_.frameBase = landedFrame;
    finger_.onFrame = [this](double ms) {
      frameMs_.push_back(ms);
      // A window shows the play at its real pace; headless runs go as fast as they can.
      if (!opt_.headless && ms < 1000.0 / 60)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(1000.0 / 60 - ms));
    };
  }

  Result Play();

 private:
  void Shot(const std::string& what);
  /// How the board the game shows differs from the one the rules expect ("" when it does not).
  std::string Differences(const lvl::State& expected) const;
  GameEnumStatus Status() const { return VYQJGameService::Instance()->Status(); }

  eng::Engine& engine_;
  const Options& opt_;
  int mapId_;
  const lvl::Rules& rules_;
  const lvl::Solution& plan_;
  playtest::Finger finger_;
  std::vector<double> frameMs_;
  int shot_ = 0;
};

void Player::Shot(const std::string& what) {
  if (opt_.shots.empty() || !engine_.graphics()) return;
  char name[64];
  std::snprintf(name, sizeof name, "/level_%d_%02d_%s.png", mapId_, shot_++, what.c_str());
  engine_.graphics()->SaveScreenshot(opt_.shots + name);
}

std::string Player::Differences(const lvl::State& expected) const {
  const lvl::Level& level = rules_.level();
  std::ostringstream diff;
  std::map<std::string, VYQBlock*> live = playtest::LiveBlocks();
  std::set<std::string> seen;
  for (size_t i = 0; i < rules_.slots().size(); ++i) {
    const std::string name = playtest::Leaf(rules_.slots()[i].name);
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
    std::set<std::pair<int, int>> want, have;
    for (Cell c : rules_.CellsOf(expected, int(i)))
      want.insert({int(std::lround(level.WorldX(c.x))), int(std::lround(level.WorldY(c.y)))});
    for (const auto& ref : it->second->colliderBlocks)
      if (VYQColliderBlock* c = ref.get()) have.insert({c->posX(), c->posY()});
    if (want != have) {
      const eng::Vector3 p = it->second->transform()->position();
      diff << name << " stands at (" << p.x << "," << p.y << "), not where the rules put it; ";
    }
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
      if (playtest::Leaf(level.doors[k].name) != d->gameObject()->name()) continue;
      if (int(d->doorStatus) != expected.doorLock[k])
        diff << d->gameObject()->name() << " lock is " << int(d->doorStatus) << ", the rules say "
             << int(expected.doorLock[k]) << "; ";
      if (d->isIceDoor != (expected.doorIce[k] > 0))
        diff << d->gameObject()->name() << (d->isIceDoor ? " is" : " is not") << " iced; ";
    }
  for (VYQGD* g : board->Gates())
    for (size_t k = 0; k < level.gates.size(); ++k)
      if (playtest::Leaf(level.gates[k].name) == g->gameObject()->name() &&
          (g->state == DirectionRotation::Top) != bool(expected.gateUp[k]))
        diff << g->gameObject()->name() << (g->state == DirectionRotation::Top ? " is" : " is not") << " raised; ";
  return diff.str();
}

Result Player::Play() {
  Result r;
  auto* game = VYQJGameService::Instance();
  // A returning player: the level clock runs (a first-time player's first level has none).
  game->GameData().SetIsGuide(false);
  const size_t firstFrame = frameMs_.size();
  std::string diff = Differences(plan_.boards.front());
  if (!diff.empty()) r.why = "the board the game shows is not the layout's: " + diff;
  Shot("start");
  for (size_t i = 0; r.why.empty() && i < plan_.moves.size(); ++i) {
    if (playtest::LevelOver()) {
      r.why = "the level ended before drag " + std::to_string(i + 1);
      break;
    }
    std::string why;
    const size_t before = frameMs_.size();
    const bool ok = finger_.Drag(rules_, plan_.boards[i], plan_.moves[i], &why);
    ++r.moves;
    // The clock and the bombs of the plan were counted with the drag's planned frames.
    if (ok && int(frameMs_.size() - before) > plan_.moves[i].frames)
      std::fprintf(stderr, "level %d: drag %zu took %zu frames, the plan counted %d\n", mapId_, i + 1,
                   frameMs_.size() - before, plan_.moves[i].frames);
    Shot("move" + std::to_string(i + 1));
    if (!ok) {
      r.why = "drag " + std::to_string(i + 1) + " (" + rules_.Describe(plan_.boards[i], plan_.moves[i]) + "): " + why;
      break;
    }
    if (playtest::LevelOver() && i + 1 < plan_.moves.size()) {
      r.why = "the level ended after drag " + std::to_string(i + 1) + " of " + std::to_string(plan_.moves.size());
      break;
    }
    if (!playtest::LevelOver()) {
      diff = Differences(plan_.boards[i + 1]);
      if (!diff.empty())
        r.why = "after drag " + std::to_string(i + 1) + " (" + rules_.Describe(plan_.boards[i], plan_.moves[i]) +
                "): " + diff;
    }
  }
  for (int i = 0; i < 240 && !playtest::LevelOver(); ++i) finger_.Frame();
  Shot("end");
  r.won = Status() == GameEnumStatus::GameWin;
  if (!r.won && r.why.empty()) {
    if (Status() == GameEnumStatus::GameLose) {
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
    std::nth_element(played.begin(), played.begin() + long(played.size() / 2), played.end());
    r.medianMs = played[played.size() / 2];
  }
  if (!opt_.shots.empty()) std::ofstream(opt_.shots + "/level_" + std::to_string(mapId_) + ".input") << finger_.recorded();
  return r;
}

/// One level in this process.
int RunLevel(const Options& opt, int mapId) {
  Result r;
  std::string error;
  auto map = lvl::FindMapLevel(opt.roots, mapId, &error);
  if (!map) {
    r.why = error;
    PrintResult(mapId, r);
    return 1;
  }
  std::vector<std::string> errors;
  lvl::Level level = lvl::ReadLayoutFile(map->layoutPath, map->defaultBombTime, errors);
  if (!errors.empty()) {
    r.why = "the layout breaks the rules: " + errors.front();
    PrintResult(mapId, r);
    return 1;
  }
  if (map->levelTime <= 0) {
    r.why = "the level time must be above 0";
    PrintResult(mapId, r);
    return 1;
  }
  level.levelTime = float(map->levelTime);
  lvl::Rules rules(level);
  lvl::Solution plan = lvl::Solve(rules);
  if (plan.status != lvl::Solution::Status::Won) {
    r.why = std::string("the solver found no win (") + lvl::StatusName(plan.status) + ")";
    PrintResult(mapId, r);
    return 1;
  }

  playtest::TempHome home("sorvane-playtest");
  eng::EngineOptions eo;
  eo.video = opt.headless ? eng::VideoMode::Offscreen : eng::VideoMode::Window;
  eo.deterministic = true;
  eo.width = eng::Device::width();
  eo.height = eng::Device::height();
  eo.title = "Sorvane playtest - level " + std::to_string(mapId);
  eng::Engine engine(eo);
  eng::Device::ApplyToScreen();
  if (!engine.graphics()) {
    r.why = "no graphics device";
    PrintResult(mapId, r);
    return 1;
  }
  for (auto it = opt.contents.rbegin(); it != opt.contents.rend(); ++it) eng::Assets::AddOverrideRoot(*it);
  // The game's own start, with the level in the first screen's place.
  StartSceneOptions start;
  if (const char* url = std::getenv("SORVANE_CONTENT_URL")) start.contentUrl = url;
  start.level = mapId;
  StartScene scene = BuildStartScene(start);
  engine.Tick();  // the entry object binds the settings
  // A returning player has seen the props' first-use popups, which would hold the first touch.
  for (int p : {110, 111, 112}) VYQGameEntryBase::Setting()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
  // The chain runs to the main procedure, which opens the level load form; the first touch waits
  // until the board is ready and the load form has gone. Server answers take real time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!scene.jump->landed() && !scene.jump->failed() && std::chrono::steady_clock::now() < end) engine.Tick();
  if (!scene.jump->landed()) {
    VYQLevelLauncher* l = VYQLevelLauncher::Current();
    r.why = "the level did not start" + (l && !l->error().empty() ? ": " + l->error() : std::string());
    PrintResult(mapId, r);
    return 1;
  }
  Player player(engine, opt, mapId, rules, plan, scene.jump->landedFrame());
  r = player.Play();
  PrintResult(mapId, r);
  return r.won ? 0 : 1;
}

/// Each level in a process of its own, one after the other.
int RunChildren(const std::vector<std::string>& passOn, const std::vector<int>& ids, bool rss) {
  int failures = 0;
  for (int id : ids) {
    std::vector<std::string> args{"/proc/self/exe", "--level", std::to_string(id)};
    args.insert(args.end(), passOn.begin(), passOn.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
      Result r;
      r.why = "cannot start a process for it";
      PrintResult(id, r);
      ++failures;
      continue;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    // The peak resident memory of the level's process (ru_maxrss is in KiB on Linux).
    if (rss) {
      std::printf("level %d: peak RSS %.1f MB\n", id, double(usage.ru_maxrss) / 1024.0);
      std::fflush(stdout);  // in order with the level's own lines
    }
    if (WIFSIGNALED(status)) {
      Result r;
      r.why = "its process died of signal " + std::to_string(WTERMSIG(status));
      PrintResult(id, r);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  std::vector<std::string> passOn;
  tools::Args args(argc, argv);
  while (args.Next()) {
    if (args.Is("--level")) opt.levels.push_back(args.Int());
    else if (args.Is("--all")) opt.all = true;
    else if (args.Is("--rss")) opt.rss = true;
    else if (args.Is("--part")) {
      if (!tools::ToPair(args.Value(), '/', opt.part, opt.parts) || opt.parts < 1 || opt.part < 1 ||
          opt.part > opt.parts) {
        std::fprintf(stderr, "--part is I/N with 1 <= I <= N\n");
        return 2;
      }
    } else if (args.Is("--headless")) {
      opt.headless = true;
      passOn.push_back(args.Current());
    } else if (args.Is("--shots")) {
      opt.shots = args.Value();
      passOn.insert(passOn.end(), {"--shots", opt.shots});
    } else if (args.Is("--content")) {
      opt.contents.push_back(args.Value());
      passOn.insert(passOn.end(), {"--content", opt.contents.back()});
    } else if (args.Is("--help") || args.Is("-h")) {
      Usage();
      return 0;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", args.Raw());
      Usage();
      return 2;
    }
  }
  opt.roots = opt.contents;
  std::reverse(opt.roots.begin(), opt.roots.end());  // the last --content wins, as override folders do
  opt.roots.push_back(SORVANE_ASSETS_DIR);
  if (!opt.shots.empty()) std::filesystem::create_directories(opt.shots);
  std::vector<int> ids = opt.levels;
  if (opt.all) ids = lvl::MapLevelIds(opt.roots);
  if (opt.parts > 0) {
    std::vector<int> mine;
    for (size_t k = 0; k < ids.size(); ++k)
      if (int(k % size_t(opt.parts)) == opt.part - 1) mine.push_back(ids[k]);
    ids = std::move(mine);
  }
  if (ids.empty()) {
    Usage();
    return 2;
  }
  if (ids.size() == 1) return RunLevel(opt, ids.front());
  return RunChildren(passOn, ids, opt.rss);
}
