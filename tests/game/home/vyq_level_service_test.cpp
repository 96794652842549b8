// The level service on a small picture table of its own: the level progress record and the
// current level, a fresh install and passing the current level with its stars, choosing and
// refreshing the level choices, SIN mode when the free pictures run out, and the VIP video level
// of SIN players.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "progression/player/vyq_player_service.h"
#include "tests/game/support/pictures_fixture.h"
#include "tests/game/support/services_fixture.h"

namespace gametest {
namespace {

TEST_F(Services, LevelProgressRecordAndCurrentLevel) {
  VYQLevelService* levels = VYQLevelService::Instance();
  EXPECT_EQ(VYQPlayerService::Instance()->GetCurrentLevel(), -1) << "no play data yet";
  levels->Init();
  EXPECT_EQ(VYQPlayerService::Instance()->GetCurrentLevel(), 1);
  EXPECT_EQ(setting->GetString(VYQLevelService::PlayDataKey),
            R"({"CurLevel":1,"MapInfo":1,"IsSin":0,"IsRefreshed":0,)"
            R"("CurLevelData":{"Level":1,"InfoId":0,"ImageName":"","StarNum":0,"IsPass":0},)"
            R"("SkipLevelDatas":[],"SkipADLevelDatas":[]})");

  // A record written by an older build without some members reads with their defaults.
  setting->SetString(VYQLevelService::PlayDataKey, R"({"CurLevel":7,"MapInfo":4})");
  levels->ResetForTests();
  levels->Init();
  EXPECT_EQ(levels->PlayData().CurLevel, 7);
  EXPECT_EQ(levels->PlayData().MapInfo, 4);
  EXPECT_FALSE(levels->HasCurrentLevel());
  EXPECT_EQ(VYQPlayerService::Instance()->GetCurrentLevel(), 7);
}

TEST_F(Pictures, FreshInstallAndPassingTheCurrentLevel) {
  StandardRows();
  levels()->Init();
  const VYQLevelPlayData& play = levels()->PlayData();
  EXPECT_EQ(play.CurLevel, 1);
  EXPECT_EQ(play.MapInfo, 1);
  EXPECT_EQ(play.IsSin, 0);
  EXPECT_EQ(play.CurLevelData.InfoId, 1);
  EXPECT_EQ(play.CurLevelData.ImageName, "LVGP_1");
  EXPECT_TRUE(levels()->IsFirstLevel());
  ASSERT_EQ(levels()->QueuedPictures().size(), 1u);
  EXPECT_NE(levels()->QueuedPictures()[0].find("assets/LVGP/S/"), std::string::npos) << "its small picture is queued";

  VYQLevelData won = play.CurLevelData;
  won.StarNum = 3;
  images()->OnLevelPassed(won);
  levels()->OnLevelPassed(won, 3);
  EXPECT_EQ(play.CurLevel, 2);
  EXPECT_FALSE(levels()->HasCurrentLevel());
  ASSERT_EQ(levels()->PassList().List.size(), 1u);
  EXPECT_EQ(levels()->PassList().List[0].StarNum, 3);
  EXPECT_EQ(Ids(levels()->SelectList()), (std::vector<int>{2, 3, 101, 102}));
  for (auto& d : levels()->SelectList().List) EXPECT_EQ(d.Level, 2);
  EXPECT_EQ(levels()->GetLevelByInfoId(1), 1);

  // Replays keep the better rating.
  VYQLevelData replay = levels()->PassList().List[0];
  replay.IsPass = 1;
  levels()->OnLevelPassed(replay, 2);
  EXPECT_EQ(levels()->PassList().List[0].StarNum, 3);
  // A level that is not the current one takes the rating; a better replay then raises it.
  VYQLevelData other = replay;
  other.IsPass = 0;
  levels()->OnLevelPassed(other, 1);
  EXPECT_EQ(levels()->PassList().List[0].StarNum, 1);
  levels()->OnLevelPassed(replay, 2);
  EXPECT_EQ(levels()->PassList().List[0].StarNum, 2);
  EXPECT_EQ(levels()->PlayData().CurLevel, 2) << "replays do not move the player on";

  // Everything reads back after a restart.
  Reset();
  levels()->Init();
  EXPECT_EQ(levels()->PlayData().CurLevel, 2);
  EXPECT_EQ(levels()->PassList().List.size(), 1u);
  EXPECT_EQ(Ids(levels()->SelectList()), (std::vector<int>{2, 3, 101, 102}));
}

TEST_F(Pictures, ChoosingAndRefreshingLevelChoices) {
  StandardRows();
  levels()->Init();
  const VYQLevelData one = levels()->PlayData().CurLevelData;
  images()->OnLevelPassed(one);
  levels()->OnLevelPassed(one, 2);
  ASSERT_EQ(Ids(levels()->SelectList()), (std::vector<int>{2, 3, 101, 102}));

  // The free choice at 0: it and both ad choices are replaced, the free one at 1 stays.
  levels()->CommitLevelSelection(levels()->SelectList().List[0]);
  EXPECT_EQ(levels()->PlayData().CurLevelData.InfoId, 2);
  EXPECT_EQ(Ids(levels()->SelectList()), (std::vector<int>{4, 3, 103, 104}));
  std::vector<int> skippedAds;
  for (auto& d : levels()->PlayData().SkipADLevelDatas) skippedAds.push_back(d.InfoId);
  EXPECT_EQ(skippedAds, (std::vector<int>{101, 102}));
  EXPECT_EQ(levels()->PlayData().IsSin, 0);

  // One refresh per level number.
  EXPECT_TRUE(levels()->CanRefreshLevel());
  const VYQLevelData second = levels()->SelectList().List[1];
  levels()->RefreshLevelChoice(&second);
  EXPECT_EQ(levels()->PlayData().SkipLevelDatas.back().InfoId, 3);
  EXPECT_EQ(Ids(levels()->SelectList()), (std::vector<int>{4, 5, 103, 104}));
  EXPECT_FALSE(levels()->CanRefreshLevel());
  const std::vector<int> after = Ids(levels()->SelectList());
  gametest::LogCapture log;
  const VYQLevelData first = levels()->SelectList().List[0];
  levels()->RefreshLevelChoice(&first);
  EXPECT_EQ(Ids(levels()->SelectList()), after);
  EXPECT_TRUE(log.Contains(">>> Cur level image refreshed!!!"));
  VYQLevelData won = levels()->PlayData().CurLevelData;
  levels()->OnLevelPassed(won, 1);
  EXPECT_TRUE(levels()->CanRefreshLevel()) << "the next level may refresh again";

  // A choice of another level number is corrected when the select form opens.
  levels()->SelectList().List[2].Level = 99;
  levels()->CheckSelectList();
  for (auto& d : levels()->SelectList().List) EXPECT_EQ(d.Level, levels()->PlayData().CurLevel);
  EXPECT_FALSE(VYQLevelService::IsAdLevel(nullptr));
}

TEST_F(Pictures, SinModeWhenFreePicturesRunOutAndEmptyCategoriesGiveNoPicture) {
  Rows("LVGP", 1, 1);
  Rows("LVSIN", 201, 1);
  levels()->Init();  // level 1 takes the only free picture
  // A category without any picture is not used up: no picture, and the mode stays.
  VYQLevelData noAd = levels()->CreateNextLevelData(true);
  EXPECT_EQ(noAd.InfoId, 0);
  EXPECT_EQ(levels()->PlayData().IsSin, 0);
  VYQLevelData next = levels()->CreateNextLevelData(false);
  EXPECT_EQ(levels()->PlayData().IsSin, 1);
  EXPECT_EQ(next.InfoId, 201);
  images()->AddImageData(201, true, "", false, false, false);
  levels()->RandomIndex = [](int count) { return count - 1; };
  EXPECT_EQ(levels()->CreateNextLevelData(false).InfoId, 201) << "everything met: a random SIN picture";
  // No ad pictures at all: the record has no picture and is played as a normal level.
  VYQLevelData ad = levels()->CreateNextLevelData(true);
  EXPECT_EQ(ad.InfoId, 0);
  EXPECT_EQ(ad.Level, 1);
  EXPECT_FALSE(VYQLevelService::IsAdLevel(&ad));
  // Records of a picture are the caller's own.
  VYQLevelData a = VYQLevelService::MakeLevelData(FindImageInfo(201), 3);
  VYQLevelData b = VYQLevelService::MakeLevelData(FindImageInfo(1), 4);
  a.IsPass = 1;
  EXPECT_EQ(b.IsPass, 0);
  EXPECT_EQ(b.InfoId, 1);
  EXPECT_EQ(a.InfoId, 201);
}

TEST_F(Pictures, VipVideoLevelEveryTenthLevelForSinPlayers) {
  StandardRows();
  VYQPlayerService::Instance()->Init();
  levels()->Init();
  levels()->PlayData().CurLevel = 20;
  EXPECT_EQ(levels()->GetVipLevelIndex(), -1) << "not on the SIN channel";
  VYQPlayerService::Instance()->SetSinChannel(1);
  EXPECT_EQ(levels()->GetVipLevelIndex(), 0);
  levels()->PlayData().CurLevel = 25;
  EXPECT_EQ(levels()->GetVipLevelIndex(), -1);
  levels()->PlayData().CurLevel = 20;

  levels()->StartVipVideoLevel(0, false);  // the VIP level form was closed
  EXPECT_EQ(levels()->PlayData().CurLevel, 21);
  ASSERT_FALSE(levels()->PassList().List.empty());
  EXPECT_EQ(levels()->PassList().List.back().InfoId, 501);
  EXPECT_EQ(levels()->PassList().List.back().Level, 20);
  ASSERT_TRUE(images()->HasImageOfType(501, 8));
  EXPECT_EQ(images()->FindImageData(FindImageInfo(501), "")->GetTime, 0) << "met, not obtained";

  // With no VIP picture left, the tenth level is a normal one and the number stays.
  levels()->PlayData().CurLevel = 30;
  EXPECT_EQ(levels()->GetVipLevelIndex(), -1);
  levels()->StartVipVideoLevel(777, false);
  EXPECT_EQ(levels()->PlayData().CurLevel, 30);
}

}  // namespace
}  // namespace gametest
