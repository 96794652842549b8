// The game services behind the UI widgets: installed for the widgets, the play-time milestones and
// the saved player record, the ad service's VIP skips and the desktop ad, the analytics records of
// the picture buttons, the picture records' save and damaged-text fallback, picture loads through the
// media loader, the video clip paths, and the gallery saver's folder and file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/game/support/clip_loader.h"
#include "core/entry/vyq_game_entry_base.h"
#include "devserver/dev_server.h"
#include "engine/core/paths.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "framework/base/framework_object.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "home/video/vyq_video_service.h"
#include "home/vyq_ui_service_hooks.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "progression/player/vyq_player_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/media/media_address.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "startup/net/vyq_net_service.h"
#include "ui/images/ui_utils.h"

namespace {
namespace fs = std::filesystem;

// Runs the services behind the widgets against an engine made new for the test, with the
// preferences reset and the framework bound again. The services are singletons that outlive a
// test, so SetUp puts back the player record, the picture records, the VIP state and the ad
// switches that would otherwise leak into the next one. Analytics events land in `tracked`; other
// answers come through callbacks that fill a vector. Many of those arrive in a later frame, so a
// test starts a call, steps the engine with Frames and then reads the vector.
class UiServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::PlayerPrefs::ResetForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    // The preferences were just cleared; loading a saved file here could bring records from an
    // earlier run into tests that expect none.
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    fw::CreateFrameworkObject();
    VYQGameEntryBase::SetIsDestroy(false);
    VYQGameEntryBase::BindFrameworkComponents();
    VYQPlayerService::Instance()->ResetForTests();
    VYQImageService::Instance()->ResetForTests();
    VYQVipService::Instance()->SetVipState(false, false);
    VYQAdService::Instance()->IsAdsFree = false;
    VYQAdService::Instance()->SetAdPlayer(nullptr);
    // The hook is static and captures this fixture, so TearDown clears it first; left in place, it
    // would write to a destroyed `tracked` on the next event.
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string& json) {
      tracked.push_back({id, nlohmann::json::parse(json)});
    };
  }
  void TearDown() override {
    VYQAnalyticsBase::OnTracked = nullptr;
    engine.reset();
    VYQGameEntryBase::Init();
  }
  void Frames(int n) { engine->RunFrames(n); }
  std::vector<std::pair<std::string, nlohmann::json>> tracked;
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(UiServicesTest, EveryWidgetServiceIsInstalled) {
  VYQInstallUIServices();
  EXPECT_EQ(VYQUIServices::ImageService(), VYQImageService::Instance());
  EXPECT_EQ(VYQUIServices::VideoService(), VYQVideoService::Instance());
  EXPECT_EQ(VYQUIServices::Gallery(), VYQSaveToGalleryMgr::Instance());
  EXPECT_EQ(VYQUIServices::Player(), VYQPlayerService::Instance());
  EXPECT_EQ(VYQUIServices::AdService(), VYQAdService::Instance());
  EXPECT_EQ(VYQUIServices::Analys(), VYQAnalysService::Instance());
  EXPECT_EQ(VYQUIServices::Net(), VYQNetService::Instance());
}

