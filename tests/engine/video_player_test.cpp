// VideoPlayer through the real frame loop: prepare and first frame, play to the end, loop, stop and
// rewind, seeking, several players, output size and aspect, bad files. Clips are made at test time
// with the ffmpeg command-line tool; the tests skip when it is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/alpha_coverage.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/video/image_blur.h"
#include "engine/video/video_decoder.h"
#include "engine/video/video_player.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

std::string TmpDir() {
  // The directory comes back without a trailing slash, so callers put one before the file name. An
  // unset variable falls back to /tmp.
  const char* t = std::getenv("SORVANE_TEST_TMP");
  return t ? t : "/tmp";
}

bool HaveFfmpeg() {
  // A static local runs the shell probe once per process; later calls reuse the answer. Only exit
  // status 0 counts as found.
  static const bool have = std::system("ffmpeg -hide_banner -loglevel quiet -version >/dev/null 2>&1") == 0;
  return have;
}

// Makes (once per run) a clip from an lavfi source description; "" when ffmpeg fails.
std::string MakeClip(const std::string& name, const std::string& source, const std::string& extra = "") {
  // Results are keyed by file name alone, so a clip with another source or other options needs
  // another name, or it gets the first clip back. A failure is stored too, as an empty path, and
  // is not tried again.
  static std::map<std::string, std::string> made;
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  std::string out = TmpDir() + "/" + name;
  // The extra options follow the default codec and pixel format, and ffmpeg takes the last value
  // given, so "-c:v png -pix_fmt rgba" replaces libx264 and yuv420p. The -y flag overwrites a clip
  // left by an earlier run instead of asking.
  std::string cmd = "ffmpeg -y -hide_banner -loglevel error -f lavfi -i '" + source +
                    "' -c:v libx264 -pix_fmt yuv420p " + extra + " '" + out + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0 || !fs::exists(out)) out.clear();
  made[name] = out;
  return out;
}

// 2 s of the test pattern at 30 fps: 60 frames.
std::string TestClip() { return MakeClip("testsrc.mp4", "testsrc=size=320x240:rate=30:duration=2"); }

// Writes the first part of a file's bytes with no regard to its structure: with 0.5, a 100000-byte
// clip gives a 50000-byte copy. The fraction must lie between 0 and 1, since a larger one would
// read past the buffer. The temporary stream closes at the end of its statement, so the copy is
// complete on return.
std::string CopyPrefix(const std::string& from, const std::string& to, double fraction) {
  std::ifstream in(from, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(to, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() * fraction));
  return to;
}

// This has to be a macro: GTEST_SKIP and ASSERT_FALSE return from the function they stand in, so
// inside a helper function they would not leave the test. A missing tool skips the test, while a
// tool that fails to encode fails it.
#define REQUIRE_CLIP(path)                                                        \
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg command-line tool not found: no test clip"; \
  ASSERT_FALSE((path).empty()) << "ffmpeg could not make the test clip"

// Keeps what a player reports, in order of arrival. The handlers capture this object's address, so
// it must neither move nor go away while the player can still raise events.
struct Recorder {
  std::vector<std::string> events;
  std::vector<int64_t> frames;  // frame index at each new picture
  std::string error;
  void Attach(VideoPlayer* p) {
    p->prepareCompleted.Add([this](VideoPlayer*) { events.push_back("prepared"); });
    p->started.Add([this](VideoPlayer*) { events.push_back("started"); });
    p->loopPointReached.Add([this](VideoPlayer*) { events.push_back("end"); });
    // Pictures go into their own list and not into events, so the event string stays the same
    // however many pictures were shown.
    p->frameReady.Add([this](VideoPlayer* v) { frames.push_back(v->frame()); });
    p->errorReceived.Add([this](VideoPlayer*, const std::string& m) {
      events.push_back("error");
      error = m;
    });
  }
  int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
  // One comparison with a string such as "prepared started end" checks the order, the number of
  // events and that nothing else was raised.
  std::string Joined() const {
    std::string s;
    for (auto& e : events) s += (s.empty() ? "" : " ") + e;
    return s;
  }
};

struct VideoFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    EngineOptions o;
    // Deterministic mode lets the tests count game time in ticks: they take 60 ticks as one
    // second, so a 30 fps clip shows a new picture every second tick.
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
  }
  void TearDown() override {
    // The time scale is static and outlives the engine. A test that fails while it is 0 returns
    // before its own reset, so it is restored here for the next test. The engine then goes before
    // the count, because destroying it is what ends the remaining players.
    Time::set_timeScale(1);
    engine.reset();
    EXPECT_EQ(VideoPlayer::ActiveWorkers(), 0) << "a worker outlived its player";
  }
  VideoPlayer* NewPlayer(const std::string& path, Recorder* rec = nullptr, const std::string& name = "Video") {
    auto* go = GameObject::Create(name);
    auto* p = go->AddComponent<VideoPlayer>();
    // Switched off before the first tick, so a test decides itself when preparing and playing
    // begin. The recorder is attached before the player is returned, so it hears the first event
    // as well.
    p->set_playOnAwake(false);
    p->set_url("file://" + path);
    if (rec) rec->Attach(p);
    return p;
  }
  // Ticks (with a short real pause, so workers get time) until `done` or a real-time limit.
  template <class F>
  bool TickUntil(F done, double seconds = 20) {
    // The limit is in real time because the workers decode in real time, whatever the game clock
    // says. The condition is checked before the first tick, so one that already holds costs no
    // game time. False means the limit ran out.
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
      engine->Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
  // Runs a fixed number of frames with no early exit, for checks that nothing further happens.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      engine->Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
};

}  // namespace

