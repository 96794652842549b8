// The video mask node from its prefab with a clip made by the ffmpeg tool: the wipe starts when the
// incoming video is ready (2 s here) and takes 1 s, the callback runs once and the 6 s fallback does
// nothing more; a video that never gets ready is wiped in at 6 s with the mask hidden; without
// reveal neither mask nor line shows; the screen fit table; a node without its parts only logs.
#include "tests/ui/widget_fixture.h"
#include "tests/ui/test_clips.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/assets/asset.h"
#include "engine/prefab/prefab.h"
#include "engine/video/video_player.h"
#include "ui/images/vyq_video_mask_node.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

std::string Clip() { return widget_test::MakeTestClip("wipe_clip.mp4", "testsrc=size=216x324:rate=30:duration=3"); }

class VideoMaskTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    if (!widget_test::HaveFfmpeg())
      GTEST_SKIP() << "ffmpeg command-line tool not found: no test clip";
    clip = Clip();
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the test clip";
    AddPictureRows({{21, "v_21", "LVGP", 0}, {22, "v_22", "LVGP", 0}});
    videos.clips[21] = clip;
    GameObject* go =
        Instantiate(Assets::Load<Prefab>("Assets/GameMain/VYQResources/UI/Widgets/VideoMaskNode.prefab"),
                    canvasGo->transform());
    node = go->GetComponent<VYQVideoMaskNode>();
    node->ForceDirectionForTests(1);  // BottomUp
    Frames(1);
  }
  /// Frames with a little real time each, so the decoder's worker keeps up with the game clock;
  /// more while a clip is being opened, so a loaded machine does not shift the timings.
  void Run(int frames, const std::function<bool()>& each = {}) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      bool opening = false;
      for (VYQVideoNode* n : {node->MainVideo(), node->IncomingVideo()}) {
        VideoPlayer* p = n ? n->GetPlayer() : nullptr;
        opening |= p && !p->url().empty() && !p->isPrepared() && n->OnReady;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(opening ? 25 : 2));
      if (each && each()) return;
    }
  }
  const VYQImageInfo* Row(int id) { return FindImageInfo(id); }
  std::string clip;
  VYQVideoMaskNode* node = nullptr;
};

