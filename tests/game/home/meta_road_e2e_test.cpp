// The main road from start-up through level 1 to its win and back after a restart: the services
// start in the main procedure's order, the level service starts the current level through the
// level load form, the level is won on the real board through the game loop, and the passed level
// with its stars, its picture and the next level are in the store when the game starts again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/game/support/clip_loader.h"
#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/setting/setting_component.h"
#include "engine/prefs/player_prefs.h"
#include "ui/forms/ui_extension.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/forms/vyq_play_forms.h"
#include "play/board/vyq_block.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/props/vyq_reward_form.h"
#include "progression/props/vyq_reward_item.h"
#include "engine/ui/text.h"
#include "engine/render/graphics.h"

namespace fs = std::filesystem;

namespace playtest {
namespace {

class MetaRoad : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    InstallClipLoader();
    Frames(1);
    LoadTables();
  }
  void LoadTables() {
    int pending = 0;
    auto* events = VYQGameEntryBase::Event();
    auto done = [&pending](const void*, const fw::GameEventArgs&) { --pending; };
    events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, done));
    events->Subscribe(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Lambda(this, done));
    for (const char* name : {"ImageInfo", "PropInfo", "UnlockInfo", "RewardInfo", "ImageRewardInfo"}) {
      ++pending;
      VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), name,
                                                  VYQAssetUtility::GetDataTableAsset(name, VYQLoadType::Text), this);
    }
    FramesUntil([&] { return pending == 0; }, 60);
    events->Unsubscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, done));
    events->Unsubscribe(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Lambda(this, done));
    ASSERT_EQ(pending, 0);
  }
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

TEST_F(MetaRoad, FromStartUpThroughLevelOneToItsWinAndBackAfterARestart) {
  eng::PlayerPrefs::DeleteAll();
  StartServices();
  VYQLevelService* levels = VYQLevelService::Instance();
  ASSERT_TRUE(levels->IsFirstLevel()) << "a first start goes straight into level 1";
  const VYQLevelData first = levels->PlayData().CurLevelData;
  ASSERT_EQ(first.InfoId, 1);
  EXPECT_EQ(first.ImageName, "lvgp_001");
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(101), 100);

  // The level's clip is on the device, so the load form need not download it.
  const std::string clip = VYQVideoService::GetVideoCachePath(*first.GetImageInfo());
  fs::create_directories(fs::path(clip).parent_path());
  std::ofstream(clip) << "clip";

  levels->StartLevel(&first, false);
  EXPECT_EQ(levels->PendingLoadLevel().InfoId, 1) << "the level goes through the level load form";
  ASSERT_TRUE(FramesUntil([] { return UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQLevelService::kGameLoadFormId); }, 30));
  ASSERT_TRUE(FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); }, 300));
  ASSERT_NE(VYQGameService::Instance()->CurrentLevel(), nullptr);
  EXPECT_EQ(VYQGameService::Instance()->CurrentLevel()->InfoId, 1);

  // Play: every block leaves through its door on the board.
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
  for (int guard = 0; guard < 60; ++guard) {
    VYQBlockInt* next = nullptr;
    for (VYQBlockInt* b : VYQMapEntity::Current()->Blocks())
      if (!b->IsBroken() && b->GetSorvane() != BlockColor::Dark && b->GetSorvane() != BlockColor::DarkNoMove) next = b;
    if (!next) break;
    next->BrokenBlockByDoor(nullptr);
    Frames(30);
  }
  ASSERT_TRUE(FramesUntil([] { return VYQGameService::Instance()->PlayState() == GameStatus::Finished; }, 600))
      << "the win is finished through the level flow";

  EXPECT_EQ(levels->PlayData().CurLevel, 2);
  ASSERT_EQ(levels->PassList().List.size(), 1u);
  const int stars = levels->PassList().List[0].StarNum;
  EXPECT_GE(stars, 1);
  EXPECT_LE(stars, 3);
  EXPECT_EQ(VYQPlayerService::Instance()->FinishedLevelCount, 1);
  ASSERT_TRUE(Settings()->Save());
  // The store file as the game left it (the next start's own writes go elsewhere until it is read).
  const std::string store = eng::PlayerPrefs::FilePath() + ".restart";
  fs::copy_file(eng::PlayerPrefs::FilePath(), store, fs::copy_options::overwrite_existing);

  // A new start of the game reads it all back from the store on disk.
  TearDown();
  PlayFixture::SetUp();
  InstallClipLoader();
  Frames(1);
  LoadTables();
  eng::PlayerPrefs::SetFilePath(store);
  eng::PlayerPrefs::Load();
  StartServices();
  levels = VYQLevelService::Instance();
  EXPECT_EQ(levels->PlayData().CurLevel, 2);
  EXPECT_FALSE(levels->IsFirstLevel()) << "the next start opens the home screen";
  ASSERT_EQ(levels->PassList().List.size(), 1u);
  EXPECT_EQ(levels->PassList().List[0].Level, 1);
  EXPECT_EQ(levels->PassList().List[0].InfoId, 1);
  EXPECT_EQ(levels->PassList().List[0].StarNum, stars);
  VYQImageService* images = VYQImageService::Instance();
  auto picture = images->FindImageData(FindImageInfo(1), "");
  ASSERT_NE(picture, nullptr) << "the level's picture is the player's";
  EXPECT_GT(picture->PassTime, 0);
  EXPECT_GT(picture->GetTime, 0);
  ASSERT_NE(images->HomeImageData(), nullptr);
  EXPECT_EQ(images->HomeImageData()->Id, "1_lvgp_001");
  EXPECT_EQ(levels->SelectList().List.size(), 4u) << "the choices of level 2 are ready";
  EXPECT_EQ(levels->PlayData().IsSin, 0) << "no ad pictures ship: the player stays on the main pictures";
  EXPECT_EQ(images->PickUnownedImage("LVGP")->Id(), 4) << "passed and offered pictures are not offered again";
  eng::PlayerPrefs::DeleteAll();
  eng::PlayerPrefs::Save(true);
  fs::remove(store);
  fs::remove(clip);
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