TEST_F(VideoFixture, PreparedPlayerHoldsTheFirstFrameUntilPlay) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  Recorder rec;
  VideoPlayer* p = NewPlayer(clip, &rec);
  p->Prepare();
  EXPECT_FALSE(p->isPrepared());
  // Any event ends the wait, so an error shows up in the next comparison at once instead of as a
  // timeout.
  ASSERT_TRUE(TickUntil([&] { return p->isPrepared() || !rec.events.empty(); }));
  EXPECT_EQ(rec.Joined(), "prepared");
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->frame(), 0);
  EXPECT_DOUBLE_EQ(p->time(), 0.0);
  EXPECT_NEAR(p->length(), 2.0, 0.05);
  EXPECT_EQ(p->frameCount(), 60u);
  EXPECT_NEAR(p->frameRate(), 30.0, 1e-6);
  EXPECT_EQ(p->width(), 320);
  EXPECT_EQ(p->height(), 240);
  ASSERT_EQ(p->frameImage().width, 320);
  ASSERT_EQ(p->frameImage().height, 240);
  // Four bytes a pixel with no padding between rows: 320 * 240 * 4 = 307200.
  ASSERT_EQ(p->frameImage().pixels.size(), size_t(320 * 240 * 4));
  EXPECT_EQ(p->frameImage().At(160, 120).a, 255);
  const uint64_t serial = p->frameSerial();
  // A copy, because the player's own picture has changed by the time the two are compared.
  const std::vector<uint8_t> first = p->frameImage().pixels;

  Ticks(30);  // half a second of game time: still frame 0
  EXPECT_EQ(p->frame(), 0);
  EXPECT_EQ(p->frameSerial(), serial);
  EXPECT_EQ(rec.Joined(), "prepared");

  p->Play();
  ASSERT_TRUE(TickUntil([&] { return p->frame() >= 10; }));
  EXPECT_EQ(rec.Joined(), "prepared started");
  EXPECT_TRUE(p->isPlaying());
  EXPECT_NE(p->frameImage().pixels, first) << "the test pattern moves, so frame 10 differs from frame 0";
}

TEST_F(VideoFixture, PlaysEveryFrameInOrderThenReportsTheEnd) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  Recorder rec;
  VideoPlayer* p = NewPlayer(clip, &rec);
  p->Play();  // prepares first, then starts by itself
  // Taken before the first tick, so the count also includes the frames spent preparing. That is
  // why the check further down is a lower bound and not an exact number.
  const int startFrame = Time::frameCount();
  // Waiting for an error as well lets a failed decode end the test at once, with the event string
  // showing the cause.
  ASSERT_TRUE(TickUntil([&] { return rec.Count("end") > 0 || rec.Count("error") > 0; }));
  EXPECT_EQ(rec.Joined(), "prepared started end");
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->isPrepared());
  ASSERT_EQ(rec.frames.size(), 60u) << "no picture may be skipped when the game runs faster than the clip";
  for (size_t i = 0; i < rec.frames.size(); ++i) ASSERT_EQ(rec.frames[i], int64_t(i));
  // Game time drives playback: 2 s at 60 frames a second is at least 120 frames.
  EXPECT_GE(Time::frameCount() - startFrame, 120);
  EXPECT_NEAR(p->time(), 2.0, 0.02);

  // Nothing more happens at the end; Play starts again from the beginning.
  Ticks(20);
  EXPECT_EQ(rec.Count("end"), 1);
  // Cleared so that the front entry is the first picture of the second run.
  rec.frames.clear();
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return rec.frames.size() >= 3; }));
  EXPECT_EQ(rec.frames.front(), 0);
  // The second run raises started again, so the count is two for two calls to Play.
  EXPECT_EQ(rec.Count("started"), 2);
}

