/*
 * Plays clips on a fixed set of voices, each bound to the mixer channel with the same index. A
 * voice runs on its own clock, advanced in EarlyUpdate, and the mixer is made to follow it, so
 * sounds progress and end even with no device. The device opens on a separate thread; the main
 * thread takes the result in EarlyUpdate or WaitForDevice, and voices already running then join
 * the mixer. LateUpdate sends on changes of pitch and volume made during the frame. Callers hold
 * ids, not voices, and an id goes stale when its voice ends.
 */
#include "engine/audio/audio_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/channel_mixer.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"

namespace eng {

namespace {
AudioSystem* gSystem = nullptr;
const ChannelMixer* gMixer = nullptr;  // gSystem's
bool gOpenFailureLogged = false;

// After its clock ends, a voice may keep its channel this many frames so the device can play out
// what it still has buffered (the device runs a buffer behind the clock).
constexpr int kDrainFrames = 4;
constexpr int kBufferFrames = 1024;

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float ClampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.1f, 3.0f) : 1.0f; }

// One slot, in one of three states: active; ended but draining (drain >= 0, channel and clip still
// held); or free. pos counts seconds of the original clip whatever the pitch, so a change of pitch
// needs no conversion of it.
struct Voice {
  std::shared_ptr<AudioClip> clip;
  const AudioSource* owner = nullptr;
  bool followOwnerLoop = false;
  uint32_t generation = 1;
  bool active = false;
  bool paused = false;       // paused on its own (SetPaused / fade end)
  bool onMixer = false;      // its chunk is on the channel (maybe paused there)
  bool mixerLoops = false;   // the channel loops the whole clip by itself
  int drain = -1;            // >= 0: ended, channel kept this many more frames
  int startFrame = 0;
  uint64_t serial = 0;
  double pos = 0;            // clip seconds
  float volume = 1, pitch = 1, appliedPitch = 1;
  float envelope = 1, fadeFrom = 1, fadeTo = 1, fadeTime = 0, fadeElapsed = 0;
  bool fading = false;
  FadeEnd fadeEnd = FadeEnd::Hold;
  int priority = 128;
  bool loop = false;
  int mixerVolume = -1;
  std::vector<int16_t> pitched;  // resampled copy when pitch != 1 (capacity reused)
};
}  // namespace

struct AudioSystem::Impl {
  bool open = false;  // main thread's view; true only after the opener finished
  // An SDL thread rather than std::thread: SDL frees its per-thread error text only for its own.
  SDL_Thread* opener = nullptr;
  // The release store and acquire load on this also publish openError and what the opener did to
  // the mixer, so the main thread must read it before using either.
  std::atomic<int> openState{0};  // 0 opening, 1 open, 2 failed
  std::string openError;          // written by the opener before openState
  bool resultTaken = false;
  bool allPaused = false;
  float master = 1.0f;
  uint64_t serial = 0;
  std::array<Voice, kVoices> voices;
  ChannelMixer mixer{kVoices};

  // The low 6 bits hold index + 1, so no id is 0 and kVoices must stay at 63 or less; the upper 26
  // hold the generation. Slot 2 at generation 5 gives (5 << 6) | 3 = 323.
  static VoiceId MakeId(int index, uint32_t gen) { return (gen << 6) | uint32_t(index + 1); }
  Voice* Lookup(VoiceId id, int* index = nullptr) {
    if (id == 0) return nullptr;
    int i = int(id & 63u) - 1;
    if (i < 0 || i >= kVoices) return nullptr;
    Voice& v = voices[size_t(i)];
    if (!v.active || (v.generation & 0x3FFFFFFu) != (id >> 6)) return nullptr;
    if (index) *index = i;
    return &v;
  }

  // Factors multiply: volume 0.5, envelope 0.5, master 1 and owner volume 0.8 give 0.2. The owner
  // is read live, so its mute and volume reach its one-shots too.
  float Effective(const Voice& v) const {
    float vol = Clamp01(v.volume) * Clamp01(v.envelope) * master;
    if (v.owner) vol *= v.owner->mute ? 0.0f : Clamp01(v.owner->volume);
    return vol;
  }

  void PushVolume(Voice& v, int ch) {
    int mv = int(std::lround(Effective(v) * ChannelMixer::kMaxVolume));
    if (mv == v.mixerVolume) return;
    v.mixerVolume = mv;
    if (open) mixer.SetVolume(ch, mv);
  }

