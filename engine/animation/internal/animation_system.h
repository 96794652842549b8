// AnimationSystem: advances every enabled animation player once per frame, after the components'
// Update (before routines, tweens and LateUpdate), so LateUpdate code sees this frame's pose.
#pragma once

#include <vector>

#include "engine/runtime/system.h"

namespace eng {

/// Something the animation system advances: Animation, Animator, the effect players.
class AnimationTicked {
 public:
  virtual ~AnimationTicked() = default;
  /// dt: scaled seconds of the frame; unscaledDt: real seconds.
  virtual void TickAnimation(float dt, float unscaledDt) = 0;
};

class AnimationSystem : public EngineSystem {
 public:
  /// The running engine's system, created on first call (null without an engine).
  static AnimationSystem* Get();
  /// Null when none was created yet.
  static AnimationSystem* Find();

  /// Adds a player (no effect when already in). Players remove themselves before they die.
  void Add(AnimationTicked* p);
  void Remove(AnimationTicked* p);
  int playerCount() const;

  void Update() override;

 private:
  std::vector<AnimationTicked*> players_;
  int iterating_ = 0;
  bool holes_ = false;
};

}  // namespace eng
