// Level play on the largest shipped level (the map whose layout has the most cells, then the most
// pieces) at 1080x1920:
//   BM_LevelLogicPhysics   logic and physics alone (no renderer) while a block is dragged back and
//                          forth: of the first twelve blocks that take a drag, the one (and the
//                          sweep, along x or y) that travels furthest in a trial sweep, so the board
//                          under measure has a block moving across it;
//   BM_LevelLoad           from the launcher's Play to the board's GameReady (the frames in between
//                          are run back to back): the first level of the run (shared assets too),
//                          the largest layout's first load, and its repeated loads; Arg 1 renders.
//                          Also the resident memory each further load leaves behind;
//   BM_LevelFrameDragging  one whole frame (logic, physics, render on the offscreen GLES2 renderer,
//                          waited for) while that block is dragged, 600 frames: p50, p95 and max,
//                          beside the bare SDL probe's frame (bench/probe) run in this process's
//                          child just before;
//   BM_LevelFrameDraggingFullCollection  the same with every mesh projected and sorted afresh each
//                          frame (MeshRenderer::set_recording(false)), for the difference.
// Every run reports the process's peak resident memory; the runs without a renderer come first, so
// their peak is their own. Set SDL_VIDEODRIVER=offscreen (done here when absent).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/child_process.h"
#include "bench/support/frame_wait.h"
#include "bench/support/largest_map.h"
#include "core/config/vyq_asset_utility.h"
#include "engine/assets/asset.h"
#include "core/config/vyq_common_service.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "framework/base/framework_object.h"
#include "framework/datatable/data_table_component.h"
#include "play/board/vyq_block.h"
#include "play/board/board_look.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/level_launcher.h"
#include "play/board/vyq_map_entity.h"
#include "startup/entry/game_services.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"

namespace {

double PeakRssMb() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

/// Resident memory now (not the peak).
double RssMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Game {
  std::unique_ptr<eng::Engine> engine;
  int map = 0;
  int cells = 0;

  bool Boot(bool render) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ResetGameServicesForTests();
    eng::EngineOptions o;
    o.video = render ? eng::VideoMode::Offscreen : eng::VideoMode::None;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    if (render && !engine->graphics()) return false;
    eng::GameObject* fwObject = fw::CreateFrameworkObject();
    VYQGameEntryBase::BindFrameworkComponents();
    VYQGameEntryBase::SetVYQConfig(fwObject->AddComponent<VYQConfigComponent>());
    VYQGameEntryBase::SetPlatform(fwObject->AddComponent<PlatformComponentBase>());
    // The game's wiring: the level camera rig, the prop-effect pool, the readers and the types.
    InstallGameServices();
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    for (const char* name : {"CommonInfo", "EntityInfo", "GameElementInfo", "GameLevelInfo", "MapLevelInfo"})
      VYQLogic::DataTableExtension::LoadDataTable(tables, name,
                                                  VYQAssetUtility::GetDataTableAsset(name, VYQLoadType::Text), nullptr);
    engine->RunFrames(3);
    VYQCommonService::Instance()->Clear();
    VYQCommonService::Instance()->InitData();  // the "Common" values of the table just loaded
    map = bench::LargestMap(&cells);
    return map > 0;
  }
  bool Ready() const { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }
  /// Plays the largest map; false when it does not become ready.
  bool Play() {
    if (!LevelLauncher::Play(map)) return false;
    for (int i = 0; i < 600 && !Ready(); ++i) engine->Tick();
    return Ready();
  }
  void Quit() {
    VYQJGameService::Instance()->QuitGame();
    engine->RunFrames(2);
  }
  /// Presses on the `skip`-th block that takes a drag (counting from 0) and holds it, so that it
  /// follows the finger from now on; null when there is no such block.
  VYQBlock* StartDrag(int skip) {
    for (VYQBlockInt* b : VYQMapEntity::Current()->Blocks()) {
      auto* block = dynamic_cast<VYQBlock*>(b);
      if (!block || block->isIceBlock || !block->IsAcceptEventMouseDown()) continue;
      eng::Vector3 p = block->transform()->position();
      p.z = -BoardLook::kBlockHeight;
      eng::Vector3 s = eng::Camera::main()->WorldToScreenPoint(p);
      eng::Input::Inject({eng::PointerAction::Down, {s.x, s.y}, 0});
      engine->RunFrames(2);
      if (block->isDragging && skip-- == 0) return block;
      eng::Input::Inject({eng::PointerAction::Up, {s.x, s.y}, 0});
      engine->RunFrames(2);
    }
    return nullptr;
  }
  /// The finger sweeps 150 px to one side of where it pressed and back, once a second: along x
  /// (axis 0) or y (axis 1).
  static eng::Vector2 Finger(int frame, eng::Vector2 start, int axis) {
    const float d = -150.0f * (1 - std::abs(float(frame % 60) / 30.0f - 1));
    return axis == 0 ? eng::Vector2{start.x + d, start.y} : eng::Vector2{start.x, start.y + d};
  }
  void Sweep(int frame, eng::Vector2 start, int axis) {
    eng::Input::Inject({eng::PointerAction::Move, Finger(frame, start, axis), 0});
  }
  /// Where the finger presses on a block.
  static eng::Vector2 ScreenOf(VYQBlock* block) {
    eng::Vector3 at = block->transform()->position();
    at.z = -BoardLook::kBlockHeight;
    eng::Vector3 s = eng::Camera::main()->WorldToScreenPoint(at);
    return {s.x, s.y};
  }
  /// Holds block `skip` through two sweeps along `axis`: the distance it travelled (world units),
  /// -1 when it is not held to the end (it left through a door), -2 when there is no such block.
  float TrialTravel(int skip, int axis) {
    VYQBlock* block = StartDrag(skip);
    if (!block) return -2;
    const eng::Vector2 s = ScreenOf(block);
    float travel = 0;
    eng::Vector3 last = block->transform()->position();
    for (int f = 0; f < 120; ++f) {
      Sweep(f, s, axis);
      engine->Tick();
      const eng::Vector3 now = block->transform()->position();
      travel += (now - last).magnitude();
      last = now;
    }
    const bool held = block->isDragging && !block->isBroken;
    eng::Input::Inject({eng::PointerAction::Up, Finger(120, s, axis), 0});
    return held ? travel : -1;
  }
  /// Plays the level again from its start (the next trial finds every block where it began).
  bool Replay() {
    Quit();
    VYQJGameService::Instance()->ResetForTests();
    return Play();
  }
  /// Of the first blocks that take a drag, the one (and the sweep axis) that travels furthest
  /// while held: a block pinned by its neighbours measures nothing but the board standing still.
  /// Leaves it held on a freshly started level; null when no block stays held through a sweep.
  VYQBlock* StartTravellingDrag(eng::Vector2* screen, int* axisOut, float* trialTravel) {
    constexpr int kCandidates = 12;
    int bestSkip = -1, bestAxis = 0;
    float best = -1;
    bool more = true;
    for (int skip = 0; skip < kCandidates && more; ++skip)
      for (int axis = 0; axis < 2 && more; ++axis) {
        const float t = TrialTravel(skip, axis);
        more = t > -2;  // fewer draggable blocks than candidates
        if (t > best) {
          best = t;
          bestSkip = skip;
          bestAxis = axis;
        }
        if (!Replay()) return nullptr;
      }
    if (bestSkip < 0) return nullptr;
    VYQBlock* block = StartDrag(bestSkip);
    if (!block) return nullptr;
    *screen = ScreenOf(block);
    *axisOut = bestAxis;
    *trialTravel = best;
    return block;
  }
  void Sync() { if (engine) bench::WaitForFrame(*engine); }
  ~Game() {
    engine.reset();
    ResetGameServicesForTests();
  }
};

