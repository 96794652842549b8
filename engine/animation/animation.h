// Animation: the clip player of forms and small props. Holds clips by name and plays one at a time.
//
//   anim->AddClip(openClip, "OpenForm");
//   anim->Play("OpenForm");            // false (and a warning) when there is no such clip
//   if (!anim->IsPlaying("OpenForm")) ...
//
// Timing: a state started during a frame shows its first pose in that frame's animation update
// (events at time 0 fire then) and advances by the frame's scaled delta from the next frame on.
// Events fire once each time play crosses their time: on the frame that reaches or passes it,
// several in time order when one frame passes several, at the end of a clip that stops there, and
// again on every loop. A clip that plays once stops on its last pose (normalizedTime reads 1).
// Disabling the component or its object stops and rewinds every state; with playAutomatically the
// default clip plays from the start each time the component is enabled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/internal/animation_system.h"
#include "engine/animation/internal/clip_binding.h"
#include "engine/scene/component.h"

namespace eng {

class Animation;

/// The play state of one clip on an Animation.
class AnimationState {
 public:
  const std::string& name() const { return name_; }
  AnimationClip* clip() const { return clip_.get(); }
  /// Seconds played since the start; keeps growing across loops.
  float time = 0;
  /// Multiplies the player's speed; negative plays backwards.
  float speed = 1;
  float weight = 1;
  /// Default: the clip's own wrap mode, then the player's, then Once.
  WrapMode wrapMode = WrapMode::Default;

  bool enabled() const { return enabled_; }
  float length() const { return clip_ ? clip_->length() : 0.0f; }
  /// time / length (1 at the end of a clip played once; above 1 after loops).
  float normalizedTime() const;
  void set_normalizedTime(float t);

 private:
  friend class Animation;
  std::string name_;
  std::shared_ptr<AnimationClip> clip_;
  bool enabled_ = false;
  bool fresh_ = false;
  ClipBinding binding_;
};

class Animation : public Component, public AnimationTicked {
  ENG_COMPONENT(Animation)
 public:
  Animation() = default;
  ~Animation() override;

  /// The default clip (what Play() and playAutomatically play).
  std::shared_ptr<AnimationClip> clip;
  /// More clips, each under its own name.
  std::vector<std::shared_ptr<AnimationClip>> clips;
  bool playAutomatically = true;
  /// For clips whose own wrap mode is Default.
  WrapMode wrapMode = WrapMode::Default;
  /// Multiplies every state's speed.
  float speed = 1;

  /// Plays the default clip. False when there is none or the component is not active and enabled.
  bool Play();
  /// Stops every other clip and plays this one from the start; one already playing goes on.
  bool Play(const std::string& name);
  /// Stops (and rewinds) every clip; the pose stays as it is.
  void Stop();
  void Stop(const std::string& name);
  void Rewind();
  void Rewind(const std::string& name);
  /// Applies every playing clip at its current time now, without events.
  void Sample();

  bool isPlaying() const;
  bool IsPlaying(const std::string& name) const;
  /// The state last started (null before any). Its normalizedTime is "the current clip's".
  AnimationState* currentState() const { return current_; }
  float normalizedTime() const { return current_ ? current_->normalizedTime() : 0.0f; }

  /// Adds `clip` under `name` (replacing a clip of that name).
  void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
  void RemoveClip(const std::string& name);
  AnimationClip* GetClip(const std::string& name) const;
  int GetClipCount() const;
  /// State by name, null when absent.
  AnimationState* GetState(const std::string& name);
  AnimationState* operator[](const std::string& name) { return GetState(name); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void TickAnimation(float dt, float unscaledDt) override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("clip", &Animation::clip);
    b.Field("clips", &Animation::clips);
    b.Field("playAutomatically", &Animation::playAutomatically);
    b.Field("wrapMode", &Animation::wrapMode);
    b.Field("speed", &Animation::speed);
  }

 private:
  void SyncStates();
  AnimationState* Find(const std::string& name) const;
  AnimationState* StateOfClip(const AnimationClip* c) const;
  WrapMode WrapOf(const AnimationState& s) const;
  void StopState(AnimationState& s);
  bool Start(AnimationState* s);

  std::vector<std::unique_ptr<AnimationState>> states_;
  std::vector<std::unique_ptr<AnimationState>> removed_;  // freed after the tick that removed them
  AnimationState* current_ = nullptr;
  uint32_t serial_ = 0;  // bumps on every play/stop, so events can tell they were overtaken
  bool ticking_ = false;
  bool registered_ = false;
};

}  // namespace eng