TEST_F(UiServicesTest, RemotePicturesComeThroughTheServerLayerAndBadRepliesFail) {
  const char* t = std::getenv("SORVANE_TEST_TMP");
  const std::string root = std::string(t ? t : "/tmp") + "/netimage";
  fs::create_directories(root);
  std::string png;
  ASSERT_TRUE(eng::Texture::Create(12, 6, {0, 120, 255, 255})->EncodeToPNG(png));
  std::ofstream(root + "/pic.png", std::ios::binary) << png;
  // A reply that arrives in full under a picture's name but cannot be decoded, which must end in
  // the fail callback just like the missing file.
  std::ofstream(root + "/notapicture.png") << "<html>oops</html>";
  dev::DevServer server({root, 0, "/"});
  ASSERT_TRUE(server.Start());
  VYQInstallUIServices();
  auto* img = eng::GameObject::Create("Net")->AddComponent<eng::Image>();
  std::vector<std::string> log;
  auto run = [&](const std::string& path) {
    UIUtils::GetNetImage(server.BaseUrl() + path, img,
                         [&](const std::shared_ptr<eng::Sprite>& s) { log.push_back("ok " + std::to_string(s->texture->width())); },
                         [&] { log.push_back("fail"); }, false);
    // The server answers in real time while the engine steps as fast as it is called, so the loop
    // sleeps between frames. It ends as soon as nothing is pending and gives up after 300 rounds,
    // at least 1.5 s of sleep.
    for (int i = 0; i < 300 && VYQNetService::Instance()->PendingCustomRequests() > 0; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Frames(1);
  };
  run("pic.png");
  run("notapicture.png");
  run("missing.png");
  server.Stop();
  // run waits for its reply before the next request starts, so the log keeps the order of the
  // requests; 12 is the width of the picture written above.
  EXPECT_EQ(log, (std::vector<std::string>{"ok 12", "fail", "fail"}));
  EXPECT_FALSE(img->enabled()) << "a failed fetch leaves the image disabled";
}

TEST_F(UiServicesTest, PlayTimeReportsOneMilestonePerCallAndIsSaved) {
  auto* p = VYQPlayerService::Instance();
  p->UpdateLifeTime(900);
  EXPECT_FLOAT_EQ(p->GetLifeTime(), 0) << "nothing without a record";
  p->Init();
  ASSERT_TRUE(p->HasRecord());
  EXPECT_GT(p->Data()->CreateTime, 0);
  EXPECT_EQ(p->Data()->CreateTime, p->Data()->LoginTime);
  // The argument is the total play time in seconds: 890 is still short of 15 x 60 = 900.
  p->UpdateLifeTime(890);
  EXPECT_TRUE(tracked.empty());
  p->UpdateLifeTime(2000);  // passes 15 and 30 min: only the first is reported
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].first, "lifetime_15min");
  EXPECT_EQ(tracked[0].second["TrackType"], int(TrackType::DT));
  // A milestone counts only when a call crosses it. The last total, 2000, was already past 30 x 60
  // = 1800, so nothing is sent here, while 2700 = 45 x 60 is reached exactly and does count.
  p->UpdateLifeTime(2010);  // 30 min was passed over and is never reported
  p->UpdateLifeTime(2700);
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(tracked[1].first, "lifetime_45min");
  // The total is set as given, even when it goes down, which leaves a value that the reload below
  // can recognise.
  p->UpdateLifeTime(2000);
  p->ResetForTests();
  p->Init();
  EXPECT_FLOAT_EQ(p->GetLifeTime(), 2000) << "the record was saved";
  // A damaged record starts again instead of failing.
  VYQGameEntryBase::Setting()->SetString(VYQPlayerService::kDataKey, "{broken");
  p->ResetForTests();
  p->Init();
  EXPECT_FLOAT_EQ(p->GetLifeTime(), 0);
  const std::string saved = VYQGameEntryBase::Setting()->GetString(VYQPlayerService::kDataKey);
  // These 20 characters end at the CreateTime key, since the time behind it changes from run to
  // run.
  EXPECT_EQ(saved.substr(0, 20), "{\"Id\":0,\"CreateTime\"");
}

