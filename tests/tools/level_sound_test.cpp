// Levels played by playtest, with SDL's disk audio driver recording what the mixer plays: the
// recording is audible, unclipped, and the sounds of the events are in it (the level's music, each
// block picked up and leaving through its door; for a new player, the win and the stars), found by
// matching the shipped files against it; a group switched off is not heard.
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

/// What one playtest run under the disk audio driver played: its output and the recording.
struct Recording {
  std::string log;
  std::vector<int16_t> pcm;  // 16-bit stereo at the clips' rate
  std::vector<float> reduced;
  int moves = -1;
};

Recording Record(const std::string& name, const std::string& args) {
  Recording run;
  const std::string dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/level-sound-" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string raw = dir + "/out.raw";
  // Not --headless: the play keeps its real pace (60 frames a second), which the recording needs,
  // as the disk driver takes the mixer's output in real time; the window is offscreen.
  const std::string cmd = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw +
                          "' SDL_VIDEODRIVER=offscreen SORVANE_LOG=warning " + PLAYTEST_BIN + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) run.log += buf;
  EXPECT_EQ(pclose(p), 0) << run.log;
  std::ifstream in(raw, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  run.pcm.resize(bytes.size() / 2);
  std::memcpy(run.pcm.data(), bytes.data(), run.pcm.size() * 2);
  run.reduced = Reduce(run.pcm.data(), run.pcm.size() / 2, 2);
  if (const size_t moves = run.log.find("moves "); moves != std::string::npos)
    run.moves = std::atoi(run.log.c_str() + moves + 6);
  fs::remove_all(dir);
  return run;
}

/// The best match of a piece of a shipped sound in the run's recording.
double Heard(const Recording& run, const std::string& asset, double from = 0.0, double length = 0.3) {
  return Best(Match(run.reduced, Piece(asset, from, length)));
}

/// The best match of a few half-second stretches of a music: effects over it hide some of them.
double HeardMusic(const Recording& run, const std::string& asset) {
  double best = 0;
  for (double from : {1.5, 3.0, 5.0, 8.0}) best = std::max(best, Heard(run, asset, from, 0.5));
  return best;
}

/// Times the start of a shipped effect is heard.
int TimesHeard(const Recording& run, const std::string& asset, double length = 0.3) {
  const std::vector<float> piece = Piece(asset, 0.0, length);
  return Count(Match(run.reduced, piece), piece.size(), 0.8);
}

}  // namespace

TEST(LevelSound, ALevelPlayedToItsWinIsHeardInTheRecording) {
  const Recording run = Record("level", "--level 9");
  ASSERT_NE(run.log.find("level 9: win"), std::string::npos) << run.log;
  ASSERT_GT(run.moves, 0) << run.log;
  const size_t frames = run.pcm.size() / 2;
  ASSERT_GT(frames, size_t(eng::AudioClip::kFrequency) * 3) << "under three seconds recorded";

  std::vector<float> interleaved(run.pcm.size());
  for (size_t i = 0; i < run.pcm.size(); ++i) interleaved[i] = run.pcm[i] / 32768.0f;
  genmedia::sound::Loudness l;
  std::string error;
  ASSERT_TRUE(genmedia::sound::MeasureSamples(interleaved, 2, l, error)) << error;
  EXPECT_GT(l.integrated, -40.0) << "the recording is all but silent";
  EXPECT_LT(l.truePeak, 0.0) << "the mix clips";

  // The music, well after its fade-in; each block picked up and
  // leaving through its door, once a move; let go at least once (a block let go at a door leaves
  // at once, its drop under the door's sound); a sound nothing in the level plays is not found.
  EXPECT_GT(HeardMusic(run, "bgm_home"), 0.8) << "the music is not in the recording";
  EXPECT_EQ(TimesHeard(run, "sfx_pickup", 0.15), run.moves) << "not every block was heard picked up";
  EXPECT_EQ(TimesHeard(run, "sfx_door_exit"), run.moves) << "not every block was heard leaving";
  // (A longer recording holds stretches that look a little like anything; what is heard scores 0.8+.)
  EXPECT_LT(Heard(run, "sfx_lose"), 0.7) << "the matching finds what is not there";
}

TEST(LevelSound, AGroupSwitchedOffIsNotHeardAndTheOtherIs) {
  // A player who switched the effects off hears the music and no block; one who switched the
  // music off hears the blocks and no music.
  const Recording quiet = Record("no-effects", "--level 1 --mute Sound");
  ASSERT_NE(quiet.log.find("level 1: win"), std::string::npos) << quiet.log;
  EXPECT_GT(HeardMusic(quiet, "bgm_home"), 0.8) << "the music went with the effects";
  EXPECT_EQ(TimesHeard(quiet, "sfx_door_exit"), 0) << "an effect was heard with the effects off";
  EXPECT_EQ(TimesHeard(quiet, "sfx_pickup", 0.15), 0) << "an effect was heard with the effects off";

  const Recording noMusic = Record("no-music", "--level 1 --mute Music");
  ASSERT_NE(noMusic.log.find("level 1: win"), std::string::npos) << noMusic.log;
  EXPECT_LT(HeardMusic(noMusic, "bgm_home"), 0.5) << "the music was heard with the music off";
  EXPECT_EQ(TimesHeard(noMusic, "sfx_door_exit"), noMusic.moves) << "the effects went with the music";
}

TEST(LevelSound, ANewPlayersFirstLevelIsHeardToItsWinAndStars) {
  // The whole start, the level's music, its blocks, the win and the result form's stars. (The
  // session ends as the home form comes; StartRun.* hears the home music.)
  const Recording run = Record("from-home", "--from-home --levels 1 --no-server");
  ASSERT_NE(run.log.find("level 1: win"), std::string::npos) << run.log;
  EXPECT_GT(HeardMusic(run, "bgm_home"), 0.8) << "the music is not in the recording";
  EXPECT_GE(TimesHeard(run, "sfx_pickup", 0.15), 1) << "no block was heard picked up";
  EXPECT_GE(TimesHeard(run, "sfx_door_exit"), 1) << "no block was heard leaving";
  EXPECT_GT(Heard(run, "sfx_win", 0.0, 0.5), 0.8) << "the win is not in the recording";
  EXPECT_GT(Heard(run, "sfx_star", 0.0, 0.2), 0.8) << "no star is in the recording";
}
#endif
