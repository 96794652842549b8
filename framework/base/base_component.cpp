/*
 * Keeps the frame rate and game speed in fields and passes them to the engine, at init, when
 * fields filled in through Reflect have not gone through the setters, and again on each change.
 */
#include "framework/base/base_component.h"

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "framework/localization/language_names.h"

namespace fw {

void BaseComponent::OnFrameworkInit() {
  set_frameRate(frameRate_);
  set_gameSpeed(gameSpeed_);
}

void BaseComponent::set_frameRate(int fps) {
  if (fps <= 0) {
    eng::Log::Warning("Frame rate " + std::to_string(fps) + " is invalid; keeping " + std::to_string(frameRate_));
    return;
  }
  frameRate_ = fps;
  if (eng::Engine* e = eng::Engine::Current()) e->set_targetFrameRate(fps);
}

void BaseComponent::set_gameSpeed(float speed) {
  if (speed < 0) speed = 0;
  gameSpeed_ = speed;
  eng::Time::set_timeScale(speed);
}

void BaseComponent::PauseGame() {
  // Pausing twice would store 0 and lose the speed to return to.
  if (isGamePaused()) return;
  speedBeforePause_ = gameSpeed_;
  set_gameSpeed(0);
}

void BaseComponent::ResumeGame() {
  if (!isGamePaused()) return;
  // Pausing at 2.0 resumes at 2.0; a speed set to 0 without PauseGame resumes at the last stored
  // one, initially 1.0.
  set_gameSpeed(speedBeforePause_ > 0 ? speedBeforePause_ : 1.0f);
}

void BaseComponent::ResetNormalGameSpeed() { set_gameSpeed(1.0f); }

void BaseComponent::Shutdown(ShutdownType type) { Framework::Shutdown(type); }

}  // namespace fw
