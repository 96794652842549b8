// The game's mix must be the one the general mixer library made for the same channels: the same
// samples (volumes, loops within a buffer, clipping where channels add up, paused channels left
// out) and the same answers about which channels play and which are paused.
#include "engine/audio/channel_mixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace eng;

namespace {

struct Capture {
  std::atomic<bool> armed{false};
  std::atomic<int> buffers{0};
  int wanted = 0;
  std::vector<std::vector<uint8_t>> out;
};

void SDLCALL PostMix(void* data, Uint8* stream, int len) {
  auto* c = static_cast<Capture*>(data);
  if (!c->armed.load() || c->buffers.load() >= c->wanted) return;
  c->out.emplace_back(stream, stream + len);
  c->buffers.fetch_add(1);
}

// A stereo tone of `frames` frames near `peak`, each channel its own phase.
std::vector<int16_t> Tone(int frames, int period, int peak) {
  std::vector<int16_t> s(size_t(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    const int phase = i % period;
    const int v = (phase * 2 * peak) / period - peak;
    s[size_t(i) * 2] = int16_t(v);
    s[size_t(i) * 2 + 1] = int16_t(-v / 2 + i % 7);
  }
  return s;
}

struct ChannelCase {
  std::vector<int16_t> samples;
  int loops, volume;
  bool paused;
};

TEST(ChannelMixer, MixesAsTheLibraryMixerDid) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no audio: " << SDL_GetError();
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    GTEST_SKIP() << "no audio device: " << Mix_GetError();
  }
  // The library's device: the only one playing.
  SDL_AudioDeviceID device = 0;
  for (SDL_AudioDeviceID id = 1; id < 16 && !device; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) device = id;
  ASSERT_NE(device, 0u);

  const std::vector<ChannelCase> setups = {
      {Tone(300, 50, 9000), -1, 128, false},    // loops several times within one buffer
      {Tone(1500, 80, 12000), 0, 40, false},    // ends inside the second buffer
      {Tone(2600, 30, 30000), 0, 128, false},   // loud: the sum clips
      {Tone(700, 64, 28000), 1, 100, false},    // plays twice, then stops
      {Tone(3000, 40, 20000), -1, 128, true},   // paused from the start: not heard
  };
  Mix_AllocateChannels(int(setups.size()));
  Capture capture;
  capture.wanted = 5;
  Mix_SetPostMix(&PostMix, &capture);

  ChannelMixer mine(int(setups.size()));
  std::vector<Mix_Chunk> chunks(setups.size());
  SDL_LockAudioDevice(device);  // every channel starts at the same sample of the next buffer
  for (size_t i = 0; i < setups.size(); ++i) {
    const ChannelCase& s = setups[i];
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(s.samples.data()));
    const auto len = Uint32(s.samples.size() * sizeof(int16_t));
    chunks[i] = Mix_Chunk{0, bytes, len, MIX_MAX_VOLUME};
    ASSERT_EQ(Mix_PlayChannel(int(i), &chunks[i], s.loops), int(i)) << Mix_GetError();
    Mix_Volume(int(i), s.volume);
    std::string error;
    ASSERT_TRUE(mine.Play(int(i), bytes, len, s.loops, error)) << error;
    mine.SetVolume(int(i), s.volume);
  }
  SDL_Delay(2);  // the library stamps a pause with SDL's tick count, and a stamp of 0 means "not paused"
  for (size_t i = 0; i < setups.size(); ++i)
    if (setups[i].paused) {
      Mix_Pause(int(i));
      mine.Pause(int(i));
    }
  capture.armed.store(true);
  SDL_UnlockAudioDevice(device);
  for (int waited = 0; capture.buffers.load() < capture.wanted && waited < 5000; ++waited) SDL_Delay(1);
  ASSERT_EQ(capture.buffers.load(), capture.wanted) << "the device played too slowly";

  SDL_LockAudioDevice(device);
  for (int b = 0; b < capture.wanted; ++b) {
    std::vector<uint8_t> buffer(capture.out[size_t(b)].size());
    mine.Mix(buffer.data(), int(buffer.size()));
    EXPECT_EQ(buffer, capture.out[size_t(b)]) << "buffer " << b;
  }
  // Which channels play and which are paused, also once the paused one is halted and resumed.
  EXPECT_EQ(mine.Playing(-1), Mix_Playing(-1));
  EXPECT_EQ(mine.Paused(-1), Mix_Paused(-1));
  for (int i = 0; i < int(setups.size()); ++i) {
    EXPECT_EQ(mine.Playing(i), Mix_Playing(i)) << "channel " << i;
    EXPECT_EQ(mine.Paused(i), Mix_Paused(i)) << "channel " << i;
  }
  Mix_HaltChannel(4);
  mine.Halt(4);
  Mix_Resume(4);
  mine.Resume(4);
  EXPECT_EQ(mine.Playing(-1), Mix_Playing(-1));
  EXPECT_EQ(mine.Paused(-1), Mix_Paused(-1));
  SDL_UnlockAudioDevice(device);

  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(ChannelMixer, RefusesBuffersThatAreNotWholeFramesAndChannelsItHasNot) {
  ChannelMixer mixer(2);
  const int16_t samples[6] = {1, 2, 3, 4, 5, 6};
  const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
  std::string error;
  EXPECT_FALSE(mixer.Play(0, bytes, 6, 0, error)) << "a frame and a half";
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(mixer.Play(2, bytes, 8, 0, error));
  EXPECT_FALSE(mixer.Play(-1, bytes, 8, 0, error));
  EXPECT_EQ(mixer.Playing(-1), 0);
  EXPECT_TRUE(mixer.Play(1, bytes, 12, 0, error)) << error;
  EXPECT_EQ(mixer.Playing(1), 1);
}

}  // namespace
