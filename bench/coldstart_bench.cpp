// The cold start of the real game binary, from process spawn to the first screen a player can touch,
// beside the same start of the bare SDL GLES2 probe (bench/probe) measured in this run.
//
//   bench_coldstart [--runs N] [--game FILE] [--no-server]
//
// Each run spawns <build>/app/sorvane (a window on SDL's offscreen driver, every frame drawn, as a
// player's start draws them) with SORVANE_START_TRACE=1 and a profile of its own: a new player (empty
// data and cache folders; the first screen is level 1's board) and a returning player (a copy of
// the profile that a playtest session of levels 1-2 and one drawn start left, made through the real
// game at the start of the run; the first screen is the home form). The development server runs in this process on
// 127.0.0.1 serving gen-media's content (<build>/content) with the shipped assets published, unless
// --no-server. The largest shipped level is also started three times (`--level N` for the
// returning player) for the memory its board holds. Per kind it prints the medians of each phase (spawn to main, main to engine ready,
// spawn to interactive), the frames over 16 ms of the median run with what they did, the peak
// resident memory and, at the first screen, the private (no file behind it) and mapped (files', the
// libraries) parts, each beside the probe's; the last line is
//   cold start: new X ms, returning Y ms, probe Z ms (medians)
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/child_process.h"
#include "bench/support/largest_map.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "devserver/dev_server.h"
#include "devserver/package_builder.h"
#include "engine/runtime/engine.h"
#include "framework/base/framework_object.h"
#include "framework/datatable/data_table_component.h"
#include "startup/entry/game_services.h"

namespace fs = std::filesystem;

namespace {

struct Run {
  bool ok = false;
  double toMain = 0, engineReady = 0, interactive = 0, peakRssMb = 0;
  double rssMb = 0, privateMb = 0, mappedMb = 0;  // at the first screen
  int frames = 0;
  std::vector<std::string> slowFrames;  // "n=.. ms=.. ..." of each frame over 16 ms
  std::string what;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

Run ReadTrace(const bench::ChildRun& child) {
  Run r;
  double mainNs = -1, engineNs = -1, interactiveNs = -1;
  for (const std::string& line : Lines(child.err)) {
    const size_t at = line.find("start-trace ");
    if (at == std::string::npos) continue;
    const std::string rest = line.substr(at + 12);
    if (rest.rfind("main ", 0) == 0) mainNs = bench::Field(rest, "ns");
    else if (rest.rfind("engine ", 0) == 0) engineNs = bench::Field(rest, "ns");
    else if (rest.rfind("frame ", 0) == 0) r.slowFrames.push_back(rest.substr(6));
    else if (rest.rfind("interactive ", 0) == 0) {
      interactiveNs = bench::Field(rest, "ns");
      r.frames = int(bench::Field(rest, "frames", 0));
      r.rssMb = bench::Field(rest, "rss_kb", 0) / 1024.0;
      r.privateMb = bench::Field(rest, "private_kb", 0) / 1024.0;
      r.mappedMb = bench::Field(rest, "mapped_kb", 0) / 1024.0;
      const size_t w = rest.find("what=");
      if (w != std::string::npos) r.what = rest.substr(w + 5, rest.find(' ', w) - w - 5);
    }
  }
  const double spawn = double(child.spawnNs);
  r.ok = mainNs > 0 && engineNs > 0 && interactiveNs > 0;
  r.toMain = (mainNs - spawn) / 1e6;
  r.engineReady = (engineNs - mainNs) / 1e6;
  r.interactive = (interactiveNs - spawn) / 1e6;
  r.peakRssMb = child.peakRssMb;
  return r;
}

// A profile folder: data and cache, made empty or copied from a template.
std::map<std::string, std::string> ProfileEnv(const std::string& dir, const std::string& from) {
  fs::remove_all(dir);
  if (!from.empty()) {
    fs::copy(from, dir, fs::copy_options::recursive);
  } else {
    fs::create_directories(dir + "/data/sorvane");
    fs::create_directories(dir + "/cache/sorvane");
  }
  return {{"XDG_DATA_HOME", dir + "/data"}, {"XDG_CACHE_HOME", dir + "/cache"}};
}

// The largest shipped level, read from the tables in a framework of this process's own.
int FindLargestMap() {
  ResetGameServicesForTests();
  eng::EngineOptions o;
  o.deterministic = true;
  o.loadPrefs = false;
  auto engine = std::make_unique<eng::Engine>(o);
  eng::GameObject* fwObject = fw::CreateFrameworkObject();
  VYQGameEntryBase::BindFrameworkComponents();
  VYQGameEntryBase::SetVYQConfig(fwObject->AddComponent<VYQConfigComponent>());
  VYQGameEntryBase::SetPlatform(fwObject->AddComponent<PlatformComponentBase>());
  InstallGameServices();
  for (const char* name : {"EntityInfo", "MapLevelInfo"})
    VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), name,
                                                VYQAssetUtility::GetDataTableAsset(name, VYQLoadType::Text), nullptr);
  engine->RunFrames(3);
  const int map = bench::LargestMap();
  engine.reset();
  ResetGameServicesForTests();
  return map;
}

