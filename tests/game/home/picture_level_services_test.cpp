// The picture catalogue and the level service on a small picture table of their own: picking the
// next picture with its skips, the remote and local paths with their digest names, picture records
// (no duplicates, damaged ones read as defaults), the load cache's holders and release, the level
// choices, passing levels with stars, SIN mode and the VIP video level of SIN players.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/datatable/data_table_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/player/vyq_player_service.h"
#include "tests/game/support/tables_fixture.h"

namespace {
namespace fs = std::filesystem;

struct Pictures : gametest::TablesFixture {
  fw::SettingComponent* setting = nullptr;
  void SetUp() override {
    TablesFixture::SetUp();
    setting = VYQGameEntryBase::Setting();
    Reset();
  }
  void TearDown() override {
    Reset();
    TablesFixture::TearDown();
  }
  void Reset() {
    VYQImageService::Instance()->ResetForTests();
    VYQLevelService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->ResetForTests();
  }
  /// Rows "<category>_<n>" with ids from `first`, of picture type `type`.
  void Rows(const std::string& category, int first, int count, int type = 1) {
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    auto* table = tables->GetDataTable<VYQImageInfo>();
    if (!table) table = tables->CreateDataTable<VYQImageInfo>();
    for (int i = 0; i < count; ++i)
      table->AddDataRow(std::make_unique<VYQImageInfo>(
          VYQImageInfo::Make(first + i, category + "_" + std::to_string(i + 1), category, 0, type)));
  }
  void StandardRows() {
    Rows("LVGP", 1, 6);
    Rows("LVGPAD", 101, 5);
    Rows("LVSIN", 201, 3);
    Rows("LVSINAD", 301, 2);
    Rows("VIPVIDEO", 501, 1, 8);
  }
  VYQImageService* images() { return VYQImageService::Instance(); }
  VYQLevelService* levels() { return VYQLevelService::Instance(); }
  static std::vector<int> Ids(const VYQLevelList& l) {
    std::vector<int> out;
    for (auto& d : l.List) out.push_back(d.InfoId);
    return out;
  }
  VYQLevelData Record(int infoId, int level) {
    return VYQLevelService::MakeLevelData(FindImageInfo(infoId), level);
  }
};

TEST_F(Pictures, OneAddressRuleForEveryPictureAndClip) {
  EXPECT_EQ(VYQImageService::GetNameDigest("abc"), "27f71e82d7f3696d0bf42dc389051009");
  config->NetConfigs()["ResourceUrl"] = "http://127.0.0.1:8913/";
  const std::string base = "http://127.0.0.1:8913/assets/";
  VYQImageInfo row = VYQImageInfo::Make(7, "abc", "LVGP", 0);
  VYQImageInfo spaced = VYQImageInfo::Make(8, "clip 7", "STEPVIDEO", 0);
  VYQImageInfo shipped = VYQImageInfo::Make(9, "draw_001", "DRAW", 0);
  shipped.IsLocal = 1;
  struct Case {
    const VYQImageInfo* row;
    bool small, video;
    std::string name, server;
  } cases[] = {
      {&row, true, false, "", base + "LVGP/S/5e065ec82f9b5343d8c9069fd2d33b08.jpg"},
      {&row, false, false, "abc", base + "LVGP/L/aa6f9b119421aad0f8eee65b8da8c745.jpg"},
      {&row, true, true, "", base + "LVGP/V/6c9c0c7ea5f64e27e428afd385491cd7.mp4"},
      {&row, false, true, "", base + "LVGP/V/6c9c0c7ea5f64e27e428afd385491cd7.mp4"},  // one clip, whatever the size
      {&row, false, false, "other", base + "LVGP/L/d49ab61cb38bffe54eddf53cbc59cd56.jpg"},
      // The name is only inside the digest: nothing to escape.
      {&spaced, true, true, "", base + "STEPVIDEO/V/d962cdd1beed0a0d41252f4337c6d44b.mp4"},
      {&shipped, true, false, "", base + "DRAW/S/f218deae0437d17d01816e0a3d0b52be.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row->ImageName + (c.small ? " S" : " L") + (c.video ? " V" : ""));
    EXPECT_EQ(images()->GetRemotePath(c.row, c.small, c.name, c.video), c.server);
    if (c.video) EXPECT_EQ(VYQVideoService::GetRemotePath(*c.row, c.name), c.server) << "clips use the same rule";
  }
  EXPECT_EQ(images()->GetRemotePath(nullptr, true, "", false), "");

  // Inside the game: pictures by category and size, clips by category; only rows that ship.
  EXPECT_EQ(images()->GetLocalTexturePath(&row, "abc", false), "Assets/GameMain/VYQResources/Texture/LVGP/L/abc.jpg");
  EXPECT_EQ(images()->GetLocalTexturePath(&shipped, "draw_001", true), "Assets/GameMain/VYQResources/Texture/DRAW/S/draw_001.jpg");
  EXPECT_EQ(VYQVideoService::GetLocalVideoPath(shipped), "Assets/GameMain/VYQResources/Video/DRAW/draw_001.mp4");
  EXPECT_EQ(VYQVideoService::GetLocalVideoPath(row), "") << "a downloaded row has no clip in the game";
  EXPECT_TRUE(VYQVideoService::Instance()->HasDownloadedVideo(shipped)) << "the shipped clip is in the assets";
  EXPECT_TRUE(images()->HasDownloadedImage(&shipped, "", true));
  EXPECT_TRUE(fs::is_regular_file(VYQVideoService::GetVideoFilePath(shipped)));
  EXPECT_EQ(VYQVideoService::GetVideoCachePath(shipped), "") << "no download place without a media loader";
  EXPECT_FALSE(VYQVideoService::Instance()->HasDownloadedVideo(row)) << "no media loader: nothing downloaded";
}

TEST_F(Pictures, NextPictureSkipsChoicesSkippedAndCurrentThenTakesSkippedBack) {
  StandardRows();
  levels()->CreatePlayData();  // level 1 takes LVGP_1
  EXPECT_EQ(levels()->PlayData().CurLevelData.InfoId, 1);
  levels()->SelectList().List = {Record(2, 1)};
  levels()->PlayData().SkipLevelDatas = {Record(3, 1)};
  struct Case {
    const char* category;
    int want;  // 0: none
  } cases[] = {{"LVGP", 4}, {"LVGPAD", 101}, {"LVSIN", 201}, {"VIDEO", 0}, {"RWDVIDEO", 0}, {"NOPE", 0}};
  for (const Case& c : cases) {
    const VYQImageInfo* got = images()->PickUnownedImage(c.category);
    EXPECT_EQ(got ? got->Id() : 0, c.want) << c.category;
  }
  // Once every free picture is recorded, the oldest skipped one comes back and leaves the list.
  for (int id : {4, 5, 6}) images()->AddImageData(id, true, "", false, false, false);
  const VYQImageInfo* back = images()->PickUnownedImage("LVGP");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Id(), 3);
  EXPECT_TRUE(levels()->PlayData().SkipLevelDatas.empty());

  struct Count {
    int id, after;
  } counts[] = {{1, 5}, {6, 0}, {0, 6}, {99, 6}};
  for (const Count& c : counts) EXPECT_EQ(images()->CountImagesAfter("LVGP", c.id), c.after) << c.id;
  EXPECT_EQ(images()->CountImagesAfter("VIDEO", 1), 0);
}

TEST_F(Pictures, RecordsAreNotDuplicatedAndDamagedOnesReadAsDefaults) {
  StandardRows();
  images()->NowMillis = [] { return int64_t(1000); };
  auto first = images()->AddImageData(501, false, "", true, false, true);  // met, not obtained
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTime, 0);
  images()->NowMillis = [] { return int64_t(2000); };
  auto again = images()->AddImageData(501, true, "", true, false, false);
  EXPECT_EQ(images()->ImageLists().at(8).size(), 1u) << "the same picture is updated, not appended";
  EXPECT_EQ(again->GetTime, 2000);
  EXPECT_EQ(again->PassTime, 2000);
  images()->NowMillis = [] { return int64_t(3000); };
  images()->AddImageData(501, true, "", true, false, false);
  EXPECT_EQ(again->PassTime, 2000) << "times once set are kept";
  EXPECT_EQ(images()->AddImageData(9999, true, "", true, false, false), nullptr);