TEST_F(VideoMaskTest, TheWipeStartsWhenTheIncomingVideoIsReadyAndTakesOneSecond) {
  videos.delayFrames[21] = 120;  // delivered at 2 s
  int calls = 0;
  float calledAt = -1, wipeStart = -1;
  const float t0 = Time::unscaledTime();
  node->PlayVideo(*Row(21), true, [&] {
    ++calls;
    calledAt = Time::unscaledTime() - t0;
  });
  EXPECT_TRUE(node->Mask()->gameObject()->activeSelf());
  EXPECT_TRUE(node->Line()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(node->Mask()->sizeDelta().y, 0) << "BottomUp starts closed";
  EXPECT_FLOAT_EQ(node->Mask()->pivot().y, 0);
  float lastLineY = -1e9f;
  bool lineRides = true;
  Run(7 * 60 + 30, [&] {
    const float h = node->Mask()->sizeDelta().y;
    if (wipeStart < 0 && h > 0) wipeStart = Time::unscaledTime() - t0;
    if (wipeStart >= 0 && calls == 0 && node->Line()->gameObject()->activeSelf()) {
      const float y = node->Line()->anchoredPosition().y;
      lineRides &= y >= lastLineY && std::fabs(y - (h + node->lineOffset.y)) < 1e-3f;
      lastLineY = y;
    }
    return false;
  });
  ASSERT_GE(wipeStart, 0) << "the wipe ran";
  EXPECT_GE(wipeStart, 2.0f) << "not before the incoming video is ready";
  EXPECT_LT(wipeStart, 5.0f) << "before the 6 s fallback";
  EXPECT_EQ(calls, 1) << "the fallback at 6 s does nothing";
  EXPECT_NEAR(calledAt - wipeStart, 1.0f, 0.05f) << "a 1 s wipe";
  EXPECT_TRUE(lineRides) << "the line rides on the mask's edge";
  EXPECT_FLOAT_EQ(node->Mask()->sizeDelta().y, node->maskSize.y);
  EXPECT_FALSE(node->Line()->gameObject()->activeSelf());
  EXPECT_TRUE(node->Mask()->gameObject()->activeSelf()) << "the mask stays open over the new video";
  EXPECT_EQ(node->MainVideo()->LocalPath, clip) << "the main player takes the new video after the wipe";
  EXPECT_TRUE(node->IncomingVideo()->GetPlayer()->isPrepared());
}

TEST_F(VideoMaskTest, AVideoThatNeverGetsReadyIsWipedInAtSixSeconds) {
  videos.delayFrames[22] = 1 << 30;  // never delivered
  int calls = 0;
  float calledAt = -1, wipeStart = -1;
  const float t0 = Time::unscaledTime();
  node->PlayVideo(*Row(22), true, [&] {
    ++calls;
    calledAt = Time::unscaledTime() - t0;
  });
  Run(8 * 60, [&] {
    if (wipeStart < 0 && node->Mask()->sizeDelta().y > 0) wipeStart = Time::unscaledTime() - t0;
    return false;
  });
  EXPECT_NEAR(wipeStart, 6.0f, 0.1f);
  EXPECT_FALSE(node->Mask()->gameObject()->activeSelf()) << "the fallback wipes with the mask hidden";
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(calledAt, 7.0f, 0.1f);
}

TEST_F(VideoMaskTest, WithoutRevealNeitherMaskNorLineShows) {
  int calls = 0;
  bool everShown = false;
  node->PlayVideo(*Row(21), false, [&] { ++calls; });
  Run(240, [&] {
    everShown |= node->Mask()->gameObject()->activeSelf() || node->Line()->gameObject()->activeSelf();
    return false;
  });
  EXPECT_FALSE(everShown);
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(node->MainVideo()->GetPlayer()->isPrepared());
  EXPECT_TRUE(node->MainVideo()->GetPlayer()->isPaused()) << "set up paused on its first frame";

  // Closing plays the main video; its end reaches the close callback.
  int closed = 0;
  node->CloseVideo([&] { ++closed; });
  Run(30 * 60, [&] { return closed > 0; });  // the 3 s clip, however slowly this machine decodes
  EXPECT_GE(closed, 1) << "the 3 s clip ended";
  node->StopVideo();
  EXPECT_FALSE(node->MainVideo()->GetPlayer()->isPlaying());
}

struct FitCase {
  int w, h;
  float k;
};

TEST(VideoMaskFit, ScreensTallerThanThirtyEightToTwentySevenScaleUp) {
  for (FitCase c : {FitCase{1080, 1920, 1.2632f}, FitCase{1080, 1520, 1.0f}, FitCase{1080, 2400, 1.5789f},
                    FitCase{1536, 2048, 1.0f}})
    EXPECT_NEAR(VYQVideoMaskNode::ScreenFitFactor(c.w, c.h), c.k, 1e-3f) << c.w << "x" << c.h;
}

class VideoMaskPartsTest : public WidgetTest {};

TEST_F(VideoMaskPartsTest, MissingPartsAreLoggedAndTheCallbackStillRuns) {
  AddPictureRows({{21, "v_21", "LVGP", 0}});
  widget_test::LogRecorder log;
  GameObject* go = UiObject("Broken", {1080, 1620});
  auto* n = go->AddComponent<VYQVideoMaskNode>();
  int calls = 0;
  n->PlayVideo(*FindImageInfo(21), true, [&] { ++calls; });
  n->PlayVideo(*FindImageInfo(21), false, [&] { ++calls; });
  n->CloseVideo([&] { ++calls; });
  n->StopVideo();
  n->RefreshVideoScale();
  EXPECT_TRUE(log.Contains("missing parts"));
  Frames(7 * 60 + 10);
  EXPECT_EQ(calls, 2) << "both plays answer; the close has no video to end";
}

}  // namespace
