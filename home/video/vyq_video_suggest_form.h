// VYQVideoSuggestForm (form 11030): the invitation to go on with one video, opened with its
// VideoInfo row; it plays the video's first clip, and Continue opens the album. Closing asks the
// home screen for its next popup.
#pragma once

#include "ui/forms/vyq_ugui_form_base.h"

namespace VYQLogic {
class VYQVideoInfo;
}

class VYQVideoSuggestForm : public UGuiForm {
  ENG_COMPONENT(VYQVideoSuggestForm)
 public:
  static constexpr int FormId = 11030;
  static constexpr int kHomeChannel = 2000;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnContinueClick();
  void OnCloseClick() { Close(true); }
  const VYQLogic::VYQVideoInfo* Row() const { return mRow; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  const VYQLogic::VYQVideoInfo* mRow = nullptr;
};
