// Fixture of the result form tests: level play's fixture with the clip loader, a scripted ad layer,
// no VIP and the economy rows loaded, with helpers that play a map through the level load form,
// lose it a given way, make picture levels, and find, wait for and click the forms.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/setting/setting_component.h"
#include "home/video/vyq_video_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_lose_forms.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/play_fixture.h"
#include "tests/game/support/scripted_ads.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"

namespace playtest {

class ResultForms : public PlayFixture {
 protected:
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();  // answers the ads of every Click

  void SetUp() override {
    PlayFixture::SetUp();
    InstallClipLoader();
    Frames(1);
    VYQVipService::Instance()->SetVipState(false, false);
    VYQVipService::Instance()->SetVipTier(1);
    VYQShopService::Instance()->ResetForTests();
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    for (int p : {110, 111, 112}) Settings()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    LoadTables({"PropInfo", "ShopInfo", "RewardInfo", "GuideInfo", "AdsInfo"});
  }
  void TearDown() override {
    VYQGameEntryBase::SetResourceLoader(nullptr);
    PlayFixture::TearDown();
  }


  fw::SettingComponent* Settings() { return VYQGameEntryBase::Setting(); }
  fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  bool Open(int id) { return UIExtension::HasUIForm(UI(), id); }
  /// Until the form has run its opening.
  bool WaitOpen(int id, int frames = 60) {
    return FramesUntil([&] {
      UGuiForm* f = UIExtension::GetUIForm(UI(), id);
      return f && f->available();
    }, frames);
  }
  eng::GameObject* FormRoot(int id) {
    UGuiForm* f = UIExtension::GetUIForm(UI(), id);
    return f ? f->gameObject() : nullptr;
  }
  template <class T>
  T* Logic(int id) {
    return dynamic_cast<T*>(UIExtension::GetUIForm(UI(), id));
  }
  void Click(int id, const char* path) {
    eng::GameObject* root = FormRoot(id);
    ASSERT_NE(root, nullptr) << id;
    eng::GameObject* go = root->Find(path);
    ASSERT_NE(go, nullptr) << path;
    ads->Prepare();
    go->GetComponent<eng::Button>()->onClick.Invoke();
    ads->Answer([this] { Frames(); });
  }
  int Gold() { return VYQPropsService::Instance()->GetPropNum(101); }
  /// The toast's text once it is open; empty when none opens.
  std::string TipText() {
    if (!WaitOpen(VYQMsgDialog::kFormId, 10)) return "";
    return Logic<VYQMsgDialog>(VYQMsgDialog::kFormId)->MessageText()->text();
  }
  void SetGold(int n) { VYQPropsService::Instance()->AddProp(101, n - Gold(), false); }

  bool PlayMap(int map, VYQLevelData level = {}) {
    if (level.Level == 0) level = VYQGameLoadForm::LevelDataForMap(map);
    VYQGameLoadData data;
    data.LevelData = level;
    if (!VYQGameLoadForm::OpenGameLoad(data)) {
      ADD_FAILURE() << "the load form did not open";
      return false;
    }
    // A new board: the one of a level played before may still be ready. Told apart by id, since
    // the new board may take the old one's memory.
    const int before = VYQMapEntity::Current() ? VYQMapEntity::Current()->GetInstanceID() : 0;
    return FramesUntil([before] {
      return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current() &&
             VYQMapEntity::Current()->GetInstanceID() != before;
    }, 200);
  }
  /// Plays map 2 and loses it the given way; the time-up form is open afterwards.
  void LoseMap2(GameRestartType how) {
    ASSERT_TRUE(PlayMap(2));
    auto* game = VYQJGameService::Instance();
    game->RequestGameStatus(GameEnumStatus::GamePlaying);
    game->SetTimeLeft(how == GameRestartType::None ? 0.05f : 30.0f);
    if (how != GameRestartType::None) game->RequestGameStatus(GameEnumStatus::GameLose, fw::UserData(how));
    ASSERT_TRUE(WaitOpen(VYQGameTimeForm::FormId));
    ASSERT_EQ(game->Status(), GameEnumStatus::GameLose);
  }
  /// A picture row of the level (source type 1 gives stars), bound to the map.
  VYQLevelData PictureLevel(int level, int pictureId, int isPass = 0) {
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    auto* table = tables->GetDataTable<VYQImageInfo>();
    if (!table) table = tables->CreateDataTable<VYQImageInfo>();
    if (!table->GetDataRow(pictureId)) {
      auto row = std::make_unique<VYQImageInfo>(VYQImageInfo::Make(pictureId, "pic" + std::to_string(pictureId), "LVGP", 0, 1));
      // Its clip is on the device, so a load form that picks it as the next level does not wait.
      const std::string clip = VYQVideoService::GetVideoCachePath(*row);
      std::filesystem::create_directories(std::filesystem::path(clip).parent_path());
      std::ofstream(clip) << "clip";
      table->AddDataRow(std::move(row));
    }
    VYQLevelData d;
    d.Level = level;
    d.InfoId = pictureId;
    d.IsPass = isPass;
    return d;
  }
};

}  // namespace playtest