void FrameWhileDragging(benchmark::State& state, bool render) {
  // The bare probe first, in its own process, so that its figures sit beside ours from this run.
  const bench::ProbeFigures probe = render ? bench::RunProbe() : bench::ProbeFigures{};
  Game game;
  if (!game.Boot(render) || !game.Play()) {
    state.SkipWithError("the level did not start");
    return;
  }
  eng::Vector2 s;
  int axis = 0;
  float trialTravel = 0;
  VYQBlock* block = game.StartTravellingDrag(&s, &axis, &trialTravel);
  if (!block) {
    state.SkipWithError("no block stays held through a sweep");
    return;
  }
  std::vector<double> ms, logic, renders, mainCpu, mainFaults;
  int frame = 0;
  float travel = 0;
  auto threadFaults = [] {
    rusage u;
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_minflt + u.ru_majflt);
  };
  auto threadCpuMs = [] {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  };
  eng::Vector3 last = block->transform()->position();
  auto processCpuMs = [] {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  };
  const double cpu0 = processCpuMs();
  auto stableSorts = [] {
    const eng::RenderContext* c = eng::Camera::main() ? eng::Camera::main()->renderContext() : nullptr;
    return c ? c->stableSorts() : 0;
  };
  const int sorts0 = stableSorts();
  for (auto _ : state) {
    game.Sweep(frame++, s, axis);
    auto t0 = std::chrono::steady_clock::now();
    const double c0 = threadCpuMs(), f0 = threadFaults();
    game.engine->Tick();
    mainCpu.push_back(threadCpuMs() - c0);
    mainFaults.push_back(threadFaults() - f0);
    game.Sync();
    ms.push_back(Ms(t0, std::chrono::steady_clock::now()));
    logic.push_back(game.engine->lastUpdateMs());
    renders.push_back(game.engine->lastRenderMs());
    const eng::Vector3 now = block->transform()->position();
    travel += (now - last).magnitude();
    last = now;
  }
  const double cpuPerFrame = frame > 0 ? (processCpuMs() - cpu0) / frame : 0;
  state.counters["p50_ms"] = bench::Median(ms);
  state.counters["p95_ms"] = bench::Quantile(ms, 0.95);
  state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
  state.counters["frames"] = double(ms.size());
  state.counters["render_main_ms"] = bench::Median(renders);
  // What the frame cost the main thread (logic, physics, collection, SDL and the driver's calls).
  state.counters["main_cpu_ms"] = bench::Median(mainCpu);
  state.counters["update_median_ms"] = bench::Median(logic);
  // Page faults the frame took on the main thread: memory handed back and taken again each frame.
  state.counters["main_faults"] = bench::Median(mainFaults);
  state.counters["all_threads_cpu_ms"] = cpuPerFrame;
  // How far the held block went: a run whose block stood still measured a still board.
  state.counters["travel_units"] = travel;
  state.counters["sweep_axis"] = axis;
  state.counters["still_dragging"] = block->isDragging ? 1 : 0;
  // Frames in which the standing geometry's order had to be sorted again (it should stay kept).
  state.counters["stable_sorts"] = stableSorts() - sorts0;
  if (eng::Graphics* g = game.engine->graphics()) {
    state.counters["draw_calls"] = g->frameStats().drawCalls;
    state.counters["triangles"] = g->frameStats().triangles;
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
  if (probe.ok) {
    state.counters["probe_p50_ms"] = probe.frameP50Ms;
    state.counters["probe_p95_ms"] = probe.frameP95Ms;
    state.counters["probe_peak_rss_mb"] = probe.peakRssMb;
    state.counters["x_probe_p50"] = probe.frameP50Ms > 0 ? bench::Median(ms) / probe.frameP50Ms : 0;
  }
  state.counters["cores"] = double(std::thread::hardware_concurrency());
  state.counters["map"] = game.map;
  state.counters["cells"] = game.cells;
  std::printf("level frame%s: map %d, block travelled %.1f units in %zu frames, p50 %.2f ms, p95 %.2f ms, max %.2f ms, "
              "main thread %.2f ms",
              !render ? " (logic and physics alone)" : eng::MeshRenderer::recording() ? "" : " (full collection)", game.map, double(travel), ms.size(),
              bench::Median(ms), bench::Quantile(ms, 0.95), ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()),
              bench::Median(mainCpu));
  if (probe.ok)
    std::printf("; probe p50 %.2f ms (%.2fx)", probe.frameP50Ms,
                probe.frameP50Ms > 0 ? bench::Median(ms) / probe.frameP50Ms : 0.0);
  std::printf("\n");
}