TEST_F(VideoFixture, LoopingWrapsToTheStartAndReportsEachEnd) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  Recorder rec;
  VideoPlayer* p = NewPlayer(clip, &rec);
  p->set_isLooping(true);
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return rec.Count("end") >= 2 || rec.Count("error") > 0; }, 30));
  EXPECT_EQ(rec.Joined(), "prepared started end end");
  EXPECT_TRUE(p->isPlaying());
  // Frame indices restart at 0 after each end, and no picture is skipped across the wrap.
  ASSERT_TRUE(TickUntil([&] { return rec.frames.back() == 0; }));
  int wraps = 0;
  // Starts at the second entry, so the opening 0 is not taken for a wrap and there is a previous
  // entry to compare with.
  for (size_t i = 1; i < rec.frames.size(); ++i) {
    if (rec.frames[i] == 0) {
      ++wraps;
      EXPECT_EQ(rec.frames[i - 1], 59);
    } else {
      EXPECT_EQ(rec.frames[i], rec.frames[i - 1] + 1);
    }
  }
  EXPECT_EQ(wraps, 2);
  // The time starts over with the frame index. If it kept adding up, it would be about 4 s here.
  EXPECT_LT(p->time(), 0.5);
}

TEST_F(VideoFixture, LoopSwitchedOnAfterTheDecoderReachedTheEnd) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  Recorder rec;
  VideoPlayer* p = NewPlayer(clip, &rec);
  p->set_frameQueueSize(8);  // room for the last pictures and the end, so the worker gets there
  p->Prepare();
  ASSERT_TRUE(TickUntil([&] { return p->isPrepared(); }));
  // 1.9 s at 30 fps is frame 57, which leaves only 57, 58 and 59 to decode.
  p->set_time(1.9);
  ASSERT_TRUE(TickUntil([&] { return p->frame() >= 57; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker decodes to the end, not looping
  p->set_isLooping(true);
  p->Play();
  // A low frame index together with exactly one end shows that playback wrapped. Checking
  // isPlaying as well rules out a player that came to rest at the end.
  ASSERT_TRUE(TickUntil([&] { return rec.Count("end") == 1 && p->frame() >= 0 && p->frame() < 5 && p->isPlaying(); }));
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(VideoFixture, StopRewindsAndReleasesTheWorker) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  Recorder rec;
  VideoPlayer* p = NewPlayer(clip, &rec);
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return p->frame() >= 20; }));
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), 1);
  p->Stop();
  // Checked with no tick in between, so Stop itself has to finish the worker before it returns.
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), 0);
  EXPECT_FALSE(p->isPrepared());
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->time(), 0.0);
  // After Stop the index is -1, although the last picture can still be read.
  EXPECT_EQ(p->frame(), -1);
  EXPECT_EQ(p->frameImage().width, 320) << "the last picture stays on display";
  Ticks(10);
  EXPECT_EQ(rec.Count("end"), 0);

  rec.frames.clear();
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return rec.frames.size() >= 2; }));
  EXPECT_EQ(rec.frames.front(), 0);
  // The second Play prepares again, because Stop gave up the prepared state along with the worker.
  EXPECT_EQ(rec.Joined(), "prepared started prepared started");
}

TEST_F(VideoFixture, SeekShowsTheFrameAtThatTimeWhilePaused) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  Recorder rec;
  VideoPlayer* p = NewPlayer(clip, &rec);
  p->set_time(1.0);  // before preparing: applied as the start point
  // Nothing here calls Prepare or Play, so it is Pause that starts the preparation. The start
  // point of 1.0 s at 30 fps is frame 30.
  p->Pause();
  ASSERT_TRUE(TickUntil([&] { return p->isPrepared(); }));
  EXPECT_EQ(p->frame(), 30);
  EXPECT_FALSE(p->isPlaying());

  p->set_frame(45);
  ASSERT_TRUE(TickUntil([&] { return p->frame() == 45; }));
  EXPECT_NEAR(p->time(), 1.5, 1e-6);
  p->set_time(0.26);
  // Waits for any other frame, not for 8, so that landing on the wrong one fails the next check
  // instead of timing out.
  ASSERT_TRUE(TickUntil([&] { return p->frame() != 45; }));
  // 0.26 * 30 = 7.8, so the nearest frame is 8, shown at about 0.267 s.
  EXPECT_EQ(p->frame(), 8);  // the first frame shown at or after 0.26 s, to half a frame
  Ticks(10);
  EXPECT_EQ(p->frame(), 8);
  EXPECT_EQ(rec.Joined(), "prepared");
}

