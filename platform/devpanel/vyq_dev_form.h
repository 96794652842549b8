// VYQDevForm (form 10005): the developer panel of test builds. Its rows jump the level progress
// forward (each level between passed with three stars, as a normal pass), add gold, stars or any
// prop, move the player to the SIN channel (never back), replace the content server's base
// address until the game ends, and switch ads off and on. It owns no data: each row calls the
// service that does. A text the panel cannot use is refused with a tip saying what it takes
// (DevPanelInput), and changes nothing.
// The settings form shows the panel's button only when the platform reports a debug build and the
// settings store holds "IsGM" = true (CanOpen).
#pragma once

#include <string>

#include "engine/scene/game_object.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class InputField;
}

class VYQDevForm : public UGuiForm {
  ENG_COMPONENT(VYQDevForm)
 public:
  static constexpr int FormId = 10005;
  static constexpr const char* kGmKey = "IsGM";
  static constexpr int kGoldId = 101;
  static constexpr int kStarId = 102;
  static constexpr int kHomeChannel = 2000;
  static constexpr const char* kRefreshLevelEvent = "RefreshHomeLevel_";
  static void RegisterTypes();
  /// A debug build whose tester turned "IsGM" on.
  static bool CanOpen();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;

  // The rows' buttons (also from tests).
  void OnLevelClick();
  void OnGoldClick() { AddCount(kGoldId); }
  void OnStarClick() { AddCount(kStarId); }
  void OnPropClick();
  void OnChannelClick();
  void OnUrlClick();
  void OnAdsClick();
  void OnCloseClick() { Close(true); }

  /// Passes levels until the current level is `target` (see the header note).
  static void JumpToLevel(int target);

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void AddCount(int propId);
  void RefreshLevelText();
  void RefreshChannelText();
  void RefreshAdsText();
  static void Refuse(const std::string& what, const std::string& text, const std::string& errorKey);
  std::string InputText(const eng::Ref<eng::InputField>& field) const;
  eng::Ref<eng::InputField> levelInput_, propInput_, urlInput_;
  eng::Ref<eng::GameObject> levelText_, channelText_, adsText_;
};