void BM_LevelFrameDragging(benchmark::State& state) { FrameWhileDragging(state, true); }
// The same frames with every mesh projected, lit and sorted afresh each frame, as before renderers
// kept what they drew: the cost of the static board, measured in the same run.
void BM_LevelFrameDraggingFullCollection(benchmark::State& state) {
  eng::MeshRenderer::set_recording(false);
  FrameWhileDragging(state, true);
  eng::MeshRenderer::set_recording(true);
}
void BM_LevelLogicPhysics(benchmark::State& state) { FrameWhileDragging(state, false); }

void BM_LevelLoad(benchmark::State& state) {
  Game game;
  if (!game.Boot(state.range(0) != 0)) {
    state.SkipWithError("no engine");
    return;
  }
  // What every level shares and the start-up would have loaded already (colour materials, the
  // in-game form, fonts) comes with a first, smaller level.
  auto t0 = std::chrono::steady_clock::now();
  if (!LevelLauncher::Play(1)) {
    state.SkipWithError("map 1 did not start");
    return;
  }
  for (int i = 0; i < 600 && !game.Ready(); ++i) game.engine->Tick();
  const double firstLevel = Ms(t0, std::chrono::steady_clock::now());
  game.Quit();
  // The largest layout for the first time: read, checked, built, its meshes made.
  t0 = std::chrono::steady_clock::now();
  if (!game.Play()) {
    state.SkipWithError("the level did not start");
    return;
  }
  const double cold = Ms(t0, std::chrono::steady_clock::now());
  const double rssAfterCold = RssMb();
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    game.Quit();
    VYQJGameService::Instance()->ResetForTests();  // the next load reads and checks the layout again
    state.ResumeTiming();
    auto a = std::chrono::steady_clock::now();
    if (!game.Play()) {
      state.SkipWithError("the level did not start again");
      return;
    }
    ms.push_back(Ms(a, std::chrono::steady_clock::now()));
  }
  std::sort(ms.begin(), ms.end());
  state.counters["first_level_ms"] = firstLevel;
  state.counters["cold_ms"] = cold;
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["peak_rss_mb"] = PeakRssMb();
  // Memory a further load keeps: the resident size after the repeated loads against the one after
  // the first load of the layout.
  state.counters["rss_kept_per_load_kb"] = ms.empty() ? 0 : (RssMb() - rssAfterCold) * 1024.0 / double(ms.size());
  state.counters["map"] = game.map;
}

// Runs without a renderer first, so that their peak memory is their own.
BENCHMARK(BM_LevelLogicPhysics)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);
BENCHMARK(BM_LevelLoad)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_LevelFrameDragging)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);
BENCHMARK(BM_LevelFrameDraggingFullCollection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);
BENCHMARK(BM_LevelLoad)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
