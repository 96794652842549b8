// The career map of a long history, drawn on the offscreen GLES2 renderer at 1080x1920:
//   BM_CareerMapScroll  a returning player with 330 levels passed starts through the whole start
//                       chain to the home screen, taps the career tab, and the map scrolls from its
//                       newest row (the bottom) to its top and back, a steady 48 px a frame.
// Counters: the median and the worst frame while scrolling (wall time of one frame: update, layout,
// the pictures that come into view, and the draw), the same in CPU time of the whole process
// ("cpu_*": what the frame cost, whatever else the machine runs), the update and draw parts, and
// the home screen's frames before the tap ("home_*") for scale; "open_ms" the tap's frame to the form shown;
// "extra_mb" the resident memory the open map holds after the scroll (resident set size after the
// scroll minus just before the tap, read from /proc/self/statm; llvmpipe keeps textures in process
// memory, so the pictures count). The level pictures come from the content server folder gen-media
// draws at build time (<build>/content); without it they stay placeholders ("pictures" counts the places whose
// picture was loaded when the scroll ended). Run with SDL_VIDEODRIVER=offscreen (set here when absent).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/frame_wait.h"
#include "bench/support/child_process.h"
#include "bench/support/home_popups.h"
#include "core/entry/vyq_game_entry_base.h"
#include "devserver/dev_server.h"
#include "devserver/package_builder.h"
#include "engine/core/paths.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "home/career/vyq_level_career_form.h"
#include "home/form/vyq_home_form.h"
#include "home/hub/vyq_home_hub_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "play/guide/vyq_guide_service.h"
#include "startup/entry/game_services.h"
#include "startup/entry/start_scene.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_image_records.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPassed = 330;
constexpr float kStepPx = 48;

std::string Scratch() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/sorvane-career-bench-" + std::to_string(getpid());
}

double ResidentMb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// The level pictures of the shipped table, in table order.
std::vector<VYQImageInfo> LevelPictures() {
  std::ifstream in(eng::Paths::AssetsRoot() + "/GameMain/VYQResources/DataTables/Txt/ImageInfo.txt");
  std::vector<VYQImageInfo> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    VYQImageInfo row;
    if (row.ParseDataRow(line, {}) && row.RootType() == "LVGP") rows.push_back(row);
  }
  return rows;
}

/// 330 passed levels, the level pictures in turn, and level 331 waiting on the home form.
bool SaveHistory() {
  const std::vector<VYQImageInfo> pictures = LevelPictures();
  if (pictures.empty()) return false;
  VYQLevelList passed;
  for (int level = 1; level <= kPassed; ++level) {
    VYQLevelData d = VYQLevelService::MakeLevelData(pictures[size_t(level - 1) % pictures.size()], level);
    d.IsPass = 1;
    d.StarNum = 1 + level % 3;
    passed.List.push_back(d);
  }
  nlohmann::ordered_json json;
  to_json(json, passed);
  eng::PlayerPrefs::SetString(VYQLevelService::PassDataKey, json.dump());
  VYQLevelPlayData play;
  play.CurLevel = kPassed + 1;
  play.CurLevelData = VYQLevelService::MakeLevelData(pictures[size_t(kPassed) % pictures.size()], kPassed + 1);
  json = nlohmann::ordered_json();
  to_json(json, play);
  eng::PlayerPrefs::SetString(VYQLevelService::PlayDataKey, json.dump());
  // Every picture played keeps the map it was first played on.
  nlohmann::ordered_json maps = nlohmann::ordered_json::object();
  for (size_t i = 0; i < pictures.size() && i < size_t(kPassed); ++i) maps[std::to_string(pictures[i].Id())] = int(i) + 1;
  eng::PlayerPrefs::SetString(VYQImageService::ImageMapKey, maps.dump());
  eng::PlayerPrefs::SetString("Setting.Language", "English");
  // A player this far has been through the home screen's guides.
  eng::PlayerPrefs::SetString(VYQGuideService::SaveKey, R"({"CurIdx":11,"ModuleIdxList":[1004,1005,1006]})");
  return true;
}

