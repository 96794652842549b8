/*
 * Carries a level from its start to its result and spends the props used on the way. StartLevel
 * binds a copy of the level record, which the star count, the payout and the result forms then
 * read. FinishGame runs once per attempt: the Finished state blocks a second call until the play
 * state changes. Freeze is spent when selected, whereas the hammer and the cleaner are only armed
 * and are spent when a block is hit. Other parts learn of these steps through notifications on the
 * game and flow channels.
 */
#include "play/level/vyq_game_service.h"

#include <algorithm>

#include "core/config/vyq_common_service.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/one_store_write.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_service.h"
#include "home/video/vyq_video_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/forms/vyq_win_forms.h"
#include "play/guide/vyq_guide_service.h"
#include "play/level/play_fx.h"
#include "play/level/play_sounds.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_level_tables.h"
#include "ui/forms/ui_extension.h"

namespace {
// Without a UI component the request is dropped, so the level flow also runs where no forms exist.
void OpenForm(int id, const fw::UserData& data) {
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, id, data);
}
}  // namespace

void VYQGameService::InitData() {
  VYQInstance::InitData();
  auto* common = VYQCommonService::Instance();
  // Without the key the length keeps the default from the member's initialiser.
  if (common->HasKey("Freeze_Duration")) mFreezeLength = common->GetValue<float>("Freeze_Duration", 0.0f);
}

void VYQGameService::UseProp(const PropUseData& data) {
  // "prop_use" goes out from the booster's tap.
  VYQPropsService::Instance()->TryUseProp(data.prop, 1);
  VYQNotification::Push(this, kGameChannel, "Game_UseProp", data);
}

void VYQGameService::SelectProp(int propId) {
  switch (propId) {
    case LevelProps::Freeze:
      // Sets the time rather than adding to it: with a length of 5 and 2 seconds left, another
      // freeze gives 5, not 7.
      mFreezeTimeLeft = mFreezeLength;
      PlayFx::PlaySound(PlaySounds::kFreezeSound);
      UseProp(PropUseData(LevelProps::Freeze, mCleanerStart, BlockColor::Red));
      VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", PropActive(LevelProps::Freeze, true));
      break;
    case LevelProps::Hammer:
    case LevelProps::Cleaner:
      // Nothing is spent yet, so DisarmProp costs the player nothing. There is one slot: arming
      // one of the two replaces the other.
      mArmedProp = propId;
      VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", PropActive(propId, true));
      break;
    default:
      break;
  }
}

void VYQGameService::UseHammerOnBlock() {
  UseProp(PropUseData(LevelProps::Hammer, mCleanerStart, BlockColor::Red));
  mArmedProp = 0;
  VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", PropActive(LevelProps::Hammer, false));
}

// The pushed data takes mCleanerEnd as it stands, so the end point has to be set before this call.
void VYQGameService::UseCleanerOnBlock(BlockColor color) {
  UseProp(PropUseData(LevelProps::Cleaner, mCleanerEnd, color));
  mArmedProp = 0;
  VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", PropActive(LevelProps::Cleaner, false));
}

// Only announces the end. The remaining time is left as it is, and HasFreezeTime follows whatever
// SetFreezeTimeLeft last stored.
void VYQGameService::EndFreeze() {
  VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", PropActive(LevelProps::Freeze, false));
}

// ---- level flow --------------------------------------------------------------------------------

void VYQGameService::CountDoorExit(float now) {
  // Exits at 10, 12, 14.5 and 20 give runs of 1, 2, 3 and 1, and the best stays 3. The test for a
  // running combo keeps a new attempt from being measured against the last exit of the previous
  // one, as mLastExitTime is not cleared.
  mComboRun = (mComboRun > 0 && now - mLastExitTime <= kComboWindow) ? mComboRun + 1 : 1;
  mLastExitTime = now;
  mComboCount = std::max(mComboCount, mComboRun);
}

void VYQGameService::StartLevel(const VYQLevelData& level) {
  VYQLevelData record = level;
  // Done on the copy before it is bound, so the analytics call below also gets the number.
  if (record.Level == 0 && record.InfoId > 0) record.Level = VYQLevelService::Instance()->GetLevelByInfoId(record.InfoId);
  mCurrentLevel = record;
  mReviveCount = 0;
  mWinGold = mWinStars = 0;
  mComboCount = mComboRun = 0;
  VYQAnalysService::Instance()->TrackLevelStart(record);
  // The first level's guide; its logic leaves the steps to the in-game form's finger.
  if (VYQJGameService::Instance()->GameData().IsGuide()) VYQGuideService::Instance()->TryStartGuide(VYQGuideService::kFirstLevelGuide);
}

void VYQGameService::ReplayGame() {
  // Reset before the push, so that listeners already see None and the new attempt can be finished
  // again.
  mPlayState = GameStatus::None;
  // The star form shows the combo of the attempt that won.
  mComboCount = mComboRun = 0;
  VYQNotification::PushNow(this, kFlowChannel, "GameReplay");
}

void VYQGameService::ExitGame() {
  mPlayState = GameStatus::None;
  // "GameExit" only once the load form has covered the screen and finished.
  VYQLevelService::Instance()->OpenGameLoad(VYQLevelData(), [] {
    VYQNotification::PushNow(VYQGameService::Instance(), kFlowChannel, "GameExit");
  });
}

// Leaves the state at Finished; until it is set to something else, FinishGame ignores the next end
// of the level.
void VYQGameService::ReviveGame(ReviveEnum) {
  if (mPlayState != GameStatus::Finished) return;
  ++mReviveCount;
  VYQNotification::PushNow(this, kFlowChannel, "GameRevive");
}

