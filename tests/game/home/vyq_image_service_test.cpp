// The picture service on a small picture table of its own: digest names with the remote and local
// paths, picking the next picture with its skips, picture records (no duplicates, damaged ones
// read as defaults) and the home picture, the load cache's holders and release, and maps handed
// out to pictures in turn and in their loop; with the real engine, picture records saved and a
// damaged text starting empty, and pictures loaded from the media cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/paths.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "progression/player/vyq_player_service.h"
#include "tests/game/support/pictures_fixture.h"
#include "tests/game/support/services_fixture.h"
#include "tests/game/support/ui_services_fixture.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/media_fixture.h"
#include "framework/datatable/data_table_component.h"
#include "home/video/vyq_video_service.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "startup/media/media_address.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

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
    if (c.video) {
      EXPECT_EQ(VYQVideoService::GetRemotePath(*c.row, c.name), c.server) << "clips use the same rule";
    }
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

TEST_F(Services, MapsAreHandedOutInTurnAndLoop) {
  VYQLevelService* levels = VYQLevelService::Instance();
  VYQImageService* images = VYQImageService::Instance();
  levels->Init();
  images->Init();
  levels->LoopBegin = 2;
  levels->LoopEnd = 8;
  levels->MaxMapId = 3;

  // Without saving, a new picture only looks at the next map.
  EXPECT_EQ(images->GetMapIdForLevel(501, false), 1);
  EXPECT_TRUE(images->ImageMapIds().empty());
  EXPECT_EQ(levels->PlayData().MapInfo, 1);

  struct Step {
    int picture, map, nextMapInfo;
  } steps[] = {{501, 1, 2}, {502, 2, 3}, {501, 1, 3}, {503, 3, 2}, {504, 2, 3}};
  for (const Step& s : steps) {
    EXPECT_EQ(images->GetMapIdForLevel(s.picture, true), s.map) << s.picture;
    EXPECT_EQ(levels->PlayData().MapInfo, s.nextMapInfo) << s.picture;
  }
  EXPECT_EQ(setting->GetString(VYQImageService::ImageMapKey), R"({"501":1,"502":2,"503":3,"504":2})");

  // A map id without a row: the counter falls back to the loop start.
  levels->ApplyPendingMapInfo();
  EXPECT_EQ(levels->PlayData().MapInfo, 2);

  // The next run keeps every binding.
  images->ResetForTests();
  images->Init();
  EXPECT_EQ(images->GetMapIdForLevel(503, false), 3);
}

TEST_F(Services, AMapPastTheLastOneBindsToTheLoopStartAndKeepsTheLoop) {
  VYQLevelService* levels = VYQLevelService::Instance();
  VYQImageService* images = VYQImageService::Instance();
  levels->Init();
  images->Init();
  levels->LoopBegin = 2;
  levels->LoopEnd = 8;
  levels->MaxMapId = 3;

  struct Case {
    int picture, map, bound;
  } cases[] = {{601, 3, 3}, {602, 4, 2}, {603, 90, 2}, {604, 1, 1}};
  for (const Case& c : cases) {
    images->SetImageMapId(c.picture, c.map);
    EXPECT_EQ(images->ImageMapIds().at(c.picture), c.bound) << c.picture;
    EXPECT_EQ(levels->LoopBegin, 2) << "the loop stays where the tables put it";
  }
  EXPECT_EQ(setting->GetString(VYQImageService::ImageMapKey), R"({"601":3,"602":2,"603":2,"604":1})");

  // The counter keeps looping over the same range afterwards.
  levels->PlayData().MapInfo = 3;
  EXPECT_EQ(images->GetMapIdForLevel(605, true), 3);
  EXPECT_EQ(levels->PlayData().MapInfo, 2);
}