// The worker keeps the picture ahead in the codec's format and converts it once there is room: every
// picture shown, also right after a seek that dropped one held ahead, is byte for byte the one a
// straight decode gives at that index and output size.
TEST_F(VideoFixture, PicturesAreTheStraightDecodesAlsoAfterASeek) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  const int w = 480, h = 360;  // scaled up, as the game's clips are
  std::map<int64_t, std::string> reference;
  {
    // The reference comes from a decoder run directly on this thread, with no player, queue or
    // worker. Its scope closes it before the player opens the same clip.
    VideoDecoder dec;
    std::string err;
    ASSERT_TRUE(dec.Open(clip, err)) << err;
    dec.SetOutput(w, h, VideoAspectRatio::Stretch);
    std::vector<uint8_t> rgba;
    // The buffer is sized after the output is set and before the first Next, which writes into it
    // through a bare pointer.
    dec.SizePicture(rgba);
    double pts = 0;
    int64_t index = 0;
    // The loop stops at any result other than a frame, an error included, so the count of 60 below
    // is what shows that the whole clip was read.
    while (dec.Next(rgba.data(), pts, index, err) == VideoDecoder::Result::Frame)
      reference[index].assign(rgba.begin(), rgba.begin() + ptrdiff_t(dec.outputBytes()));
    ASSERT_EQ(reference.size(), 60u);
  }
  VideoPlayer* p = NewPlayer(clip);
  p->set_targetSize(w, h);
  std::vector<std::pair<int64_t, std::string>> shown;
  // The pixels are copied inside the handler, because the next picture takes the place of this one
  // in the player.
  p->frameReady.Add([&](VideoPlayer* v) {
    const Bitmap& b = v->frameImage();
    shown.emplace_back(v->frame(), std::string(b.pixels.begin(), b.pixels.end()));
  });
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return p->frame() >= 10; }));
  p->set_frame(40);  // the worker has the next picture decoded ahead by now
  ASSERT_TRUE(TickUntil([&] { return p->frame() >= 40; }));
  // The wait ends right after the tick that brought the index to 40 or more, so the last entry is
  // the first picture shown after the seek.
  const size_t afterSeek = shown.size() - 1;
  // The player does not loop, so it stops playing at the end of the clip, after the last picture.
  ASSERT_TRUE(TickUntil([&] { return !p->isPlaying(); }));
  EXPECT_EQ(shown[afterSeek].first, 40);
  EXPECT_EQ(shown.back().first, 59);
  for (const auto& [index, pixels] : shown) {
    // The index is looked up first, because operator[] would add an empty reference for one that
    // is not there.
    ASSERT_TRUE(reference.count(index)) << index;
    // Compared as a bool, so a mismatch prints its index and not two strings of 480 * 360 * 4 =
    // 691200 bytes.
    EXPECT_TRUE(pixels == reference[index]) << "picture " << index << " differs from the straight decode";
  }
}

TEST_F(VideoFixture, PlaybackFollowsScaledOrUnscaledGameTime) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  VideoPlayer* scaled = NewPlayer(clip);
  VideoPlayer* unscaled = NewPlayer(clip);
  unscaled->set_timeUpdateMode(VideoTimeUpdateMode::UnscaledGameTime);
  scaled->set_isLooping(true);  // keeps both playing however long the other takes to prepare
  unscaled->set_isLooping(true);
  scaled->Play();
  unscaled->Play();
  ASSERT_TRUE(TickUntil([&] { return scaled->isPlaying() && unscaled->isPlaying(); }));
  // Stopped only once both are playing. A scaled player still waiting to start would also stand
  // still and prove nothing.
  Time::set_timeScale(0);
  const double heldTime = scaled->time();
  const int64_t held = scaled->frame();
  const int64_t from = unscaled->frame();
  // The frame half a clip further on, wrapped at 60 because the clip loops: from 45 the target is
  // (45 + 30) % 60 = 15.
  ASSERT_TRUE(TickUntil([&] { return unscaled->frame() == (from + 30) % 60; }));
  EXPECT_DOUBLE_EQ(scaled->time(), heldTime);
  EXPECT_LE(scaled->frame(), held + 1) << "at most the picture that was already due when time stopped";
  Time::set_timeScale(1);
}

TEST_F(VideoFixture, SixPlayersAtOnceEachPlayToTheEnd) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  constexpr int kPlayers = 6;
  Recorder rec[kPlayers];
  VideoPlayer* players[kPlayers];
  for (int i = 0; i < kPlayers; ++i) {
    players[i] = NewPlayer(clip, &rec[i], "Video" + std::to_string(i));
    // Each player gets its own width, from 160 to 240 in steps of 16, so a picture that reached
    // the wrong player would show in the size checks.
    players[i]->set_targetSize(160 + 16 * i, 120);
    players[i]->Play();
  }
  auto allEnded = [&] {
    for (auto& r : rec)
      if (r.Count("end") == 0 && r.Count("error") == 0) return false;
    return true;
  };
  // All six workers have to be alive at the same moment. The second condition ends the wait if the
  // clips finish without that ever happening, and the next check then fails.
  ASSERT_TRUE(TickUntil([&] { return VideoPlayer::ActiveWorkers() == kPlayers || allEnded(); }));
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), kPlayers);
  ASSERT_TRUE(TickUntil(allEnded, 40));
  for (int i = 0; i < kPlayers; ++i) {
    EXPECT_EQ(rec[i].Joined(), "prepared started end") << "player " << i;
    EXPECT_EQ(rec[i].frames.size(), 60u) << "player " << i;
    EXPECT_EQ(players[i]->frameImage().width, 160 + 16 * i);
    EXPECT_EQ(players[i]->frameImage().height, 120);
  }
  for (auto* p : players) Destroy(p->gameObject());
  // Destroy takes effect in the frame loop, so one tick has to pass before the workers are
  // counted.
  engine->Tick();
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), 0);
}

