// EngineSystem: a module that the frame loop ticks beside the components (physics, UI events,
// tweens, framework components). Systems run in ascending `order` within each phase.
#pragma once

namespace eng {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }
  /// After input is read, before Start and the fixed steps (UI pointer dispatch).
  virtual void EarlyUpdate() {}
  /// After the components' FixedUpdate of each fixed step (physics step, contacts).
  virtual void FixedStep(float /*dt*/) {}
  /// After the components' Update, before routines resume.
  virtual void Update() {}
  /// After the components' LateUpdate (tweens, animation, layout).
  virtual void LateUpdate() {}
  /// Just before rendering.
  virtual void PreRender() {}
  /// After the end-of-frame routines.
  virtual void EndOfFrame() {}
  /// Application paused (true) or resumed (false), before components hear of it.
  virtual void ApplicationPause(bool /*paused*/) {}
  /// The application is quitting, after components heard OnApplicationQuit.
  virtual void ApplicationQuit() {}
};

}  // namespace eng
