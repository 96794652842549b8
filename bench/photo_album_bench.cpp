// The photo album with a long history, headless with the offscreen renderer (llvmpipe here), through
// the game's own start chain: a returning player owning 500 pictures opens the album from the home
// screen's tab bar and scrolls its passed view from the top to the end and back. Prints the frame
// times (median and worst) of the opening and of the scroll, and the memory the open album holds:
// the process's resident size (VmRSS) over what it was on the home screen, and the pictures the
// picture catalogue's load cache keeps (held or counting down to their release).
//
//   bench_photo_album [--benchmark_filter=...]
//
// The 500 pictures get rows of their own in the picture table once the game has started (the shipped
// table has about a hundred level pictures) and are recorded as passed, a minute apart. Their
// thumbnails are small pictures (270 x 405) put into the media loader's disk cache first, as a
// player who saw them before has them; no server is needed.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/support/frame_wait.h"
#include "bench/support/child_process.h"
#include "bench/support/home_popups.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/ui/ui_component.h"
#include "home/form/vyq_home_form.h"
#include "home/hub/vyq_home_hub_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/photo/vyq_photo_form.h"
#include "home/photo/vyq_photo_service.h"
#include "play/guide/vyq_guide_service.h"
#include "startup/entry/start_scene.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "tools/playtest/temp_home.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_records.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 500;
/// Picture table ids of the album's pictures, past the shipped rows.
constexpr int kFirstRow = 20000;
constexpr double kFrameBudgetMs = 16.7;

double RssMb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

struct Frames {
  std::vector<double> ms;
  double Median() const {
    if (ms.empty()) return 0;
    std::vector<double> v = ms;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  }
  double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  int Over(double budget) const {
    return int(std::count_if(ms.begin(), ms.end(), [budget](double m) { return m > budget; }));
  }
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

long ThreadMinorFaults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt;
}

double TimedTick(eng::Engine& engine) {
  const auto t0 = std::chrono::steady_clock::now();
  engine.Tick();
  bench::WaitForFrame(engine);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::string PictureName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "album_%03d", i);
  return name;
}

void TapAt(eng::Engine& engine, eng::GameObject* go) {
  const eng::Vector2 at = eng::RectTransformUtility::ScreenCenter(go->GetComponent<eng::RectTransform>());
  eng::Input::Inject({eng::PointerAction::Down, at, 0});
  engine.Tick();
  eng::Input::Inject({eng::PointerAction::Up, at, 0});
  engine.Tick();
}

