// Audio sources in the real frame loop (dummy audio driver, deterministic 60 fps): play state and
// position over frames, fades as volume envelopes, pauses, mute, voice limits, lifecycle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/channel_mixer.h"
#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "tests/support/scoped_env.h"

using namespace eng;

namespace {

// The time one Tick advances in deterministic mode; the frame counts in these tests are worked out
// from it.
constexpr float kDt = 1.0f / 60.0f;

// Makes a mono sine at half level. Tone(0.5f) has 11025 samples, which is half a second at 22050
// Hz.
std::shared_ptr<AudioClip> Tone(float seconds) {
  std::vector<float> s(size_t(seconds * 22050));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(float(i) * 0.125f);
  return AudioClip::FromSamples("tone", s.data(), s.size(), 1, 22050);
}

struct AudioFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  std::shared_ptr<AudioClip> halfSecond = Tone(0.5f);  // 30 frames
  void SetUp() override {
    EngineOptions o;
    // Time moves by a fixed step per Tick and not by the real clock, so frame counts come out the
    // same on a slow machine.
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
  }
  void TearDown() override { engine.reset(); }

  // The clip is set after the component is added, so a source made here stays silent until the
  // test starts it.
  AudioSource* MakeSource(const std::shared_ptr<AudioClip>& clip, bool loop = false) {
    auto* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  }
  // Frames until the source stops (cap: `limit`).
  int FramesUntilStopped(AudioSource* s, int limit = 600) {
    // Ticks before it looks, so the result counts the frames that ran, from 1 up. It returns -1 if
    // the source still plays after limit frames, which no expected count matches.
    for (int i = 1; i <= limit; ++i) {
      engine->Tick();
      if (!s->isPlaying()) return i;
    }
    return -1;
  }
};

TEST_F(AudioFixture, SoundsStartedBeforeTheDeviceOpensJoinIn) {
  AudioSource* s = MakeSource(Tone(2.0f), true);
  s->Play();  // the device is still opening on its worker thread
  ASSERT_TRUE(AudioSystem::Get()->WaitForDevice());
  // The voice started before the device was ready is handed to the mixer by this tick.
  engine->Tick();
  ASSERT_TRUE(RunningMixer());
  const ChannelMixer& mixer = *RunningMixer();
  EXPECT_EQ(mixer.Playing(-1), 1);
  // Pause and Stop must reach the mixer at once; no tick runs between the call and the check.
  s->Pause();
  EXPECT_EQ(mixer.Paused(-1), 1);
  s->Stop();
  EXPECT_EQ(mixer.Playing(-1), 0);
}

TEST_F(AudioFixture, PlayAdvancesTimeAndEndsWithTheClip) {
  AudioSource* s = MakeSource(halfSecond);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  engine->RunFrames(10);
  EXPECT_NEAR(s->time(), 10 * kDt, 1e-4);
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 1);
  int more = FramesUntilStopped(s);
  // 0.5 s at 60 frames per second is 30 frames in all, however they are split. Reaching the end
  // also puts the position back to 0 and frees the voice.
  EXPECT_EQ(10 + more, 30);
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 0);
}

struct EndCase {
  const char* name;
  float pitch;
  float startAt;
  int frames;  // until it stops
};

class PlayLengths : public AudioFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PlayLengths, EndOnTheRightFrame) {
  const EndCase& c = GetParam();
  AudioSource* s = MakeSource(halfSecond);
  s->pitch = c.pitch;
  // The position is set before Play, and Play must start from it and not from the top.
  s->set_time(c.startAt);
  s->Play();
  EXPECT_NEAR(s->time(), c.startAt, 1e-4);
  EXPECT_NEAR(FramesUntilStopped(s), c.frames, 1);
}

INSTANTIATE_TEST_SUITE_P(Audio, PlayLengths,
                         ::testing::Values(EndCase{"Normal", 1.0f, 0, 30}, EndCase{"DoubleSpeed", 2.0f, 0, 15},
                                           EndCase{"HalfSpeed", 0.5f, 0, 60}, EndCase{"FromMiddle", 1.0f, 0.25f, 15},
                                           EndCase{"FromMiddleDouble", 2.0f, 0.25f, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, LoopWrapsAndStopEndsAtOnce) {
  AudioSource* s = MakeSource(halfSecond, true);
  s->Play();
  engine->RunFrames(100);
  EXPECT_TRUE(s->isPlaying());
  // 100 frames are 1.667 s, which is three full passes and 0.167 s into the fourth. The remaining
  // 0.333 s are the 20 frames expected once loop is off.
  EXPECT_NEAR(s->time(), std::fmod(100 * kDt, 0.5f), 1e-3);
  s->loop = false;  // finishes the current pass, then stops
  int left = FramesUntilStopped(s);
  EXPECT_NEAR(left, 20, 1);
  s->loop = true;
  s->Play();
  engine->RunFrames(3);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 0);
}

TEST_F(AudioFixture, SeekWhilePlayingLoopsFromTheTopAfterwards) {
  AudioSource* s = MakeSource(halfSecond, true);
  s->Play();
  engine->RunFrames(2);
  // Two frames in, the position jumps to 0.4 s. Nine more frames add 0.15 s, so playback passes
  // the end and must go on from 0, not from the point of the seek.
  s->set_time(0.4f);
  engine->RunFrames(9);  // 0.55 s: wrapped once
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.05f, 1e-3);
}