TEST_F(UiServicesTest, PictureRecordsSaveAndADamagedTextStartsEmpty) {
  auto* s = VYQImageService::Instance();
  auto rec = std::make_shared<VYQImageData>();
  rec->Id = "7_p7";
  rec->Type = 2;
  rec->InfoId = 7;
  rec->ImageName = "p7";
  rec->LikedTime = 1700000000123;
  rec->IsDown = 1;
  s->AddRecord(rec);
  s->SaveData();
  const std::string text = VYQGameEntryBase::Setting()->GetString(VYQImageService::ImageDataKey);
  EXPECT_EQ(text.substr(0, 34), "{\"mKeys\":[2],\"mValues\":[{\"List\":[{");
  EXPECT_NE(text.find("\"Id\":\"7_p7\",\"Type\":2,\"InfoId\":7,\"ImageName\":\"p7\",\"GetTime\":0"), std::string::npos);
  s->ResetForTests();
  s->LoadData();
  VYQImageInfo row = VYQImageInfo::Make(7, "p7", "LVGP", 0, 2);
  auto back = s->FindImageData(&row, "");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->LikedTime, 1700000000123);
  EXPECT_EQ(back->IsDown, 1);
  VYQGameEntryBase::Setting()->SetString(VYQImageService::ImageDataKey, "[1,2");
  s->ResetForTests();
  s->LoadData();
  EXPECT_TRUE(s->ImageLists().empty());
}

TEST_F(UiServicesTest, PicturesLoadThroughTheMediaLoaderFromWhereItKeepsThem) {
  auto* s = VYQImageService::Instance();
  VYQImageInfo row = VYQImageInfo::Make(9, "p9", "LVGP", 0);
  EXPECT_EQ(s->GetLocalTexturePath(&row, "p9", true), "Assets/GameMain/VYQResources/Texture/LVGP/S/p9.jpg");
  EXPECT_EQ(s->GetLocalTexturePath(nullptr, "p9", true), "");
  auto* img = eng::GameObject::Create("Pic")->AddComponent<eng::Image>();
  std::vector<int> statuses;
  auto load = [&](bool small) {
    s->LoadImageInto(img, &row, small, "p9", [&](int st, const std::string&) { statuses.push_back(st); });
  };
  // No media loader: a failure, in a later frame.
  load(false);
  EXPECT_TRUE(statuses.empty());
  Frames(2);
  EXPECT_EQ(statuses, (std::vector<int>{CALL_FALIED}));

  VYQResourceLoaderComponent* loader = playtest::InstallClipLoader();
  Frames(1);
  // The picture as the loader's download wrote it: found, and shown, by the catalogue.
  const std::string url = s->GetRemotePath(&row, false, "p9", false);
  const std::string file = loader->imageLoader()->DiskCachePath(url, ResType::Image);
  EXPECT_EQ(file, eng::Paths::UserData() + "/ResourcesLoader/" + MediaAddress::ServerPath("LVGP", false, "p9", false));
  EXPECT_FALSE(s->HasDownloadedImage(&row, "p9", false));
  fs::create_directories(fs::path(file).parent_path());
  std::string jpg;
  ASSERT_TRUE(eng::Texture::Create(16, 8, {200, 40, 40, 255})->EncodeToJPG(jpg));
  std::ofstream(file, std::ios::binary) << jpg;
  EXPECT_TRUE(s->HasDownloadedImage(&row, "p9", false));
  EXPECT_FALSE(s->HasDownloadedImage(&row, "p9", true)) << "the small picture is another file";
  load(false);
  Frames(3);
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses.back(), CALL_SUCCESS);
  ASSERT_NE(img->sprite(), nullptr);
  EXPECT_EQ(img->sprite()->texture->width(), 16);
  EXPECT_EQ(s->LoadCacheCount(), 1);
  EXPECT_EQ(loader->bindingCount(), 1);
  s->ReleaseLoadedImage(&row, false, "p9");
  EXPECT_EQ(s->LoadCacheCount(), 1) << "kept for 30 ticks after its last holder let go";
  for (int i = 0; i < 30; ++i) s->ReleaseIdleImages();
  EXPECT_EQ(s->LoadCacheCount(), 0);
  EXPECT_EQ(s->ReleasedMarks(), std::vector<std::string>{VYQImageService::GetMarkName(url)});
  EXPECT_EQ(loader->bindingCount(), 0) << "the loader let the picture go";
  EXPECT_EQ(loader->CacheEntry(url), nullptr) << "and freed it, not waiting out its own minute";
  // A cancelled load delivers nothing.
  load(true);
  s->CancelImageLoad(&row, true, "p9");
  Frames(3);
  EXPECT_EQ(statuses.size(), 2u);
  VYQGameEntryBase::SetResourceLoader(nullptr);
}

