// Fixture of the level form tests: level play's fixture with the clip loader, no VIP, the tutorial
// and the prop first-use popups behind the player and the prop rows loaded, with helpers that open
// a map through the level load form, make picture levels with or without their clip, and click a
// form's buttons.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "engine/ui/controls/button.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/image/vyq_image_service.h"
#include "home/video/vyq_video_service.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_load_form.h"
#include "home/level/vyq_level_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/resource/vyq_download_resource_service.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/play_fixture.h"
#include "ui/forms/ui_extension.h"

namespace playtest {

namespace fs = std::filesystem;

/// Frames a level may take to show its board, or to end its win show, in the game's own scene:
/// the rig's background reveal (at most 6 s, then 1 s) and the win's video close (at most 7 s).
constexpr int kLevelShown = 900;

class LevelForms : public PlayFixture {
 protected:
  void TearDown() override {
    VYQGameEntryBase::SetResourceLoader(nullptr);
    PlayFixture::TearDown();
  }
  void SetUp() override {
    PlayFixture::SetUp();
    InstallClipLoader();
    Frames(1);
    VYQVipService::Instance()->SetVipState(false, false);
    VYQDownloadResourceService::Instance()->ResetForTests();
    // Past the tutorial unless a test says otherwise.
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    // The prop first-use popups are shown, for every test that does not look at them.
    for (int p : {110, 111, 112}) Settings()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    // The prop rows the popups and the icon flight read, and the boosters' unlock levels.
    LoadTables({"PropInfo", "UnlockInfo"});
  }

  fw::SettingComponent* Settings() { return VYQGameEntryBase::Setting(); }
  /// The player's level, which opens the boosters: freeze at 5, hammer at 9, cleaner at 13.
  void UnlockBoostersUpTo(int level) {
    VYQLevelService* levels = VYQLevelService::Instance();
    if (!levels->HasPlayData()) levels->CreatePlayData();
    levels->PlayData().CurLevel = level;
  }
  fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  bool Open(int formId) { return UIExtension::HasUIForm(UI(), formId); }

  /// Opens the load form for a map and runs until the in-game form has the board ready.
  bool PlayThroughLoadForm(int map, VYQLevelData level = {}) {
    if (level.Level == 0) level = VYQGameLoadForm::LevelDataForMap(map);
    VYQGameLoadData data;
    data.LevelData = level;
    if (!VYQGameLoadForm::OpenGameLoad(data)) return false;
    // The level camera rig shows the level's background first (a clip that never plays is given
    // up after its reveal time).
    return FramesOrSecondsUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); }, kLevelShown);
  }

  /// A picture row for the level, with its clip on the device or not.
  VYQLevelData PictureLevel(int map, int pictureId, bool clipThere, int isLocal = 0) {
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    auto* table = tables->GetDataTable<VYQImageInfo>();
    if (!table) table = tables->CreateDataTable<VYQImageInfo>();
    auto row = std::make_unique<VYQImageInfo>(VYQImageInfo::Make(pictureId, "pic" + std::to_string(pictureId), "LVGP", isLocal));
    const std::string clip = VYQVideoService::GetVideoCachePath(*row);
    table->AddDataRow(std::move(row));
    if (clipThere) WriteClip(clip);
    else fs::remove(clip);
    VYQImageService::Instance()->SetImageMapId(pictureId, map);
    VYQLevelData level;
    level.Level = map;
    level.InfoId = pictureId;
    return level;
  }
  static void WriteClip(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "clip";
  }

  static void ClickButton(eng::GameObject* root, const char* path) {
    eng::GameObject* go = root->Find(path);
    ASSERT_NE(go, nullptr) << path;
    auto* b = go->GetComponent<eng::Button>();
    ASSERT_NE(b, nullptr) << path;
    b->onClick.Invoke();
  }
};

}  // namespace playtest
