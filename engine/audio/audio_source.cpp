/*
 * Turns calls on a scene object into calls on the shared AudioSystem, which does the playing. The
 * source keeps just the id of its main voice and a start time for the next play. Calls that start
 * sound use Get, which may create the system; the rest use Find and fall back to nothing, zero or
 * the pending time when there is none. An id whose voice has ended may stay here: the system no
 * longer finds it.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

namespace eng {

AudioSource::~AudioSource() {
  // Voices hold a raw pointer to their owner and read it each frame, so they must end before this
  // memory goes.
  if (AudioSystem* s = AudioSystem::Find()) s->StopOwnedBy(this);
}

VoiceId AudioSource::StartMain(float envelope) {
  AudioSystem* s = AudioSystem::Get();
  if (!s) return 0;
  if (voice_) s->Stop(voice_);
  VoiceParams p;
  p.owner = this;
  p.followOwnerLoop = true;
  p.priority = priority;
  p.startTime = pendingTime_;
  p.envelope = envelope;
  // A start time set while stopped counts for one play; the next begins at zero.
  pendingTime_ = 0;
  voice_ = s->Play(clip, p);
  return voice_;
}

void AudioSource::Play() {
  if (!clip) return;
  StartMain(1.0f);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  AudioSystem* s = AudioSystem::Get();
  if (!s || !oneShot) return;
  VoiceParams p;
  p.owner = this;
  p.volume = volumeScale;
  p.priority = priority;
  s->Play(oneShot, p);
}

void AudioSource::Stop() {
  pendingTime_ = 0;
  voice_ = 0;
  if (AudioSystem* s = AudioSystem::Find()) s->StopOwnedBy(this);
}

void AudioSource::Pause() {
  if (AudioSystem* s = AudioSystem::Find()) s->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* s = AudioSystem::Find()) s->SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  AudioSystem* s = AudioSystem::Find();
  return s && s->IsActive(voice_) && !s->IsPaused(voice_);
}

float AudioSource::time() const {
  AudioSystem* s = AudioSystem::Find();
  if (s && s->IsActive(voice_)) return s->GetTime(voice_);
  return pendingTime_;
}

void AudioSource::set_time(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  AudioSystem* s = AudioSystem::Find();
  if (s && s->IsActive(voice_)) s->SetTime(voice_, seconds);
  else pendingTime_ = seconds;
}

void AudioSource::FadeIn(float seconds) {
  AudioSystem* s = AudioSystem::Get();
  if (!s) return;
  // A new voice starts at level 0 so the fade rises from silence; a running one fades on from its
  // level.
  if (!s->IsActive(voice_)) {
    if (!clip || !StartMain(0.0f)) return;
  } else if (s->IsPaused(voice_)) {
    s->SetPaused(voice_, false);
  }
  s->Fade(voice_, 1.0f, seconds, FadeEnd::Hold);
}

void AudioSource::FadeOut(float seconds) { FadeTo(0.0f, seconds, FadeEnd::Stop); }

void AudioSource::FadeTo(float level, float seconds, FadeEnd end) {
  if (AudioSystem* s = AudioSystem::Find()) s->Fade(voice_, level, seconds, end);
}

float AudioSource::fadeLevel() const {
  AudioSystem* s = AudioSystem::Find();
  return s ? s->GetEnvelope(voice_) : 0.0f;
}

bool AudioSource::isFading() const {
  AudioSystem* s = AudioSystem::Find();
  return s && s->IsFading(voice_);
}

float AudioSource::effectiveVolume() const {
  AudioSystem* s = AudioSystem::Find();
  return s ? s->GetEffectiveVolume(voice_) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace eng
