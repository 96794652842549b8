// ChannelMixer: channels of whole sample buffers mixed on SDL's audio device.
//
// What the game asks of a mixer is this much: a buffer in the device's format per channel, played
// once or looped, a volume per channel, pause, resume and halt. A general mixer library links every
// decoder it knows (MIDI synthesis, trackers, its own MP3, FLAC and Vorbis readers: about 2 MB of
// libraries mapped at start) though clips are decoded elsewhere. The mix is the usual one: silence,
// then each unpaused channel added with SDL_MixAudioFormat at its volume (0..128), in channel order.
//
// Buffers stay the caller's and must outlive their channel's play (halt it first). Calls lock the
// device, so any thread may make them; Mix runs on the device's thread.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class ChannelMixer {
 public:
  static constexpr int kMaxVolume = 128;

  explicit ChannelMixer(int channels);
  ~ChannelMixer();
  ChannelMixer(const ChannelMixer&) = delete;
  ChannelMixer& operator=(const ChannelMixer&) = delete;

  /// Opens the default device at exactly this format (SDL converts for the hardware) and starts it.
  /// False with `error` set when there is none. Needs SDL's audio subsystem.
  bool Open(int frequency, SDL_AudioFormat format, int channels, int bufferFrames, std::string& error);
  void Close();
  bool isOpen() const { return device_ != 0; }

  /// Plays `bytes` of samples from the start on `channel`, replacing what it played; `loops` more
  /// times after the first (-1: until halted). False (with `error`) for a bad channel or a buffer
  /// that is not whole frames.
  bool Play(int channel, const uint8_t* samples, uint32_t bytes, int loops, std::string& error);
  /// -1 for every channel; a halted channel is not paused either.
  void Halt(int channel);
  void Pause(int channel);
  void Resume(int channel);
  /// 0..128 (clamped); -1 for every channel.
  void SetVolume(int channel, int volume);

  /// 1 while the channel has samples left or loops (paused or not); for -1 the count of such channels.
  int Playing(int channel) const;
  /// 1 while the channel is paused; for -1 the count of paused channels.
  int Paused(int channel) const;

  /// Fills `len` bytes of output (the device's callback; public for tests).
  void Mix(uint8_t* stream, int len);

 private:
  struct Channel {
    const uint8_t* start = nullptr;
    uint32_t bytes = 0;
    const uint8_t* next = nullptr;  // where the mix goes on
    uint32_t left = 0;              // bytes left of this pass
    int loops = 0;
    int volume = kMaxVolume;
    bool paused = false;
  };
  static void SDLCALL Callback(void* self, Uint8* stream, int len);
  bool Valid(int channel) const { return channel >= 0 && channel < int(channels_.size()); }
  void Lock() const;
  void Unlock() const;

  std::vector<Channel> channels_;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec obtained_{};
  int frameBytes_ = 4;
};

/// The audio system's channels, what is on them (tests); null while there is no audio system.
const ChannelMixer* RunningMixer();

}  // namespace eng