TEST_F(AudioFixture, PauseFreezesTheMainSoundOnly) {
  AudioSource* s = MakeSource(halfSecond);
  s->Play();
  engine->RunFrames(6);
  s->Pause();
  // A paused source does not count as playing, unlike one held by the application pause, which
  // still does.
  EXPECT_FALSE(s->isPlaying());
  float at = s->time();
  engine->RunFrames(100);
  EXPECT_FLOAT_EQ(s->time(), at);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  // Six of the 30 frames ran before the pause, so 24 are left. The 100 paused frames must not
  // count.
  EXPECT_EQ(FramesUntilStopped(s), 24);
}

TEST_F(AudioFixture, FadeInRaisesTheChannelVolumeOverItsDuration) {
  AudioSource* s = MakeSource(Tone(3.0f));
  s->volume = 0.8f;
  AudioSystem::Get()->set_masterVolume(0.5f);
  s->FadeIn(1.0f);
  EXPECT_TRUE(s->isPlaying());
  // The fade starts at silence straight away, before the first tick, so no loud first frame is
  // heard.
  EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.0f);
  std::vector<float> seen;
  // Runs 10 frames past the end of the 60-frame fade to show that the level then holds. Entry 0 is
  // frame 1, so entry 29 is the half-way point.
  for (int f = 1; f <= 70; ++f) {
    engine->Tick();
    seen.push_back(s->effectiveVolume());
  }
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << i;
  EXPECT_NEAR(seen[29], 0.4f * 0.5f, 0.01f);  // half way: 0.8 x 0.5 x 0.5
  EXPECT_NEAR(seen[59], 0.4f, 1e-4);          // full: 0.8 x 0.5
  EXPECT_FALSE(s->isFading());
  EXPECT_FLOAT_EQ(s->fadeLevel(), 1.0f);
}

TEST_F(AudioFixture, FadeOutLowersThenStops) {
  AudioSource* s = MakeSource(halfSecond, true);
  s->Play();
  engine->RunFrames(5);
  // The clip loops, so nothing but the fade can end it: 15 frames bring the level to 0.5 and about
  // 15 more reach 0 and stop the voice.
  s->FadeOut(0.5f);
  engine->RunFrames(15);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->fadeLevel(), 0.5f, 0.01f);
  EXPECT_NEAR(FramesUntilStopped(s), 15, 1);
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 0);
}

TEST_F(AudioFixture, FadeOutThenFadeInResumesFromTheCurrentLevel) {
  AudioSource* s = MakeSource(halfSecond, true);
  s->Play();
  s->FadeOut(1.0f);
  // 30 frames are half of the one-second fade, so the level is 0.5 when the fade is turned round.
  engine->RunFrames(30);
  ASSERT_NEAR(s->fadeLevel(), 0.5f, 0.01f);
  s->FadeIn(0.5f);  // 0.5 -> 1 in 0.5 s: no jump back to silence
  engine->Tick();
  EXPECT_GT(s->fadeLevel(), 0.5f);
  engine->RunFrames(30);
  EXPECT_FLOAT_EQ(s->fadeLevel(), 1.0f);
  // The new fade must also cancel the stop that was due at the end of the fade-out.
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioFixture, ApplicationPauseFreezesEverythingAndResumes) {
  AudioSource* music = MakeSource(Tone(3.0f), true);
  AudioSource* effect = MakeSource(halfSecond);
  music->FadeIn(1.0f);
  effect->Play();
  engine->RunFrames(12);
  float musicAt = music->time(), effectAt = effect->time(), level = music->fadeLevel();
  // Freezes positions and fades of all sources together, without changing the play state of any
  // one of them.
  engine->SendPause(true);
  EXPECT_TRUE(AudioSystem::Get()->allPaused());
  AudioSource* late = MakeSource(halfSecond);
  late->Play();  // started while paused: waits too
  engine->RunFrames(120);
  EXPECT_FLOAT_EQ(music->time(), musicAt);
  EXPECT_FLOAT_EQ(effect->time(), effectAt);
  EXPECT_FLOAT_EQ(music->fadeLevel(), level);
  EXPECT_FLOAT_EQ(late->time(), 0.0f);
  EXPECT_TRUE(effect->isPlaying());
  engine->SendPause(false);
  engine->RunFrames(18);
  EXPECT_FALSE(effect->isPlaying());  // its 30 frames are up: 12 before the pause, 18 after
  EXPECT_TRUE(late->isPlaying());
  EXPECT_NEAR(late->time(), 18 * kDt, 1e-4);
  // The music's clock picks up from where it stood; the 120 paused frames add nothing to it.
  EXPECT_NEAR(music->time(), musicAt + 18 * kDt, 1e-4);
}

