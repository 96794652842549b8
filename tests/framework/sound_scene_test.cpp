// Sounds in groups (later-frame start, mute and volume, replacement when a group is full, fades)
// and prefab scenes loaded and unloaded with their events.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/scene.h"
#include "framework/base/asset_loader.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/scene/scene_component.h"
#include "framework/sound/sound_component.h"
#include "fw_test_support.h"

using namespace fw;

namespace {

// A mono 16-bit WAV of `seconds` of a quiet square wave.
std::string Wav(float seconds) {
  // At this rate 0.1 seconds gives 2205 frames, which is 4410 bytes of samples.
  const int rate = 22050;
  int frames = int(seconds * rate);
  std::string d;
  // WAV numbers are little-endian, and these helpers copy the host's own byte order, so they rely
  // on a little-endian machine.
  auto u32 = [&](uint32_t v) { d.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { d.append(reinterpret_cast<const char*>(&v), 2); };
  d += "RIFF";
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
  // data chunk's header make 36, plus two bytes per frame.
  u32(36 + frames * 2);
  d += "WAVEfmt ";
  u32(16);
  // Format 1 is plain PCM; the next value is the number of channels.
  u16(1);
  u16(1);
  u32(rate);
  // Bytes per second, then bytes per frame, then bits per sample. They must agree with one
  // another: 22050 frames of 2 bytes make 44100 bytes a second.
  u32(rate * 2);
  u16(2);
  u16(16);
  d += "data";
  u32(frames * 2);
  // The sign changes every 50 frames, so a full wave takes 100 frames, about 220 Hz. The cast
  // keeps the bit pattern of the negative samples.
  for (int i = 0; i < frames; ++i) u16(uint16_t((i / 50) % 2 ? 2000 : -2000));
  return d;
}

// Records each success or failure event as text with its serial id, so a test can compare outcomes
// with the ids PlaySound returned.
struct SoundFixture : fwtest::EngineFixture {
  EventComponent* events = nullptr;
  SoundComponent* sound = nullptr;
  std::vector<std::string> log;
  std::string music, click;
  void OnOk(const void*, const GameEventArgs& e) {
    // The cast holds because SetUp subscribes this handler to the success event alone.
    log.push_back("ok:" + std::to_string(static_cast<const PlaySoundSuccessEventArgs&>(e).serialId));
  }
  void OnFail(const void*, const GameEventArgs& e) {
    log.push_back("fail:" + std::to_string(static_cast<const PlaySoundFailureEventArgs&>(e).serialId));
  }
  void SetUp() override {
    EngineFixture::SetUp();
    // The loader is shared by the whole process, so counts left by an earlier test would upset the
    // ReferenceCount checks.
    BuiltinAssetLoader::Instance().Reset();
    events = Add<EventComponent>();
    sound = Add<SoundComponent>();
    events->Subscribe(PlaySoundSuccessEventArgs::EventId, EventHandler::Of<&SoundFixture::OnOk>(this));
    events->Subscribe(PlaySoundFailureEventArgs::EventId, EventHandler::Of<&SoundFixture::OnFail>(this));
    music = WriteAsset("GameMain/Sounds/bgm.wav", Wav(2.0f));
    click = WriteAsset("GameMain/Sounds/click.wav", Wav(0.1f));
  }
  // The volume of the voice after the group's volume and mute and any fade have been applied.
  float Volume(int serial) { return eng::AudioSystem::Get()->GetEffectiveVolume(sound->GetSoundVoice(serial)); }
};

}  // namespace

TEST_F(SoundFixture, StartsInALaterFrameInItsGroup) {
  ASSERT_TRUE(sound->HasSoundGroup("Music"));
  ASSERT_TRUE(sound->HasSoundGroup("Sound"));
  PlaySoundParams p;
  p.loop = true;
  p.volumeInSoundGroup = 0.5f;
  p.priority = 64;
  // The serial id comes back at once, while the sound is still loading; the success event follows
  // in a later frame.
  int id = sound->PlaySound(music, "Music", 20, p);
  EXPECT_TRUE(sound->IsLoadingSound(id));
  EXPECT_FALSE(sound->IsPlayingSound(id));
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"ok:" + std::to_string(id)}));
  EXPECT_TRUE(sound->IsPlayingSound(id));
  sound->GetSoundGroup("Music")->set_volume(0.8f);
  Frames(1);
  // The sound's own 0.5 times the group's 0.8.
  EXPECT_NEAR(Volume(id), 0.4f, 1e-4);
  sound->GetSoundGroup("Music")->set_mute(true);
  Frames(1);
  EXPECT_FLOAT_EQ(Volume(id), 0.0f) << "a muted group silences what plays";
  EXPECT_TRUE(sound->IsPlayingSound(id)) << "muted, not stopped";
  EXPECT_TRUE(sound->StopSound(id));
  EXPECT_FALSE(sound->IsPlayingSound(id));
  EXPECT_FALSE(sound->StopSound(id)) << "already stopped";
  Frames(1);
  // Stopping must also release the clip, or the asset would stay referenced.
  EXPECT_EQ(BuiltinAssetLoader::Instance().ReferenceCount(music), 0);
}

