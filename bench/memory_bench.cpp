// Memory over a long session: one process starts the game the way `sorvane --level N` does and
// plays every shipped map level one after the other (the solver's drags as a scripted finger
// through the game's own frame loop), and reads the resident memory (VmRSS, and its peak VmHWM,
// from /proc/self/status) after level 10 and after the last level. After each level the finger
// taps through the forms a player sees (a new element's introduction, the win form, the level's
// picture) to the home screen, and the next level is started from there as the home form starts
// one (the level service, which opens the level load form):
//
//   bench_memory [--levels N] [--verbose]
//   after level 10: rss X MB, peak Y MB
//   after level L (last): rss X MB, peak Y MB
//   growth from level 10 to the last: rss +X MB, peak +Y MB
//
// Every level is solved before the game boots, and the peak is reset after that, so the solver's
// own search does not count in it. Needs SDL_VIDEODRIVER=offscreen (set here when absent). Not a
// CTest test: a full run takes minutes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/device/device.h"
#include "engine/runtime/engine.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/form/vyq_home_form.h"
#include "home/level/vyq_level_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_lose_forms.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/forms/vyq_win_forms.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_jgame_service.h"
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
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace {

int g_maxLevels = 0;  // 0: every shipped level
bool g_verbose = false;

struct Memory {
  double rssMb = 0, peakMb = 0;
};

Memory ReadMemory() {
  Memory m;
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) m.rssMb = std::atof(line.c_str() + 6) / 1024.0;
    if (line.rfind("VmHWM:", 0) == 0) m.peakMb = std::atof(line.c_str() + 6) / 1024.0;
  }
  return m;
}

/// Starts the peak over from the resident size now (Linux: "5" to clear_refs).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Planned {
  int mapId = 0;
  std::unique_ptr<lvl::Rules> rules;
  lvl::Solution plan;
};

/// Plays every drag of the plan with the finger; false when a drag could not be played or the
/// level was not won.
bool PlayLevel(playtest::Finger& finger, const Planned& p) {
  for (size_t i = 0; i < p.plan.moves.size() && !playtest::LevelOver(); ++i)
    if (!finger.Drag(*p.rules, p.plan.boards[i], p.plan.moves[i], nullptr)) {
      if (g_verbose) std::printf("level %d: drag %zu could not be played\n", p.mapId, i + 1);
      return false;
    }
  for (int i = 0; i < 240 && !playtest::LevelOver(); ++i) finger.Frame();
  const bool won = VYQJGameService::Instance()->Status() == GameEnumStatus::GameWin;
  if (g_verbose && !won)
    std::printf("level %d: game status %d after the drags\n", p.mapId, int(VYQJGameService::Instance()->Status()));
  return won;
}

/// The forms around a level's end and start, each with the button a player leaves it by.
struct FormExit {
  int form;
  const char* button;
};
constexpr FormExit kFormExits[] = {
    {VYQGamePropForm::FormId, "Content/Button_Continue"},                  // a new board element
    {VYQGamePropPopForm::FormId, "Content/ContentBase/ImagBigBg/ButtonOK"},  // a prop's first use
    {VYQWinForm::FormId, "Content/ButtonNode/ButtonContinue"},
    {VYQWinStarForm::FormId, "Content/NodeButton/ButtonContinue"},
    {VYQWinDownForm::FormId, "Content/NodeButton/Layout/ButtonContinue"},  // the level's picture
    {VYQWinVideoForm::FormId, "Content/NodeButton/Layout/ButtonContinue"},
    {VYQGameTimeForm::FormId, "Content/ContentBase/ImagBigBg/ButtonClose"},
    {VYQGameDeadForm::FormId, "Content/ContentBase/ImagBigBg/ButtonClose"},
    {VYQReviveForm::FormId, "ContentBase/ImagBigBg/ButtonClose"},
    {VYQResurrectionForm::FormId, "Top/ButtonHome"},
    // The level load form's "load failed" dialog (no media here for the next level's video): home.
    {VYQConfirmForm::kFormId, "Main/ButtonArea/ButtonCancel"},
};

