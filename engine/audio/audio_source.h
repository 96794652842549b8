// AudioSource: plays clips from a scene object. One main sound (Play/Stop/Pause/fades) plus any
// number of one-shots on top, all stopped when the source is disabled or destroyed.
//
// Fields are read by the audio system every frame, so changing volume, mute, pitch or loop while
// a sound plays takes effect on the next frame. Sounds are flat (no position): spatialBlend is kept
// for content that sets it, and has no effect.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/component.h"

namespace eng {

class AudioSource : public Component {
  ENG_COMPONENT(AudioSource)
 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  ///< 0..1
  float pitch = 1.0f;   ///< playback rate 0.1..3; a change restarts the sound at the same spot
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  ///< play `clip` each time the source becomes enabled
  int priority = 128;       ///< 0 most important .. 256 least
  float spatialBlend = 0;   ///< kept, not used (all sounds are flat)

  /// Plays `clip` from the start (or from `time` if it was set while stopped); restarts if playing.
  void Play();
  /// Plays a clip once over whatever plays now, at volume x volumeScale. Not affected by Pause.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  /// Stops the main sound and every one-shot of this source.
  void Stop();
  void Pause();
  void UnPause();
  /// The main sound plays (started and not paused).
  bool isPlaying() const;
  /// Play position of the main sound in seconds.
  float time() const;
  /// Seeks the main sound; while stopped, the next Play starts there.
  void set_time(float seconds);

  /// Starts the main sound silent (or takes it from its current level) and raises it to full over
  /// `seconds`.
  void FadeIn(float seconds);
  /// Lowers the main sound to silence over `seconds`, then stops it.
  void FadeOut(float seconds);
  /// General fade of the main sound to `level` (0..1).
  void FadeTo(float level, float seconds, FadeEnd end = FadeEnd::Hold);
  float fadeLevel() const;
  bool isFading() const;
  /// What the mixer gets for the main sound, 0..1 (volume, fade, mute and master volume together).
  float effectiveVolume() const;
  VoiceId voice() const { return voice_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("clip", &AudioSource::clip);
    b.Field("volume", &AudioSource::volume);
    b.Field("pitch", &AudioSource::pitch);
    b.Field("loop", &AudioSource::loop);
    b.Field("mute", &AudioSource::mute);
    b.Field("playOnAwake", &AudioSource::playOnAwake);
    b.Field("priority", &AudioSource::priority);
    b.Field("spatialBlend", &AudioSource::spatialBlend);
  }

 private:
  VoiceId StartMain(float envelope);
  VoiceId voice_ = 0;
  float pendingTime_ = 0;
};

}  // namespace eng
