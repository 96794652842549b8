// The video node on a hidden, pooled form: its target goes back to the shared clear texture, and
// shown again it either gets the picture it had back (decoded once more, the player stopped as it
// was left) or, when a new clip is asked for at once, the new clip's first picture with no
// restore in between. Drawn on the offscreen renderer and compared as whole frames.
#include "tests/ui/test_clips.h"
#include "tests/ui/widget_fixture.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/video/video_player.h"
#include "ui/images/vyq_video_node.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

class VideoNodeTest : public WidgetTest {
 protected:
  VideoMode Video() const override { return VideoMode::Offscreen; }
  void SetUp() override {
    WidgetTest::SetUp();
    if (!Graphics::Current() || !Graphics::Current()->renderer()) GTEST_SKIP() << "no offscreen renderer";
    if (!widget_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg command-line tool not found: no test clip";
    const std::string clip =
        widget_test::MakeTestClip("node_clip.mp4", "testsrc=size=216x324:rate=30:duration=2");
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the test clip";
    AddPictureRows({{31, "v_31", "LVGP", 0}, {32, "v_32", "LVGP", 0}});
    videos.clips[31] = clip;
    videos.clips[32] = clip;
    go = UiObject("Video", {1080, 1620});
    go->AddComponent<RawImage>();
    node = go->AddComponent<VYQVideoNode>();
  }
  template <class F>
  bool RunUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  Bitmap Frame() {
    Bitmap b;
    EXPECT_TRUE(Graphics::Current()->ReadFrame(b));
    return b;
  }
  const Texture* Target() { return node->GetScreen()->texture().get(); }
  /// Shows a paused still of row 31 at `frame`, then hides the node and lets its picture go.
  void StillThenPool(int64_t frame) {
    bool ready = false;
    node->SetupVideo(*FindImageInfo(31), false, [&] { ready = true; });
    ASSERT_TRUE(RunUntil([&] { return ready; }));
    node->GetPlayer()->set_frame(frame);
    ASSERT_TRUE(RunUntil([&] { return node->GetPlayer()->frame() == frame; }));
    Frames(1);
    still = Frame();
    go->SetActive(false);
    Frames(1);
    node->LetPictureGo();
    ASSERT_TRUE(Target()->heldAsClear());
  }
  GameObject* go = nullptr;
  VYQVideoNode* node = nullptr;
  Bitmap still;
};

TEST_F(VideoNodeTest, ShownAgainWithoutARequestItGetsItsPictureBackAndStaysStopped) {
  StillThenPool(25);
  go->SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return !node->pictureLetGo(); }));
  Frames(2);
  EXPECT_FALSE(Target()->heldAsClear());
  EXPECT_FALSE(node->GetPlayer()->isPrepared()) << "stopped, as the hidden form left it";
  Bitmap back = Frame();
  EXPECT_TRUE(back.pixels == still.pixels) << "the picture that came back differs from the one let go";
  // A later play starts from the clip's start, as from any stopped player.
  node->PlayVideo(nullptr);
  ASSERT_TRUE(RunUntil([&] { return node->GetPlayer()->isPrepared(); }));
  EXPECT_LT(node->GetPlayer()->frame(), 5);
}

TEST_F(VideoNodeTest, ANewRequestOnShowingPaintsTheTargetWithNoRestore) {
  StillThenPool(25);
  go->SetActive(true);
  int readyRuns = 0;
  node->SetupVideo(*FindImageInfo(32), true, [&] { ++readyRuns; });
  std::vector<int64_t> frames;
  node->GetPlayer()->frameReady.Add([&](VideoPlayer* v) { frames.push_back(v->frame()); });
  ASSERT_TRUE(RunUntil([&] { return node->GetPlayer()->isPlaying(); }));
  EXPECT_EQ(readyRuns, 1);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), 0) << "the new request's first picture, not the old still";
  EXPECT_FALSE(node->pictureLetGo());
  EXPECT_FALSE(Target()->heldAsClear());
}

TEST_F(VideoNodeTest, AShownNodeKeepsItsPicture) {
  bool ready = false;
  node->SetupVideo(*FindImageInfo(31), false, [&] { ready = true; });
  ASSERT_TRUE(RunUntil([&] { return ready; }));
  Frames(1);
  node->LetPictureGo();  // not hidden: nothing happens
  EXPECT_FALSE(Target()->heldAsClear());
  EXPECT_FALSE(node->pictureLetGo());
}

}  // namespace
