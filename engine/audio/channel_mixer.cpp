/*
 * Mixes raw sample buffers into the output SDL asks for. The control calls edit the channel table
 * under the device lock, which SDL also holds while Callback runs Mix, so a half-written channel
 * is not mixed. Once Open has started the device, Mix alone moves a channel through its buffer;
 * the sound has ended when `left` and `loops` are both zero.
 */
#include "engine/audio/channel_mixer.h"

#include <algorithm>
#include <cstring>

namespace eng {

ChannelMixer::ChannelMixer(int channels) : channels_(size_t(std::max(1, channels))) {}

ChannelMixer::~ChannelMixer() { Close(); }

bool ChannelMixer::Open(int frequency, SDL_AudioFormat format, int channels, int bufferFrames, std::string& error) {
  // Reopening halts every channel first, so no old buffer carries on in a new format.
  Close();
  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = format;
  want.channels = Uint8(channels);
  want.samples = Uint16(bufferFrames);
  want.callback = &ChannelMixer::Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &obtained_, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  // One sample for every output channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes.
  frameBytes_ = int(SDL_AUDIO_BITSIZE(obtained_.format) / 8) * obtained_.channels;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void ChannelMixer::Close() {
  if (device_ == 0) return;
  Halt(-1);
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void ChannelMixer::Lock() const {
  if (device_) SDL_LockAudioDevice(device_);
}

void ChannelMixer::Unlock() const {
  if (device_) SDL_UnlockAudioDevice(device_);
}

bool ChannelMixer::Play(int channel, const uint8_t* samples, uint32_t bytes, int loops, std::string& error) {
  if (!Valid(channel)) {
    error = "no channel " + std::to_string(channel);
    return false;
  }
  // A loop joins the next pass directly to the last byte, so a partial frame would shift the
  // samples after it between the output channels.
  if (!samples || bytes == 0 || bytes % uint32_t(frameBytes_) != 0) {
    error = "a buffer of " + std::to_string(bytes) + " bytes is not whole frames";
    return false;
  }
  Lock();
  Channel& c = channels_[size_t(channel)];
  // The volume is not reset here: the channel's last SetVolume applies to the new sound too.
  c.start = c.next = samples;
  c.bytes = c.left = bytes;
  c.loops = loops;
  c.paused = false;
  Unlock();
  return true;
}

void ChannelMixer::Halt(int channel) {
  Lock();
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channel < 0 || int(i) == channel) {
      channels_[i].left = 0;
      // Playing also counts a channel that has loops left, so clearing `left` alone would not end
      // it.
      channels_[i].loops = 0;
      channels_[i].paused = false;
    }
  Unlock();
}

void ChannelMixer::Pause(int channel) {
  Lock();
  for (size_t i = 0; i < channels_.size(); ++i)
    if ((channel < 0 || int(i) == channel) && channels_[i].left > 0) channels_[i].paused = true;
  Unlock();
}

void ChannelMixer::Resume(int channel) {
  Lock();
  for (size_t i = 0; i < channels_.size(); ++i)
    if ((channel < 0 || int(i) == channel) && channels_[i].left > 0) channels_[i].paused = false;
  Unlock();
}

void ChannelMixer::SetVolume(int channel, int volume) {
  volume = std::clamp(volume, 0, kMaxVolume);
  Lock();
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channel < 0 || int(i) == channel) channels_[i].volume = volume;
  Unlock();
}

int ChannelMixer::Playing(int channel) const {
  Lock();
  int n = 0;
  for (size_t i = 0; i < channels_.size(); ++i)
    if ((channel < 0 || int(i) == channel) && (channels_[i].left > 0 || channels_[i].loops != 0)) ++n;
  Unlock();
  return n;
}

int ChannelMixer::Paused(int channel) const {
  Lock();
  int n = 0;
  for (size_t i = 0; i < channels_.size(); ++i)
    if ((channel < 0 || int(i) == channel) && channels_[i].paused) ++n;
  Unlock();
  return n;
}

void SDLCALL ChannelMixer::Callback(void* self, Uint8* stream, int len) { static_cast<ChannelMixer*>(self)->Mix(stream, len); }

void ChannelMixer::Mix(uint8_t* stream, int len) {
  std::memset(stream, obtained_.silence, size_t(len));
  const SDL_AudioFormat format = device_ ? obtained_.format : AUDIO_S16SYS;
  for (Channel& c : channels_) {
    if (c.paused || c.left == 0) continue;
    int at = 0;
    while (at < len && c.left > 0) {
      // Takes what is left of the pass or of the output, whichever is shorter. With left = 100,
      // bytes = 400, loops = 2 and len = 1024, it mixes 100, 400 and 400 bytes; the last 124 stay
      // silent.
      const uint32_t n = std::min(c.left, uint32_t(len - at));
      SDL_MixAudioFormat(stream + at, c.next, format, n, c.volume);
      c.next += n;
      c.left -= n;
      at += int(n);
      if (c.left == 0 && c.loops != 0) {
        // From the start again, within this same buffer.
        if (c.loops > 0) --c.loops;
        c.next = c.start;
        c.left = c.bytes;
      }
    }
  }
}

}  // namespace eng
