// Effect players: named effect animations made of sprite frames and/or transform keys, played on
// tracks with queues and completion callbacks (the "Spine..." nodes of the forms).
//
//   auto* fx = go->GetComponent<EffectPlayer>();
//   EffectTrackEntry* e = fx->SetAnimation(0, "boom", false);
//   e->onComplete = [](EffectTrackEntry*) { ... };
//   fx->AddAnimation(0, "idle", true, 0);      // after "boom" ends
//
// An animation shows `frames` at `frameRate` and/or samples `clip` (an AnimationClip, transform
// keys of the object and of its parts by relative path) at the same time. Its duration is the
// given one, else the longer of the two. Tracks are updated in index order; the highest track with
// frames picks the sprite. Timing follows the clip players: an entry set during a frame shows its
// first frame in that frame's update (events at 0 fire then) and advances from the next frame.
//
// Callbacks (the player's, then the entry's): onStart when an entry becomes current, onEvent for
// each event its time crosses, onComplete each time it reaches its end (every loop when looping),
// onEnd when it is replaced or cleared. A non-looping entry stays on its last frame until replaced.
// Callbacks run after all tracks were updated and may set or add animations. An entry pointer is
// valid until its onEnd has run.
//
// EffectPlayer draws as a SpriteRenderer (sorting order, colour, material); UIEffectPlayer is the
// same player as a UI Image.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/internal/animation_system.h"
#include "engine/animation/internal/clip_binding.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"

namespace eng {

struct EffectEvent {
  float time = 0;
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;

  template <class B>
  static void Reflect(B& b) {
    b.Field("time", &EffectEvent::time);
    b.Field("name", &EffectEvent::name);
    b.Field("intValue", &EffectEvent::intValue);
    b.Field("floatValue", &EffectEvent::floatValue);
    b.Field("stringValue", &EffectEvent::stringValue);
  }
};

struct EffectAnimation {
  std::string name;
  std::vector<std::shared_ptr<Sprite>> frames;
  float frameRate = 30;
  std::shared_ptr<AnimationClip> clip;
  /// Seconds; 0 = the longer of the frames and the clip.
  float duration = 0;
  std::vector<EffectEvent> events;

  float Duration() const;
  /// Frame index at time t of a pass (clamped to the last frame); -1 without frames.
  int FrameAt(float t) const;

  template <class B>
  static void Reflect(B& b) {
    b.Field("name", &EffectAnimation::name);
    b.Field("frames", &EffectAnimation::frames);
    b.Field("frameRate", &EffectAnimation::frameRate);
    b.Field("clip", &EffectAnimation::clip);
    b.Field("duration", &EffectAnimation::duration);
    b.Field("events", &EffectAnimation::events);
  }
};

/// The named animations of one effect: an ".asset" of type "EffectAnimationSet" or in place.
class EffectAnimationSet : public DataAsset {
  ENG_DATA_ASSET(EffectAnimationSet)
 public:
  std::vector<EffectAnimation> animations;
  /// Index by name, -1 when absent.
  int Find(const std::string& name) const;
  void OnLoaded() override;

  template <class B>
  static void Reflect(B& b) {
    b.Field("animations", &EffectAnimationSet::animations);
  }
};

class EffectTracks;

class EffectTrackEntry {
 public:
  const EffectAnimation* animation() const { return animation_; }
  const std::string& animationName() const;
  int trackIndex() const { return track_; }
  bool loop = false;
  /// Multiplies the player's time scale.
  float timeScale = 1;
  /// Seconds since the entry became current.
  float trackTime() const { return time_; }
  /// Time within the current pass.
  float animationTime() const;
  /// A non-looping entry that reached its end.
  bool IsComplete() const;

  std::function<void(EffectTrackEntry*)> onStart, onComplete, onEnd;
  std::function<void(EffectTrackEntry*, const EffectEvent&)> onEvent;

 private:
  friend class EffectTracks;
  const EffectAnimation* animation_ = nullptr;
  int animIndex_ = -1;
  int track_ = 0;
  float time_ = 0;
  float delay_ = 0;  // queued: starts when the entry before it has played this long
  bool fresh_ = true;
  bool ended_ = false;
};

/// The track state shared by both player components.
class EffectTracks {
 public:
  EffectTracks();
  ~EffectTracks();
  EffectTracks(const EffectTracks&) = delete;
  EffectTracks& operator=(const EffectTracks&) = delete;

  std::shared_ptr<EffectAnimationSet> data;
  float timeScale = 1;
  std::function<void(EffectTrackEntry*)> onStart, onComplete, onEnd;
  std::function<void(EffectTrackEntry*, const EffectEvent&)> onEvent;

