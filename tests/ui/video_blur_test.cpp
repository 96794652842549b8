// The video blur controller with a clip made by the ffmpeg tool: the display shows the blurred
// copy the player makes of each picture, the blur follows the fields (and a blur material gets
// them), and destroying the controller stops the copies and releases the texture.
#include "tests/ui/widget_fixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/video/video_player.h"
#include "ui/images/vyq_video_blur_controller.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

std::string Clip() {
  static std::string path = [] {
    const char* t = std::getenv("SORVANE_TEST_TMP");
    std::string out = std::string(t ? t : "/tmp") + "/blur_clip.mp4";
    std::string cmd = "ffmpeg -y -hide_banner -loglevel error -f lavfi -i 'testsrc=size=320x180:rate=30:duration=2' "
                      "-c:v libx264 -pix_fmt yuv420p '" + out + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(out)) out.clear();
    return out;
  }();
  return path;
}

TEST_F(WidgetTest, TheBlurControllerShowsTheBlurredCopyAndFollowsItsFields) {
  if (std::system("ffmpeg -hide_banner -loglevel quiet -version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ffmpeg command-line tool not found: no test clip";
  const std::string clip = Clip();
  ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the test clip";
  GameObject* go = GameObject::Create("Backdrop");
  go->AddComponent<RectTransform>();
  go->transform()->SetParent(canvasGo->transform(), false);
  auto* player = go->AddComponent<VideoPlayer>();
  auto* screen = go->AddComponent<RawImage>();
  auto* blur = go->AddComponent<VYQVideoBlurController>();
  blur->BlurMaterial = Material::Create(ShaderKind::Blur, "VideoBlur");
  player->set_url("file://" + clip);
  player->set_isLooping(true);
  player->Play();
  Frames(1);
  ASSERT_TRUE(blur->BlurredTexture);
  EXPECT_EQ(blur->BlurredTexture->name(), "BlurredVideoTexture");
  EXPECT_EQ(blur->SourceTexture->name(), "VideoRenderTexture");
  EXPECT_EQ(screen->material(), blur->BlurMaterial);

  const uint32_t before = blur->BlurredTexture->version();
  for (int i = 0; i < 400 && blur->BlurredTexture->version() - before < 3; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  EXPECT_GE(blur->BlurredTexture->version() - before, 3u) << "each new picture is blurred into the texture";
  EXPECT_EQ(screen->texture(), blur->BlurredTexture) << "the display shows the blurred copy";
  EXPECT_FALSE(player->blurredImage().pixels.empty());

  blur->BlurSize = 0.02f;
  blur->Sigma = 3.0f;
  blur->Iterations = 2;
  Frames(1);
  EXPECT_FLOAT_EQ(player->blurSettings().blurSize, 0.02f);
  EXPECT_FLOAT_EQ(player->blurSettings().sigma, 3.0f);
  EXPECT_EQ(player->blurSettings().iterations, 2);
  EXPECT_FLOAT_EQ(blur->BlurMaterial->GetFloat("_BlurSize"), 0.02f);
  EXPECT_FLOAT_EQ(blur->BlurMaterial->GetFloat("_Sigma"), 3.0f);
  EXPECT_EQ(blur->BlurMaterial->GetInt("_Iterations"), 2);

  std::shared_ptr<RenderTexture> blurred = blur->BlurredTexture;
  DestroyImmediate(blur);
  EXPECT_FALSE(player->makeBlurredCopy()) << "no copies once the controller is gone";
  EXPECT_EQ(player->blurredTexture(), nullptr);
  Destroy(go);
  Frames(1);
}

}  // namespace