TEST_F(UiServicesTest, VipSkipsItsAdIdsAndTheDesktopAdRewardsNextFrame) {
  auto* ads = VYQAdService::Instance();
  std::vector<int> results;
  ads->ShowAd(5, [&](int s) { results.push_back(s); }, false);
  EXPECT_TRUE(results.empty()) << "the desktop ad answers in a later frame";
  Frames(2);
  EXPECT_EQ(results, (std::vector<int>{CALL_SUCCESS}));

  VYQVipService::Instance()->SetVipState(true, false);
  EXPECT_TRUE(ads->IsAdSkippedByVip(5));
  EXPECT_TRUE(ads->IsAdSkippedByVip(13));
  EXPECT_FALSE(ads->IsAdSkippedByVip(14)) << "14 only for a permanent VIP";
  EXPECT_FALSE(ads->IsAdSkippedByVip(4));
  results.clear();
  ads->ShowAd(5, [&](int s) { results.push_back(s); }, false);
  EXPECT_EQ(results, (std::vector<int>{CALL_SUCCESS})) << "skipped: at once";
  VYQVipService::Instance()->SetVipState(true, true);
  EXPECT_TRUE(ads->IsAdSkippedByVip(14));

  // Answers inside the call, so unlike with the desktop ad no frame has to pass before the result
  // is read.
  struct Refusing : IVYQAdPlayer {
    void ShowRewardedAd(int, std::function<void(const VYQAdData&)> done) override {
      VYQAdData r;
      r.mStatus = CALL_FALIED;
      done(r);
    }
  };
  ads->SetAdPlayer(std::make_shared<Refusing>());
  results.clear();
  // VIP is still on and would skip ad 5; the third argument sends the request to the refusing
  // player all the same.
  ads->ShowAd(5, [&](int s) { results.push_back(s); }, true);  // forced past VIP
  EXPECT_EQ(results, (std::vector<int>{CALL_FALIED}));
  // IsAdsFree is stronger than the forced flag: ad 4 is not skipped by VIP and the player would
  // refuse it, yet the answer is success.
  ads->IsAdsFree = true;
  ads->ShowAd(4, [&](int s) { results.push_back(s); }, true);
  EXPECT_EQ(results.back(), CALL_SUCCESS);
}

TEST_F(UiServicesTest, PictureButtonReportsCarryTheirParameters) {
  auto* a = VYQAnalysService::Instance();
  a->TrackDownloadClick("pic_3", 1, 0);
  // GetEventData gives the record that the next TrackEvent sends, so parameters are set before the
  // event, and the event takes them with it.
  a->GetEventData()->SetValue("pic_id", "pic_4");
  a->TrackEvent("liked");
  a->TrackEvent("empty");
  ASSERT_EQ(tracked.size(), 3u);
  EXPECT_EQ(tracked[0].first, "download_click");
  EXPECT_EQ(tracked[0].second["pic_id"], "pic_3");
  EXPECT_EQ(tracked[0].second["scene"], "2") << "no picture form open";
  EXPECT_EQ(tracked[0].second["method"], "1");
  EXPECT_EQ(tracked[1].second["pic_id"], "pic_4");
  EXPECT_FALSE(tracked[2].second.contains("pic_id")) << "the pending record starts empty after each event";
}

TEST_F(UiServicesTest, PictureRecordsSaveAndADamagedTextStartsEmpty) {
  auto* s = VYQImageService::Instance();
  auto rec = std::make_shared<VYQImageData>();
  rec->Id = "7_p7";
  rec->Type = 2;
  rec->InfoId = 7;
  rec->ImageName = "p7";
  // Larger than a signed 32-bit integer can hold (2147483647), so the round trip also shows that
  // the time is not cut short.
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
  // The bracket is never closed, so the text cannot be parsed; loading then has to leave no lists
  // at all instead of failing.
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
  // The temporary stream closes at the end of this statement, so the whole picture is on the disk
  // when the next line looks for it.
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
  // A ReleaseIdleImages call is one tick, and the release above started the wait; after 30 calls
  // the picture is gone and its mark is noted.
  for (int i = 0; i < 30; ++i) s->ReleaseIdleImages();
  EXPECT_EQ(s->LoadCacheCount(), 0);
  EXPECT_EQ(s->ReleasedMarks(), std::vector<std::string>{VYQImageService::GetMarkName(url)});
  EXPECT_EQ(loader->bindingCount(), 0) << "the loader let the picture go";
  // A cancelled load delivers nothing.
  load(true);
  // Cancelled before a frame has run, since delivery waits for one; the two statuses already there
  // are the first failure and the success.
  s->CancelImageLoad(&row, true, "p9");
  Frames(3);
  EXPECT_EQ(statuses.size(), 2u);
  // The loader is registered outside the fixture, and the clip test after this one begins by
  // expecting none.
  VYQGameEntryBase::SetResourceLoader(nullptr);
}