class RewardFormTest : public MetaRoad {
 protected:
  VYQRewardForm* Form() {
    auto* f = UIExtension::GetUIForm(VYQGameEntryBase::UI(), VYQRewardForm::FormId);
    return f ? dynamic_cast<VYQRewardForm*>(f) : nullptr;
  }
  std::vector<std::pair<std::string, float>> Shown() {
    std::vector<std::pair<std::string, float>> out;
    for (auto& c : Form()->Cells())
      if (c.get() && c->gameObject()->activeSelf())
        out.push_back({c->gameObject()->Find("TextNum")->GetComponent<eng::Text>()->text(), c->transform()->localScale().x});
    return out;
  }
};

TEST_F(RewardFormTest, ShowsWhatWasGrantedAndPausesARunningLevel) {
  eng::PlayerPrefs::DeleteAll();
  StartServices();
  VYQPlayForms::EnsureUIGroups();  // the UI root's groups, as the start-up makes them
  VYQPropsService* props = VYQPropsService::Instance();
  VYQPropRewardData gold{101, 50};
  props->GrantReward(&gold, true, true);
  ASSERT_TRUE(FramesUntil([&] { return Form() != nullptr; }, 30));
  EXPECT_EQ(props->GetPropNum(101), 200) << "granted before the form shows";
  EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, float>>{{"x100", 1.0f}}));
  bool ran = false;
  Form()->Close(true);
  Frames(2);

  // A list of four entries shows four cells at 0.8, and a single entry afterwards only the first.
  props->GrantRewardById(2, false, true);
  ASSERT_TRUE(FramesUntil([&] { return Form() != nullptr; }, 30));
  EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, float>>{{"x500", 0.8f}, {"x2", 0.8f}, {"x2", 0.8f}, {"x2", 0.8f}}));
  Form()->Close(true);
  Frames(2);
  VYQRewardData one = VYQRewardData::Create(VYQPropRewardData{110, 1}, false, [&] { ran = true; });
  UIExtension::OpenUIForm(VYQGameEntryBase::UI(), VYQRewardForm::FormId, fw::UserData(one));
  ASSERT_TRUE(FramesUntil([&] { return Form() != nullptr; }, 30));
  EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, float>>{{"x1", 1.0f}}));
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::None) << "no level: the level state is not touched";
  Form()->OnContinue();
  Frames(2);
  EXPECT_TRUE(ran);
  EXPECT_EQ(Form(), nullptr);

  // Over a running level: paused while open, playing again after.
  const VYQLevelData first = VYQLevelService::Instance()->PlayData().CurLevelData;
  const std::string clip = VYQVideoService::GetVideoCachePath(*first.GetImageInfo());
  fs::create_directories(fs::path(clip).parent_path());
  std::ofstream(clip) << "clip";
  VYQLevelService::Instance()->StartLevel(&first, false);
  // The level camera rig reveals the stand-in clip first, giving it up after the reveal time.
  ASSERT_TRUE(FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); }, 900));
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
  props->GrantReward(&gold, false, true);
  ASSERT_TRUE(FramesUntil([&] { return Form() != nullptr; }, 30));
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePause);
  Form()->Close(true);
  Frames(2);
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePlaying);
  eng::PlayerPrefs::DeleteAll();
  fs::remove(clip);
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

class RewardFormShot : public MetaRoad {
 protected:
  void SetUp() override {
    rendering = true;
    MetaRoad::SetUp();
  }
};

// A picture of the reward form over the first level (SORVANE_SHOTS: the folder, else /tmp).
TEST_F(RewardFormShot, DISABLED_Screenshot) {
  eng::PlayerPrefs::DeleteAll();
  StartServices();
  const VYQLevelData first = VYQLevelService::Instance()->PlayData().CurLevelData;
  const std::string clip = VYQVideoService::GetVideoCachePath(*first.GetImageInfo());
  fs::create_directories(fs::path(clip).parent_path());
  std::ofstream(clip) << "clip";
  VYQLevelService::Instance()->StartLevel(&first, false);
  // The level camera rig reveals the stand-in clip first, giving it up after the reveal time.
  ASSERT_TRUE(FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); }, 900));
  VYQPropsService::Instance()->GrantRewardById(2, false, true);
  Frames(40);
  const char* dir = std::getenv("SORVANE_SHOTS");
  engine->graphics()->SaveScreenshot(std::string(dir ? dir : "/tmp") + "/reward_form.png");
  eng::PlayerPrefs::DeleteAll();
  fs::remove(clip);
}

}  // namespace
}  // namespace playtest
