// VYQLevelStepVideoSuggestForm (form 11035): the video ladder's invitation, which plays the front
// step's clip; Continue opens the video ladder. Closing asks the home screen for its next popup.
#pragma once

#include "ui/forms/vyq_ugui_form_base.h"

class VYQLevelStepVideoSuggestForm : public UGuiForm {
  ENG_COMPONENT(VYQLevelStepVideoSuggestForm)
 public:
  static constexpr int FormId = 11035;
  static constexpr int kHomeChannel = 2000;
  static void RegisterTypes();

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
