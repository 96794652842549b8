// The level camera rig from its prefab: the root placement and base scale formulas (table over
// boards and screens), the background shown as a video, the zoom, CloseVideo's single callback per
// caller (closed at 2 s, never closed, or superseded by a second close), and the camera shake's
// cycles and exact return.
#include "tests/ui/widget_fixture.h"

#include "engine/assets/asset.h"
#include "engine/prefab/prefab.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_video_mask_node.h"
#include "ui/lists/vyq_camera_controller.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

constexpr const char* kRig = "Assets/GameMain/VYQResources/UI/Widgets/LevelCameraRig.prefab";

struct PlacementCase {
  int boardX, boardY, screenW, screenH;
  Vector3 root;
  float baseScale;
};

class CameraPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CameraPlacement, RootAndBaseScaleFollowTheBoardAndTheScreen) {
  const PlacementCase& c = GetParam();
  Vector3 p = VYQCameraController::RootPositionFor({float(c.boardX), float(c.boardY)}, c.screenW, c.screenH);
  EXPECT_NEAR(p.x, c.root.x, 1e-4f);
  EXPECT_NEAR(p.y, c.root.y, 1e-4f);
  EXPECT_NEAR(p.z, c.root.z, 1e-4f);
  Vector3 s = VYQCameraController::BaseScaleFor(c.screenW, c.screenH);
  EXPECT_NEAR(s.x, c.baseScale, 1e-4f);
  EXPECT_FLOAT_EQ(s.x, s.z);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraPlacement,
    ::testing::Values(
        // 9:16: f = 1
        PlacementCase{7, 7, 1080, 1920, {0, -1.6f, -8}, 1},
        PlacementCase{6, 9, 1080, 1920, {-1, -2.4f, -12}, 1},
        PlacementCase{9, 5, 1080, 1920, {0, -1.6f, -8}, 1},      // ry 0, cx 8
        PlacementCase{8, 10, 1080, 1920, {-1, -2.8f, -14}, 1},   // ry -10, cx 4
        // 1080 x 2400: f = 1.25 x 1.3 = 1.625, base scale 2.2222 / 1.7778 = 1.25
        PlacementCase{7, 7, 1080, 2400, {0, -2.6f, -13}, 1.25f},
        // a tablet: f = 0.75, base scale stays 1
        PlacementCase{7, 7, 1536, 2048, {0, -1.2f, -6}, 1}));

class CameraRigTest : public WidgetTest {
 protected:
  VYQCameraController* LoadRig() {
    widget_test::LogRecorder log;
    auto prefab = Assets::Load<Prefab>(kRig);
    EXPECT_NE(prefab, nullptr);
    GameObject* rig = Instantiate(prefab);
    EXPECT_FALSE(log.Contains("unknown")) << "every field of the rig prefab is known";
    EXPECT_FALSE(log.Contains("Unknown"));
    auto* c = rig->GetComponent<VYQCameraController>();
    mask = c->mVideoMaskNode.get();
    return c;
  }
  VYQVideoMaskNode* mask = nullptr;
};

TEST_F(CameraRigTest, TheRigFindsItsNodesHidesThemAndPlacesTheRoot) {
  Screen::SetResolution(1080, 2400);
  VYQCameraController* c = LoadRig();
  ASSERT_NE(c->mImageNode.get(), nullptr);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(VYQCameraController::Instance(), c);
  EXPECT_FALSE(c->mImageNode->gameObject()->activeSelf());
  EXPECT_FALSE(mask->gameObject()->activeSelf());
  EXPECT_NEAR(c->mBaseScale.x, 1.25f, 1e-4f);
  EXPECT_NEAR(mask->transform()->localScale().x, (2400.0f / 1080.0f) / 1.4074074f, 1e-3f) << "the video fits the screen";
  c->RefreshCamera({6, 9});
  Vector3 p = c->mRoot->localPosition();
  EXPECT_NEAR(p.z, -12 * 1.625f, 1e-3f);
  EXPECT_NEAR(p.x, -1, 1e-4f);

  // A second controller removes itself; calls keep going to the first.
  GameObject* second = Instantiate(Assets::Load<Prefab>(kRig));
  Frames(1);
  EXPECT_EQ(VYQCameraController::Instance(), c);
  EXPECT_EQ(second->GetComponent<VYQCameraController>(), nullptr);
  Screen::SetResolution(1080, 1920);
}

TEST_F(CameraRigTest, ShowLevelImageShowsTheVideoAndReportsIt) {
  AddPictureRows({{11, "lv_11", "LVGP", 0}});
  VYQCameraController* c = LoadRig();
  VYQLevelData level;
  level.Level = 3;
  level.InfoId = 11;
  level.ImageName = "lv_11";
  int calls = 0;
  bool reported = false;
  c->ShowLevelImage(false, [&](bool isVideo) { ++calls, reported = isVideo; }, level);
  EXPECT_TRUE(mask->gameObject()->activeSelf());
  EXPECT_FALSE(c->mImageNode->gameObject()->activeSelf());
  EXPECT_EQ(videos.preloads, (std::vector<int>{3}));
  Frames(5);  // no clip for the row: the node reports ready anyway (the caller hides its placeholder)
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(reported);

  // A level without a picture row hides both and still answers.
  level.InfoId = 999;
  calls = 0;
  c->ShowLevelImage(false, [&](bool isVideo) { ++calls, reported = isVideo; }, level);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(reported);
  EXPECT_FALSE(mask->gameObject()->activeSelf());
}