  // Puts the voice's sound on its channel from the current clock position.
  void StartOnMixer(Voice& v, int ch) {
    if (v.onMixer && open) mixer.Halt(ch);
    v.onMixer = false;
    v.mixerLoops = false;
    if (!open || v.paused || allPaused) return;
    const int16_t* base = v.clip->data();
    size_t frames = v.clip->frames();
    float rate = v.appliedPitch;
    if (rate != 1.0f) {
      base = v.pitched.data();
      frames = v.pitched.size() / AudioClip::kChannels;
    }
    // pos is in clip seconds, but a pitched copy is shorter or longer by the rate: 2 s at pitch 2
    // is frame 44100 of the copy, not 88200.
    size_t offset = size_t(std::max(0.0, v.pos) / rate * AudioClip::kFrequency);
    if (offset >= frames) return;  // at the very end: the clock ends it next frame
    // The channel repeats just the chunk it is given, so one that begins part-way in would loop
    // its tail; such a voice plays once and EarlyUpdate restarts it from the top.
    int loops = (v.loop && offset == 0) ? -1 : 0;
    // Forget the last level sent so PushVolume sends it again, before Play, and the first samples
    // are not heard at an earlier sound's level.
    v.mixerVolume = -1;
    PushVolume(v, ch);
    std::string error;
    if (!mixer.Play(ch, reinterpret_cast<const uint8_t*>(base + offset * AudioClip::kChannels),
                    uint32_t((frames - offset) * AudioClip::kChannels * sizeof(int16_t)), loops, error)) {
      Log::Warning("audio: cannot start a channel: " + error);
      return;
    }
    v.onMixer = true;
    v.mixerLoops = loops == -1;
  }

  // Resamples the clip for a pitch other than 1 (linear; cheap enough for effects and rare
  // changes, and only done when the pitch changes).
  void Repitch(Voice& v, float rate) {
    v.appliedPitch = rate;
    if (rate == 1.0f) {
      std::vector<int16_t>().swap(v.pitched);
      return;
    }
    const int16_t* src = v.clip->data();
    size_t inFrames = v.clip->frames();
    // 1000 frames at rate 2 become 500. At least one is kept, as a 2-frame clip at rate 3 would
    // round to none.
    size_t outFrames = std::max<size_t>(1, size_t(double(inFrames) / rate));
    v.pitched.resize(outFrames * AudioClip::kChannels);
    for (size_t o = 0; o < outFrames; ++o) {
      double s = double(o) * rate;
      // Both neighbours are held to the last frame. inFrames - 1 relies on Play having refused
      // empty clips, as 0 would wrap. At rate 1.5, output frame 1 reads at 1.5: halfway between
      // frames 1 and 2.
      size_t i = std::min(size_t(s), inFrames - 1);
      size_t j = std::min(i + 1, inFrames - 1);
      float t = float(s - double(i));
      for (int c = 0; c < AudioClip::kChannels; ++c) {
        float a = src[i * 2 + size_t(c)], b = src[j * 2 + size_t(c)];
        v.pitched[o * 2 + size_t(c)] = int16_t(std::lround(a + (b - a) * t));
      }
    }
  }

  // Releases the channel and the clip. `keepDraining` lets the device finish its buffer first.
  void End(Voice& v, int ch, bool keepDraining) {
    v.active = false;
    // Every id given out for this voice goes stale here, even if the channel drains on. The count
    // wraps within its 26 bits and skips 0.
    v.generation = (v.generation + 1) & 0x3FFFFFFu;
    if (v.generation == 0) v.generation = 1;
    v.fading = false;
    v.owner = nullptr;
    // Draining suits only a channel that will stop by itself. One that loops the clip would start
    // it over, and a paused one would never finish.
    if (keepDraining && open && v.onMixer && !v.mixerLoops && !allPaused && mixer.Playing(ch)) {
      v.drain = kDrainFrames;
      return;
    }
    Release(v, ch);
  }

  // The channel is halted before the clip is let go, since it may have been given a pointer into
  // the clip's samples.
  void Release(Voice& v, int ch) {
    if (v.onMixer && open) mixer.Halt(ch);
    v.onMixer = false;
    v.mixerLoops = false;
    v.drain = -1;
    v.clip.reset();
  }

