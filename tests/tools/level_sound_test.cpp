// A level played to its win by playtest, with SDL's disk audio driver recording what the mixer
// plays: the recording is audible, unclipped, and the level's own sounds are in it (the music, the
// door each block leaves through), found by matching the shipped files against it.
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

/// The normalised correlation of the piece at every place in the recording (1: the piece alone).
std::vector<double> Match(const std::vector<float>& recording, const std::vector<float>& piece) {
  std::vector<double> out;
  if (recording.size() < piece.size() || piece.empty()) return out;
  double pe = 0;
  for (float v : piece) pe += double(v) * v;
  double we = 0;
  for (size_t i = 0; i < piece.size(); ++i) we += double(recording[i]) * recording[i];
  out.assign(recording.size() - piece.size() + 1, 0.0);
  for (size_t lag = 0; lag < out.size(); ++lag) {
    if (lag) {
      we += double(recording[lag + piece.size() - 1]) * recording[lag + piece.size() - 1];
      we -= double(recording[lag - 1]) * recording[lag - 1];
    }
    if (we < 1e3) continue;  // silence
    double dot = 0;
    for (size_t i = 0; i < piece.size(); ++i) dot += double(recording[lag + i]) * piece[i];
    out[lag] = dot / std::sqrt(we * pe);
  }
  return out;
}

double Best(const std::vector<double>& match) { return match.empty() ? 0 : *std::max_element(match.begin(), match.end()); }

/// Times the piece is heard: places over `threshold`, one a piece's length.
int Count(const std::vector<double>& match, size_t pieceLength, double threshold) {
  int n = 0;
  for (size_t i = 0; i < match.size();) {
    if (match[i] > threshold) {
      ++n;
      i += pieceLength;
    } else {
      ++i;
    }
  }
  return n;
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
  // The level's music, well after its fade-in, and each block leaving through its door, once a
  // move; a sound nothing in the level plays is not found.
  EXPECT_GT(Best(Match(recording, Piece("bgm_home", 3.0, 0.5))), 0.8) << "the music is not in the recording";
  const std::vector<float> door = Piece("sfx_door_exit", 0.0, 0.3);
  const size_t moves = log.find("moves ");
  ASSERT_NE(moves, std::string::npos) << log;
  EXPECT_EQ(Count(Match(recording, door), door.size(), 0.8), std::atoi(log.c_str() + moves + 6))
      << "not every block was heard leaving";
  EXPECT_LT(Best(Match(recording, Piece("sfx_snap", 0.0, 0.3))), 0.5) << "the matching finds what is not there";
  fs::remove_all(dir);
}
#endif