// A long list scrolled past many pictures: only a bounded number of let-go pictures wait out their
// count-down; past that the one let go longest ago goes at once, held ones are never touched.
TEST_F(Pictures, LoadCacheKeepsABoundedNumberOfLetGoPictures) {
  auto path = [](int i) { return "http://127.0.0.1:1/assets/LVGP/S/p" + std::to_string(i) + ".jpg"; };
  images()->RetainImage(path(-1));  // on screen the whole time
  const int n = VYQImageService::kMaxIdleImages + 5;
  for (int i = 0; i < n; ++i) {
    images()->RetainImage(path(i));
    images()->ReleaseIdleImages();  // a second passes between pictures
    images()->DropImageReference(path(i));
  }
  EXPECT_EQ(images()->LoadCacheCount(), VYQImageService::kMaxIdleImages + 1);
  ASSERT_EQ(images()->ReleasedMarks().size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(images()->ReleasedMarks()[size_t(i)], VYQImageService::GetMarkName(path(i)));
  EXPECT_EQ(images()->LoadCache().count(path(n - 1)), 1u) << "the latest let-go picture waits";
  EXPECT_EQ(images()->LoadCache().at(path(-1)).Count, 1);
}

// A form closed while its pictures download cancels their loads; the loader still binds the picture
// to each image that asked when the download ends. Nobody here holds those bindings, so they go on
// arrival and the loader's cache may let the picture go.
TEST_F(MediaFixture, APictureCancelledWhileItDownloadsIsNotKeptOnArrival) {
  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  auto* table = tables->GetDataTable<VYQImageInfo>();
  if (!table) table = tables->CreateDataTable<VYQImageInfo>();
  table->AddDataRow(std::make_unique<VYQImageInfo>(VYQImageInfo::Make(31, "p31", "LVGP", 0)));
  table->AddDataRow(std::make_unique<VYQImageInfo>(VYQImageInfo::Make(32, "p32", "LVGP", 0)));
  VYQImageService* s = VYQImageService::Instance();
  s->ResetForTests();
  const struct {
    int picture;
    int images;  // images of the closing form that asked for it
  } cases[] = {{31, 1}, {32, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.images);
    const VYQImageInfo* row = table->GetDataRow(c.picture);
    ASSERT_NE(row, nullptr);
    const std::string url = s->GetRemotePath(row, true, "", false);
    int delivered = 0;
    std::vector<eng::Image*> images;
    for (int i = 0; i < c.images; ++i) {
      images.push_back(NewImage("Cell"));
      s->LoadImageInto(images.back(), row, true, "", [&delivered](int, const std::string&) { ++delivered; });
    }
    Frames(2);  // the download starts
    ASSERT_NE(script->Last(url), nullptr);
    s->CancelImageLoad(row, true, "");
    script->Succeed(url);
    Frames(1);
    EXPECT_EQ(delivered, 0) << "a cancelled load tells nobody";
    EXPECT_EQ(s->LoadCacheCount(), 0);
    EXPECT_EQ(loader->bindingCount(), 0) << "no binding left for the closed form's images";
    if (VYQResourceLoaderCacheData* entry = loader->CacheEntry(url)) {
      EXPECT_EQ(entry->ResourceCount, 0) << "nothing holds the picture: the loader's cache may let it go";
    }
    for (eng::Image* image : images) eng::Destroy(image->gameObject());
    Frames(1);
  }
}

}  // namespace
}  // namespace gametest
