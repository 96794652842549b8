// The video blur controller with a clip made by the ffmpeg tool: the display shows the blurred
// copy the player makes of each picture, the blur follows the fields (and a blur material gets
// them), and destroying the controller stops the copies and releases the texture.
#include "tests/ui/widget_fixture.h"
#include "tests/ui/test_clips.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/video/video_player.h"
#include "ui/images/vyq_video_blur_controller.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;


// Runs one object through the controller's whole life: setup, steady playback, changed settings,
// removal. The player, the RawImage and the controller sit on the same object, and one frame after
// Play both textures must exist. Progress is read from the blurred texture's version counter, and
// settings are compared on the player and on the material after a further frame. The controller is
// then destroyed alone, so the surviving player can show that it was detached.
TEST_F(WidgetTest, TheBlurControllerShowsTheBlurredCopyAndFollowsItsFields) {
  if (!widget_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg command-line tool not found: no test clip";
  const std::string clip = widget_test::MakeTestClip("blur_clip.mp4", "testsrc=size=320x180:rate=30:duration=2");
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
  // The engine clock is deterministic, so the sleep gives decoding some real time. The cap of 400
  // passes means at least 1.6 s of waiting before the check below fails. At 60 frames a second
  // that is about 6.7 s of game time, longer than the 2 s clip, hence the looping player.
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

  // After DestroyImmediate the blur pointer must not be used again, so the checks below go through
  // the player. This extra reference keeps the texture object itself alive past its controller.
  std::shared_ptr<RenderTexture> blurred = blur->BlurredTexture;
  DestroyImmediate(blur);
  EXPECT_FALSE(player->makeBlurredCopy()) << "no copies once the controller is gone";
  EXPECT_EQ(player->blurredTexture(), nullptr);
  Destroy(go);
  Frames(1);
}

}  // namespace