  // Runs on the opener thread, or inside the constructor when no thread could be made. Of Impl it
  // touches only the mixer, openError and openState, and storing openState must come last.
  static int SDLCALL Open(void* data) {
    auto* m = static_cast<Impl*>(data);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      m->openError = SDL_GetError();
      m->openState.store(2, std::memory_order_release);
      return 0;
    }
    // No format changes allowed: SDL converts, so clips never need to.
    if (!m->mixer.Open(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels, kBufferFrames, m->openError)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      m->openState.store(2, std::memory_order_release);
      return 0;
    }
    m->openState.store(1, std::memory_order_release);
    return 0;
  }

  // Takes the opener's result on the main thread; voices already running join the mixer.
  void TakeOpenResult(bool wait) {
    if (resultTaken) return;
    if (!wait && openState.load(std::memory_order_acquire) == 0) return;
    if (opener) SDL_WaitThread(opener, nullptr);
    opener = nullptr;
    resultTaken = true;
    if (openState.load(std::memory_order_acquire) != 1) {
      if (!gOpenFailureLogged) {
        gOpenFailureLogged = true;
        Log::Warning("audio: no audio device (" + openError + "); sound is off");
      }
      return;
    }
    // Each active voice starts from its clock: one that stands at 0.3 s when the device is ready
    // comes in 0.3 s into the clip.
    open = true;
    for (int i = 0; i < kVoices; ++i)
      if (voices[size_t(i)].active) StartOnMixer(voices[size_t(i)], i);
  }

  // Looks for a free slot, then a draining one whose tail is cut, then an active voice. Larger
  // numbers matter less: a newcomer at 128 passes over a voice at 64 and takes one at 200 before
  // one at 128, the oldest among equals. If all are more important it returns -1 and nothing
  // plays.
  int PickSlot(int priority) {
    for (int i = 0; i < kVoices; ++i)
      if (!voices[size_t(i)].active && voices[size_t(i)].drain < 0) return i;
    for (int i = 0; i < kVoices; ++i)
      if (!voices[size_t(i)].active) {
        Release(voices[size_t(i)], i);
        return i;
      }
    int best = -1;
    for (int i = 0; i < kVoices; ++i) {
      const Voice& v = voices[size_t(i)];
      if (v.priority < priority) continue;  // more important than the newcomer
      if (best < 0 || v.priority > voices[size_t(best)].priority ||
          (v.priority == voices[size_t(best)].priority && v.serial < voices[size_t(best)].serial))
        best = i;
    }
    if (best >= 0) End(voices[size_t(best)], best, false);
    return best;
  }
};

AudioSystem::AudioSystem() : impl_(std::make_unique<Impl>()) {
  if (gSystem) Log::Error("audio: a second AudioSystem was created");
  gSystem = this;
  gMixer = &impl_->mixer;
  if (Engine* e = Engine::Current()) impl_->allPaused = e->paused();
  Impl* m = impl_.get();
  m->opener = SDL_CreateThread(&Impl::Open, "audio-open", m);
  if (!m->opener) Impl::Open(m);  // no threads: open here
}

AudioSystem::~AudioSystem() {
  // The opener writes into Impl, so it must finish before anything here is torn down.
  if (impl_->opener) SDL_WaitThread(impl_->opener, nullptr);
  for (int i = 0; i < kVoices; ++i) impl_->Release(impl_->voices[size_t(i)], i);
  // openState, not open: the device may have opened without the main thread having taken the
  // result.
  if (impl_->openState.load() == 1) {
    impl_->mixer.Close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (gSystem == this) {
    gSystem = nullptr;
    gMixer = nullptr;
  }
}

AudioSystem* AudioSystem::Get() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (gSystem) return gSystem;
  auto s = std::make_unique<AudioSystem>();
  AudioSystem* raw = s.get();
  e->AddSystem(std::move(s));
  return raw;
}

AudioSystem* AudioSystem::Find() { return gSystem; }

bool AudioSystem::deviceOpen() const { return impl_->open; }

const ChannelMixer* RunningMixer() { return gMixer; }

bool AudioSystem::WaitForDevice() {
  impl_->TakeOpenResult(true);
  return impl_->open;
}