/// Taps the exit of the forms of kFormExits as they come up (each once it has been shown for a
/// moment) until `done`; false with the reason in `stuck` when one does not close or `done` does
/// not come.
template <class Done>
bool TapThrough(playtest::Finger& finger, Done done, int maxFrames, std::string* stuck) {
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  std::map<int, int> shownFor, taps;
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    bool tapped = false;
    for (const FormExit& e : kFormExits) {
      UGuiForm* f = UIExtension::GetUIForm(ui, e.form);
      if (!f || !f->available()) {
        shownFor.erase(e.form);
        continue;
      }
      // Tapped once the opening animation has settled, and again when a tap did not take.
      if (++shownFor[e.form] < 30 || tapped) continue;
      eng::GameObject* button = f->gameObject()->Find(e.button);
      if (!button || !button->activeInHierarchy()) {
        *stuck = "form " + std::to_string(e.form) + " has no button " + e.button;
        return false;
      }
      if (++taps[e.form] > 4) {
        *stuck = "form " + std::to_string(e.form) + " stays open after taps on " + e.button;
        return false;
      }
      if (g_verbose) std::printf("  tap %s of form %d\n", e.button, e.form);
      finger.Tap(button);
      shownFor[e.form] = 0;
      tapped = true;
    }
    finger.Frame();
  }
  if (done()) return true;
  std::string open;
  if (ui)
    for (fw::UIForm* f : ui->GetAllLoadedUIForms()) open += " " + f->uiFormAssetName();
  *stuck = "the next step did not come; open:" + open;
  return false;
}

std::vector<Planned> PlanLevels(std::string* error) {
  const std::vector<std::string> roots{SORVANE_ASSETS_DIR};
  std::vector<Planned> out;
  for (int id : lvl::MapLevelIds(roots)) {
    if (g_maxLevels > 0 && int(out.size()) >= g_maxLevels) break;
    auto map = lvl::FindMapLevel(roots, id, error);
    if (!map) return {};
    std::vector<std::string> errors;
    lvl::Level level = lvl::ReadLayoutFile(map->layoutPath, map->defaultBombTime, errors);
    if (!errors.empty()) {
      *error = "level " + std::to_string(id) + ": " + errors.front();
      return {};
    }
    level.levelTime = float(map->levelTime);
    Planned p;
    p.mapId = id;
    p.rules = std::make_unique<lvl::Rules>(level);
    p.plan = lvl::Solve(*p.rules);
    if (p.plan.status != lvl::Solution::Status::Won) {
      *error = "level " + std::to_string(id) + ": the solver found no win";
      return {};
    }
    out.push_back(std::move(p));
  }
  return out;
}