TEST_F(VideoFixture, DestroyingAPlayingObjectJoinsItsWorker) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  VideoPlayer* p = NewPlayer(clip);
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return p->frame() >= 5; }));
  Destroy(p->gameObject());
  engine->Tick();
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), 0);

  // Also straight after Prepare, while the worker may still be opening the file.
  VideoPlayer* q = NewPlayer(clip);
  q->Prepare();
  // The immediate form needs no tick: when it returns, the worker has to be gone, however far it
  // got with the file.
  DestroyImmediate(q->gameObject());
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), 0);
}

TEST_F(VideoFixture, PlayOnAwakeStartsOnStartAndOnEachReEnable) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  Recorder rec;
  auto* go = GameObject::Create("Video");
  auto* p = go->AddComponent<VideoPlayer>();  // play on awake is on by default
  p->set_url("file://" + clip);               // set after adding, as a prefab load does
  rec.Attach(p);
  ASSERT_TRUE(TickUntil([&] { return p->frame() >= 5; }));
  EXPECT_EQ(rec.Joined(), "prepared started");

  go->SetActive(false);  // hiding stops playback and releases the worker
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), 0);
  EXPECT_FALSE(p->isPrepared());
  EXPECT_EQ(rec.Count("end"), 0);

  rec.frames.clear();
  go->SetActive(true);
  ASSERT_TRUE(TickUntil([&] { return rec.frames.size() >= 2; }));
  EXPECT_EQ(rec.frames.front(), 0);
  EXPECT_EQ(rec.Joined(), "prepared started prepared started");

  VideoPlayer* q = NewPlayer(clip);  // play on awake off: nothing starts
  // Thirty ticks are half a second of a 2 s clip, so the first player is still playing and the one
  // worker counted below is its own.
  Ticks(30);
  EXPECT_FALSE(q->isPrepared());
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), 1);
}

TEST_F(VideoFixture, HandlersMayStopOrDestroyThePlayer) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  VideoPlayer* p = NewPlayer(clip);
  int prepared = 0, started = 0;
  p->prepareCompleted.Add([&](VideoPlayer* v) {
    ++prepared;
    // Play asked for a start as soon as preparing was done. Stopping inside this handler has to
    // cancel that request as well.
    v->Stop();
  });
  p->started.Add([&](VideoPlayer*) { ++started; });
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return prepared > 0; }));
  Ticks(10);
  EXPECT_FALSE(p->isPrepared());
  EXPECT_EQ(started, 0) << "stopped before it could start";
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), 0);

  // A Ref compares equal to null once its object is destroyed, while a plain pointer would keep
  // its old value and the wait below could not end.
  Ref<VideoPlayer> q = NewPlayer(clip);
  // The player is destroyed in the middle of raising its own event, so it must not touch its
  // members after the handler returns.
  q->frameReady.Add([](VideoPlayer* v) { DestroyImmediate(v->gameObject()); });
  q->Play();
  ASSERT_TRUE(TickUntil([&] { return q == nullptr; }));
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), 0);
}

TEST_F(VideoFixture, OutputSizeAndAspect) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg command-line tool not found: no test clip";
  // A white clip twice as wide as tall, shown in a 200 x 200 picture.
  std::string clip = MakeClip("white.mp4", "color=c=white:size=320x160:rate=10:duration=1");
  ASSERT_FALSE(clip.empty());
  // FitInside scales 320 x 160 by 0.625 to 200 x 100, which leaves 50 black rows above and 50
  // below. FitOutside scales by 1.25 to 400 x 200 and cuts off the sides. Stretch fills the
  // square, so a white clip shows bars only in the second case.
  struct Case {
    VideoAspectRatio aspect;
    bool barsTopAndBottom;
  } cases[] = {{VideoAspectRatio::Stretch, false}, {VideoAspectRatio::FitInside, true}, {VideoAspectRatio::FitOutside, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumToName(c.aspect));
    VideoPlayer* p = NewPlayer(clip);
    p->set_targetSize(200, 200);
    p->set_aspectRatio(c.aspect);
    p->Prepare();
    ASSERT_TRUE(TickUntil([&] { return p->isPrepared(); }));
    const Bitmap& img = p->frameImage();
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 200);
    // The sampled rows lie close to both edges of the picture: 49 and 51 around the upper one at
    // 50, 148 and 150 around the lower one at 150.
    for (int y : {0, 20, 49, 51, 100, 148, 150, 199}) {
      const bool inBar = c.barsTopAndBottom && (y < 50 || y >= 150);
      for (int x : {0, 100, 199}) {
        Color32 px = img.At(x, y);
        EXPECT_EQ(px.a, 255);
        if (inBar) {
          EXPECT_TRUE(px.r == 0 && px.g == 0 && px.b == 0) << x << "," << y;
        } else {
          // Not exactly 255, since encoding and colour conversion may shift white a little.
          EXPECT_GT(px.r, 230) << x << "," << y;
        }
      }
    }
    Destroy(p->gameObject());
  }
}