TEST_F(SoundFixture, FailuresAndStopsWhileLoading) {
  // A missing file and an unknown group both still return an id; the failure arrives as an event
  // that carries it.
  int missing = sound->PlaySound("Assets/GameMain/Sounds/none.wav", "Sound");
  int badGroup = sound->PlaySound(click, "Voices");
  int cancelled = sound->PlaySound(click, "Sound");
  // A sound can be stopped while it loads. It then sends neither event, and its clip is released
  // all the same.
  EXPECT_TRUE(sound->StopSound(cancelled));
  Frames(3);
  // Sorted so that the check does not depend on which failure is reported first.
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"fail:" + std::to_string(missing), "fail:" + std::to_string(badGroup)}));
  EXPECT_FALSE(sound->IsPlayingSound(cancelled));
  EXPECT_EQ(BuiltinAssetLoader::Instance().ReferenceCount(click), 0);
}

TEST_F(SoundFixture, FullGroupReplacesTheWeakestOrRefuses) {
  // Two places only, and the flag keeps a playing sound from being pushed out by one of equal
  // priority.
  sound->AddSoundGroup("Ui", 2, /*avoidBeingReplacedBySamePriority=*/true);
  PlaySoundParams low, high;
  low.priority = 1;
  high.priority = 5;
  low.loop = high.loop = true;
  int a = sound->PlaySound(click, "Ui", 0, high);
  // With a at priority 5 and b at priority 1 the group is full. Then c at 5 may take only b's
  // place, since a is its equal, and d at 1 finds two sounds of priority 5 and is refused.
  int b = sound->PlaySound(click, "Ui", 0, low);
  Frames(3);
  int c = sound->PlaySound(click, "Ui", 0, high);  // replaces b
  int d = sound->PlaySound(click, "Ui", 0, low);   // nothing lower to replace: refused
  Frames(3);
  EXPECT_TRUE(sound->IsPlayingSound(a));
  EXPECT_FALSE(sound->IsPlayingSound(b));
  EXPECT_TRUE(sound->IsPlayingSound(c));
  EXPECT_FALSE(sound->IsPlayingSound(d));
  EXPECT_NE(std::find(log.begin(), log.end(), "fail:" + std::to_string(d)), log.end());
  EXPECT_EQ(sound->GetSoundGroup("Ui")->playingCount(), 2);
}

TEST_F(SoundFixture, FadeInAndFadeOut) {
  PlaySoundParams p;
  p.fadeInSeconds = 1.0f;
  p.loop = true;
  int id = sound->PlaySound(music, "Music", 0, p);
  Frames(2);
  ASSERT_TRUE(sound->IsPlayingSound(id));
  float early = Volume(id);
  // The sound must still be fading here, 32 frames after the call, and be at full volume after 72.
  // The test therefore depends on how much time one frame stands for.
  Frames(30);
  float mid = Volume(id);
  EXPECT_LT(early, mid);
  EXPECT_LT(mid, 1.0f);
  Frames(40);
  EXPECT_NEAR(Volume(id), 1.0f, 1e-3);
  // From here the id no longer counts as playing, but its voice goes on until the half second of
  // fading is over.
  sound->StopSound(id, 0.5f);
  EXPECT_FALSE(sound->IsPlayingSound(id)) << "stopping counts as stopped at once";
  Frames(45);
  EXPECT_EQ(sound->GetSoundVoice(id), 0u) << "the agent is free once the fade has ended";
}

TEST_F(SoundFixture, AnAttachedAudioSourceFollowsItsGroupsSwitchAndVolume) {
  // A clip from elsewhere plays on an audio source of the scene; the group holds it as its own.
  SoundGroup* musicGroup = sound->GetSoundGroup("Music");
  // Set before the source is attached, so attaching must pick up the group's current volume: 0.5
  // times the source's own 0.8 is 0.4.
  musicGroup->set_volume(0.5f);
  eng::GameObject* go = eng::GameObject::Create("Remote");
  auto* source = go->AddComponent<eng::AudioSource>();
  const std::string wav = Wav(2.0f);
  source->clip = eng::AudioClip::Decode(wav.data(), wav.size(), "remote");
  ASSERT_NE(source->clip, nullptr);
  source->loop = true;
  musicGroup->Attach(source, 0.8f);
  source->Play();
  Frames(2);
  EXPECT_NEAR(source->effectiveVolume(), 0.4f, 1e-3);

  musicGroup->set_mute(true);
  Frames(1);
  EXPECT_EQ(source->effectiveVolume(), 0.0f) << "the group's switch silences it at once";
  // Unmuting the other group must not undo the mute on this one.
  sound->GetSoundGroup("Sound")->set_mute(false);
  Frames(1);
  EXPECT_EQ(source->effectiveVolume(), 0.0f) << "another group does not reach it";
  musicGroup->set_mute(false);
  musicGroup->set_volume(1.0f);
  Frames(1);
  EXPECT_NEAR(source->effectiveVolume(), 0.8f, 1e-3);
  // Attaching the same source twice must not add a second entry.
  musicGroup->Attach(source, 0.8f);  // again: still one
  EXPECT_EQ(musicGroup->attachedCount(), 1);

  // The group must drop a source that is destroyed elsewhere, or the mute below would reach an
  // object that is gone.
  eng::DestroyImmediate(go);
  Frames(1);
  EXPECT_EQ(musicGroup->attachedCount(), 0);
  musicGroup->set_mute(true);  // nothing left to reach
}

