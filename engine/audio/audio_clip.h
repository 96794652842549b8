// AudioClip: a sound decoded once into the mixer's own sample format, so it can be played on any
// channel without conversion and its length is known even when no audio device is open.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"

namespace eng {

class AudioClip : public Asset {
 public:
  /// The one sample format of every clip and of the mixer: 16-bit signed, interleaved stereo.
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 2;
  /// Longest clip accepted, in seconds (a guard against absurd files, ~100 MB of samples).
  static constexpr float kMaxSeconds = 600.0f;

  /// Decodes an encoded file (ogg, wav, mp3, ...). Null with a log line when the data is not a
  /// readable sound. Touches no shared state, so it may run on a worker thread.
  static std::shared_ptr<AudioClip> Decode(const void* data, size_t size, const std::string& nameForLog);
  /// Reads and decodes a file from disk. Null with a log line when missing or unreadable.
  static std::shared_ptr<AudioClip> DecodeFile(const std::string& fsPath, const std::string& nameForLog);
  /// Starts decoding the sound file of `assetPath` on a worker thread (at idle priority) for a
  /// load of it that is coming (Assets::Load or LoadAsync, on the main thread): that load takes
  /// the worker's samples when the worker is done and the file still holds the bytes it read;
  /// otherwise it stops the worker and decodes as usual. Log lines come from the load, as without
  /// it. A few such decodes wait for their loads (the oldest is dropped beyond). Main thread only.
  static void DecodeAhead(const std::string& assetPath);
  /// Decodes started ahead and not loaded yet.
  static size_t PendingAhead();
  /// True once the worker for `assetPath` is done (its load then waits for nothing).
  static bool AheadDone(const std::string& assetPath);
  /// Forgets those decodes (the running ones are stopped and end on their own).
  static void DropAhead();
  /// Builds a clip from interleaved float samples in [-1, 1] with 1 or 2 channels at any rate
  /// (tones, generated effects). Null with a log line for bad arguments.
  static std::shared_ptr<AudioClip> FromSamples(const std::string& name, const float* samples, size_t frames,
                                                int channels, int frequency);

  /// Registers the ".ogg", ".wav", ".mp3" loader with the asset registry. Idempotent.
  static void RegisterLoader();

  /// Length in seconds.
  float length() const { return float(double(frames()) / kFrequency); }
  /// Sample frames at kFrequency.
  size_t frames() const { return pcm_.size() / kChannels; }
  int frequency() const { return kFrequency; }
  int channels() const { return kChannels; }
  /// Channels and rate of the file it came from (informational).
  int sourceChannels() const { return sourceChannels_; }
  int sourceFrequency() const { return sourceFrequency_; }

  /// Interleaved samples; valid while the clip lives.
  const int16_t* data() const { return pcm_.data(); }
  size_t byteSize() const { return pcm_.size() * sizeof(int16_t); }

 private:
  /// Decode without logging: null with `error` set on failure (or when `stop` is set, checked
  /// between packets); `badPackets` counts damaged packets that were skipped.
  static std::shared_ptr<AudioClip> DecodeQuietly(const void* data, size_t size, std::string& error,
                                                  int& badPackets, const std::atomic<bool>* stop = nullptr);
  /// Takes a decode started ahead for `assetPath`, or decodes `fsPath` (the loader's work).
  static std::shared_ptr<AudioClip> LoadFile(const std::string& fsPath, const std::string& assetPath);

  std::vector<int16_t> pcm_;
  int sourceChannels_ = kChannels;
  int sourceFrequency_ = kFrequency;
};

}  // namespace eng