  // Level pictures become the home picture until the player chooses one.
  VYQPlayerService::Instance()->Init();
  images()->OnLevelPassed(Record(1, 1));
  ASSERT_NE(images()->HomeImageData(), nullptr);
  EXPECT_EQ(images()->HomeImageData()->InfoId, 1);
  VYQPlayerService::Instance()->SetHomeBgFlag(1);
  images()->OnLevelPassed(Record(2, 2));
  EXPECT_EQ(images()->HomeImageData()->InfoId, 1);

  // One damaged record among good ones is read as defaults; the others keep their values.
  setting->SetString(VYQImageService::ImageDataKey,
                     R"({"mKeys":[1,"x",8],"mValues":[{"List":[{"Id":"1_LVGP_1","Type":1,"InfoId":1,"ImageName":"LVGP_1","GetTime":5},)"
                     R"("broken",{"Id":"2_LVGP_2","InfoId":"two","ImageName":"LVGP_2"}]},{"List":[]},{"List":[{"Id":"501_VIPVIDEO_1","Type":8,"InfoId":501}]}]})");
  Reset();
  gametest::LogCapture log;
  images()->LoadData();
  ASSERT_EQ(images()->ImageLists().at(1).size(), 3u);
  EXPECT_EQ(images()->ImageLists().at(1)[0]->GetTime, 5);
  EXPECT_EQ(images()->ImageLists().at(1)[1]->InfoId, 0) << "the damaged record reads as defaults";
  EXPECT_EQ(images()->ImageLists().at(1)[2]->ImageName, "LVGP_2") << "a bad member keeps its default only";
  EXPECT_TRUE(images()->HasImageOfType(501, 8));
  EXPECT_TRUE(log.Contains("is damaged"));
}

