/*
 * Applies the props and announces each step on kGameChannel. Freeze is spent as soon as it is
 * selected, while the hammer and the cleaner are only armed by SelectProp and spent by the
 * matching Use method. A Game_ActiveProp message with true opens a prop's active phase and one
 * with false closes it.
 */
#include "play/vyq_game_service.h"

#include "core/config/vyq_common_service.h"
#include "core/entry/vyq_notification.h"
#include "progression/props/vyq_props_service.h"

void VYQGameService::InitData() {
  VYQInstance::InitData();
  auto* common = VYQCommonService::Instance();
  // Without the key the length keeps its default of 5 seconds.
  if (common->HasKey("Freeze_Duration")) mFreezeLength = common->GetValue<float>("Freeze_Duration", 0.0f);
}

void VYQGameService::UseProp(const PropUseData& data) {
  VYQPropsService::Instance()->TryUseProp(data.prop, 1);
  VYQNotification::Push(this, kGameChannel, "Game_UseProp", data);
}

void VYQGameService::SelectProp(int propId) {
  switch (propId) {
    case VYQLevelProps::Freeze:
      // The time is set, not added: a second freeze with 2 s left starts again at the full length.
      mFreezeTimeLeft = mFreezeLength;
      UseProp(PropUseData(VYQLevelProps::Freeze, mCleanerStart, BlockColor::Red));
      VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", PropActive(VYQLevelProps::Freeze, true));
      break;
    case VYQLevelProps::Hammer:
    case VYQLevelProps::Cleaner:
      // Nothing is spent yet, so DisarmProp can still drop the choice at no cost.
      mArmedProp = propId;
      VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", PropActive(propId, true));
      break;
    default:
      break;
  }
}

void VYQGameService::UseHammerOnBlock() {
  UseProp(PropUseData(VYQLevelProps::Hammer, mCleanerStart, BlockColor::Red));
  mArmedProp = 0;
  VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", PropActive(VYQLevelProps::Hammer, false));
}

void VYQGameService::UseCleanerOnBlock(BlockColor color) {
  UseProp(PropUseData(VYQLevelProps::Cleaner, mCleanerEnd, color));
  mArmedProp = 0;
  VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", PropActive(VYQLevelProps::Cleaner, false));
}

void VYQGameService::EndFreeze() {
  // Only announces the end; the remaining time is left as the caller set it.
  VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", PropActive(VYQLevelProps::Freeze, false));
}

void VYQGameService::ResetForTests() {
  mPlayState = GameStatus::None;
  mArmedProp = 0;
  mFreezeTimeLeft = 0;
  mCleanerStart = mCleanerEnd = {};
}