TEST_F(UiServicesTest, ClipsAreDeliveredFromTheMediaLoadersCache) {
  VYQImageInfo row = VYQImageInfo::Make(12, "clip12", "STEPVIDEO", 0);
  std::vector<std::pair<int, std::string>> got;
  auto load = [&] {
    VYQVideoService::Instance()->LoadVideo(row, this, [&](int st, const std::string& p) { got.push_back({st, p}); });
    Frames(3);
  };
  // No media loader: nothing is on the device and a load fails.
  EXPECT_EQ(VYQVideoService::GetVideoCachePath(row), "");
  EXPECT_FALSE(VYQVideoService::Instance()->HasDownloadedVideo(row));
  load();
  playtest::InstallClipLoader();
  Frames(1);
  // With a loader installed, the path is known before any clip is there, so a filled path does not
  // mean that the clip is on the device; HasDownloadedVideo answers that.
  const std::string path = VYQVideoService::GetVideoCachePath(row);
  EXPECT_EQ(path, eng::Paths::UserData() + "/ResourcesLoader/" + MediaAddress::ServerPath("STEPVIDEO", true, "clip12", true));
  load();  // no content server: the download fails
  // Placed only after the second load, which needs the clip missing in order to fail; the third
  // load finds it.
  playtest::PlaceClip(row);
  EXPECT_TRUE(VYQVideoService::Instance()->HasDownloadedVideo(row));
  load();
  VYQGameEntryBase::SetResourceLoader(nullptr);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (std::pair<int, std::string>{CALL_FALIED, ""}));
  EXPECT_EQ(got[1], (std::pair<int, std::string>{CALL_FALIED, ""}));
  EXPECT_EQ(got[2], (std::pair<int, std::string>{CALL_SUCCESS, path}));
}

TEST_F(UiServicesTest, TheGallerySaverWritesSafeUniqueFilesIntoItsAlbum) {
  auto* g = VYQSaveToGalleryMgr::Instance();
  EXPECT_EQ(VYQSaveToGalleryMgr::GetAlbumName(1), "VYQImameAlbum");
  EXPECT_EQ(VYQSaveToGalleryMgr::GetAlbumName(9), "VYQAlbum");
  // Path parts that climb are stripped from the album name, leaving the last one.
  EXPECT_EQ(VYQSaveToGalleryMgr::AlbumFolder("../../etc"), eng::Paths::UserData() + "/Gallery/etc");
  const std::string name = VYQSaveToGalleryMgr::MakeFileName();
  // A prefix of 8 plus 14 digits makes 22 characters; a wrong length ends the test because the
  // checks below cut the name at 8.
  ASSERT_EQ(name.size(), 8u + 14u);
  EXPECT_EQ(name.substr(0, 8), "Sorvane_");
  EXPECT_EQ(name.find_first_not_of("0123456789", 8), std::string::npos);

  auto tex = eng::Texture::Create(32, 32, {10, 200, 90, 255});
  std::vector<bool> results;
  g->SaveImage(tex, [&](bool ok) { results.push_back(ok); });
  const std::string first = g->LastSavedFile();
  g->SaveImage(tex, [&](bool ok) { results.push_back(ok); });
  const std::string second = g->LastSavedFile();
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  EXPECT_EQ(fs::path(first).parent_path(), fs::path(eng::Paths::UserData() + "/Gallery/VYQImameAlbum"));
  EXPECT_TRUE(fs::exists(first));
  EXPECT_NE(first, second) << "a second save in the same second does not overwrite the first";
  EXPECT_TRUE(fs::exists(second));
  // A null texture still gets its callback, with false, so a caller waiting for the answer is not
  // left hanging.
  g->SaveImage(nullptr, [&](bool ok) { results.push_back(ok); });
  EXPECT_FALSE(results.back());
}

}  // namespace
