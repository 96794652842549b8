// VYQLoadingLayer: the loading screen of the start scene, above everything else: the splash (the
// background, the logo and a card) from the first frame, a line of text and a bar that follow the
// start-up progress events. The bar runs on a timed curve towards 0.9 while loading and to the end
// when loading is over; the first screen's "loading done" fades the layer out and hides it.
// Before the bar shows, the step texts show on the card's own line ("Splash/StatusTxt"), so a
// player sees what the start is doing from the first step.
// VYQLoadWaitForm: a small wait dialog that closes itself after a time-out.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace eng {
class CanvasGroup;
class Image;
class Text;
}  // namespace eng
namespace fw {
class GameEventArgs;
}

class VYQLoadingLayer : public eng::Component {
  ENG_COMPONENT(VYQLoadingLayer)
 public:
  static constexpr int kSortingOrder = 31000;
  /// Seconds the layer takes to fade out after "loading done" (it hides at 0.5 s).
  static constexpr float kFadeSeconds = 0.4f;

  void OnUpdateResourceEvent(const void* sender, const fw::GameEventArgs& e);
  void SetProgressText(const std::string& text);
  /// The current dictionary's text of a start-up step's key ("LoadingConfig", ...), or the key.
  static std::string StepText(const std::string& key);
  void StartLoad();
  void EndLoad(std::function<void()> finish);
  void HideLayer();
  /// A start-up step that cannot go on: the text says why and stays (later progress texts do not
  /// replace it); the bar stops where it is.
  void ShowError(const std::string& text);
  const std::string& error() const { return error_; }

  /// The frame time the fill routines advance by; tests inject their own.
  static std::function<float()> FrameDelta;
  /// Queues the server command "properties" when the layer hides; the command handler installs it.
  static std::function<void()> RequestProperties;

  float fill() const;
  bool loading() const { return loading_; }
  bool ending() const { return ending_; }
  /// The line the player reads: the bar's text while the bar shows, else the card's status line.
  std::string shownText() const;
  /// The splash (background, logo, card) is up.
  bool splashShown() const;
  float alpha() const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Subscribe(bool on);
  void SetFill(float v);
  void SyncStatus();

  eng::Ref<eng::GameObject> m_LoadSlider;
  eng::Ref<eng::Image> m_SliderImage;
  eng::Ref<eng::Text> m_ProgressText;
  eng::Ref<eng::GameObject> m_Splash;
  eng::Ref<eng::Text> m_StatusText;
  eng::Ref<eng::GameObject> m_Card, m_CardShadow;  // shown while they hold a line or the bar
  eng::Ref<eng::CanvasGroup> m_Group;
  bool loading_ = false;
  bool done_ = false;  // the first screen is up: the layer only fades out
  bool ending_ = false;
  float fill_ = 0;
  std::function<void()> finish_;
  std::string error_;
};

class VYQLoadWaitForm : public eng::Component {
  ENG_COMPONENT(VYQLoadWaitForm)
 public:
  /// Waits `timeout` seconds (-1: ends at once), runs the time-out action and destroys the form.
  void Wait(float timeout, std::function<void()> onTimeout);

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  eng::Ref<eng::Text> m_TitleText;
  std::function<void()> m_OnTimeout;
  float remaining_ = -1;
};
