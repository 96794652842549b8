// Cold start, headless, frames run back to back:
//   BM_ColdStartToFirstForm  from building the start scene with its entry object to the first form a
//                            new player can touch: the level load form of level 1 open (counter
//                            "board_ms": until level 1's board is ready). Arg 1: the development
//                            server runs on 127.0.0.1 and serves the content; Arg 0: nothing
//                            listens at the configured addresses.
//   BM_LoadAllTables         the 26 data tables read from their text files into a fresh framework,
//                            from the first request to the last answer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/vyq_game_entry_base.h"
#include "devserver/dev_server.h"
#include "devserver/package_builder.h"
#include "engine/core/paths.h"
#include "engine/runtime/engine.h"
#include "framework/base/framework_object.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_map_entity.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/entry/game_services.h"
#include "startup/entry/start_scene.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_records.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The process id keeps two runs at the same time apart: with TMPDIR=/var/tmp and process 4242 the
// folder is /var/tmp/sorvane-startup-bench-4242. Within one process each call gives the same path.
std::string Scratch() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/sorvane-startup-bench-" + std::to_string(getpid());
}

// Empties the two game folders only, so a version published under scratch + "/server" survives
// from one iteration to the next.
void FreshProcess(const std::string& scratch) {
  ResetGameServicesForTests();
  // A new player: nothing on the device (the game's folders stay, empty).
  for (const char* dir : {"/data/sorvane", "/cache/sorvane"}) {
    fs::remove_all(scratch + dir);
    fs::create_directories(scratch + dir);
  }
}

// The engine goes first, while the services are still in place. The pointer is taken by reference,
// so the caller's own is null afterwards.
void TearDownProcess(std::unique_ptr<eng::Engine>& engine) {
  engine.reset();
  ResetGameServicesForTests();
}

/// Level 1's picture row, read from the shipped table.
VYQImageInfo FirstPicture() {
  std::ifstream in(eng::Paths::AssetsRoot() + "/GameMain/VYQResources/DataTables/Txt/ImageInfo.txt");
  VYQImageInfo row;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("\t1\t", 0) == 0) {
      row.ParseDataRow(line, {});
      break;
    }
  return row;
}