VoiceId AudioSystem::Play(const std::shared_ptr<AudioClip>& clip, const VoiceParams& p) {
  if (!clip || clip->frames() == 0) return 0;
  Impl& m = *impl_;
  int i = m.PickSlot(std::clamp(p.priority, 0, 256));
  if (i < 0) return 0;
  Voice& v = m.voices[size_t(i)];
  v.clip = clip;
  v.owner = p.owner;
  v.followOwnerLoop = p.owner && p.followOwnerLoop;
  v.active = true;
  v.paused = false;
  v.drain = -1;
  v.startFrame = Time::frameCount();
  v.serial = ++m.serial;
  v.volume = p.volume;
  v.pitch = ClampPitch(p.owner ? p.owner->pitch : p.pitch);
  v.envelope = Clamp01(p.envelope);
  v.fading = false;
  v.fadeEnd = FadeEnd::Hold;
  v.priority = std::clamp(p.priority, 0, 256);
  v.loop = v.followOwnerLoop ? p.owner->loop : p.loop;
  float len = clip->length();
  v.pos = std::clamp(double(std::isfinite(p.startTime) ? p.startTime : 0.0f), 0.0, double(len));
  m.Repitch(v, v.pitch);  // the slot may hold another clip's resampled copy
  m.StartOnMixer(v, i);
  return Impl::MakeId(i, v.generation);
}

VoiceId AudioSystem::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume) {
  VoiceParams p;
  p.volume = volume;
  return Play(clip, p);
}

void AudioSystem::Stop(VoiceId id) {
  int i;
  if (Voice* v = impl_->Lookup(id, &i)) impl_->End(*v, i, false);
}

void AudioSystem::StopOwnedBy(const AudioSource* owner) {
  if (!owner) return;
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = impl_->voices[size_t(i)];
    if (v.active && v.owner == owner) impl_->End(v, i, false);
  }
}

void AudioSystem::StopAll() {
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = impl_->voices[size_t(i)];
    if (v.active) impl_->End(v, i, false);
    else impl_->Release(v, i);
  }
}

bool AudioSystem::IsActive(VoiceId id) const { return impl_->Lookup(id) != nullptr; }

bool AudioSystem::IsPaused(VoiceId id) const {
  Voice* v = impl_->Lookup(id);
  return v && v->paused;
}

void AudioSystem::SetPaused(VoiceId id, bool paused) {
  int i;
  Voice* v = impl_->Lookup(id, &i);
  if (!v || v->paused == paused) return;
  v->paused = paused;
  // The channels are already silent; the flag is enough, as PauseAll reads it on resuming.
  if (impl_->allPaused) return;
  if (paused) {
    if (v->onMixer && impl_->open) impl_->mixer.Pause(i);
  } else if (v->onMixer) {
    if (impl_->open) impl_->mixer.Resume(i);
  } else {
    // Not on the channel if it was moved with SetTime while paused, or the device opened
    // meanwhile.
    impl_->StartOnMixer(*v, i);
  }
}

float AudioSystem::GetTime(VoiceId id) const {
  Voice* v = impl_->Lookup(id);
  return v ? float(v->pos) : 0.0f;
}

void AudioSystem::SetTime(VoiceId id, float seconds) {
  int i;
  Voice* v = impl_->Lookup(id, &i);
  if (!v) return;
  v->pos = std::clamp(double(std::isfinite(seconds) ? seconds : 0.0f), 0.0, double(v->clip->length()));
  // Restarts the channel at the new spot; while paused it is taken off and restarted on resume.
  impl_->StartOnMixer(*v, i);
}

void AudioSystem::SetLoop(VoiceId id, bool loop) {
  if (Voice* v = impl_->Lookup(id)) v->loop = loop;
}

void AudioSystem::SetVolume(VoiceId id, float volume) {
  if (Voice* v = impl_->Lookup(id)) v->volume = volume;
}

void AudioSystem::Fade(VoiceId id, float target, float seconds, FadeEnd end) {
  int i;
  Voice* v = impl_->Lookup(id, &i);
  if (!v) return;
  v->fadeFrom = v->envelope;
  v->fadeTo = Clamp01(target);
  v->fadeEnd = end;
  v->fadeElapsed = 0;
  v->fadeTime = std::isfinite(seconds) ? seconds : 0.0f;
  // Zero, negative or non-finite times apply the target and the end action at once, which also
  // keeps EarlyUpdate from dividing by zero.
  v->fading = v->fadeTime > 0;
  if (!v->fading) {
    v->envelope = v->fadeTo;
    if (end == FadeEnd::Stop) impl_->End(*v, i, false);
    else if (end == FadeEnd::Pause) SetPaused(id, true);
    else impl_->PushVolume(*v, i);
  }
}

float AudioSystem::GetEnvelope(VoiceId id) const {
  Voice* v = impl_->Lookup(id);
  return v ? v->envelope : 0.0f;
}