std::string Trimmed(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) + "..." : s; }

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  bool withServer = true;
  std::string game = SORVANE_BINARY_DIR "/app/sorvane";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--game" && i + 1 < argc) game = argv[++i];
    else if (a == "--no-server") withServer = false;
    else {
      std::fprintf(stderr, "usage: bench_coldstart [--runs N] [--game FILE] [--no-server]\n");
      return 2;
    }
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string scratch = std::string(tmp ? tmp : "/tmp") + "/sorvane-coldstart-" + std::to_string(getpid());
  fs::create_directories(scratch);
  const std::map<std::string, std::string> display{{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

  // The returning player: a session of the first two levels, played from home by the real game.
  {
    std::map<std::string, std::string> env = ProfileEnv(scratch + "/returning", "");
    env.insert(display.begin(), display.end());
    const bench::ChildRun play =
        bench::RunChild({SORVANE_BINARY_DIR "/tools/playtest", "--from-home", "--levels", "1-2", "--headless",
                         "--content-root", SORVANE_BINARY_DIR "/content", "--keep-home", scratch + "/returning"},
                        env, 600);
    if (play.exitCode != 0) {
      std::fprintf(stderr, "bench_coldstart: the playtest that makes the returning player failed:\n%s\n",
                   Trimmed(play.err, 4000).c_str());
      return 1;
    }
  }

  // The content server, as ./run starts it.
  std::unique_ptr<dev::DevServer> server;
  std::string url = "http://127.0.0.1:9/";
  const std::string content = SORVANE_BINARY_DIR "/content";
  if (withServer) {
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{content, 0, "/"});
    if (!fs::exists(content + "/assets") || !server->Start()) {
      std::fprintf(stderr, "bench_coldstart: no content server (is %s drawn?)\n", content.c_str());
      return 1;
    }
    url = server->BaseUrl();
    dev::PublishOptions publish;
    publish.contentDir = SORVANE_ASSETS_DIR;
    publish.root = content;
    publish.baseUrl = url;
    if (!dev::PublishVersion(publish).ok) {
      std::fprintf(stderr, "bench_coldstart: the resource version was not published\n");
      return 1;
    }
  }

  // A returning player has started the game before: one drawn start leaves in the profile what
  // the game keeps for the next one (the GL driver's compiled shaders in its cache folder), which
  // the playtest, drawing nothing, does not.
  {
    std::map<std::string, std::string> env{{"XDG_DATA_HOME", scratch + "/returning/data"},
                                           {"XDG_CACHE_HOME", scratch + "/returning/cache"}};
    env.insert(display.begin(), display.end());
    env["SORVANE_START_TRACE"] = "1";
    env["SORVANE_CONTENT_URL"] = url;
    env["SORVANE_COMMON_URL"] = withServer ? url : "";
    const bench::ChildRun warm = bench::RunChild({game}, env, 60);
    if (!ReadTrace(warm).ok) {
      std::fprintf(stderr, "bench_coldstart: the returning player's earlier start did not reach its first screen:\n%s\n",
                   Trimmed(warm.err, 3000).c_str());
      return 1;
    }
  }

  const int largest = FindLargestMap();
  std::vector<double> probeStart, probeMain, probeRss, probePrivate, probeMapped;
  std::map<std::string, std::vector<Run>> results;
  for (int i = 0; i < runs; ++i) {
    // The probe and both players take turns, so a burst of load on the machine hits them alike.
    const bench::ProbeFigures probe = bench::RunProbe(0);
    if (probe.ok) {
      probeStart.push_back(probe.toFirstFrameMs);
      probeMain.push_back(probe.toMainMs);
      probeRss.push_back(probe.peakRssMb);
      probePrivate.push_back(probe.privateMb);
      probeMapped.push_back(probe.mappedMb);
    }
    for (const char* kind : {"new", "returning", "largest level"}) {
      const std::string k = kind;
      if (k == "largest level" && (largest <= 0 || i >= 3)) continue;  // memory, not time: three runs
      std::map<std::string, std::string> env = ProfileEnv(scratch + "/run", k == "new" ? "" : scratch + "/returning");
      env.insert(display.begin(), display.end());
      env["SORVANE_START_TRACE"] = "1";
      env["SORVANE_CONTENT_URL"] = url;
      env["SORVANE_COMMON_URL"] = withServer ? url : "";
      std::vector<std::string> argv{game};
      if (k == "largest level") argv = {game, "--level", std::to_string(largest)};
      const bench::ChildRun child = bench::RunChild(argv, env, 60);
      Run r = ReadTrace(child);
      if (!r.ok)
        std::fprintf(stderr, "bench_coldstart: %s run %d did not reach a first screen (exit %d):\n%s\n", kind, i + 1,
                     child.exitCode, Trimmed(child.err, 3000).c_str());
      results[kind].push_back(std::move(r));
    }
  }
  if (server) server->Stop();
  fs::remove_all(scratch);

  const double probeMs = bench::Median(probeStart);
  const double probePeak = bench::Median(probeRss);
  std::printf("probe: spawn to main %.1f ms, to first presented frame %.1f ms, peak RSS %.1f MB; at the first frame "
              "private %.1f MB, mapped %.1f MB (medians of %zu)\n",
              bench::Median(probeMain), probeMs, probePeak, bench::Median(probePrivate), bench::Median(probeMapped),
              probeStart.size());
  std::map<std::string, double> medians;
  for (const char* kind : {"new", "returning", "largest level"}) {
    std::vector<Run> ok;
    for (const Run& r : results[kind])
      if (r.ok) ok.push_back(r);
    if (ok.empty()) {
      std::printf("%s player: no run reached its first screen\n", kind);
      medians[kind] = 0;
      continue;
    }
    std::vector<double> toMain, engine, interactive, rss, priv, mapped;
    for (const Run& r : ok) {
      toMain.push_back(r.toMain);
      engine.push_back(r.engineReady);
      interactive.push_back(r.interactive);
      rss.push_back(r.peakRssMb);
      priv.push_back(r.privateMb);
      mapped.push_back(r.mappedMb);
    }
    medians[kind] = bench::Median(interactive);
    std::printf("%s%s (%zu of %d runs, first screen: %s): spawn to main %.1f ms, main to engine ready %.1f ms, "
                "spawn to interactive %.1f ms (%.2fx the probe; min %.1f, max %.1f), peak RSS %.1f MB (%.2fx)\n",
                kind, std::string(kind) == "largest level" ? (" " + std::to_string(largest)).c_str() : " player", ok.size(),
                int(results[kind].size()), ok.front().what.c_str(), bench::Median(toMain), bench::Median(engine),
                medians[kind], probeMs > 0 ? medians[kind] / probeMs : 0.0,
                *std::min_element(interactive.begin(), interactive.end()),
                *std::max_element(interactive.begin(), interactive.end()), bench::Median(rss),
                probePeak > 0 ? bench::Median(rss) / probePeak : 0.0);
    std::printf("  at the first screen: private %.1f MB (%.2fx the probe's), mapped %.1f MB (%.2fx)\n", bench::Median(priv),
                bench::Median(probePrivate) > 0 ? bench::Median(priv) / bench::Median(probePrivate) : 0.0,
                bench::Median(mapped), bench::Median(probeMapped) > 0 ? bench::Median(mapped) / bench::Median(probeMapped) : 0.0);
    // The frames over 16 ms of the run whose start is the median.
    const Run* median = &ok.front();
    for (const Run& r : ok)
      if (std::abs(r.interactive - medians[kind]) < std::abs(median->interactive - medians[kind])) median = &r;
    std::printf("  median run: %d frames to interactive; frames over 16 ms:\n", median->frames);
    for (const std::string& f : median->slowFrames) std::printf("    %s\n", f.c_str());
  }
  std::printf("cold start: new %.0f ms, returning %.0f ms, probe %.0f ms (medians)\n", medians["new"],
              medians["returning"], probeMs);
  return 0;
}
