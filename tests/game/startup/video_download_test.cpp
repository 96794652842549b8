// Level clips fetched from the content server (the devserver on 127.0.0.1) through the media
// loader: the level load form waits for the clip, a clip the server cannot give ends in the retry
// dialog, and a won segment brings the next segment's clip onto the device. The first levels need
// no server at all.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/game/support/clip_loader.h"
#include "tests/game/support/fast_media_retries.h"
#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_config_component.h"
#include "devserver/dev_server.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_player.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "startup/entry/game_services.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "startup/resource/vyq_download_resource_service.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_image_records.h"
#include "ui/images/vyq_video_node.h"

namespace fs = std::filesystem;

namespace playtest {
namespace {

// The shipped video 1 is made of pictures 201..204.
class VideoDownloads : public PlayFixture {
 protected:
  std::string root;
  std::unique_ptr<dev::DevServer> server;

  void SetUp() override {
    PlayFixture::SetUp();
    // The folder is named after the running test, so tests do not serve each other's clips, and it
    // is emptied first in case an earlier run left files behind.
    root = std::string(std::getenv("SORVANE_TEST_TMP")) + "/clips-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    // A parameterised test has a slash in its name, which makes this a nested path, so the parent
    // folders have to be created as well.
    fs::create_directories(root);
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root, 0, "/"});
    ASSERT_TRUE(server->Start());
    // The address is read from the running server and must be in the config before a clip address
    // is built: ClipName expects each address to begin with it.
    VYQGameEntryBase::VYQConfig()->NetConfigs()["ResourceUrl"] = server->BaseUrl();
    InstallClipLoader();
    Frames(1);
    VYQVipService::Instance()->SetVipState(false, false);
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    for (int p : {110, 111, 112})
      VYQGameEntryBase::Setting()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    LoadTables({"ImageInfo", "VideoInfo", "PropInfo"});
    ASSERT_NE(FindImageInfo(201), nullptr);
    // Clips cached by an earlier test would make OnDevice true from the start and leave the fetch
    // counts at zero. Removing a file that does not exist is not an error here.
    for (int id : {201, 202, 203, 204}) fs::remove(VYQVideoService::GetVideoCachePath(*FindImageInfo(id)));
  }
  void TearDown() override {
    // In the test that runs with the server down this is the second Stop, so Stop has to accept
    // being called again.
    server->Stop();
    PlayFixture::TearDown();
  }


  /// The clip's name on the content server: the address the game asks for, after the server's.
  std::string ClipName(int picture) const {
    const std::string url = VYQVideoService::GetRemotePath(*FindImageInfo(picture));
    // rfind with position 0 looks for a match at the very start, which makes it a prefix test. It
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(url.rfind(server->BaseUrl(), 0), 0u) << url;
    return url.substr(server->BaseUrl().size());
  }
  /// Puts the picture's clip on the content server.
  void Serve(int picture, const std::string& bytes) {
    const std::string rel = ClipName(picture);
    // An ofstream does not create folders, so without this the write would fail silently.
    fs::create_directories(fs::path(root + "/" + rel).parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the game can ask for it. Binary mode keeps the bytes as given, which the later comparison
    // needs.
    std::ofstream(root + "/" + rel, std::ios::binary) << bytes;
  }
  int Fetches(int picture) const {
    // Requests are counted whether or not a file was found: the case with the missing clip expects
    // three.
    return server->RequestCount("/" + ClipName(picture));
  }
  bool OnDevice(int picture) const { return VYQVideoService::Instance()->HasDownloadedVideo(*FindImageInfo(picture)); }

  /// Runs frames (with a little real time for the server thread) until `done`.
  template <class F>
  bool Until(F done, int frames = 900) {
    // The condition is checked before each frame, so nothing runs if it already holds. When the
    // frames are used up the result is false, not an endless wait.
    for (int i = 0; i < frames && !done(); ++i) {
      Frames(1);
      // The server answers in real time on its own thread, while frames can pass much faster. With
      // 900 frames the pauses alone give it at least 0.9 s.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  static bool BoardReady() {
    return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current();
  }
  bool DialogOpen() { return UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQConfirmForm::kFormId); }
  static VYQLevelData Level(int picture, int level) { return VYQLevelService::MakeLevelData(*FindImageInfo(picture), level); }
};

struct ClipCase {
  // This also becomes the suffix of the test's name, so it must be unique and made of letters,
  // digits and underscores.
  const char* what;
  bool served;
  const char* bytes;
  bool starts;
  int fetches;
};
class LoadFormClips : public VideoDownloads, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(LoadFormClips, TheLoadFormWaitsForTheClipFromTheServerOrAsksWhenItCannotBeHad) {
  gametest::FastMediaRetries fastRetries;  // fetches that cannot succeed fail within the frames waited
  const ClipCase& c = GetParam();
  VYQImageService::Instance()->SetImageMapId(201, 2);
  // An empty text must stay a file of zero bytes. Passing it through WholeClipBytes could turn it
  // into something that counts as a clip.
  const std::string bytes = *c.bytes ? WholeClipBytes(c.bytes) : "";
  if (c.served) Serve(201, bytes);
  ASSERT_FALSE(OnDevice(201));
  VYQGameLoadData data;
  data.LevelData = Level(201, 1);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(data));
  // The wait ends on either outcome, so a wrong one is reported by the checks below at once and
  // not as a timeout.
  ASSERT_TRUE(Until([&] { return BoardReady() || DialogOpen(); }));
  EXPECT_EQ(BoardReady(), c.starts);
  EXPECT_EQ(DialogOpen(), !c.starts);
  EXPECT_EQ(OnDevice(201), c.starts);
  // The exact count separates the two failures: a missing file is asked for three times, an empty
  // answer is final after one.
  EXPECT_EQ(Fetches(201), c.fetches);
  if (c.starts) {
    EXPECT_EQ(VYQGameForm::Current()->LevelData().InfoId, 201);
    std::ifstream in(VYQVideoService::GetVideoCachePath(*FindImageInfo(201)), std::ios::binary);
    // The cached file is compared with what was served, so a cut or altered clip fails even though
    // it counts as downloaded.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  } else {
    EXPECT_FALSE(UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQGameForm::FormId));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, LoadFormClips,
    ::testing::Values(ClipCase{"FetchedThenStarted", true, "a small clip's bytes", true, 1},
                      // A 404: three tries, then the dialog.
                      ClipCase{"MissingOnTheServer", false, "", false, 3},
                      // An empty file is no clip: the dialog after one answer.
                      ClipCase{"EmptyFile", true, "", false, 1}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.what); });

