// AudioSystem: the mixer device and its voices (one voice = one mixer channel).
//
// Created on first use; the device opens on a worker thread (it can take 100 ms), and sounds
// started before it is ready join in at their current position once it is. Without an audio
// device it keeps the same state (play position, fades, pauses), so game logic behaves alike with
// and without sound; the only difference is that nothing is heard. Failing to open logs one line
// per process. SDL_AUDIODRIVER=dummy gives a device that discards what it plays (tests).
//
// Every voice keeps its own play clock in unscaled seconds (frozen while paused, and while the
// application is paused). The clock, not the device, decides when a sound has ended, so headless
// and deterministic runs see the same isPlaying/time sequence as a real run.
//
// Frame order: EarlyUpdate advances clocks and fades and ends finished voices; LateUpdate pushes
// the volumes set during the frame to the mixer. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/runtime/system.h"

namespace eng {

class AudioClip;
class AudioSource;

/// Names a voice; 0 is "none". A stale id (the voice ended or was reused) is ignored by every call.
using VoiceId = uint32_t;

/// What happens when a fade reaches its target.
enum class FadeEnd { Hold, Stop, Pause };

struct VoiceParams {
  float volume = 1.0f;    ///< 0..1, multiplied with the owner's volume when there is an owner
  float pitch = 1.0f;     ///< playback rate, 0.1..3 (ignored when there is an owner: the owner's pitch wins)
  float startTime = 0;    ///< seconds into the clip
  float envelope = 1.0f;  ///< starting fade level 0..1
  int priority = 128;     ///< 0 = most important .. 256 = least; a busy mixer steals the least important
  bool loop = false;
  /// When set, the voice follows this source's volume, mute, pitch and loop every frame, and dies
  /// with it. The source must stop its voices before it is destroyed (AudioSource does).
  const AudioSource* owner = nullptr;
  bool followOwnerLoop = false;  ///< the owner's main voice follows its loop flag; one-shots never loop
};

class AudioSystem : public EngineSystem {
 public:
  /// Mixer channels: enough for a music track, ambience and many overlapping UI sounds.
  static constexpr int kVoices = 32;

  AudioSystem();
  ~AudioSystem() override;

  /// The running engine's audio system, created and added to the engine on first call.
  /// Null when no Engine exists.
  static AudioSystem* Get();
  /// The system if it was created already (never creates one).
  static AudioSystem* Find();

  /// True when a mixer device is open (false: still opening, or silent with state still kept).
  bool deviceOpen() const;
  /// Blocks until the device has opened or failed to; returns deviceOpen().
  bool WaitForDevice();

  /// Starts a voice. Returns 0 when the clip is null or empty, or every voice is busy with more
  /// important sounds.
  VoiceId Play(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params);
  /// Fire-and-forget: plays a clip once at `volume` (0..1).
  VoiceId PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume = 1.0f);

  void Stop(VoiceId id);
  /// Stops every voice started with this owner.
  void StopOwnedBy(const AudioSource* owner);
  void StopAll();

  bool IsActive(VoiceId id) const;
  /// Paused by SetPaused (not by the application pause).
  bool IsPaused(VoiceId id) const;
  void SetPaused(VoiceId id, bool paused);
  /// Play position in clip seconds (0 for a stale id).
  float GetTime(VoiceId id) const;
  /// Moves the play position; values outside the clip are clamped.
  void SetTime(VoiceId id, float seconds);
  void SetLoop(VoiceId id, bool loop);
  void SetVolume(VoiceId id, float volume);

  /// Moves the voice's fade level from where it is to `target` (0..1) over `seconds` of unscaled
  /// time; `end` runs when it gets there. 0 seconds applies at once.
  void Fade(VoiceId id, float target, float seconds, FadeEnd end = FadeEnd::Hold);
  float GetEnvelope(VoiceId id) const;
  bool IsFading(VoiceId id) const;
  /// Volume 0..1 the mixer channel gets (volume x owner x fade x mute x master; 0 for a stale id).
  float GetEffectiveVolume(VoiceId id) const;

  /// Application pause: freezes every voice and clock; resume continues where they were.
  void PauseAll(bool paused);
  bool allPaused() const;
  /// Master volume 0..1 over every voice.
  void set_masterVolume(float v);
  float masterVolume() const;

  int activeVoiceCount() const;

  // EngineSystem
  void EarlyUpdate() override;
  void LateUpdate() override;
  void ApplicationPause(bool paused) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
