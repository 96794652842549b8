// A level played to its win by playtest, with SDL's disk audio driver recording what the mixer
// plays: the recording is audible and the level's own sounds are in it (the music, the door a
// block leaves through), found by matching the shipped files against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "tools/gen-media/sound/loudness.h"

#ifdef PLAYTEST_BIN
namespace {
namespace fs = std::filesystem;

constexpr int kStep = 4;  // matched at a quarter of the rate: plenty for whole sounds

/// Mono at a quarter of the rate (pairs of stereo frames averaged down).
std::vector<float> Reduce(const int16_t* pcm, size_t frames, int channels) {
  std::vector<float> out(frames / kStep);
  for (size_t i = 0; i < out.size(); ++i) {
    float s = 0;
    for (int k = 0; k < kStep; ++k)
      for (int c = 0; c < channels; ++c) s += pcm[(i * kStep + size_t(k)) * size_t(channels) + size_t(c)];
    out[i] = s / float(kStep * channels);
  }
  return out;
}

/// The best normalised correlation of the piece anywhere in the recording (1: the piece alone).
double BestMatch(const std::vector<float>& recording, const std::vector<float>& piece) {
  if (recording.size() < piece.size() || piece.empty()) return 0;
  double pe = 0;
  for (float v : piece) pe += double(v) * v;
  double we = 0;
  for (size_t i = 0; i < piece.size(); ++i) we += double(recording[i]) * recording[i];
  double best = 0;
  for (size_t lag = 0; lag + piece.size() <= recording.size(); ++lag) {
    if (lag) {
      we += double(recording[lag + piece.size() - 1]) * recording[lag + piece.size() - 1];
      we -= double(recording[lag - 1]) * recording[lag - 1];
    }
    if (we < 1e3) continue;  // silence
    double dot = 0;
    for (size_t i = 0; i < piece.size(); ++i) dot += double(recording[lag + i]) * piece[i];
    best = std::max(best, dot / std::sqrt(we * pe));
  }
  return best;
}

/// Seconds [from, from + length) of a shipped sound, reduced like the recording.
std::vector<float> Piece(const std::string& asset, double from, double length) {
  const std::string path = std::string(SORVANE_ASSETS_DIR) + "/GameMain/VYQResources/Sounds/" + asset + ".ogg";
  auto clip = eng::AudioClip::DecodeFile(path, asset);
  if (!clip) return {};
  const size_t a = size_t(from * clip->frequency()), n = size_t(length * clip->frequency());
  if (a + n > clip->frames()) return {};
  return Reduce(clip->data() + a * size_t(clip->channels()), n, clip->channels());
}

}  // namespace

TEST(LevelSound, ALevelPlayedToItsWinIsHeardInTheRecording) {
  const std::string dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/level-sound";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string raw = dir + "/out.raw";
  // Not --headless: the play keeps its real pace (60 frames a second), which the recording needs,
  // as the disk driver takes the mixer's output in real time; the window is offscreen.
  const std::string cmd = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw +
                          "' SDL_VIDEODRIVER=offscreen SORVANE_LOG=warning " + PLAYTEST_BIN + " --level 1 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string log;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) log += buf;
  ASSERT_EQ(pclose(p), 0) << log;
  ASSERT_NE(log.find("level 1: win"), std::string::npos) << log;

  // What the mixer played: 16-bit stereo at the clips' rate.
  std::ifstream in(raw, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> pcm(bytes.size() / 2);
  std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
  const size_t frames = pcm.size() / 2;
  ASSERT_GT(frames, size_t(eng::AudioClip::kFrequency) * 3) << "under three seconds recorded";

  std::vector<float> interleaved(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) interleaved[i] = pcm[i] / 32768.0f;
  genmedia::sound::Loudness l;
  std::string error;
  ASSERT_TRUE(genmedia::sound::MeasureSamples(interleaved, 2, l, error)) << error;
  EXPECT_GT(l.integrated, -40.0) << "the recording is all but silent";
  EXPECT_LT(l.truePeak, 0.0) << "the mix clips";

  const std::vector<float> recording = Reduce(pcm.data(), frames, 2);
  // The level's music, well after its fade-in, and a block leaving through its door.
  EXPECT_GT(BestMatch(recording, Piece("bgm_home", 3.0, 0.5)), 0.6) << "the music is not in the recording";
  EXPECT_GT(BestMatch(recording, Piece("sfx_door_exit", 0.0, 0.3)), 0.6) << "no door sound in the recording";
  fs::remove_all(dir);
}
#endif
