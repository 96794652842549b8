// Fixture of the main road and the reward form: level play's fixture with the clip loader and the
// picture, prop, unlock and reward rows loaded, and the services started in the main procedure's
// order, as a start of the game.
#pragma once

#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/play_fixture.h"

namespace playtest {

class MetaRoad : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    InstallClipLoader();
    Frames(1);
    LoadTables();
  }
  void LoadTables() { PlayFixture::LoadTables({"ImageInfo", "PropInfo", "UnlockInfo", "RewardInfo", "ImageRewardInfo"}); }
  /// The services in the main procedure's order, as a start of the game.
  void StartServices() {
    VYQPlayerService::Instance()->ResetForTests();
    VYQPropsService::Instance()->ResetForTests();
    VYQImageService::Instance()->ResetForTests();
    VYQLevelService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->Init();
    VYQPropsService::Instance()->Init();
    VYQImageService::Instance()->Init();
    VYQLevelService::Instance()->Init();
    VYQPlayerService::Instance()->RefreshShopIfNeeded();
  }
  fw::SettingComponent* Settings() { return VYQGameEntryBase::Setting(); }
};

}  // namespace playtest
