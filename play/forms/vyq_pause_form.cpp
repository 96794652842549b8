/*
 * Opening this dialog pauses two separate states, the flow's play state and the level's status,
 * and OnClose asks back just the level's status. The flow's play state is left to the buttons:
 * continue sets it to Playing, while replay and exit hand over to the flow service.
 */
#include "play/forms/vyq_pause_form.h"

#include "play/forms/play_forms.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/play_fx.h"

void VYQPauseForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  AddButtonListener("ContentBase/ImagBigBg/ButtonClose", [this] { OnContinueClick(); });
  AddButtonListener("ContentBase/ImagBigBg/ImageSmallBg/Layout/ButtonContinue", [this] { OnContinueClick(); });
  AddButtonListener("ContentBase/ImagBigBg/ImageSmallBg/Layout/ButtonReplay", [this] { OnReplayClick(); });
  AddButtonListener("ContentBase/ImagBigBg/ImageSmallBg/Layout/ButtonExit", [this] { OnExitClick(); });
}

void VYQPauseForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  auto* flow = VYQGameService::Instance();
  mPlayStateAtOpen = flow->PlayState();
  flow->SetPlayState(GameStatus::Paused);
  // Set, not requested, so the status before the pause becomes the previous status.
  VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::GamePause);
}

// PrevStatus is read here rather than saved at opening, so a status set while the dialog was up
// changes what is asked for.
void VYQPauseForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  auto* game = VYQJGameService::Instance();
  game->RequestGameStatus(game->PrevStatus());
}

void VYQPauseForm::OnContinueClick() {
  Close(true);
  VYQGameService::Instance()->SetPlayState(GameStatus::Playing);
}

void VYQPauseForm::OnReplayClick() {
  PlayFx::PlayUISound(5);
  VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
  VYQGameService::Instance()->ReplayGame();
  // Closing asks for GamePause again; the new board makes the level ready.
  Close(true);
}

// The quit is reported before the level and then the flow are ended. Without a current game form
// the report is skipped.
void VYQPauseForm::OnExitClick() {
  Close(true);
  if (VYQGameForm* form = VYQGameForm::Current()) form->ReportLevelQuit();
  VYQJGameService::Instance()->QuitGame();
  VYQGameService::Instance()->ExitGame();
}
