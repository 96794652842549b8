// The pause dialog of a level (form 12002): opening it pauses the level; continue, replay, exit.
// Every way it closes asks the level back to the status it had before the pause.
#pragma once

#include "play/level/vyq_game_service.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQPauseForm : public UGuiForm {
  ENG_COMPONENT(VYQPauseForm)
 public:
  static constexpr int FormId = 12002;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;

  void OnContinueClick();
  void OnReplayClick();
  void OnExitClick();

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  GameStatus mPlayStateAtOpen = GameStatus::None;
};
