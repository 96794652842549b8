// The video widget with clips made by the ffmpeg tool, fetched through the media loader from the
// content server (the devserver on 127.0.0.1): a clip already on the device is prepared on the
// frame after its delivery and plays or holds its first frame; a clip that ends calls its finished
// action and starts again unless told not to or hidden; a stop while the clip downloads prepares
// the later delivery paused; a clip that cannot play and a clip that cannot be had both call the
// ready action exactly once; a newer request wins over an older one still downloading. Also the
// album's background downloads: one clip at a time, a failed clip tried again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/config/vyq_config_component.h"
#include "devserver/dev_server.h"
#include "engine/ui/image.h"
#include "engine/video/video_player.h"
#include "home/video/vyq_video_service.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/fast_media_retries.h"
#include "tests/game/support/play_fixture.h"
#include "tests/ui/test_clips.h"
#include "ui/images/vyq_image_records.h"
#include "ui/images/vyq_video_node.h"

namespace fs = std::filesystem;

namespace playtest {
namespace {

// Video 1 is made of pictures 201..204, video 2 of 205..208; none ships its clip.
class VideoClips : public PlayFixture {
 protected:
  std::string root;
  std::unique_ptr<dev::DevServer> server;
  std::string clip;  // one second of a generated picture
  VYQVideoNode* node = nullptr;
  int ready = 0, finished = 0;

  void SetUp() override {
    PlayFixture::SetUp();
    if (!widget_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg command-line tool not found: no test clip";
    clip = widget_test::MakeTestClip("node_clip_1s.mp4", "testsrc=size=216x324:rate=30:duration=1");
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the test clip";
    root = std::string(std::getenv("SORVANE_TEST_TMP")) + "/content-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    fs::create_directories(root);
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root, 0, "/"});
    ASSERT_TRUE(server->Start());
    VYQGameEntryBase::VYQConfig()->NetConfigs()["ResourceUrl"] = server->BaseUrl();
    InstallClipLoader();
    Frames(1);
    LoadTables({"ImageInfo", "VideoInfo"});
    ASSERT_NE(FindImageInfo(201), nullptr);
    for (int id = 201; id <= 212; ++id) fs::remove(VYQVideoService::GetVideoCachePath(*FindImageInfo(id)));
    VYQVideoService::Instance()->ResetForTests();
    eng::GameObject* go = eng::GameObject::Create("Video");
    go->AddComponent<eng::RawImage>();
    node = go->AddComponent<VYQVideoNode>();
  }
  void TearDown() override {
    if (server) server->Stop();
    VYQGameEntryBase::SetResourceLoader(nullptr);
    PlayFixture::TearDown();
  }

  static const VYQImageInfo& Row(int id) { return *FindImageInfo(id); }
  static std::string CachePath(int id) { return VYQVideoService::GetVideoCachePath(Row(id)); }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  /// Puts the clip where the media loader keeps the picture's download.
  void Cache(int id, const std::string& bytes) {
    fs::create_directories(fs::path(CachePath(id)).parent_path());
    std::ofstream(CachePath(id), std::ios::binary) << bytes;
  }
  std::string ServerName(int id) const {
    const std::string url = VYQVideoService::GetRemotePath(Row(id));
    return url.substr(server->BaseUrl().size());
  }
  void Serve(int id, const std::string& bytes) {
    const std::string file = root + "/" + ServerName(id);
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  int Fetches(int id) const { return server->RequestCount("/" + ServerName(id)); }
  void Setup(int id, bool play) {
    node->SetupVideo(Row(id), play, [this] { ++ready; });
  }
  eng::VideoPlayer* Player() { return node->GetPlayer(); }
  /// Frames with a little wall time each, so the decoder's worker and the server keep up with the
  /// game clock; false when `done` does not come within the frames (and at most 20 s).
  template <class F>
  bool Run(F done, int frames = 600) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < frames && !done() && std::chrono::steady_clock::now() < end; ++i) {
      Frames(1);
      eng::VideoPlayer* p = Player();
      const bool opening = p && !p->url().empty() && !p->isPrepared() && node->OnReady;
      std::this_thread::sleep_for(std::chrono::milliseconds(opening ? 20 : 3));
    }
    return done();
  }
};

TEST_F(VideoClips, AClipOnTheDeviceIsPreparedTheFrameAfterItsDeliveryAndPlaysOrHolds) {
  for (bool play : {true, false}) {
    SCOPED_TRACE(play ? "play" : "hold");
    ready = 0;
    Cache(201, Bytes(clip));
    Setup(201, play);
    EXPECT_FALSE(node->NeedsReload) << "the delivery comes in a later frame";
    ASSERT_TRUE(Run([&] { return node->NeedsReload; }, 5));
    EXPECT_EQ(node->LocalPath, CachePath(201));
    EXPECT_EQ(ready, 0);
    Frames(1);
    EXPECT_FALSE(node->NeedsReload);
    EXPECT_EQ(Player()->url(), "file://" + CachePath(201)) << "prepared on the next frame";
    ASSERT_TRUE(Run([&] { return ready > 0; }));
    Run([] { return false; }, 20);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(Player()->isPlaying(), play);
    EXPECT_EQ(Player()->isPaused(), !play);
    node->StopVideo();
    Frames(1);
    fs::remove(CachePath(201));
  }
  EXPECT_EQ(Fetches(201), 0) << "nothing fetched for a clip on the device";
}