TEST_F(AudioFixture, MuteSilencesWithoutStoppingTheClock) {
  AudioSource* s = MakeSource(halfSecond, true);
  s->volume = 0.6f;
  s->Play();
  engine->Tick();
  EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.6f);
  s->mute = true;
  engine->RunFrames(5);
  EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.0f);
  EXPECT_TRUE(s->isPlaying());
  // One frame before muting and five while muted make 6, so the clock ran on in silence.
  EXPECT_NEAR(s->time(), 6 * kDt, 1e-4);
  s->mute = false;
  // The volume is back without a tick, because mute is taken into account whenever the effective
  // volume is read.
  EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.6f);
}

TEST_F(AudioFixture, OneShotsLayerAndStopWithTheSource) {
  AudioSource* s = MakeSource(Tone(2.0f), true);
  s->Play();
  s->PlayOneShot(halfSecond);
  s->PlayOneShot(halfSecond, 0.5f);
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 3);
  // One frame more than the 30 of a half-second clip, so both one-shots are over and the looping
  // main sound is left.
  engine->RunFrames(31);
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 1);  // one-shots ended, main plays on
  s->PlayOneShot(halfSecond);
  // Stopping the source ends its one-shots too, not just the main sound.
  s->Stop();
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 0);
}

TEST_F(AudioFixture, BusyMixerStealsOnlyLessImportantSounds) {
  AudioSource* music = MakeSource(Tone(5.0f), true);
  // A lower number means a more important sound: 0 keeps its voice, while the clicks at 200 may
  // lose theirs.
  music->priority = 0;
  music->Play();
  AudioSource* clicks = MakeSource(halfSecond);
  clicks->priority = 200;
  // Asks for three times as many voices as exist, so the limit is reached even with the music
  // holding one.
  for (int i = 0; i < 3 * AudioSystem::kVoices; ++i) clicks->PlayOneShot(halfSecond);
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), AudioSystem::kVoices);
  EXPECT_TRUE(music->isPlaying());
  // A more important newcomer still gets a voice when all are busy.
  AudioSource* alert = MakeSource(halfSecond);
  alert->priority = 10;
  // All voices are taken, so this Play has to take one from a click, as 10 is more important than
  // 200.
  alert->Play();
  EXPECT_TRUE(alert->isPlaying());
  // A less important one does not.
  AudioSource* ambience = MakeSource(halfSecond);
  ambience->priority = 250;
  ambience->Play();
  // At 250 it ranks below everything that plays, so Play gets no voice and the source simply does
  // not start.
  EXPECT_FALSE(ambience->isPlaying());
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioFixture, PlayOnAwakeDisableAndDestroy) {
  auto* go = GameObject::Create("Jingle");
  // Inactive before the component is added, so the clip is in place by the time activation starts
  // the sound.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = halfSecond;
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 0);
  go->SetActive(true);
  s->PlayOneShot(halfSecond);
  // Activating again restarts the main sound, which makes 2 voices with the one-shot.
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 2);
  Destroy(go);
  // The tick carries out the destruction; both the main voice and the one-shot must end with the
  // object.
  engine->Tick();
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 0);
}

TEST_F(AudioFixture, ClipOutlivesNothingItNeeds) {
  // The voice keeps the clip alive while it plays, even when the caller drops it.
  AudioSource* s = MakeSource(Tone(0.5f));
  // The source holds the only reference to this clip, so after the reset below, what keeps it
  // alive is the voice.
  std::weak_ptr<AudioClip> weak = s->clip;
  s->Play();
  s->clip.reset();
  engine->RunFrames(5);
  EXPECT_FALSE(weak.expired());
  EXPECT_TRUE(s->isPlaying());
  // 5 + 40 frames are well past the clip's 30, so the voice has let go of it.
  engine->RunFrames(40);  // ended and drained
  EXPECT_TRUE(weak.expired());
}