TEST_F(Pictures, LoadCacheHoldsOneReferencePerHolderAndReleasesAfterThirtyTicks) {
  const std::string path = "http://127.0.0.1:1/assets/LVGP/S/x.jpg";
  images()->RetainImage(path);
  images()->RetainImage(path);
  images()->DropImageReference(path);
  for (int i = 0; i < 40; ++i) images()->ReleaseIdleImages();
  EXPECT_EQ(images()->LoadCache().at(path).Count, 1) << "still held once: never released";
  images()->DropImageReference(path);
  images()->DropImageReference(path);  // a second drop of the last holder changes nothing
  EXPECT_EQ(images()->LoadCache().at(path).Count, 0);
  for (int i = 0; i < 29; ++i) images()->ReleaseIdleImages();
  EXPECT_TRUE(images()->ReleasedMarks().empty());
  images()->ReleaseIdleImages();
  EXPECT_EQ(images()->ReleasedMarks(), (std::vector<std::string>{VYQImageService::GetMarkName(path)}));
  EXPECT_EQ(images()->LoadCache().count(path), 0u);
  // Loaded again during the count-down, the picture stays.
  images()->RetainImage(path);
  images()->DropImageReference(path);
  for (int i = 0; i < 10; ++i) images()->ReleaseIdleImages();
  images()->RetainImage(path);
  for (int i = 0; i < 40; ++i) images()->ReleaseIdleImages();
  EXPECT_EQ(images()->ReleasedMarks().size(), 1u);
  EXPECT_EQ(VYQImageService::GetMarkName(path), VYQImageService::GetMarkName(std::string(path)));
  EXPECT_NE(VYQImageService::GetMarkName(path), VYQImageService::GetMarkName(path + "?"));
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