void BM_ColdStartToFirstForm(benchmark::State& state) {
  const bool withServer = state.range(0) == 1;
  // The last argument 0 keeps an audio driver the caller has chosen; the folder variables below
  // are overwritten, so the run never uses the player's own folders.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string scratch = Scratch();
  setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (scratch + "/cache").c_str(), 1);
  std::unique_ptr<dev::DevServer> server;
  std::string content = "http://127.0.0.1:9/";
  if (withServer) {
    fs::create_directories(scratch + "/server");
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{scratch + "/server", 0, "/"});
    if (!server->Start()) {
      state.SkipWithError("the development server did not start");
      return;
    }
    // Read only after Start() has succeeded; the same address goes into the published version, the
    // environment and the start scene.
    content = server->BaseUrl();
    // The shipped assets as the server's current resource version, as ./run publishes them.
    dev::PublishOptions publish;
    publish.contentDir = eng::Paths::AssetsRoot();
    publish.root = scratch + "/server";
    publish.baseUrl = content;
    if (!dev::PublishVersion(publish).ok) {
      state.SkipWithError("the version was not published");
      return;
    }
  }
  setenv("SORVANE_COMMON_URL", withServer ? content.c_str() : "", 1);
  double formMs = 0, boardMs = 0, frames = 0;
  int runs = 0;
  for (auto _ : state) {
    // The folder reset and the engine's construction fall into the library's own time but not into
    // the counters, whose clock starts after them.
    FreshProcess(scratch);
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.video = eng::VideoMode::None;
    auto engine = std::make_unique<eng::Engine>(o);
    const auto start = Clock::now();
    BuildStartScene({content, false});
    engine->RunFrames(1);
    // Level 1's clip ships with the game; a downloaded one is put on the server, or on the device
    // when there is none.
    const VYQImageInfo picture = FirstPicture();
    if (picture.IsLocal != 1) {
      const std::string url = VYQVideoService::GetRemotePath(picture);
      // Cuts the base address off the clip's URL, which therefore has to begin with `content`. The
      // rest must be relative: with a leading slash the path operator would drop the server
      // folder.
      const fs::path file = withServer ? fs::path(scratch + "/server") / url.substr(content.size())
                                       : fs::path(VYQVideoService::GetVideoCachePath(picture));
      fs::create_directories(file.parent_path());
      // The temporary stream closes at the end of the statement, so the file is complete before
      // the next frame runs.
      std::ofstream(file) << "clip";
    }
    // Counts the passes of the loop below: a break in the third pass leaves 3. The single frame
    // run before the clip was placed is not included.
    int n = 1;
    bool form = false;
    // Wall time measured from here, not from `start`, so a level that never opens ends the run
    // after about 20 seconds.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    for (; Clock::now() < deadline; ++n) {
      engine->RunFrames(1);
      // `form` latches the first sighting, so a run adds to formMs once however long the form
      // stays open. The check follows a whole frame, which makes one frame the finest step of this
      // figure.
      if (!form && UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQLevelService::kGameLoadFormId)) {
        form = true;
        formMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
      // Both conditions must hold after the same frame. The loop may end here without the form
      // ever having been seen; the check below reports that as an error.
      if (VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current())
        break;
    }
    boardMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    frames += n;
    ++runs;
    if (!form || Clock::now() >= deadline) state.SkipWithError("level 1 did not start");
    // Teardown is kept out of the library's time; the counters were already taken.
    state.PauseTiming();
    TearDownProcess(engine);
    state.ResumeTiming();
  }
  if (server) server->Stop();
  // The benchmarks share one process, so the variable would otherwise still be set for the next
  // one.
  unsetenv("SORVANE_COMMON_URL");
  if (runs) {
    state.counters["form_ms"] = formMs / runs;
    state.counters["board_ms"] = boardMs / runs;
    state.counters["frames"] = frames / runs;
  }
  fs::remove_all(scratch);
}
// Arg 1 runs before Arg 0. The fixed count makes five cold starts per argument instead of letting
// the library search for a number of iterations.
BENCHMARK(BM_ColdStartToFirstForm)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// Builds the framework by hand instead of through the start scene, so that only the table requests
// and the frames needed to answer them lie between the two clock readings.
void BM_LoadAllTables(benchmark::State& state) {
  const std::string scratch = Scratch();
  setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (scratch + "/cache").c_str(), 1);
  fs::create_directories(scratch + "/data/sorvane");
  fs::create_directories(scratch + "/cache/sorvane");
  double ms = 0;
  int runs = 0;
  for (auto _ : state) {
    ResetGameServicesForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.video = eng::VideoMode::None;
    auto engine = std::make_unique<eng::Engine>(o);
    fw::CreateFrameworkObject();
    VYQGameEntryBase::BindFrameworkComponents();
    eng::GameObject* holder = eng::GameObject::Create("Config");
    auto* config = holder->AddComponent<VYQConfigComponent>();
    // The same load type is used for the asset paths requested below; change the two together.
    config->LoadType = VYQLoadType::Text;
    VYQGameEntryBase::SetVYQConfig(config);
    InstallGameServices();
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    // The event handlers hold references to these locals, so the engine has to be torn down before
    // the iteration's scope ends, as it is below.
    int pending = 0, failed = 0;
    auto* events = VYQGameEntryBase::Event();
    events->Subscribe(
        fw::LoadDataTableSuccessEventArgs::EventId,
        fw::EventHandler::Lambda(&pending, [&pending](const void*, const fw::GameEventArgs&) { --pending; }));
    events->Subscribe(fw::LoadDataTableFailureEventArgs::EventId,
                      fw::EventHandler::Lambda(&failed, [&](const void*, const fw::GameEventArgs&) {
                        // A failure is an answer too: it lowers `pending`, so the wait can end
                        // early. With 26 requests and 2 failures `pending` returns to 0 and
                        // `failed` is 2, which marks the run as an error.
                        --pending;
                        ++failed;
                      }));
    const auto start = Clock::now();
    for (std::string_view name : VYQLogic::VYQDataTableNameList) {
      ++pending;
      VYQLogic::DataTableExtension::LoadDataTable(
          tables, std::string(name), VYQAssetUtility::GetDataTableAsset(name, VYQLoadType::Text), &pending);
    }
    // Runs no frame if every answer came during the requests, and at most 100 otherwise; a table
    // that never answers leaves `pending` above 0 for the check below.
    for (int i = 0; i < 100 && pending > 0; ++i) engine->RunFrames(1);
    ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ++runs;
    if (pending > 0 || failed > 0) state.SkipWithError("a table did not load");
    state.PauseTiming();
    engine.reset();
    ResetGameServicesForTests();
    state.ResumeTiming();
  }
  // The mean over the finished runs; the guard avoids a division by zero when there was none.
  if (runs) state.counters["tables_ms"] = ms / runs;
  fs::remove_all(scratch);
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