template <class F>
bool FramesUntil(eng::Engine& engine, F done, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && Clock::now() < end) engine.RunFrames(1);
  return done();
}

/// CPU time of the whole process (the main thread, llvmpipe's raster threads, the picture loaders).
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

/// CPU time of the calling thread: the game's own work of a frame, without llvmpipe's raster threads.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_CareerMapScroll(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string scratch = Scratch();
  setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (scratch + "/cache").c_str(), 1);
  for (const char* dir : {"/data/sorvane", "/cache/sorvane"}) fs::create_directories(scratch + dir);

  // The content server: gen-media's pictures with the shipped assets published beside them, as ./run does.
  const std::string content = std::string(SORVANE_BINARY_DIR) + "/content";
  std::unique_ptr<dev::DevServer> server;
  std::string url = "http://127.0.0.1:9/";
  if (fs::exists(content + "/assets")) {
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{content, 0, "/"});
    if (server->Start()) {
      url = server->BaseUrl();
      dev::PublishOptions publish;
      publish.contentDir = eng::Paths::AssetsRoot();
      publish.root = content;
      publish.baseUrl = url;
      if (!dev::PublishVersion(publish).ok) url = "http://127.0.0.1:9/";
    }
  }
  setenv("SORVANE_COMMON_URL", url.c_str(), 1);

  // The bare SDL probe's frame on the same cores just before: the driver's own pace on this machine.
  const bench::ProbeFigures probe = bench::RunProbe(600);
  std::vector<double> frames, cpu, mainCpu, update, render, home;
  double openMs = 0, extraMb = 0, pictures = 0;
  for (auto _ : state) {
    ResetGameServicesForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.video = eng::VideoMode::Offscreen;
    o.renderEvery = 1;
    auto engine = std::make_unique<eng::Engine>(o);
    if (!SaveHistory()) {
      state.SkipWithError("no level pictures in the table");
      break;
    }
    StartSceneOptions start;
    start.contentUrl = url;
    start.commonUrl = url;
    BuildStartScene(start);
    engine->RunFrames(1);
    if (!FramesUntil(*engine, [] { return VYQHomeHubForm::Current() != nullptr; }, 60)) {
      state.SkipWithError("the home screen did not open");
      break;
    }
    // Let the home screen settle and send its popups away.
    engine->RunFrames(120);
    fw::UIComponent* ui = VYQGameEntryBase::UI();
    bench::CloseHomePopups(*engine, ui);

    // The home screen's own frames, for scale: what a frame costs on this machine before the map opens.
    for (int i = 0; i < 120; ++i) {
      const auto t0 = Clock::now();
      engine->RunFrames(1);
      bench::WaitForFrame(*engine);
      home.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    const double before = ResidentMb();
    eng::GameObject* tab = VYQHomeHubForm::Current()->gameObject()->Find("Content/Bottom/NodeTags/ButtonTag1");
    if (!tab) {
      state.SkipWithError("no career tab");
      break;
    }
    const eng::Vector2 at = eng::RectTransformUtility::ScreenCenter(tab->GetComponent<eng::RectTransform>());
    const auto tapped = Clock::now();
    eng::Input::Inject({eng::PointerAction::Down, at, 0});
    engine->RunFrames(1);
    eng::Input::Inject({eng::PointerAction::Up, at, 0});
    auto* form = static_cast<VYQLevelCareerForm*>(nullptr);
    FramesUntil(*engine, [&] {
      UGuiForm* f = UIExtension::GetUIForm(ui, VYQLevelCareerForm::FormId);
      form = dynamic_cast<VYQLevelCareerForm*>(f);
      return form && form->available() && form->List();
    }, 20);
    if (!form || !form->List()) {
      state.SkipWithError("the career map did not open");
      break;
    }
    openMs = std::chrono::duration<double, std::milli>(Clock::now() - tapped).count();
    engine->RunFrames(30);  // the opening jump to the newest row

    auto* scroll = form->List()->gameObject()->GetComponent<eng::ScrollRect>();
    eng::RectTransform* contentRect = scroll ? scroll->content.get() : nullptr;
    eng::RectTransform* viewRect = scroll ? scroll->viewport.get() : nullptr;
    if (!contentRect || !viewRect) {
      state.SkipWithError("the map has no scroll view");
      break;
    }
    const float travel = std::max(1.0f, contentRect->rect().height - viewRect->rect().height);
    const int steps = int(travel / kStepPx) + 1;
    auto frame = [&](float normalized) {
      scroll->set_verticalNormalizedPosition(std::clamp(normalized, 0.0f, 1.0f));
      const auto t0 = Clock::now();
      const double c0 = ProcessCpuMs(), m0 = ThreadCpuMs();
      engine->RunFrames(1);
      bench::WaitForFrame(*engine);
      frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      cpu.push_back(ProcessCpuMs() - c0);
      mainCpu.push_back(ThreadCpuMs() - m0);
      update.push_back(engine->lastUpdateMs());
      render.push_back(engine->lastRenderMs());
    };
    for (int i = 0; i <= steps; ++i) frame(float(i) / float(steps));       // bottom (newest) to top
    for (int i = steps; i >= 0; --i) frame(float(i) / float(steps));       // and back
    engine->RunFrames(30);
    extraMb = ResidentMb() - before;
    pictures = 0;
    for (const auto& [index, cell] : form->List()->ListCells())
      if (auto* row = dynamic_cast<VYQLevelCareerItem*>(cell.get()))
        for (int k = 1; k <= 5; ++k)
          if (VYQCareerItem* place = row->Place(k); place && place->HasRecord())
            if (eng::GameObject* pic = place->gameObject()->Find("Mask/Image"))
              if (auto* node = pic->GetComponent<VYQImageNode>(); node && node->Row() && !node->Loading() && !node->LoadFailed()) ++pictures;
    state.PauseTiming();
    engine.reset();
    ResetGameServicesForTests();
    state.ResumeTiming();
  }
  if (server) server->Stop();
  unsetenv("SORVANE_COMMON_URL");
  if (!frames.empty()) {
    state.counters["median_ms"] = Median(frames);
    state.counters["worst_ms"] = *std::max_element(frames.begin(), frames.end());
    state.counters["over_16_7"] = double(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.7; }));
    state.counters["frames"] = double(frames.size());
    state.counters["p95_ms"] = bench::Quantile(frames, 0.95);
    state.counters["probe_p50_ms"] = probe.frameP50Ms;
    state.counters["probe_p95_ms"] = probe.frameP95Ms;
    state.counters["ratio_p50"] = probe.frameP50Ms > 0 ? Median(frames) / probe.frameP50Ms : 0;
    state.counters["main_cpu_median_ms"] = Median(mainCpu);
    state.counters["main_cpu_worst_ms"] = *std::max_element(mainCpu.begin(), mainCpu.end());
    state.counters["cpu_median_ms"] = Median(cpu);
    state.counters["cpu_worst_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.counters["update_median_ms"] = Median(update);
    state.counters["update_worst_ms"] = *std::max_element(update.begin(), update.end());
    state.counters["render_median_ms"] = Median(render);
    state.counters["home_median_ms"] = Median(home);
    state.counters["home_worst_ms"] = *std::max_element(home.begin(), home.end());
  }
  state.counters["open_ms"] = openMs;
  state.counters["extra_mb"] = extraMb;
  state.counters["pictures"] = pictures;
  fs::remove_all(scratch);
}
BENCHMARK(BM_CareerMapScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