TEST_F(VideoDownloads, AWonSegmentBringsTheNextClipOntoTheDevice) {
  auto* images = VYQImageService::Instance();
  images->SetImageMapId(201, 2);
  images->SetImageMapId(202, 3);
  Serve(201, WholeClipBytes("first clip"));
  Serve(202, WholeClipBytes("second clip"));
  VYQGameLoadData data;
  data.LevelData = Level(201, 1);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(data));
  ASSERT_TRUE(Until(BoardReady));
  VYQGameForm* form = VYQGameForm::Current();
  ASSERT_NE(form, nullptr);
  // BoardReady has just seen the status GameReady, so the game is moved on to GamePlaying before
  // the win is reported.
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
  form->OnGameWin();
  ASSERT_TRUE(Until([&] { return OnDevice(202); })) << "the next segment's clip was fetched";
  EXPECT_FALSE(OnDevice(203)) << "only the next one";
  // Asked again, a clip on the device is not fetched again.
  VYQVideoService::Instance()->PreloadNextVideo(Level(201, 1));
  // A few frames give an unwanted second request time to reach the server. The one fetch counted
  // is the one that followed the win.
  Frames(5);
  EXPECT_EQ(Fetches(202), 1);
}

TEST_F(VideoDownloads, LevelsOneToThreeShowTheirPicturesAndClipsWithTheServerDown) {
  // SetUp needs a running server, so it is stopped here, before the first picture is requested.
  // The config still holds its address.
  server->Stop();
  for (int picture : {1, 2, 3}) {
    SCOPED_TRACE(picture);
    const VYQImageInfo* row = FindImageInfo(picture);
    ASSERT_NE(row, nullptr);
    for (bool small : {true, false}) {
      auto* go = eng::GameObject::Create("Picture");
      go->AddComponent<eng::RectTransform>();
      eng::Image* image = go->AddComponent<eng::Image>();
      // The node is given no reference to the image, yet its sprite is checked below, so the node
      // must find the image on its own object. That is why the image is added first.
      VYQImageNode* node = go->AddComponent<VYQImageNode>();
      node->SetImage(row, row->ImageName, small, true);
      // Either a finished or a failed load ends the wait, and the next check tells them apart.
      // With no network involved 120 frames are enough.
      ASSERT_TRUE(Until([&] { return !node->Loading() || node->LoadFailed(); }, 120));
      EXPECT_FALSE(node->LoadFailed());
      // The sprite is read through on the next check, so a null must stop the test here. The small
      // picture is a quarter of the full width, 270 against 1080.
      ASSERT_NE(image->sprite(), nullptr);
      // The shipped file itself, drawn at the picture's full size.
      EXPECT_EQ(image->sprite()->texture->width(), small ? 270 : 1080);
      EXPECT_TRUE(image->enabled());
    }
    auto* go = eng::GameObject::Create("Clip");
    go->AddComponent<eng::RectTransform>();
    go->AddComponent<eng::RawImage>();
    VYQVideoNode* clip = go->AddComponent<VYQVideoNode>();
    bool ready = false;
    // The callback writes to a local by reference, which works because the wait below runs in the
    // same scope.
    clip->SetupVideo(*row, false, [&] { ready = true; });
    ASSERT_TRUE(Until([&] { return ready; }, 300));
    ASSERT_NE(clip->GetPlayer(), nullptr);
    EXPECT_TRUE(clip->GetPlayer()->isPrepared()) << "the shipped clip decodes";
  }

  // Level 1 itself starts without asking for anything.
  VYQImageService::Instance()->SetImageMapId(1, 2);
  VYQGameLoadData data;
  data.LevelData = Level(1, 1);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(data));
  // With the server stopped, a level whose clip had to be fetched could not become ready, so a
  // ready board without the dialog shows that the shipped files were enough.
  ASSERT_TRUE(Until([&] { return BoardReady() || DialogOpen(); }));
  EXPECT_TRUE(BoardReady());
  EXPECT_FALSE(DialogOpen());
}

}  // namespace
}  // namespace playtest
