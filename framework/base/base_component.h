// BaseComponent: frame rate, game speed, editor flags, and framework shutdown.
#pragma once

#include "framework/base/framework_component.h"
#include "framework/localization/language.h"

namespace fw {

class BaseComponent : public FrameworkComponent {
  ENG_COMPONENT(BaseComponent)
 public:
  int Priority() const override { return ModulePriority::Base; }
  void OnFrameworkInit() override;

  /// Target frames per second of the frame loop.
  int frameRate() const { return frameRate_; }
  void set_frameRate(int fps);

  /// Game speed = the engine's time scale; 0 pauses scaled time.
  float gameSpeed() const { return gameSpeed_; }
  void set_gameSpeed(float speed);
  bool isGamePaused() const { return gameSpeed_ <= 0; }
  bool isNormalGameSpeed() const { return gameSpeed_ == 1.0f; }
  /// Speed 0, remembering the current speed for ResumeGame.
  void PauseGame();
  void ResumeGame();
  void ResetNormalGameSpeed();

  /// Editor resource mode: assets are read straight from the assets folder, no packages or updates.
  bool editorResourceMode() const { return editorResourceMode_; }
  void set_editorResourceMode(bool on) { editorResourceMode_ = on; }
  /// Language forced in editor resource mode (Unspecified = none).
  Language editorLanguage() const { return editorLanguage_; }
  void set_editorLanguage(Language l) { editorLanguage_ = l; }

  /// Releases every framework module, then restarts or quits as asked.
  void Shutdown(ShutdownType type);

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("frameRate", &BaseComponent::frameRate_);
    b.Field("gameSpeed", &BaseComponent::gameSpeed_);
    b.Field("editorResourceMode", &BaseComponent::editorResourceMode_);
    b.Field("editorLanguage", &BaseComponent::editorLanguage_);
  }

 private:
  int frameRate_ = 60;
  float gameSpeed_ = 1.0f;
  float speedBeforePause_ = 1.0f;
  bool editorResourceMode_ = false;
  Language editorLanguage_ = Language::Unspecified;
};

}  // namespace fw
