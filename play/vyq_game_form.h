// VYQGameForm: the screen over the board while a level is played. For now it shows the level
// number, runs and shows the level clock (freeze and bomb ticks included), and shows the result
// of the level once it is won or lost; the props, the star bar, the pause button and the level
// start and win show come later. While it is open VYQGameForm::Current points to it.
#pragma once

#include "engine/ui/text.h"
#include "framework/base/user_data.h"
#include "play/vyq_game_types.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQGameForm : public UGuiForm {
  ENG_COMPONENT(VYQGameForm)
 public:
  static constexpr int FormId = 12001;
  static constexpr const char* FormAsset = "VYQGameForm";

  static VYQGameForm* Current() { return s_current.get(); }

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;

  void OnGameStatusChanged(GameEnumStatus status);
  void UpdateTimeBar(float timeLeft, float levelTime);
  void ShowTime(float timeLeft, float levelTime);
  void OnGameWin();
  void ShowGuideFinger() {}
  void HideGuideFinger() {}
  /// The level number shown at the top.
  void SetLevelNumber(int level);

  const std::string& ClockText() const;
  const std::string& ResultText() const;
  bool ResultShown() const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void ShowResult(const std::string& key, const char* fallback);
  std::string Localized(const std::string& key, const char* fallback) const;

  eng::Ref<eng::Text> mTextTime;
  eng::Ref<eng::Text> mTextLevel;
  eng::Ref<eng::Text> mTextResult;
  eng::Ref<eng::GameObject> mResultNode;
  float mLastShownSecond = -1;
  static inline eng::Ref<VYQGameForm> s_current;
};
