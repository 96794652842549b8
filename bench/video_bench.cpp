// Video costs at the game's picture size (1080 x 1620): decoding and converting one frame, the
// main-thread cost of a playing player per game frame, and the background blur. The clip is made
// with the ffmpeg command-line tool in a temporary folder at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/video/image_blur.h"
#include "engine/video/video_decoder.h"
#include "engine/video/video_player.h"

using namespace eng;

namespace {

std::string gDir;
std::string gClip;  // 1080 x 1620, 30 fps, 2 s

const std::string& Clip() {
  if (!gClip.empty() || gDir.empty()) return gClip;
  std::string out = gDir + "/portrait.mp4";
  std::string cmd = "ffmpeg -y -hide_banner -loglevel error -f lavfi -i testsrc2=size=1080x1620:rate=30:duration=2 "
                    "-c:v libx264 -pix_fmt yuv420p '" + out + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) == 0) gClip = out;
  return gClip;
}

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// Next() on a 1080 x 1620 clip into an RGBA picture. Args: codec threads, output width, height.
void BM_DecodeFrame(benchmark::State& state) {
  if (Clip().empty()) {
    state.SkipWithError("ffmpeg could not make the clip");
    return;
  }
  VideoDecoder dec;
  std::string err;
  if (!dec.Open(Clip(), err, nullptr, int(state.range(0)))) {
    state.SkipWithError(err.c_str());
    return;
  }
  dec.SetOutput(int(state.range(1)), int(state.range(2)), VideoAspectRatio::Stretch);
  std::vector<uint8_t> rgba;
  dec.SizePicture(rgba);
  std::vector<double> ms;
  ms.reserve(4096);
  double pts;
  int64_t index;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    VideoDecoder::Result r = dec.Next(rgba.data(), pts, index, err);
    auto t1 = std::chrono::steady_clock::now();
    if (r == VideoDecoder::Result::Frame) {
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    } else {
      state.PauseTiming();
      dec.Seek(0, err);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(rgba.data());
  }
  state.counters["median_ms"] = Median(ms);
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_DecodeFrame)
    ->ArgNames({"threads", "w", "h"})
    ->Args({1, 1080, 1620})
    ->Args({2, 1080, 1620})
    ->Args({4, 1080, 1620})
    ->Args({2, 540, 810})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

// Game frames with players playing the clip: the main-thread cost per frame (picking up decoded
// pictures, events), not the decoding, which runs on the workers. Args: players, codec threads
// per player, decoded pictures queued per player, blurred copy made (on the worker) or not.
void BM_PlayingFrame(benchmark::State& state) {
  if (Clip().empty()) {
    state.SkipWithError("ffmpeg could not make the clip");
    return;
  }
  EngineOptions o;
  o.deterministic = true;
  o.loadPrefs = false;
  Engine engine(o);
  VideoPlayer::SetDecoderThreads(int(state.range(1)));
  std::vector<VideoPlayer*> players;
  for (int i = 0; i < state.range(0); ++i) {
    auto* p = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    p->set_playOnAwake(false);
    p->set_isLooping(true);
    p->set_url("file://" + Clip());
    p->set_targetSize(1080, 1620);
    p->set_frameQueueSize(int(state.range(2)));
    p->set_makeBlurredCopy(state.range(3) != 0);
    p->Play();
    players.push_back(p);
  }
  auto allPlaying = [&] {
    for (auto* p : players)
      if (!p->isPlaying()) return false;
    return true;
  };
  for (int i = 0; i < 2000 && !allPlaying(); ++i) {
    engine.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::vector<double> ms;
  uint64_t pictures = 0;
  for (auto _ : state) {
    uint64_t before = players[0]->frameSerial();
    auto t0 = std::chrono::steady_clock::now();
    engine.Tick();
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    pictures += players[0]->frameSerial() - before;
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(16667));  // a real 60 Hz frame for the workers
    state.ResumeTiming();
  }
  state.counters["median_ms"] = Median(ms);
  state.counters["pictures_per_frame"] = double(pictures) / double(ms.size());
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_PlayingFrame)
    ->ArgNames({"players", "threads", "queue", "blur"})
    ->Args({1, 1, 1, 0})
    ->Args({1, 2, 1, 0})
    ->Args({1, 1, 1, 1})
    ->Args({6, 1, 1, 0})
    ->Args({6, 1, 2, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(180);

// The blurred background of a 1080 x 1620 picture at the game's settings.
void BM_BlurPicture(benchmark::State& state) {
  Bitmap src;
  src.width = 1080;
  src.height = 1620;
  src.pixels.resize(size_t(src.width) * src.height * 4);
  for (size_t i = 0; i < src.pixels.size(); ++i) src.pixels[i] = uint8_t((i * 2654435761u) >> 24);
  Bitmap dst;
  ImageBlur blur;
  BlurSettings s;
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    blur.Apply(src, dst, s);
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    benchmark::DoNotOptimize(dst.pixels.data());
  }
  state.counters["median_ms"] = Median(ms);
  state.counters["downscale"] = blur.lastDownscale();
}
BENCHMARK(BM_BlurPicture)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/sorvane-video-bench-XXXXXX";
  if (const char* d = mkdtemp(tmpl)) gDir = d;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!gDir.empty()) std::filesystem::remove_all(gDir, ec);
  return 0;
}
