// Level play on the largest shipped level (the map whose layout has the most cells, then the most
// pieces) at 1080x1920:
//   BM_LevelLogicPhysics   logic and physics alone (no renderer) while a block is dragged back and
//                          forth;
//   BM_LevelLoad           from the launcher's Play to the board's GameReady (the frames in between
//                          are run back to back): the first level of the run (shared assets too),
//                          the largest layout's first load, and its repeated loads; Arg 1 renders.
//                          Also the resident memory each further load leaves behind;
//   BM_LevelFrameDragging  one whole frame (logic, physics, render on the offscreen GLES2 renderer,
//                          waited for) while the block is dragged.
// Every run reports the process's peak resident memory; the runs without a renderer come first, so
// their peak is their own. Set SDL_VIDEODRIVER=offscreen (done here when absent).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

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

/// The shipped map with the biggest board (cells, then pieces); 0 when no layout reads.
int LargestMap(int* cells) {
  int best = 0, bestCells = -1, bestPieces = -1;
  const auto* maps = VYQLogic::DataTables::Table<VYQLogic::VYQMapLevelInfo>();
  if (!maps) return 0;
  for (const VYQLogic::VYQMapLevelInfo& map : *maps) {
    const auto* entity = VYQLogic::DataTables::Row<VYQLogic::VYQEntityInfo>(map.EntityId());
    std::string bytes;
    if (!entity || !eng::Assets::ReadBytes(VYQAssetUtility::GetEntityAsset(entity->AssetName(), true), bytes)) continue;
    nlohmann::json layout = nlohmann::json::parse(bytes, nullptr, false);
    if (!layout.is_object()) continue;
    int n = -1;
    for (const auto& c : layout.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "VYQMapManager" && c.contains("MapSize") && c["MapSize"].size() == 2)
        n = c["MapSize"][0].get<int>() * c["MapSize"][1].get<int>();
    const int pieces = int(layout.value("children", nlohmann::json::array()).size());
    if (n > bestCells || (n == bestCells && pieces > bestPieces)) {
      best = map.Id();
      bestCells = n;
      bestPieces = pieces;
    }
  }
  if (cells) *cells = bestCells;
  return best;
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
    map = LargestMap(&cells);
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
  /// A block held through whole sweeps that stays on the board (one that the sweep takes out
  /// through a door is let go and the level is played again for the next one).
  VYQBlock* StartSweepingDrag(eng::Vector2* screen) {
    for (int skip = 0;; ++skip) {
      VYQBlock* block = StartDrag(skip);
      if (!block) return nullptr;
      eng::Vector3 at = block->transform()->position();
      at.z = -BoardLook::kBlockHeight;
      eng::Vector3 s = eng::Camera::main()->WorldToScreenPoint(at);
      *screen = {s.x, s.y};
      for (int f = 0; f < 120; ++f) {
        Sweep(f, *screen);
        engine->Tick();
      }
      if (block->isDragging && !block->isBroken) return block;
      eng::Input::Inject({eng::PointerAction::Up, *screen, 0});
      Quit();
      VYQJGameService::Instance()->ResetForTests();
      if (!Play()) return nullptr;
    }
  }
  /// The finger sweeps left and right over the block's row.
  void Sweep(int frame, eng::Vector2 start) {
    const float dx = -150.0f * (1 - std::abs(float(frame % 60) / 30.0f - 1));
    eng::Input::Inject({eng::PointerAction::Move, {start.x + dx, start.y}, 0});
  }
  void Sync() {
    eng::Graphics* g = engine->graphics();
    if (!g) return;
    SDL_Renderer* r = g->renderer();
    SDL_SetRenderTarget(r, g->frameTexture());
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
    SDL_SetRenderTarget(r, nullptr);
  }
  ~Game() {
    engine.reset();
    ResetGameServicesForTests();
  }
};

void FrameWhileDragging(benchmark::State& state, bool render) {
  Game game;
  if (!game.Boot(render) || !game.Play()) {
    state.SkipWithError("the level did not start");
    return;
  }
  eng::Vector2 s;
  VYQBlock* block = game.StartSweepingDrag(&s);
  if (!block) {
    state.SkipWithError("no block stays held through a sweep");
    return;
  }
  std::vector<double> ms, logic, renders;
  int frame = 0;
  auto processCpuMs = [] {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  };
  const double cpu0 = processCpuMs();
  for (auto _ : state) {
    game.Sweep(frame++, {s.x, s.y});
    auto t0 = std::chrono::steady_clock::now();
    game.engine->Tick();
    game.Sync();
    ms.push_back(Ms(t0, std::chrono::steady_clock::now()));
    logic.push_back(game.engine->lastUpdateMs());
    renders.push_back(game.engine->lastRenderMs());
  }
  const double cpuPerFrame = frame > 0 ? (processCpuMs() - cpu0) / frame : 0;
  std::sort(ms.begin(), ms.end());
  std::sort(logic.begin(), logic.end());
  std::sort(renders.begin(), renders.end());
  state.counters["render_main_ms"] = renders.empty() ? 0 : renders[renders.size() / 2];
  state.counters["all_threads_cpu_ms"] = cpuPerFrame;
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["p90_ms"] = ms.empty() ? 0 : ms[ms.size() * 9 / 10];
  state.counters["update_median_ms"] = logic.empty() ? 0 : logic[logic.size() / 2];
  state.counters["still_dragging"] = block->isDragging ? 1 : 0;
  if (eng::Graphics* g = game.engine->graphics()) {
    state.counters["draw_calls"] = g->frameStats().drawCalls;
    state.counters["triangles"] = g->frameStats().triangles;
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
  state.counters["cores"] = double(std::thread::hardware_concurrency());
  state.counters["map"] = game.map;
  state.counters["cells"] = game.cells;
}

void BM_LevelFrameDragging(benchmark::State& state) { FrameWhileDragging(state, true); }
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
BENCHMARK(BM_LevelLogicPhysics)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LevelLoad)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_LevelFrameDragging)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelLoad)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