TEST_F(AudioFixture, StaleVoiceIdsAreIgnored) {
  AudioSystem* sys = AudioSystem::Get();
  VoiceId a = sys->PlayOneShot(halfSecond);
  ASSERT_NE(a, 0u);
  sys->Stop(a);
  VoiceId b = sys->PlayOneShot(halfSecond);  // likely the same slot
  EXPECT_NE(a, b);
  // The old id is used with Stop, SetPaused and a zero-length fade that ends in a stop. If ids
  // were matched by slot alone, any of them could hit the new sound b.
  sys->Stop(a);
  sys->SetPaused(a, true);
  sys->Fade(a, 0, 0, FadeEnd::Stop);
  EXPECT_TRUE(sys->IsActive(b));
  EXPECT_FALSE(sys->IsPaused(b));
  // 0 is the id that stands for no voice; a null clip gives it and does not crash.
  EXPECT_EQ(sys->PlayOneShot(nullptr), 0u);
}

TEST_F(AudioFixture, PrefabSourceLoadsItsClipAndPlaysOnAwake) {
  // A 0.5 s mono WAV of silence under an override root, named by its asset path in the prefab.
  std::string dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/audio-prefab";
  std::filesystem::create_directories(dir + "/Sounds");
  {
    std::ofstream f(dir + "/Sounds/hum.wav", std::ios::binary);
    // Writes the value as it lies in memory, which is WAV's order on a little-endian machine. The
    // enclosing block closes the file before the prefab loads it.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    u32(36 + 22050);
    f << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
    f << "data";
    // 22050 bytes of 16-bit mono are 11025 samples, which is 0.5 s at 22050 Hz.
    u32(22050);
    f << std::string(22050, '\0');
  }
  Assets::AddOverrideRoot(dir);
  auto prefab = Prefab::Parse(R"({"name": "Hum", "components": [{"type": "AudioSource",
      "clip": "Assets/Sounds/hum.wav", "volume": 0.25, "loop": true, "priority": 40}]})", "hum");
  ASSERT_TRUE(prefab);
  GameObject* go = Instantiate(prefab);
  // The clip has to be loaded by now; once the roots are cleared, its path no longer leads to this
  // folder.
  Assets::ClearOverrideRoots();
  ASSERT_TRUE(go);
  auto* s = go->GetComponent<AudioSource>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->clip);
  EXPECT_NEAR(s->clip->length(), 0.5f, 1e-3);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(s->loop);
  EXPECT_EQ(s->priority, 40);
  engine->Tick();
  EXPECT_FLOAT_EQ(s->effectiveVolume(), 0.25f);
  // A clone copies the fields and plays on its own.
  auto* copy = Instantiate(s);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isPlaying());
  EXPECT_EQ(AudioSystem::Get()->activeVoiceCount(), 2);
  s->Stop();
  EXPECT_TRUE(copy->isPlaying());
}

// Without a device everything behaves the same, silently, after one log line.

TEST(AudioWithoutDevice, SameStateSilentlyAndOneLogLine) {
  // SDL reads this variable when audio starts, so it has to be set before an engine is made. No
  // driver has this name, so the device cannot open.
  ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
  int warnings = 0;
  int id = Log::AddListener([&](const std::string& t, const std::string&, LogType type) {
    if (type == LogType::Warning && t.find("audio") != std::string::npos) ++warnings;
  });
  auto clip = Tone(0.5f);
  // The second engine fails to open the device as well, yet the two runs together may log at most
  // one audio warning.
  for (int run = 0; run < 2; ++run) {
    EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    Engine engine(o);
    ASSERT_NE(AudioSystem::Get(), nullptr);
    EXPECT_FALSE(AudioSystem::Get()->WaitForDevice());
    auto* s = GameObject::Create("Mute")->AddComponent<AudioSource>();
    s->clip = clip;
    s->FadeIn(0.25f);
    // 15 frames are the 0.25 s of the fade, and 15 more reach the end of the clip, so the timing
    // is the same as with a device.
    engine.RunFrames(15);
    EXPECT_NEAR(s->fadeLevel(), 1.0f, 1e-4);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFrames(15);
    EXPECT_FALSE(s->isPlaying());
  }
  // The listener holds a reference to the local counter, so it is removed before the test returns.
  Log::RemoveListener(id);
  EXPECT_LE(warnings, 1);
}

}  // namespace
