// playtest: plays the solver's drags for map levels through the game's own frame loop, with
// pointer events fed to the engine as a scripted finger (docs/input-script.md), and tells for each
// level whether the game agreed that it was won:
//
//   playtest --level N [--level M ...] | --all [--part I/N] [--headless] [--rss] [--shots DIR] [--content DIR]
//            [--mute GROUP ...]
//   level N: win|lose, moves M, frames F, median frame X ms
//   level N: peak RSS X MB          (--rss, with more than one level)
//
//   playtest --from-home --levels A-B [--no-server] [--content-root DIR] [--headless] [--keep-home DIR]
//   A new player's session in this one process, from the game's start-up chain through its forms
//   by taps, the same line for each level (tools/playtest/from_home.h).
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
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "core/entry/vyq_game_entry_base.h"
#include "framework/setting/setting_component.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/level_launcher.h"
#include "play/board/vyq_map_entity.h"
#include "progression/props/vyq_prop_items.h"
#include "startup/entry/start_jump.h"
#include "startup/entry/start_scene.h"
#include "tools/args.h"
#include "tools/model/tables.h"
#include "tools/playtest/from_home.h"
#include "tools/playtest/player.h"
#include "tools/playtest/temp_home.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"

extern char** environ;

namespace {

using playtest::PrintResult;
using playtest::Result;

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
  // --mute GROUP: the sound group ("Music", "Sound") switched off, as a player switches it off.
  std::vector<std::string> muted;
  // --from-home: one player's session through the whole game (tools/playtest/from_home.h).
  bool fromHome = false;
  playtest::FromHomeOptions home;
};

void Usage() {
  std::fprintf(stderr,
               "usage: playtest --level N [--level M ...] | --all [--part I/N] [--headless] [--rss] [--shots DIR] [--content DIR] [--mute GROUP ...]\n"
               "       playtest --from-home --levels A-B [--no-server] [--content-root DIR] [--headless] [--shots DIR] [--content DIR]\n"
               "                 [--keep-home DIR]\n");
}

/// One level in this process.
int RunLevel(const Options& opt, int mapId) {
  Result r;
  playtest::Plan plan;
  if (!playtest::PlanLevel(opt.roots, mapId, plan, &r.why)) {
    PrintResult(mapId, r);
    return 1;
  }

  playtest::TempHome home("sorvane-playtest");
  eng::EngineOptions eo;
  eo.video = opt.headless ? eng::VideoMode::Offscreen : eng::VideoMode::Window;
  eo.deterministic = true;
  eo.renderEvery = eo.video == eng::VideoMode::Offscreen ? 0 : 1;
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
  for (const std::string& group : opt.muted) SoundExtension::SetGroupMuted(VYQGameEntryBase::Sound(), group, true);
  // The chain runs to the main procedure, which opens the level load form; the first touch waits
  // until the board is ready and the load form has gone. Server answers take real time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!scene.jump->landed() && !scene.jump->failed() && std::chrono::steady_clock::now() < end) engine.Tick();
  if (!scene.jump->landed()) {
    LevelLauncher* l = LevelLauncher::Current();
    r.why = "the level did not start" + (l && !l->error().empty() ? ": " + l->error() : std::string());
    PrintResult(mapId, r);
    return 1;
  }
  // A returning player: the level clock runs (a first-time player's first level has none).
  VYQJGameService::Instance()->GameData().SetIsGuide(false);
  playtest::Player player(engine, {opt.headless, opt.shots}, mapId, *plan.rules, plan.solution,
                         scene.jump->landedFrame());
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
    } else if (args.Is("--mute")) {
      opt.muted.push_back(args.Value("a sound group"));
      passOn.insert(passOn.end(), {"--mute", opt.muted.back()});
    } else if (args.Is("--from-home")) {
      opt.fromHome = true;
    } else if (args.Is("--levels")) {
      // A-B, or one level N.
      const std::string range = args.Value("A-B");
      opt.fromHome = true;
      if (!tools::ToPair(range, '-', opt.home.first, opt.home.last)) opt.home.first = opt.home.last = tools::ToInt(range);
      if (opt.home.first < 1 || opt.home.last < opt.home.first) {
        std::fprintf(stderr, "--levels is A-B with 1 <= A <= B\n");
        return 2;
      }
    } else if (args.Is("--no-server")) {
      opt.fromHome = true;
      opt.home.server = false;
    } else if (args.Is("--content-root")) {
      opt.fromHome = true;
      opt.home.contentRoot = args.Value("a folder");
    } else if (args.Is("--keep-home")) {
      opt.fromHome = true;
      opt.home.keepHome = args.Value("a folder");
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
  if (opt.fromHome) {
    opt.home.headless = opt.headless;
    opt.home.shots = opt.shots;
    opt.home.roots = opt.roots;
    opt.home.contents = opt.contents;
    opt.home.assetsDir = SORVANE_ASSETS_DIR;
    return playtest::RunFromHome(opt.home);
  }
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