void BM_LevelsInOneProcess(benchmark::State& state) {
  std::string error;
  std::vector<Planned> levels = PlanLevels(&error);
  if (levels.empty()) {
    state.SkipWithError(error.empty() ? "no shipped levels" : error.c_str());
    return;
  }
  malloc_trim(0);
  ResetPeak();
  const Memory start = ReadMemory();

  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  playtest::TempHome home("sorvane-memory");
  eng::EngineOptions eo;
  eo.video = eng::VideoMode::Offscreen;
  eo.deterministic = true;
  eo.width = eng::Device::width();
  eo.height = eng::Device::height();
  eng::Engine engine(eo);
  eng::Device::ApplyToScreen();
  if (!engine.graphics()) {
    state.SkipWithError("no graphics device");
    return;
  }
  // The game's own start, with the first level in the first screen's place.
  StartSceneOptions options;
  options.level = levels.front().mapId;
  StartScene scene = BuildStartScene(options);
  engine.Tick();  // the entry object binds the settings
  for (int p : {110, 111, 112}) VYQGameEntryBase::Setting()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
  auto ready = [&] {
    return VYQMapEntity::Current() && VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady &&
           !UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQGameLoadForm::FormId);
  };
  playtest::Finger finger(engine);
  Memory at10, last;
  int played = 0, won = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < levels.size(); ++k) {
      if (k > 0) {
        // From home, the way its Play button starts a level.
        const VYQLevelData next = VYQGameLoadForm::LevelDataForMap(levels[k].mapId);
        VYQLevelService::Instance()->StartLevel(&next, false);
      }
      // The first level waits for the whole start chain, whose server answers take real time.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(k == 0 ? 60 : 15);
      for (int i = 0; (i < 900 || std::chrono::steady_clock::now() < end) && !ready(); ++i) {
        engine.Tick();
        if (scene.jump->failed() || game::MapLevelFailed()) break;
      }
      if (!ready()) {
        error = "level " + std::to_string(levels[k].mapId) + " did not start";
        break;
      }
      fw::UIComponent* ui = VYQGameEntryBase::UI();
      if (k > 0 && UIExtension::HasUIForm(ui, VYQHomeForm::FormId)) {
        error = "level " + std::to_string(levels[k].mapId) + " started with the home form still open";
        break;
      }
      // A prop's first-use popup, shown as the levels go by, would hold the first touch: the
      // player closes it. The first level's guide is closed as a returning player would skip it.
      std::string stuck;
      auto onlyGameForm = [&] {
        for (fw::UIForm* f : ui->GetAllLoadedUIForms())
          if (f->uiFormAssetName().find("VYQGameForm.prefab") == std::string::npos) return false;
        return true;
      };
      TapThrough(finger, onlyGameForm, 120, &stuck);
      for (fw::UIForm* f : ui->GetAllLoadedUIForms())
        if (f->uiFormAssetName().find("VYQGameForm.prefab") == std::string::npos) {
          if (g_verbose) std::printf("  closing %s\n", f->uiFormAssetName().c_str());
          ui->CloseUIForm(f);
        }
      for (int i = 0; i < 10; ++i) engine.Tick();
      // A returning player: the level clock runs.
      VYQJGameService::Instance()->GameData().SetIsGuide(false);
      const bool win = PlayLevel(finger, levels[k]);
      // The win (or lose) show plays out before the next level is entered.
      for (int i = 0; i < 180; ++i) finger.Frame();
      ++played;
      won += win ? 1 : 0;
      const Memory m = ReadMemory();
      if (g_verbose)
        std::printf("level %d: %s, rss %.1f MB, peak %.1f MB\n", levels[k].mapId, win ? "win" : "lose", m.rssMb,
                    m.peakMb);
      if (played == 10) at10 = m;
      last = m;
      if (k + 1 < levels.size()) {
        // The player leaves the finished level through its forms to the home screen.
        auto atHome = [&] {
          return UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQHomeForm::FormId) && !VYQGameForm::Current() &&
                 !VYQGameLoadForm::Current();
        };
        std::string stuck;
        if (!TapThrough(finger, atHome, 1800, &stuck)) {
          error = "after level " + std::to_string(levels[k].mapId) + ": " + stuck;
          break;
        }
      }
    }
  }
  if (!error.empty()) std::fprintf(stderr, "bench_memory: %s\n", error.c_str());
  std::printf("before the game booted: rss %.1f MB\n", start.rssMb);
  if (played >= 10) std::printf("after level 10: rss %.1f MB, peak %.1f MB\n", at10.rssMb, at10.peakMb);
  std::printf("after level %d (last played): rss %.1f MB, peak %.1f MB\n", played, last.rssMb, last.peakMb);
  if (played >= 10)
    std::printf("growth from level 10 to the last: rss %+.1f MB, peak %+.1f MB\n", last.rssMb - at10.rssMb,
                last.peakMb - at10.peakMb);
  std::printf("levels played %d of %zu, won %d\n", played, levels.size(), won);
  std::fflush(stdout);
  state.counters["levels"] = played;
  state.counters["won"] = won;
  state.counters["rss_10_mb"] = at10.rssMb;
  state.counters["peak_10_mb"] = at10.peakMb;
  state.counters["rss_last_mb"] = last.rssMb;
  state.counters["peak_last_mb"] = last.peakMb;
  state.counters["peak_growth_mb"] = played >= 10 ? last.peakMb - at10.peakMb : 0;
}

BENCHMARK(BM_LevelsInOneProcess)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Our options; the rest go to the benchmark library.
  std::vector<char*> rest{argv[0]};
  tools::Args args(argc, argv);
  while (args.Next()) {
    if (args.Is("--levels")) g_maxLevels = args.Int("a number");
    else if (args.Is("--verbose")) g_verbose = true;
    else rest.push_back(args.Raw());
  }
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
