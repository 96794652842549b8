// The main road from start-up through level 1 to its win and back after a restart: the services
// start in the main procedure's order, the level service starts the current level through the
// level load form, the level is won on the real board through the game loop, and the passed level
// with its stars, its picture and the next level are in the store when the game starts again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs/player_prefs.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_map_entity.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/meta_road_fixture.h"
#include "ui/forms/ui_extension.h"

namespace fs = std::filesystem;

namespace playtest {
namespace {

TEST_F(MetaRoad, FromStartUpThroughLevelOneToItsWinAndBackAfterARestart) {
  eng::PlayerPrefs::DeleteAll();
  StartServices();
  VYQLevelService* levels = VYQLevelService::Instance();
  ASSERT_TRUE(levels->IsFirstLevel()) << "a first start goes straight into level 1";
  const VYQLevelData first = levels->PlayData().CurLevelData;
  ASSERT_EQ(first.InfoId, 1);
  EXPECT_EQ(first.ImageName, "lvgp_001");
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(101), 100);

  // The level's clip ships with the game, so the load form need not download it.
  ASSERT_TRUE(VYQVideoService::Instance()->HasDownloadedVideo(*first.GetImageInfo()));

  levels->StartLevel(&first, false);
  EXPECT_EQ(levels->PendingLoadLevel().InfoId, 1) << "the level goes through the level load form";
  ASSERT_TRUE(FramesUntil([] { return UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQLevelService::kGameLoadFormId); }, 30));
  ASSERT_TRUE(FramesOrSecondsUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); }, 900));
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
  EXPECT_EQ(levels->PlayData().IsSin, 0) << "the player stays on the main pictures";
  EXPECT_EQ(images->PickUnownedImage("LVGP")->Id(), 4) << "passed and offered pictures are not offered again";
  eng::PlayerPrefs::DeleteAll();
  eng::PlayerPrefs::Save(true);
  fs::remove(store);
}

}  // namespace
}  // namespace playtest