bool AudioSystem::IsFading(VoiceId id) const {
  Voice* v = impl_->Lookup(id);
  return v && v->fading;
}

float AudioSystem::GetEffectiveVolume(VoiceId id) const {
  Voice* v = impl_->Lookup(id);
  return v ? impl_->Effective(*v) : 0.0f;
}

void AudioSystem::PauseAll(bool paused) {
  Impl& m = *impl_;
  if (m.allPaused == paused) return;
  m.allPaused = paused;
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = m.voices[size_t(i)];
    if (!v.active) {
      // Release the tail now: a draining voice is not active, so the pause below would miss it and
      // it would sound on.
      if (v.drain >= 0) m.Release(v, i);
      continue;
    }
    if (v.paused) continue;
    if (paused) {
      if (v.onMixer && m.open) m.mixer.Pause(i);
    } else if (v.onMixer) {
      if (m.open) m.mixer.Resume(i);
    } else {
      m.StartOnMixer(v, i);
    }
  }
}

bool AudioSystem::allPaused() const { return impl_->allPaused; }

void AudioSystem::set_masterVolume(float v) { impl_->master = Clamp01(v); }
float AudioSystem::masterVolume() const { return impl_->master; }

int AudioSystem::activeVoiceCount() const {
  int n = 0;
  for (const Voice& v : impl_->voices) n += v.active ? 1 : 0;
  return n;
}

void AudioSystem::ApplicationPause(bool paused) { PauseAll(paused); }

void AudioSystem::EarlyUpdate() {
  Impl& m = *impl_;
  m.TakeOpenResult(false);
  const float dt = Time::unscaledDeltaTime();
  const int frame = Time::frameCount();
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = m.voices[size_t(i)];
    if (!v.active) {
      if (v.drain >= 0 && (--v.drain < 0 || !m.open || !m.mixer.Playing(i))) m.Release(v, i);
      continue;
    }
    // owner is not null here: Play sets the flag only with an owner, and End clears the owner
    // along with active.
    if (v.followOwnerLoop) v.loop = v.owner->loop;
    // A voice started this frame waits for the next one, so dt is not charged for time before it
    // began.
    if (m.allPaused || v.paused || v.startFrame == frame) continue;

    if (v.fading) {
      v.fadeElapsed += dt;
      float t = std::min(1.0f, v.fadeElapsed / v.fadeTime);
      v.envelope = v.fadeFrom + (v.fadeTo - v.fadeFrom) * t;
      if (t >= 1.0f) {
        v.envelope = v.fadeTo;
        v.fading = false;
        if (v.fadeEnd == FadeEnd::Stop) {
          m.End(v, i, false);
          continue;
        }
        if (v.fadeEnd == FadeEnd::Pause) {
          v.paused = true;
          if (v.onMixer && m.open) m.mixer.Pause(i);
          continue;
        }
      }
    }

    double len = v.clip->length();
    v.pos += double(dt) * v.appliedPitch;
    if (v.pos < len) continue;
    if (!v.loop) {
      m.End(v, i, true);
      continue;
    }
    // A long frame can pass the end more than once: 2.5 s in a 1 s clip becomes 0.5. len is above
    // 0, as Play refuses empty clips.
    v.pos = std::fmod(v.pos, len);
    // The channel plays the whole clip in a loop by itself, unless it was started part-way in (a
    // seek) or loop was switched on while it played: then restart it looping from the top.
    if (!v.mixerLoops) {
      // StartOnMixer loops only from offset 0, so the clock is set to 0 for the call and then put
      // back.
      double keep = v.pos;
      v.pos = 0;
      m.StartOnMixer(v, i);
      v.pos = keep;
    }
  }
}

void AudioSystem::LateUpdate() {
  Impl& m = *impl_;
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = m.voices[size_t(i)];
    if (!v.active) continue;
    if (v.owner) {
      float want = ClampPitch(v.owner->pitch);
      if (want != v.appliedPitch) {
        // Halt first: Repitch rewrites the buffer the channel may have been given. pos is
        // untouched, so the sound goes on from the same spot.
        if (v.onMixer && m.open) m.mixer.Halt(i);
        v.onMixer = false;
        v.pitch = want;
        m.Repitch(v, want);
        if (!v.paused && !m.allPaused) m.StartOnMixer(v, i);
      }
    }
    m.PushVolume(v, i);
  }
}

}  // namespace eng