namespace {
// One handler turns the five scene events into short lines such as "loaded:Menu.prefab", so a test
// can check both their kind and their order.
struct SceneFixture : fwtest::EngineFixture {
  EventComponent* events = nullptr;
  SceneComponent* scenes = nullptr;
  std::vector<std::string> log;
  void On(const void*, const GameEventArgs& e) {
    // The five subscribed event types are all read through this common base, which carries the
    // scene's asset name.
    auto& a = static_cast<const SceneEventArgs&>(e);
    // Update events are the only subscribed kind left for the last branch.
    std::string kind = e.Id() == LoadSceneSuccessEventArgs::EventId     ? "loaded"
                       : e.Id() == LoadSceneFailureEventArgs::EventId   ? "loadFailed"
                       : e.Id() == UnloadSceneSuccessEventArgs::EventId ? "unloaded"
                       : e.Id() == UnloadSceneFailureEventArgs::EventId ? "unloadFailed"
                                                                        : "progress";
    // Keeps what follows the last slash. With no slash, npos + 1 wraps to 0 and the whole name is
    // kept.
    log.push_back(kind + ":" + a.sceneAssetName.substr(a.sceneAssetName.find_last_of('/') + 1));
  }
  void SetUp() override {
    EngineFixture::SetUp();
    BuiltinAssetLoader::Instance().Reset();
    events = Add<EventComponent>();
    scenes = Add<SceneComponent>();
    for (int id : {LoadSceneSuccessEventArgs::EventId, LoadSceneFailureEventArgs::EventId,
                   UnloadSceneSuccessEventArgs::EventId, UnloadSceneFailureEventArgs::EventId,
                   LoadSceneUpdateEventArgs::EventId})
      events->Subscribe(id, EventHandler::Of<&SceneFixture::On>(this));
  }
};
}  // namespace

TEST_F(SceneFixture, LoadAndUnloadAPrefabScene) {
  std::string main = WriteAsset("GameMain/Scenes/Menu.prefab",
                                R"({"name": "Builtin", "children": [{"name": "UI", "children": [{"name": "UICamera"}]}]})");
  scenes->LoadScene(main);
  EXPECT_TRUE(scenes->SceneIsLoading(main));
  scenes->LoadScene(main);  // twice: refused
  Frames(3);
  // The refusal of the second call is reported before the first load makes progress, and it does
  // not disturb that load.
  EXPECT_EQ(log, (std::vector<std::string>{"loadFailed:Menu.prefab", "progress:Menu.prefab", "loaded:Menu.prefab"}));
  ASSERT_TRUE(scenes->SceneIsLoaded(main));
  eng::Scene* s = scenes->GetScene(main);
  ASSERT_NE(s, nullptr);
  // The scene is named after the file, not after its root object, which is "Builtin".
  EXPECT_EQ(s->name(), "Menu");
  ASSERT_NE(s->FindRoot("Builtin"), nullptr);
  EXPECT_NE(eng::GameObject::FindByPath("Builtin/UI/UICamera"), nullptr);
  log.clear();
  scenes->UnloadScene(main);
  // This scene was never loaded, so the unload fails, and the failure is logged ahead of the real
  // unload asked for before it.
  scenes->UnloadScene("Assets/GameMain/Scenes/Other.prefab");
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"unloadFailed:Other.prefab", "unloaded:Menu.prefab"}));
  EXPECT_FALSE(scenes->SceneIsLoaded(main));
  EXPECT_EQ(eng::World::Current().FindScene("Menu"), nullptr);
  // Unloading also gives back the prefab's reference in the loader.
  EXPECT_EQ(BuiltinAssetLoader::Instance().ReferenceCount(main), 0);
  scenes->LoadScene("Assets/GameMain/Scenes/None.prefab");
  Frames(3);
  EXPECT_EQ(log.back(), "loadFailed:None.prefab");
}