TEST_F(VideoFixture, PicturesGoIntoTheTargetTexture) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  VideoPlayer* p = NewPlayer(clip);
  // Neither side matches the 320 x 240 clip, so equal sizes below can only come from the target.
  auto tex = Texture::Create(108, 162);
  p->set_targetTexture(tex);
  const uint32_t v0 = tex->version();
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return p->frame() >= 3; }));
  EXPECT_EQ(p->frameImage().width, 108) << "the output takes the target's size";
  EXPECT_EQ(p->frameImage().height, 162);
  // Frames 0 to 3 make four pictures. The count is taken as a difference, so it does not matter
  // which version the texture started with.
  EXPECT_GE(tex->version() - v0, 4u) << "one upload per picture";
  EXPECT_EQ(tex->width(), 108);
}

// A picture decoded from a format without alpha is marked opaque at its upload, so the canvas can
// draw it without blending and leave out what it covers; one with alpha never is.
TEST_F(VideoFixture, TargetIsMarkedOpaqueOnlyForClipsWithoutAlpha) {
  struct Case {
    const char* name;
    std::string clip;
    bool opaque;
  };
  const Case cases[] = {
      {"yuv420p", TestClip(), true},
      {"rgba", MakeClip("half_red.mkv", "color=c=red@0.5:size=64x64:rate=10:duration=1,format=rgba",
                        "-c:v png -pix_fmt rgba"),
       false},
      {"yuv420p again", TestClip(), true},
  };
  // One texture serves all the cases in turn, so the mark has to go away for the clip with alpha
  // and come back for the last one.
  auto tex = Texture::Create(64, 64);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    REQUIRE_CLIP(c.clip);
    VideoPlayer* p = NewPlayer(c.clip);
    p->set_targetTexture(tex);
    const uint32_t v0 = tex->version();
    p->Play();
    // A changed version shows that this player has uploaded. Without that, the check could read
    // the mark left by the case before.
    ASSERT_TRUE(TickUntil([&] { return p->frame() >= 1 && tex->version() != v0; }));
    const AlphaCoverage* cov = tex->alphaCoverage();
    if (c.opaque) {
      ASSERT_NE(cov, nullptr);
      // The sample covers the whole texture, from corner to corner in 0 to 1 coordinates.
      EXPECT_EQ(cov->Sample(0, 0, 1, 1), AlphaCoverage::Kind::Opaque);
      EXPECT_EQ(cov->width(), tex->width());
    } else {
      EXPECT_EQ(cov, nullptr) << "a translucent picture must keep its blending";
    }
    // Gone at once, so this player cannot upload into the shared texture during the next case.
    DestroyImmediate(p->gameObject());
  }
}

TEST_F(VideoFixture, BlurredCopyMatchesTheShownPicture) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  VideoPlayer* p = NewPlayer(clip);
  BlurSettings s;
  s.blurSize = 0.02f;
  s.downscale = 4;
  p->set_makeBlurredCopy(true);
  p->set_blurSettings(s);
  // Starts at 1 x 1, so the 80 x 60 found at the end shows that the player resized it: 320 / 4 by
  // 240 / 4.
  auto blurTex = Texture::Create(1, 1);
  p->set_blurredTexture(blurTex);
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return p->frame() >= 12; }));
  // Checked on a paused picture, so the copy and the picture belong together.
  p->Pause();
  ImageBlur blur;
  Bitmap expected;
  // The same blur and settings are applied here to the picture on show, so the two results must
  // agree byte for byte.
  blur.Apply(p->frameImage(), expected, s);
  const Bitmap& got = p->blurredImage();
  ASSERT_EQ(got.width, 80);
  ASSERT_EQ(got.height, 60);
  EXPECT_TRUE(got.pixels == expected.pixels) << "the worker's copy is the blur of the picture shown";
  EXPECT_EQ(blurTex->width(), 80) << "the blurred texture follows the copy's size";
  EXPECT_EQ(blurTex->height(), 60);

  p->set_makeBlurredCopy(false);
  // Switching the copy off empties it straight away, with no tick needed.
  EXPECT_EQ(p->blurredImage().width, 0);
}

// The source is a function and not a ready string, so files are written and ffmpeg is run only
// when the test itself runs, not while the cases are being registered.
struct BadSource {
  const char* name;
  std::string (*make)();  // returns the url
};