int VYQGameService::GetTimeRating() const {
  auto* game = VYQJGameService::Instance();
  // Share of the level time left, with a guard against dividing by zero. 45 of 100 seconds is
  // 0.45; with thresholds of 0.5 and 0.2 that rates 2.
  const float x = game->LevelTime() > 0 ? game->TimeLeft() / game->LevelTime() : 0.0f;
  if (x >= game->StarHigh()) return 3;
  if (x >= game->StarLow()) return 2;
  return 1;
}

int VYQGameService::GetStarCount() const {
  if (!mCurrentLevel) return 0;
  const VYQImageInfo* picture = mCurrentLevel->GetImageInfo();
  // Stars only for ordinary level pictures and VIP videos, and only on the first pass.
  if (!picture || (picture->Type != 1 && picture->Type != 8) || mCurrentLevel->IsPass > 0) return 0;
  return GetTimeRating();
}

void VYQGameService::FinishGame(bool won, ReviveEnum choice) {
  if (mPlayState == GameStatus::Finished) return;
  // Set before any form or payment, so that a repeated call cannot pay twice.
  mPlayState = GameStatus::Finished;
  if (!won) {
    OpenForm(kReviveForm, fw::UserData(choice));
    return;
  }
  if (mCurrentLevel) {
    const VYQImageInfo* picture = mCurrentLevel->GetImageInfo();
    // Video levels skip the gold, the stars and TellLevelPassed, but still raise the finished
    // count and are tracked below.
    if (picture && picture->Category == "VIDEO") {
      OpenForm(kWinVideoForm, fw::UserData(*mCurrentLevel));
      VYQVideoService::Instance()->UnlockVideoImages(*mCurrentLevel);
    } else {
      // The level's gold and stars, its pass and what the pass gives (the picture, a ladder step)
      // reach the disk in one write: the win form opens frames later, after the new element's popup
      // when there is one, and a kill before it must neither lose them nor leave the step to be won
      // again.
      fw::OneStoreWrite oneWrite(VYQGameEntryBase::Setting());
      // Stars and gold both depend on IsPass, so they are settled before TellLevelPassed hands the
      // record to the services.
      const int stars = GetStarCount();  // 0 on a replay
      mWinStars = stars;
      if (stars > 0) VYQPropsService::Instance()->AddProp(WinRewardFormBase::kStars, stars, false);
      if (mCurrentLevel->IsPass == 0) {  // a first win pays gold; a replay without stars does not
        mWinGold = WinForms::RollGold();
        VYQPropsService::Instance()->AddProp(WinRewardFormBase::kGold, mWinGold, false);
        VYQAnalysService::Instance()->TrackCoinGet(mWinGold, 1, 0);
      }
      auto* game = VYQJGameService::Instance();
      const VYQLogic::VYQMapLevelInfo* map = game->MapLevel();
      const int element = map ? map->NewElementType() : 0;
      // The introduction needs a map row, a current level of at most 99, an element above 0 and a
      // guide that is still new. Otherwise the win form opens directly.
      if (map && VYQLevelService::Instance()->PlayData().CurLevel <= 99 && element > 0 && game->IsElementGuideNew(element)) {
        PropStruct intro;
        intro.mType = element;
        // Keeps the star count by value, because the popup calls back after this function has
        // returned.
        intro.mCallBack = [this, stars] { ShowWinForm(stars); };
        OpenForm(kElementForm, fw::UserData(intro));
      } else {
        ShowWinForm(stars);
      }
      // Stored first, so the record the services receive already carries its stars.
      mCurrentLevel->StarNum = stars;
      // Still within the scope of oneWrite; moved past the closing brace, what the services store
      // would miss the shared write. The rating is passed instead of the stars because a replay
      // has 0 stars but still rates 1 to 3.
      TellLevelPassed(GetTimeRating());
    }
    ++VYQPlayerService::Instance()->FinishedLevelCount;
  }
  // Reached only by a win, since a loss has returned above.
  if (const VYQLevelData* level = CurrentLevel()) VYQAnalysService::Instance()->TrackLevelEnd(*level, true);
}

void VYQGameService::ShowWinForm(int stars) {
  // May run late, from the popup's callback, when the level could have been unbound.
  if (!mCurrentLevel) return;
  OpenForm(stars == 0 ? kWinNoStarForm : kWinStarForm, fw::UserData(*mCurrentLevel));
}

void VYQGameService::TellLevelPassed(int rating) {
  // Dereferences without a check, so a level must be bound; FinishGame makes sure of that. The
  // image service hears only of a first pass, the others of replays too.
  VYQLevelData& record = *mCurrentLevel;
  if (record.IsPass == 0) VYQImageService::Instance()->OnLevelPassed(record);
  VYQLevelService::Instance()->OnLevelPassed(record, rating);
  VYQPackService::Instance()->OnLevelPassed(record);
  VYQLevelStepService::Instance()->OnLevelPassed(record);
  VYQLevelStepVideoService::Instance()->OnLevelPassed(record);
}

// mLastExitTime may keep its value, because a combo run of 0 makes the next exit start afresh. The
// configured freeze length also stays.
void VYQGameService::ResetForTests() {
  mPlayState = GameStatus::None;
  mCurrentLevel.reset();
  mReviveCount = 0;
  mWinGold = mWinStars = 0;
  mComboCount = mComboRun = 0;
  mArmedProp = 0;
  mFreezeTimeLeft = 0;
  mCleanerStart = mCleanerEnd = {};
}
