// Memory over a long session: one process boots the game the way `sorvane --level N` does and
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

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "startup/entry/level_boot.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/form/vyq_home_form.h"
#include "home/level/vyq_level_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_lose_forms.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/forms/vyq_win_forms.h"
#include "play/board/vyq_block.h"
#include "play/forms/vyq_game_form.h"
#include "play/board/vyq_board_look.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/vyq_level_launcher.h"
#include "play/board/vyq_map_entity.h"
#include "progression/props/vyq_prop_items.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "tools/model/level.h"
#include "tools/model/solver.h"
#include "tools/model/tables.h"
#include "tools/model/timing.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace {

namespace timing = lvl::timing;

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

std::string Leaf(const std::string& path) {
  const size_t s = path.rfind('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

/// A private data and cache folder for the run, removed when it ends.
struct TempHome {
  std::string root;
  TempHome() {
    const char* base = std::getenv("SORVANE_TEST_TMP");
    std::string tmpl = std::string(base ? base : "/tmp") + "/sorvane-memory-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (const char* dir = mkdtemp(buf.data())) root = dir;
    std::filesystem::create_directories(root + "/data");
    std::filesystem::create_directories(root + "/cache");
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
  }
  ~TempHome() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
};

struct Planned {
  int mapId = 0;
  std::unique_ptr<lvl::Rules> rules;
  lvl::Solution plan;
};

/// The solver's drags played as a finger on the screen, frame by frame.
class Finger {
 public:
  explicit Finger(eng::Engine& engine) : engine_(engine) {}

  void Frame() {
    const int next = eng::Time::frameCount() + 1;
    if (!pending_.empty()) {
      std::string text;
      std::istringstream in(pending_);
      std::string line;
      while (std::getline(in, line)) text += std::to_string(next) + " " + line + "\n";
      auto script = std::make_unique<eng::InputScript>();
      std::string error;
      if (!script->LoadText(text, float(eng::Device::height()), &error)) eng::Log::Error("bench_memory: " + error);
      engine_.SetInputScript(std::move(script));
      pending_.clear();
    }
    engine_.Tick();
  }

  bool Over() const {
    const GameEnumStatus s = VYQJGameService::Instance()->Status();
    return s == GameEnumStatus::GameWin || s == GameEnumStatus::GameLose;
  }

  bool Won() const { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameWin; }

  /// A tap on the middle of a UI object, through the event system as a finger gives it.
  void Tap(eng::GameObject* go) {
    auto* rt = go->GetComponent<eng::RectTransform>();
    if (!rt) return;
    eng::Vector3 c[4];
    rt->GetWorldCorners(c);
    const eng::Vector3 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, (c[0].z + c[2].z) / 2};
    eng::Camera* cam = nullptr;
    if (eng::Canvas* canvas = go->GetComponentInParent<eng::Canvas>())
      if (canvas->rootCanvas()->renderMode() != eng::RenderMode::ScreenSpaceOverlay) cam = canvas->rootCanvas()->worldCamera();
    const eng::Vector2 s = eng::RectTransformUtility::WorldToScreenPoint(cam, mid);
    const eng::Vector2 script{s.x, float(eng::Device::height()) - s.y};
    Say("down", script);
    Frame();
    Say("up", script);
    Frame();
  }

  /// Plays every drag of the plan; false when a drag could not be played.
  bool Play(const Planned& p) {
    for (size_t i = 0; i < p.plan.moves.size() && !Over(); ++i)
      if (!Drag(*p.rules, p.plan.boards[i], p.plan.moves[i])) {
        if (g_verbose) std::printf("level %d: drag %zu could not be played\n", p.mapId, i + 1);
        return false;
      }
    for (int i = 0; i < 240 && !Over(); ++i) Frame();
    if (g_verbose && !Won())
      std::printf("level %d: game status %d after the drags\n", p.mapId, int(VYQJGameService::Instance()->Status()));
    return Won();
  }

 private:
  void Say(const char* action, eng::Vector2 s) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %d %d\n", action, int(std::lround(s.x)), int(std::lround(s.y)));
    pending_ += line;
  }
  eng::Vector2 ToScript(eng::Vector3 world) const {
    eng::Vector3 s = eng::Camera::main()->WorldToScreenPoint(world);
    return {s.x, float(eng::Device::height()) - s.y};
  }
  eng::Vector3 BoardPointUnder(eng::Vector2 script) const {
    eng::Ray ray = eng::Camera::main()->ScreenPointToRay({script.x, float(eng::Device::height()) - script.y, 0});
    if (std::fabs(ray.direction.z) < 1e-4f) return {};
    return ray.GetPoint(-ray.origin.z / ray.direction.z);
  }
  VYQBlock* LiveBlock(const std::string& name) const {
    if (VYQMapEntity* board = VYQMapEntity::Current())
      for (VYQBlockInt* bi : board->Blocks())
        if (auto* b = dynamic_cast<VYQBlock*>(bi); b && !b->IsBroken() && b->gameObject()->name() == name) return b;
    return nullptr;
  }

  bool Drag(const lvl::Rules& rules, const lvl::State& before, const lvl::Move& m) {
    const std::vector<int> carried = rules.Carried(before, m);
    const int handle = m.slot >= 0 ? m.slot : carried.front();
    VYQBlock* block = LiveBlock(Leaf(rules.slots()[size_t(handle)].name));
    if (!block || block->colliderBlocks.empty() || !block->colliderBlocks.front()) return false;
    const eng::Vector3 start = block->transform()->position();
    const eng::Vector3 cell = block->colliderBlocks.front()->transform()->position();
    const eng::Vector2 press = ToScript({cell.x, cell.y, -VYQBoardLook::kBlockHeight});
    const eng::Vector3 grip = BoardPointUnder(press);
    auto fingerAt = [&](eng::Vector2 o) { return ToScript({grip.x + o.x, grip.y + o.y, 0}); };
    auto blockAt = [&](eng::Vector2 o) {
      const eng::Vector3 p = block->transform()->position();
      return std::hypot(p.x - (start.x + o.x), p.y - (start.y + o.y));
    };
    Say("down", press);
    for (int i = 0; i < timing::kPress; ++i) Frame();
    eng::Vector2 at{0, 0};
    auto leg = [&](eng::Vector2 to, float len) {
      const int steps = timing::LegFrames(len);
      for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        Say("move", fingerAt({at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t}));
        Frame();
      }
    };
    const std::vector<lvl::Cell> corners = m.Corners();
    for (size_t k = 1; k < corners.size(); ++k) {
      const eng::Vector2 to{2.0f * float(corners[k].x), 2.0f * float(corners[k].y)};
      leg(to, std::hypot(to.x - at.x, to.y - at.y));
      at = to;
      for (int i = 0; i < timing::kSettle && blockAt(at) > 0.02f && !block->IsBroken(); ++i) Frame();
    }
    if (!m.exits()) {
      Say("up", fingerAt(at));
      Frame();
      for (int i = 1; i < timing::kAfterRest && !Over(); ++i) Frame();
      return true;
    }
    const lvl::Cell step = lvl::Step(rules.level().doors[size_t(m.exitDoor)].dir);
    const eng::Vector2 past{at.x + float(step.x) * timing::kPushPast, at.y + float(step.y) * timing::kPushPast};
    leg(past, timing::kPushPast);
    VYQBlock* leaving = LiveBlock(Leaf(rules.slots()[size_t(m.exitSlot)].name));
    for (int i = 0; i < timing::kExitTakeMax && leaving && !leaving->IsBroken(); ++i) Frame();
    const bool taken = !leaving || leaving->IsBroken();
    Say("up", fingerAt(past));
    Frame();
    for (int i = 1; i < timing::kAfterExit && !Over(); ++i) Frame();
    return taken;
  }

  eng::Engine& engine_;
  std::string pending_;
};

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
bool TapThrough(Finger& finger, Done done, int maxFrames, std::string* stuck) {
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
  TempHome home;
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
  app::LevelBoot* boot = app::BootLevel(levels.front().mapId);
  for (int p : {110, 111, 112}) VYQGameEntryBase::Setting()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
  auto ready = [&] {
    return VYQMapEntity::Current() && VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady &&
           !UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQGameLoadForm::FormId);
  };
  Finger finger(engine);
  Memory at10, last;
  int played = 0, won = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < levels.size(); ++k) {
      if (k > 0) {
        // From home, the way its Play button starts a level.
        const VYQLevelData next = VYQGameLoadForm::LevelDataForMap(levels[k].mapId);
        VYQLevelService::Instance()->StartLevel(&next, false);
      }
      for (int i = 0; i < 900 && !ready(); ++i) {
        engine.Tick();
        if (boot->failed() || app::MapLevelFailed()) break;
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
      const bool win = finger.Play(levels[k]);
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
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) g_maxLevels = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--verbose") == 0) g_verbose = true;
    else rest.push_back(argv[i]);
  }
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
