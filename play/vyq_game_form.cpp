/*
 * Advances the level's time each frame and shows it, along with the level number and the result
 * message. The remaining times live in the two services: OnUpdate runs down the freeze in
 * VYQGameService first, and the level clock in VYQJGameService only when no freeze is left. The
 * form itself remembers just the last second shown, to pace the pulse. When the clock runs out it
 * requests GameLose, and OnGameStatusChanged chooses the message from the lose type.
 */
#include "play/vyq_game_form.h"

#include <cmath>

#include "core/entry/vyq_game_entry_base.h"
#include "core/text/vyq_string.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween.h"
#include "framework/localization/localization_component.h"
#include "play/vyq_game_service.h"
#include "play/vyq_jgame_service.h"
#include "play/vyq_play_fx.h"

namespace {
// Gives the text accessors something to return by reference that outlives the call when a label
// was not found.
const std::string kEmpty;

/// The whole seconds the clock shows: a second is shown until it has fully run out.
int64_t WholeSeconds(float t) { return int64_t(std::ceil(std::max(0.0f, t) - 1e-3f)); }

// Gives null when the node or its Text is absent; the code that uses these labels tests for that,
// so a layout without one of them still works.
eng::Text* TextAt(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root->Find(path);
  return go ? go->GetComponent<eng::Text>() : nullptr;
}
}  // namespace

void VYQGameForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  mTextTime = TextAt(gameObject(), "Content/Top/TimeNode/TextTime");
  mTextLevel = TextAt(gameObject(), "Content/Top/LevelNode/TextLevel");
  mTextResult = TextAt(gameObject(), "Content/Center/ResultNode/TextResult");
  mResultNode = gameObject()->Find("Content/Center/ResultNode");
}

void VYQGameForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  s_current = this;
  // WholeSeconds never goes below 0, so -1 matches no shown second and the first UpdateTimeBar
  // after opening is not skipped as a repeat.
  mLastShownSecond = -1;
  if (eng::GameObject* r = mResultNode.get()) r->SetActive(false);
  if (const int* level = userData.Get<int>()) SetLevelNumber(*level);
  auto* game = VYQJGameService::Instance();
  ShowTime(game->TimeLeft(), game->LevelTime());
}

void VYQGameForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  // If another instance has opened since, it is the current one and must stay so.
  if (s_current.get() == this) s_current = nullptr;
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQGameForm::SetLevelNumber(int level) {
  if (eng::Text* t = mTextLevel.get()) t->set_text(VYQString::Format(Localized("GameLevel", "Level {0}"), level));
}

void VYQGameForm::OnUpdate(float elapse, float realElapse) {
  UGuiForm::OnUpdate(elapse, realElapse);
  auto* game = VYQJGameService::Instance();
  if (!game->IsPlaying()) return;
  auto* flow = VYQGameService::Instance();
  const float dt = eng::Time::deltaTime();
  if (flow->FreezeTimeLeft() > 0) {
    flow->SetFreezeTimeLeft(flow->FreezeTimeLeft() - dt);
    if (flow->FreezeTimeLeft() <= 0) flow->EndFreeze();
    // A frozen frame moves neither the level clock nor the bombs. That includes the frame in which
    // the freeze ends: with 0.01 s left and a step of 0.016 s the freeze stops at -0.006, and the
    // overshoot is not taken from the level clock.
    return;
  }
  // Once the clock stands at zero nothing below runs, so the loss is not requested again while the
  // status is still playing.
  if (game->TimeLeft() <= 0) return;
  // A guide level keeps its clock still, but its bombs tick all the same.
  if (!game->GameData().IsGuide()) {
    game->SetTimeLeft(game->TimeLeft() - dt);
    if (game->TimeLeft() > 0) {
      UpdateTimeBar(game->TimeLeft(), game->LevelTime());
    } else {
      // The last step usually overshoots; the stored time is set back to exactly 0.
      game->SetTimeLeft(0);
      UpdateTimeBar(0, game->LevelTime());
      VYQPlayFx::PlaySound(14);
      game->RequestGameStatus(GameEnumStatus::GameLose);
    }
  }
  VYQJGameService::BombTick.Invoke(dt);
}

void VYQGameForm::ShowTime(float timeLeft, float) {
  if (eng::Text* t = mTextTime.get()) t->set_text(VYQString::GetMinAndSec(WholeSeconds(timeLeft)));
}

void VYQGameForm::UpdateTimeBar(float timeLeft, float levelTime) {
  ShowTime(timeLeft, levelTime);
  // With 58.7 s left this is 59, and it stays 59 until about 58.001 s. The text is rewritten on
  // each call, but the code below the next test runs once per shown second.
  const float s = float(WholeSeconds(timeLeft));
  if (s == mLastShownSecond) return;
  mLastShownSecond = s;
  // From the last minute on the clock pulses once a second.
  if (s <= 59)
    if (eng::Text* t = mTextTime.get()) {
      // Growing takes 0.3 s and shrinking 0.2 s, so a pulse is over before the next second starts
      // one.
      eng::Transform* tr = t->transform();
      eng::Sequence seq = eng::Tweens::NewSequence();
      seq.Append(eng::DoScale(tr, 1.2f, 0.3f).SetEase(eng::Ease::OutBack, 1.2f, 0.5f));
      seq.Append(eng::DoScale(tr, 1.0f, 0.2f).SetEase(eng::Ease::InOutSine));
      seq.SetLink(t->gameObject());
    }
}

void VYQGameForm::OnGameStatusChanged(GameEnumStatus status) {
  auto* game = VYQJGameService::Instance();
  // Only the first change to playing sets the start time; resuming after a pause finds it above
  // zero and keeps it.
  if (status == GameEnumStatus::GamePlaying && game->StartTime() <= 0)
    game->SetStartTime(eng::Time::realtimeSinceStartup());
  if (status == GameEnumStatus::GameReady && mResultNode) mResultNode->SetActive(false);
  if (status == GameEnumStatus::GameLose) {
    switch (game->LastLoseType()) {
      case GameRestartType::DoorCloseLose: ShowResult("GameResultNoDoor", "No door can take these blocks"); break;
      case GameRestartType::BombLose: ShowResult("GameResultBomb", "The bomb went off!"); break;
      // Also catches any lose type without a message of its own.
      default: ShowResult("GameResultTimeUp", "Time is up!"); break;
    }
  }
}

void VYQGameForm::OnGameWin() { ShowResult("GameResultWin", "Level complete!"); }

void VYQGameForm::ShowResult(const std::string& key, const char* fallback) {
  if (eng::Text* t = mTextResult.get()) t->set_text(Localized(key, fallback));
  if (eng::GameObject* r = mResultNode.get()) {
    r->SetActive(true);
    // Starts small so that the tween to full size is visible each time, even when the node was
    // left at scale 1 by an earlier result.
    r->transform()->set_localScale({0.6f, 0.6f, 1});
    eng::DoScale(r->transform(), 1.0f, 0.35f).SetEase(eng::Ease::OutBack);
  }
}

std::string VYQGameForm::Localized(const std::string& key, const char* fallback) const {
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  // The built-in English text is used both without a localization component and for a key it does
  // not have.
  return loc && loc->HasRawString(key) ? loc->GetString(key) : std::string(fallback);
}

const std::string& VYQGameForm::ClockText() const { return mTextTime ? mTextTime->text() : kEmpty; }
const std::string& VYQGameForm::ResultText() const { return mTextResult ? mTextResult->text() : kEmpty; }
bool VYQGameForm::ResultShown() const { return mResultNode && mResultNode->activeSelf(); }