  /// Replaces what the track plays (and its queue). Null (and a warning) for an unknown name.
  EffectTrackEntry* SetAnimation(int track, const std::string& name, bool loop);
  /// Queues an animation: delay > 0 starts it that many seconds after the one before it started;
  /// delay <= 0 when the one before ends its first pass, plus delay. Plays at once on an empty track.
  EffectTrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay);
  void ClearTrack(int track);
  void ClearTracks();
  /// Drops every entry without callbacks (the player was switched off).
  void Reset();
  EffectTrackEntry* GetCurrent(int track) const;
  bool HasAnimation(const std::string& name) const { return data && data->Find(name) >= 0; }

  /// Advances every track and applies clips to `owner`; then runs the callbacks. Returns false when
  /// a callback destroyed the component whose `life` is given (this object is then gone too).
  /// `life` is taken by value: the component's own token dies with it when a callback destroys it.
  bool Update(float dt, GameObject* owner, std::shared_ptr<LifeToken> life);
  /// The sprite the highest track with frames shows (null when none).
  const std::shared_ptr<Sprite>& currentSprite() const;

 private:
  struct Track {
    EffectTrackEntry* current = nullptr;
    std::vector<EffectTrackEntry*> queue;
  };
  enum class Note { Start, Event, Complete, End };
  struct Pending {
    Note note;
    EffectTrackEntry* entry;
    const EffectEvent* event;
  };
  EffectTrackEntry* NewEntry(int track, const std::string& name, bool loop);
  void Retire(EffectTrackEntry* e);  // queues onEnd; recycled after the callbacks
  Track& TrackAt(int track);
  void SyncData();
  bool RunNotes(const std::shared_ptr<LifeToken>& life);
  void Process(EffectTrackEntry* e, float from, float to, bool includeFrom, GameObject* owner);
  void Sample(EffectTrackEntry* e, GameObject* owner);

  std::vector<Track> tracks_;
  std::vector<std::unique_ptr<EffectTrackEntry>> pool_;  // every entry ever made
  std::vector<EffectTrackEntry*> free_;
  std::vector<EffectTrackEntry*> retired_;
  std::vector<Pending> notes_;
  std::vector<ClipBinding> bindings_;  // per animation of data
  std::shared_ptr<EffectAnimationSet> held_;  // the set the entries point into
  bool running_ = false;
};

/// World effect player: a SpriteRenderer whose sprite the effect tracks choose.
class EffectPlayer : public SpriteRenderer, public AnimationTicked {
  ENG_COMPONENT(EffectPlayer)
 public:
  EffectPlayer() = default;
  ~EffectPlayer() override;

  /// Played on track 0 each time the component is enabled ("" = nothing).
  std::string startingAnimation;
  bool startingLoop = true;
  float timeScale = 1;
  std::shared_ptr<EffectAnimationSet> effectData;

  EffectTracks& state() { return tracks_; }
  EffectTrackEntry* SetAnimation(int track, const std::string& name, bool loop);
  EffectTrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
  void ClearTracks() { tracks_.ClearTracks(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void TickAnimation(float dt, float unscaledDt) override;

  template <class B>
  static void Reflect(B& b) {
    SpriteRenderer::Reflect(b);
    b.Field("effectData", &EffectPlayer::effectData);
    b.Field("startingAnimation", &EffectPlayer::startingAnimation);
    b.Field("startingLoop", &EffectPlayer::startingLoop);
    b.Field("timeScale", &EffectPlayer::timeScale);
  }

 private:
  EffectTracks tracks_;
  bool registered_ = false;
};

/// UI effect player: an Image whose sprite the effect tracks choose.
class UIEffectPlayer : public Image, public AnimationTicked {
  ENG_COMPONENT(UIEffectPlayer)
 public:
  UIEffectPlayer() = default;
  ~UIEffectPlayer() override;

  std::string startingAnimation;
  bool startingLoop = true;
  float timeScale = 1;
  std::shared_ptr<EffectAnimationSet> effectData;

  EffectTracks& state() { return tracks_; }
  EffectTrackEntry* SetAnimation(int track, const std::string& name, bool loop);
  EffectTrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
  void ClearTracks() { tracks_.ClearTracks(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void TickAnimation(float dt, float unscaledDt) override;

  template <class B>
  static void Reflect(B& b) {
    Image::Reflect(b);
    b.Field("effectData", &UIEffectPlayer::effectData);
    b.Field("startingAnimation", &UIEffectPlayer::startingAnimation);
    b.Field("startingLoop", &UIEffectPlayer::startingLoop);
    b.Field("timeScale", &UIEffectPlayer::timeScale);
  }

 private:
  EffectTracks tracks_;
  bool registered_ = false;
};

}  // namespace eng

ENG_INLINE_DATA_ASSET(eng::EffectAnimationSet)