void BM_PhotoAlbumScroll(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SORVANE_COMMON_URL", "", 1);
  // The bare SDL probe's frame on the same cores just before: the driver's own pace on this machine.
  const bench::ProbeFigures probe = bench::RunProbe(600);
  for (auto _ : state) {
    playtest::TempHome home("sorvane-photo-bench");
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
    VYQLevelPlayData play;
    play.CurLevel = 300;
    play.CurLevelData = VYQLevelService::MakeLevelData(VYQImageInfo::Make(1, "lvgp_001", "LVGP", 1, 1), 300);
    nlohmann::ordered_json json;
    to_json(json, play);
    eng::PlayerPrefs::SetString(VYQLevelService::PlayDataKey, json.dump());
    eng::PlayerPrefs::SetString("Setting.Language", "English");
    // A player this far has been through the home screen's guides.
    eng::PlayerPrefs::SetString(VYQGuideService::SaveKey, R"({"CurIdx":11,"ModuleIdxList":[1004,1005,1006]})");

    [[maybe_unused]] const StartScene scene = BuildStartScene({"http://127.0.0.1:9/", false});
    fw::UIComponent* ui = nullptr;
    auto hubShown = [&] {
      ui = VYQGameEntryBase::UI();
      UGuiForm* hub = ui ? UIExtension::GetUIForm(ui, VYQHomeHubForm::FormId) : nullptr;
      return VYQHomeForm::Current() && hub && hub->available();
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!hubShown() && std::chrono::steady_clock::now() < end) engine.Tick();
    if (!hubShown()) {
      state.SkipWithError("the home screen did not open");
      return;
    }
    for (int i = 0; i < 120; ++i) engine.Tick();
    bench::CloseHomePopups(engine, ui);

    // 500 level pictures passed, one a minute: rows of their own in the picture table (the shipped
    // table has about a hundred) and their records in the catalogue, saved.
    VYQImageService* images = VYQImageService::Instance();
    auto* table = VYQGameEntryBase::DataTable()->GetDataTable<VYQImageInfo>();
    if (!table) {
      state.SkipWithError("no picture table");
      return;
    }
    int64_t clock = 1700000000000;
    images->NowMillis = [&clock] { return clock += 60000; };
    for (int i = 0; i < kPictures; ++i) {
      const int id = kFirstRow + i;
      if (!table->GetDataRow(id))
        table->AddDataRow(std::make_unique<VYQImageInfo>(VYQImageInfo::Make(id, PictureName(i), "LVGP", 0, 1)));
      images->AddImageData(id, true, "", false, false, false);
    }
    images->NowMillis = nullptr;
    images->SaveData();
    // Their small pictures are on the device from an earlier session.
    auto* loader = dynamic_cast<VYQResourceLoaderComponent*>(VYQGameEntryBase::ResourceLoader());
    const std::string shipped = eng::Paths::AssetsRoot() + "/GameMain/VYQResources/Texture/LVGP/S/";
    for (int i = 0; i < kPictures && loader; ++i) {
      const VYQImageInfo* row = FindImageInfo(kFirstRow + i);
      const std::string file =
          loader->DiskCachePath(images->GetRemotePath(row, true, row->ImageName, false), ResType::Image);
      fs::create_directories(fs::path(file).parent_path());
      char src[16];
      std::snprintf(src, sizeof src, "lvgp_%03d.jpg", i % 5 + 1);
      std::error_code ec;
      fs::copy_file(shipped + src, file, fs::copy_options::overwrite_existing, ec);
    }
    if (images->ImageLists().count(1) == 0 || images->ImageLists().at(1).size() < size_t(kPictures)) {
      state.SkipWithError("the catalogue does not hold the 500 pictures");
      return;
    }
    // The home screen's own frames, for comparison on a loaded machine.
    Frames homeFrames;
    for (int i = 0; i < 120; ++i) homeFrames.ms.push_back(TimedTick(engine));
    malloc_trim(0);
    const double homeRss = RssMb();
    const int homeHeld = images->LoadCacheCount();

    // The album tab by a tap, as the player opens it.
    eng::GameObject* hub = UIExtension::GetUIForm(ui, VYQHomeHubForm::FormId)->gameObject();
    TapAt(engine, hub->Find("Content/Bottom/NodeTags/ButtonTag5"));
    Frames open;
    auto albumShown = [&] {
      UGuiForm* f = UIExtension::GetUIForm(ui, VYQPhotoForm::FormId);
      return f && f->available();
    };
    for (int i = 0; i < 600 && !albumShown(); ++i) open.ms.push_back(TimedTick(engine));
    for (int i = 0; i < 60; ++i) open.ms.push_back(TimedTick(engine));  // the first thumbnails arrive
    auto* album = dynamic_cast<VYQPhotoForm*>(UIExtension::GetUIForm(ui, VYQPhotoForm::FormId));
    VYQScrollList* list = album ? album->List(VYQPhotoEnum::Passed) : nullptr;
    eng::ScrollRect* scroll = list ? list->GetComponent<eng::ScrollRect>() : nullptr;
    if (!scroll || VYQPhotoService::Instance()->PassedList.size() < size_t(kPictures)) {
      for (fw::UIForm* f : ui->GetAllLoadedUIForms()) std::fprintf(stderr, "open form: %s\n", f->uiFormAssetName().c_str());
      state.SkipWithError("the album did not open on its 500 pictures");
      return;
    }

    // End to end and back at a brisk thumb's pace: 3000 units a second.
    Frames scrollFrames, scrollCpu;
    std::vector<long> scrollFaults;
    int peakHeld = 0;
    double peakRss = 0;
    const float contentHeight = scroll->content->rect().height;
    const float viewHeight = scroll->GetComponent<eng::RectTransform>()->rect().height;
    const float travel = std::max(1.0f, contentHeight - viewHeight);
    const float step = 3000.0f / 60.0f / travel;
    for (int pass = 0; pass < 2; ++pass) {
      for (float p = 0; p <= 1.0f + step; p += step) {
        const float pos = std::min(1.0f, p);
        scroll->set_verticalNormalizedPosition(pass == 0 ? 1.0f - pos : pos);
        const double c0 = ThreadCpuMs();
        const long f0 = ThreadMinorFaults();
        scrollFrames.ms.push_back(TimedTick(engine));
        scrollCpu.ms.push_back(ThreadCpuMs() - c0);
        scrollFaults.push_back(ThreadMinorFaults() - f0);
        peakHeld = std::max(peakHeld, images->LoadCacheCount());
        peakRss = std::max(peakRss, RssMb());
      }
    }
    for (int i = 0; i < 60; ++i) scrollFrames.ms.push_back(TimedTick(engine));
    const double openRss = RssMb();

    std::printf("album of %d pictures, %zu cells made, content %.0f units high\n", kPictures,
                list->ListCells().size(), contentHeight);
    std::printf("home screen: %zu frames, median %.2f ms, worst %.2f ms\n", homeFrames.ms.size(),
                homeFrames.Median(), homeFrames.Worst());
    std::printf("open: %zu frames, median %.2f ms, worst %.2f ms\n", open.ms.size(), open.Median(),
                open.Worst());
    std::printf("scroll end to end and back: %zu frames, median %.2f ms, worst %.2f ms, %d over %.1f ms\n",
                scrollFrames.ms.size(), scrollFrames.Median(), scrollFrames.Worst(),
                scrollFrames.Over(kFrameBudgetMs), kFrameBudgetMs);
    const double p95 = bench::Quantile(scrollFrames.ms, 0.95);
    std::printf("scroll p50 / p95 / max %.2f / %.2f / %.2f ms; the probe's frame p50 / p95 / max %.2f / %.2f / %.2f ms"
                " (%d triangles); ratio at p50 %.2fx\n",
                scrollFrames.Median(), p95, scrollFrames.Worst(), probe.frameP50Ms, probe.frameP95Ms,
                probe.frameMaxMs, probe.triangles, probe.frameP50Ms > 0 ? scrollFrames.Median() / probe.frameP50Ms : 0);
    std::printf("main thread CPU per scroll frame: median %.2f ms, worst %.2f ms\n", scrollCpu.Median(),
                scrollCpu.Worst());
    std::printf(
        "memory (VmRSS) on the home screen %.1f MB; album open after the scroll %+.1f MB, highest %+.1f MB\n",
        homeRss, openRss - homeRss, peakRss - homeRss);
    int holding = 0;
    for (const auto& [path, e] : images->LoadCache()) holding += e.Count > 0;
    std::printf("pictures in the load cache: %d on the home screen, %d after the scroll (%d held), at most %d\n",
                homeHeld, images->LoadCacheCount(), holding, peakHeld);
    state.counters["open_worst_ms"] = open.Worst();
    state.counters["scroll_median_ms"] = scrollFrames.Median();
    state.counters["scroll_worst_ms"] = scrollFrames.Worst();
    state.counters["frames_over_budget"] = scrollFrames.Over(kFrameBudgetMs);
    state.counters["scroll_p95_ms"] = p95;
    state.counters["probe_p50_ms"] = probe.frameP50Ms;
    state.counters["main_cpu_median_ms"] = scrollCpu.Median();
    state.counters["main_cpu_worst_ms"] = scrollCpu.Worst();
    // Pages the main thread faulted in while scrolling, and in its costliest frame: a picture's
    // blocks mapped fresh for every thumbnail showed up here first.
    long faults = 0;
    for (long f : scrollFaults) faults += f;
    const size_t worstAt = size_t(std::max_element(scrollCpu.ms.begin(), scrollCpu.ms.end()) - scrollCpu.ms.begin());
    state.counters["main_faults"] = double(faults);
    state.counters["main_faults_worst_frame"] = worstAt < scrollFaults.size() ? double(scrollFaults[worstAt]) : 0;
    state.counters["extra_rss_mb"] = openRss - homeRss;
    state.counters["peak_extra_rss_mb"] = peakRss - homeRss;
    state.counters["held_pictures"] = images->LoadCacheCount();
  }
}
BENCHMARK(BM_PhotoAlbumScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