class VideoBadSource : public VideoFixture, public ::testing::WithParamInterface<BadSource> {};

TEST_P(VideoBadSource, ReportsAnErrorAndNothingElse) {
  const BadSource& c = GetParam();
  std::string url = c.make();
  // GTEST_SKIP returns void, so it cannot be used in a function that returns a url. The word
  // "skip" passes the request on to the test body.
  if (url == "skip") GTEST_SKIP() << "ffmpeg command-line tool not found: no test clip";
  Recorder rec;
  auto* go = GameObject::Create("Bad");
  auto* p = go->AddComponent<VideoPlayer>();
  p->set_playOnAwake(false);
  p->set_url(url);
  rec.Attach(p);
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return !rec.events.empty(); }));
  // A few more frames give a second event, or a late picture, time to appear before the exact
  // comparison.
  Ticks(5);
  EXPECT_EQ(rec.Joined(), "error");
  EXPECT_FALSE(rec.error.empty());
  EXPECT_FALSE(p->isPrepared());
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(VideoPlayer::ActiveWorkers(), 0);
  EXPECT_TRUE(rec.frames.empty());
  std::cout << "  message: " << rec.error << "\n";
}

// The names end up in the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoBadSource,
    ::testing::Values(
        BadSource{"MissingFile", [] { return std::string("file://") + TmpDir() + "/no-such-clip.mp4"; }},
        BadSource{"TruncatedCopy",
                  [] {
                    std::string clip = TestClip();
                    if (clip.empty()) return std::string("skip");
                    // An MP4 is normally written with its index at the end, so the first half has
                    // picture data but nothing that says where the pictures are.
                    return "file://" + CopyPrefix(clip, TmpDir() + "/truncated.mp4", 0.5);
                  }},
        BadSource{"NotAVideo",
                  [] {
                    std::string p = TmpDir() + "/garbage.mp4";
                    std::ofstream(p) << std::string(5000, 'x');
                    return "file://" + p;
                  }},
        BadSource{"EmptyFile",
                  [] {
                    std::string p = TmpDir() + "/empty.mp4";
                    std::ofstream(p).close();
                    return p;
                  }},
        BadSource{"RemoteUrl", [] { return std::string("http://127.0.0.1:9/clip.mp4"); }},
        BadSource{"NoUrl", [] { return std::string(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoFixture, ClipCutShortWithItsIndexFirstPlaysWhatIsThere) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg command-line tool not found: no test clip";
  // The faststart flag moves the index to the front, so the first 60 percent of the file still
  // opens and lists all 60 pictures, while the data of the later ones is missing.
  std::string clip = MakeClip("faststart.mp4", "testsrc=size=320x240:rate=30:duration=2", "-movflags +faststart");
  ASSERT_FALSE(clip.empty());
  std::string cut = CopyPrefix(clip, TmpDir() + "/faststart-cut.mp4", 0.6);
  Recorder rec;
  VideoPlayer* p = NewPlayer(cut, &rec);
  p->Play();
  ASSERT_TRUE(TickUntil([&] { return rec.Count("end") > 0 || rec.Count("error") > 0; }));
  // Running out of data counts as a normal end here, not as an error.
  EXPECT_EQ(rec.Joined(), "prepared started end");
  // The bounds are loose because compressed pictures differ in size, so 60 percent of the bytes is
  // not 36 pictures.
  EXPECT_GT(rec.frames.size(), 5u);
  EXPECT_LT(rec.frames.size(), 60u);
}

TEST(VideoPlayerType, IsRegisteredWithItsFields) {
  Engine engine(EngineOptions{.deterministic = true, .loadPrefs = false});
  const TypeInfo* ti = TypeRegistry::Get().Find("VideoPlayer");
  ASSERT_NE(ti, nullptr);
  auto* go = GameObject::Create("V");
  // The component is made by the factory in its type record, so the type is known only by its name
  // until the cast.
  auto* p = static_cast<VideoPlayer*>(go->AddComponentInstance(ti->createComponent()));
  LoadContext ctx;
  // The enum is given by its name, and playOnAwake gets the opposite of its default, so a field
  // that was not read would show. No tick follows, so the file does not have to exist.
  ReadFields(*ti, Json::parse(R"({"url":"file:///x.mp4","isLooping":true,"playOnAwake":false,
                                  "aspectRatio":"FitInside","targetWidth":1080,"targetHeight":1620})"),
             p, ctx);
  EXPECT_EQ(p->url(), "file:///x.mp4");
  EXPECT_TRUE(p->isLooping());
  EXPECT_FALSE(p->playOnAwake());
  EXPECT_EQ(p->aspectRatio(), VideoAspectRatio::FitInside);
  EXPECT_EQ(p->targetWidth(), 1080);
  EXPECT_EQ(p->targetHeight(), 1620);
}

// With a real (offscreen) renderer the pictures reach the device copy of a render texture, both
// through the kept CPU picture and straight from the queue's slot (no CPU picture kept): the same
// pictures, in order, the blurred copy too, and after a seek the picture at that frame.
TEST(VideoPlayerRender, PicturesLandInARenderTexture) {
  std::string clip = TestClip();
  REQUIRE_CLIP(clip);
  EngineOptions o;
  o.video = VideoMode::Offscreen;
  o.deterministic = true;
  o.loadPrefs = false;
  o.width = 270;
  o.height = 480;
  Engine engine(o);
  if (!engine.graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
  struct Out {
    VideoPlayer* p;
    std::shared_ptr<RenderTexture> rt, blurRt;
    Recorder rec;
  };
  // The recorders inside are captured by address when attached, so these two stay where they are
  // and are passed around by pointer.
  Out kept, direct;
  BlurSettings blur;
  blur.blurSize = 0.02f;
  blur.downscale = 4;
  for (Out* out : {&kept, &direct}) {
    out->rt = RenderTexture::Create(108, 162);
    out->blurRt = RenderTexture::Create(1, 1);
    out->p = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    out->p->set_playOnAwake(false);
    out->p->set_url(clip);
    out->p->set_targetTexture(out->rt);
    out->p->set_blurredTexture(out->blurRt);
    out->p->set_makeBlurredCopy(true);
    out->p->set_blurSettings(blur);
    out->rec.Attach(out->p);
  }
  // The one setting in which the two players differ, so any difference in their pictures comes
  // from the direct path.
  direct.p->set_keepFrameImage(false);
  auto tickUntil = [&](auto done) {
    // Limited by ticks instead of by the clock: 20000 pauses of 0.3 ms are at least 6 s.
    for (int i = 0; i < 20000 && !done(); ++i) {
      engine.Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  };
  // The kept picture is the reference: each device copy matches it.
  auto expectSame = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(kept.p->frame(), direct.p->frame());
    for (Out* out : {&kept, &direct}) {
      Bitmap back, blurBack;
      ASSERT_TRUE(out->rt->ReadPixels(back));
      ASSERT_TRUE(out->blurRt->ReadPixels(blurBack));
      ASSERT_EQ(back.width, 108);
      ASSERT_EQ(back.height, 162);
      ASSERT_EQ(blurBack.width, kept.p->blurredImage().width);
      ASSERT_EQ(blurBack.height, kept.p->blurredImage().height);
      // Includes the first and last row and column of the 108 x 162 picture, where a shifted or
      // flipped upload would show.
      for (int y : {0, 40, 81, 120, 161})
        for (int x : {0, 30, 54, 90, 107}) {
          Color32 a = kept.p->frameImage().At(x, y), b = back.At(x, y);
          // Two levels of tolerance leave room for rounding on the way through the device.
          EXPECT_NEAR(a.r, b.r, 2) << x << "," << y;
          EXPECT_NEAR(a.g, b.g, 2) << x << "," << y;
          EXPECT_NEAR(a.b, b.b, 2) << x << "," << y;
        }
      const int cx = blurBack.width / 2, cy = blurBack.height / 2;
      Color32 a = kept.p->blurredImage().At(cx, cy), b = blurBack.At(cx, cy);
      EXPECT_NEAR(a.g, b.g, 2);
    }
    EXPECT_EQ(direct.p->frameImage().pixels.size(), 0u) << "no CPU picture is kept";
    EXPECT_EQ(direct.p->blurredImage().pixels.size(), 0u);
  };

  kept.p->Pause();
  direct.p->Pause();
  ASSERT_TRUE(tickUntil([&] { return kept.p->isPrepared() && direct.p->isPrepared(); }));
  expectSame("prepared, frame 0");
  kept.p->set_frame(37);
  direct.p->set_frame(37);
  ASSERT_TRUE(tickUntil([&] { return kept.p->frame() == 37 && direct.p->frame() == 37; }));
  expectSame("sought to frame 37");

  kept.p->set_frame(0);
  direct.p->set_frame(0);
  // Frame 0 is on show again before the list is cleared and the version is read, so the counts
  // below begin with picture 1 and reach 59, not 60.
  ASSERT_TRUE(tickUntil([&] { return kept.p->frame() == 0 && direct.p->frame() == 0; }));
  direct.rec.frames.clear();
  const uint32_t v0 = direct.rt->version();
  direct.p->Play();
  ASSERT_TRUE(tickUntil([&] { return direct.rec.Count("end") > 0; }));
  ASSERT_EQ(direct.rec.frames.size(), 59u) << "every picture after the first, none skipped";
  // Entry 0 holds picture 1, so each entry is its own position plus one.
  for (size_t i = 0; i < direct.rec.frames.size(); ++i) ASSERT_EQ(direct.rec.frames[i], int64_t(i + 1));
  EXPECT_EQ(direct.rt->version() - v0, 59u) << "one upload per picture";
}
