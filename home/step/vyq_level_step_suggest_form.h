// VYQLevelStepSuggestForm (form 11028): the picture ladder's invitation, showing the front step's
// picture; Continue opens the picture ladder. The home screen puts it up once per player, on the
// first visit after the ladder's button appears for a player off the link channel (link-channel
// players are invited to the video ladder instead). Closing asks the home screen for its next popup.
#pragma once

#include "ui/forms/vyq_ugui_form_base.h"

namespace fw {
class UIComponent;
}

class VYQLevelStepSuggestForm : public UGuiForm {
  ENG_COMPONENT(VYQLevelStepSuggestForm)
 public:
  static constexpr int FormId = 11028;
  static constexpr int kHomeChannel = 2000;
  /// Saved once the invitation has been shown.
  static constexpr const char* kShownKey = "ShowLevelStepSuggestForm";
  static void RegisterTypes();

  /// Opens the invitation unless it was shown before or the ladder has no step; marks it shown.
  /// The caller decides whether the ladder is open for the player.
  static bool OpenOnce(fw::UIComponent* ui);

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnContinueClick();
  void OnCloseClick() { Close(true); }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }
};