TEST_F(CameraRigTest, ZoomScalesThePictureToOnePointOneInTwoSeconds) {
  VYQCameraController* c = LoadRig();
  c->mImageNode->gameObject()->SetActive(true);
  int done = 0;
  c->ZoomImage([&] { ++done; });
  Frames(60);
  const float mid = c->mImageNode->transform()->localScale().x;
  EXPECT_NEAR(mid, 1.05f, 0.01f) << "linear: half way after 1 s";
  Frames(62);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(c->mImageNode->transform()->localScale().x, 1.1f, 1e-4f);
  c->HideImage();
  EXPECT_NEAR(c->mImageNode->transform()->localScale().x, 1.0f, 1e-4f);
  EXPECT_FALSE(c->mImageNode->gameObject()->activeSelf());
}

TEST_F(CameraRigTest, CloseVideoCallsBackOnceWhenClosedOrAfterSevenSeconds) {
  VYQCameraController* c = LoadRig();
  VYQLevelData level;
  // Closed after 2 s: the main video reports its end.
  int first = 0;
  c->CloseVideo(level, [&] { ++first; });
  Frames(120);
  ASSERT_TRUE(mask->MainVideo()->OnFinished) << "the close waits for the video's end";
  mask->MainVideo()->OnFinished();
  EXPECT_EQ(first, 1);
  Frames(7 * 60);
  EXPECT_EQ(first, 1) << "and not again at 7 s";
  mask->MainVideo()->OnFinished();  // a looping video ends again: nothing more
  EXPECT_EQ(first, 1);

  // Never closed: the time-out answers at 7 s.
  int second = 0;
  c->CloseVideo(level, [&] { ++second; });
  Frames(7 * 60 - 5);
  EXPECT_EQ(second, 0);
  Frames(10);
  EXPECT_EQ(second, 1);
}

TEST_F(CameraRigTest, ASecondCloseKeepsTheFirstCallersCallback) {
  VYQCameraController* c = LoadRig();
  VYQLevelData level;
  int a = 0, b = 0;
  c->CloseVideo(level, [&] { ++a; });
  Frames(180);  // 3 s
  c->CloseVideo(level, [&] { ++b; });
  EXPECT_EQ(c->PendingCloseCallbacks(), 2);
  Frames(5 * 60);  // 8 s after the first call: the wait restarted with the second
  EXPECT_EQ(a + b, 0);
  Frames(2 * 60 + 5);  // 10 s: 7 s after the second call
  EXPECT_EQ(a, 1) << "the superseded caller still hears exactly once";
  EXPECT_EQ(b, 1);
  Frames(8 * 60);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

class ShakeTest : public WidgetTest {
 protected:
  VYQShakeCamera* Shake() {
    GameObject* go = GameObject::Create("Cam");
    go->transform()->set_localPosition({1, 2, -10});
    go->transform()->set_localEulerAngles({10, 0, 0});
    go->SetActive(false);
    auto* s = go->AddComponent<VYQShakeCamera>();
    s->mPositionShake = {0.5f, 0.3f, 0};
    s->mAngleShake = {0, 0, 4};
    return s;
  }
};

TEST_F(ShakeTest, SixCyclesLastOnePointTwoSecondsAndEndWhereTheyStarted) {
  VYQShakeCamera* s = Shake();
  const Quaternion startRot = s->transform()->localRotation();
  s->gameObject()->SetActive(true);
  Frames(12);  // 0.2 s: first cycle over, the amplitude decays
  EXPECT_EQ(s->CurrentCycle(), 1);
  EXPECT_NEAR(s->CurrentPositionShake().x, 0.5f * 5 / 6, 1e-4f);
  bool moved = false;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    moved |= (s->transform()->localPosition() - Vector3{1, 2, -10}).magnitude() > 0.05f;
  }
  EXPECT_TRUE(moved);
  Frames(32);  // 1.23 s in all
  EXPECT_EQ(s->CurrentCycle(), 6);
  EXPECT_FALSE(s->enabled()) << "auto-disabled at the end";
  const Vector3 p = s->transform()->localPosition();
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.y, 2);
  EXPECT_FLOAT_EQ(p.z, -10);
  const Quaternion q = s->transform()->localRotation();
  EXPECT_FLOAT_EQ(q.x, startRot.x);
  EXPECT_FLOAT_EQ(q.w, startRot.w);
}

TEST_F(ShakeTest, FractionalCycleCountsRoundHalfToEven) {
  for (auto [f, cycles] : {std::pair{2.5f, 2}, std::pair{3.5f, 4}}) {
    VYQShakeCamera* s = Shake();
    s->mFCycleCount = f;
    s->gameObject()->SetActive(true);
    Frames(int(0.2f * 60 * float(cycles)) + 3);
    EXPECT_EQ(s->CurrentCycle(), cycles) << f;
    EXPECT_FALSE(s->enabled()) << f;
    s->Restart();
    EXPECT_TRUE(s->enabled());
    EXPECT_EQ(s->CurrentCycle(), 0);
  }
}

}  // namespace
