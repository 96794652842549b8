// The services the UI widgets are given: each one installed, and remote pictures fetched through the
// server layer with bad replies failing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/dev_server.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "home/video/vyq_video_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "startup/net/vyq_net_service.h"
#include "tests/game/support/ui_services_fixture.h"
#include "ui/images/ui_utils.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

TEST_F(UiServicesTest, EveryWidgetServiceIsInstalled) {
  // The install has to come first, since it fills the slots read below. Each check compares
  // addresses, so a second object of the right type would not pass.
  InstallGameServices();
  EXPECT_EQ(UIServices::ImageService(), VYQImageService::Instance());
  EXPECT_EQ(UIServices::VideoService(), VYQVideoService::Instance());
  EXPECT_EQ(UIServices::Gallery(), VYQSaveToGalleryMgr::Instance());
  EXPECT_EQ(UIServices::Player(), VYQPlayerService::Instance());
  EXPECT_EQ(UIServices::AdService(), VYQAdService::Instance());
  EXPECT_EQ(UIServices::Analys(), VYQAnalysService::Instance());
  EXPECT_EQ(UIServices::Net(), VYQNetService::Instance());
}

TEST_F(UiServicesTest, RemotePicturesComeThroughTheServerLayerAndBadRepliesFail) {
  const char* t = std::getenv("SORVANE_TEST_TMP");
  const std::string root = std::string(t ? t : "/tmp") + "/netimage";
  fs::create_directories(root);
  std::string png;
  // The sides differ on purpose: the callback logs the width, so "ok 12" cannot come from a
  // swapped width and height, which would give 6.
  ASSERT_TRUE(eng::Texture::Create(12, 6, {0, 120, 255, 255})->EncodeToPNG(png));
  // The unnamed stream closes at the end of the statement, so the whole file is on disk before the
  // server is asked for it.
  std::ofstream(root + "/pic.png", std::ios::binary) << png;
  std::ofstream(root + "/notapicture.png") << "<html>oops</html>";
  dev::DevServer server({root, 0, "/"});
  ASSERT_TRUE(server.Start());
  InstallGameServices();
  auto* img = eng::GameObject::Create("Net")->AddComponent<eng::Image>();
  std::vector<std::string> log;
  auto run = [&](const std::string& path) {
    UIUtils::GetNetImage(server.BaseUrl() + path, img,
                         [&](const std::shared_ptr<eng::Sprite>& s) { log.push_back("ok " + std::to_string(s->texture->width())); },
                         [&] { log.push_back("fail"); }, false);
    // At most 300 turns of 5 ms or more, so a stuck request ends the wait after roughly 1.5 s
    // instead of hanging. The frames move the game on, while the sleep gives the server real time
    // to answer.
    for (int i = 0; i < 300 && VYQNetService::Instance()->PendingCustomRequests() > 0; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more frame, for a callback that arrives after the pending count has dropped to zero.
    Frames(1);
  };
  // Each run waits for its own request, so the log keeps the order of these calls.
  run("pic.png");
  run("notapicture.png");
  run("missing.png");
  server.Stop();
  EXPECT_EQ(log, (std::vector<std::string>{"ok 12", "fail", "fail"}));
  EXPECT_FALSE(img->enabled()) << "a failed fetch leaves the image disabled";
}

}  // namespace
}  // namespace gametest