TEST_F(VideoClips, AClipThatEndsCallsFinishedAndStartsAgainUnlessToldNotToOrHidden) {
  Cache(202, Bytes(clip));
  struct Case {
    const char* what;
    bool replay, hideAtEnd, restarts;
  } cases[] = {
      {"replays", true, false, true},
      {"replay switched off", false, false, false},
      {"hidden when it ends", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    node->gameObject()->SetActive(true);
    node->ReplayAtEnd = c.replay;
    ready = finished = 0;
    Setup(202, true);
    ASSERT_TRUE(Run([&] { return ready > 0; }));
    node->PlayVideo([&] {
      ++finished;
      if (c.hideAtEnd) node->gameObject()->SetActive(false);
    });
    ASSERT_TRUE(Run([&] { return finished > 0; }, 400));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Player()->isPlaying(), c.restarts);
    if (c.restarts) {
      EXPECT_LT(Player()->time(), 0.5) << "from the start again";
      ASSERT_TRUE(Run([&] { return finished > 1; }, 400)) << "and the finished action stays set";
    }
    node->StopVideo();
  }
}

TEST_F(VideoClips, AStopWhileTheClipDownloadsPreparesItPausedWhenItArrives) {
  Serve(203, Bytes(clip));
  Setup(203, true);
  node->StopVideo();
  ASSERT_TRUE(Run([&] { return ready > 0; }));
  EXPECT_EQ(Fetches(203), 1);
  EXPECT_EQ(node->LocalPath, CachePath(203));
  EXPECT_EQ(Bytes(CachePath(203)), Bytes(clip));
  EXPECT_TRUE(Player()->isPaused());
  EXPECT_FALSE(Player()->isPlaying());
}

TEST_F(VideoClips, AClipThatCannotPlayOrCannotBeHadCallsReadyExactlyOnce) {
  struct Case {
    const char* what;
    int id;
    bool cached;  // else nothing on the server either
  } cases[] = {
      {"damaged file on the device", 204, true},
      {"no such clip on the server", 205, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ready = 0;
    if (c.cached) Cache(c.id, "not a clip at all");
    Setup(c.id, true);
    ASSERT_TRUE(Run([&] { return ready > 0; }));
    Run([] { return false; }, 30);
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(Player()->isPlaying());
  }
}

TEST_F(VideoClips, ANewerRequestWinsOverAnOlderOneStillDownloading) {
  Serve(206, Bytes(clip));
  Cache(207, Bytes(clip));
  Setup(206, true);
  Setup(207, true);
  ASSERT_TRUE(Run([&] { return ready > 0 && Fetches(206) == 1 && fs::exists(CachePath(206)); }));
  Run([] { return false; }, 30);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(node->LocalPath, CachePath(207));
  EXPECT_EQ(Player()->url(), "file://" + CachePath(207));
}

TEST_F(VideoClips, TheAlbumFetchesOneFirstClipAtATimeAndTriesAFailedOneAgain) {
  gametest::FastMediaRetries fastRetries;  // fetches that cannot succeed fail within the frames waited
  VYQVideoService* videos = VYQVideoService::Instance();
  videos->Init();  // starts the first download: video 1's first clip, not on the server yet
  ASSERT_TRUE(videos->DownloadBusy);
  videos->PreloadMedia();
  videos->UnlockByPlayDays();
  ASSERT_TRUE(Run([&] { return !videos->DownloadBusy; }));
  const int tries = Fetches(201);
  EXPECT_GE(tries, 1);
  EXPECT_EQ(Fetches(205), 0) << "one download at a time";
  EXPECT_FALSE(videos->HasDownloadedVideo(Row(201)));

  // The next call tries the same clip again; once it is there, the next video's.
  Serve(201, Bytes(clip));
  videos->PreloadMedia();
  ASSERT_TRUE(Run([&] { return !videos->DownloadBusy; }));
  EXPECT_GT(Fetches(201), tries);
  EXPECT_TRUE(videos->HasDownloadedVideo(Row(201)));
  Serve(205, Bytes(clip));
  videos->PreloadMedia();
  ASSERT_TRUE(Run([&] { return !videos->DownloadBusy; }));
  EXPECT_TRUE(videos->HasDownloadedVideo(Row(205))) << "locked videos are fetched too";
  EXPECT_EQ(Fetches(209), 0);
}

}  // namespace
}  // namespace playtest
