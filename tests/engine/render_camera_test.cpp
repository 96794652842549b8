// Camera conversions for both projections: known screen positions, round trips, rays to z = 0.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

using namespace eng;

namespace {

// Runs an engine with a fixed 1080 x 1920 frame, on which the pixel values expected in these tests
// depend.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() : engine_(MakeOptions()) {}
  static EngineOptions MakeOptions() {
    EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.width = 1080;
    o.height = 1920;
    return o;
  }
  // By default the camera stands at z -10 and looks along +z, so a point at z = 0 has depth 10. An
  // orthographicSize of 5 is half the view's height. Tests that create cameras in a loop destroy
  // each one before the next.
  Camera* MakeCamera(bool ortho, Vector3 pos = {0, 0, -10}, Quaternion rot = Quaternion::identity()) {
    auto* go = GameObject::Create("Cam");
    go->transform()->set_position(pos);
    go->transform()->set_rotation(rot);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = ortho;
    cam->orthographicSize = 5;
    cam->fieldOfView = 60;
    return cam;
  }
  Engine engine_;
};

// Compares each axis by itself with an absolute tolerance; the label tells which table entry
// failed.
void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

TEST_F(CameraTest, WorldToScreenKnownPoints) {
  // Half extents of the view at 10 units for fov 60 on a 9:16 frame.
  const float hy = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f, hx = hy * 1080.0f / 1920.0f;
  struct Case {
    const char* name;
    bool ortho;
    Vector3 world;
    // x and y are pixels from the bottom-left corner; z is the distance along the camera's forward
    // axis in world units, not a depth buffer value.
    Vector3 screen;
  };
  // hy is about 5.77 and hx about 3.25. Doubling both x and depth (2 * hx at 20 units) lands on
  // the same right edge. In the orthographic cases the half width is 5 * 0.5625 = 2.81 at any
  // depth, and z 30 seen from -10 is depth 40.
  const Case cases[] = {
      {"persp centre", false, {0, 0, 0}, {540, 960, 10}},
      {"persp top edge", false, {0, hy, 0}, {540, 1920, 10}},
      {"persp right edge", false, {hx, 0, 0}, {1080, 960, 10}},
      {"persp bottom-left corner", false, {-hx, -hy, 0}, {0, 0, 10}},
      {"persp farther point shrinks", false, {hx * 2, 0, 10}, {1080, 960, 20}},
      {"ortho centre", true, {0, 0, 0}, {540, 960, 10}},
      {"ortho top edge", true, {0, 5, 0}, {540, 1920, 10}},
      {"ortho right edge at any depth", true, {5 * 0.5625f, 0, 30}, {1080, 960, 40}},
  };
  for (const Case& c : cases) {
    Camera* cam = MakeCamera(c.ortho);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.05f, c.name);
    Vector3 vp = cam->WorldToViewportPoint(c.world);
    // Viewport coordinates are the screen position divided by the frame size, with depth passed
    // through unchanged.
    ExpectNear(vp, {c.screen.x / 1080.0f, c.screen.y / 1920.0f, c.screen.z}, 1e-4f, c.name);
    DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, TurnedCameraMirrorsX) {
  // Looking toward -z from +z: world +x appears on the left of the screen.
  Camera* cam = MakeCamera(false, {0, 0, 10}, Quaternion::AngleAxis(180, Vector3::up()));
  Vector3 s = cam->WorldToScreenPoint({1, 0, 0});
  EXPECT_LT(s.x, 540.0f);
  // Depth is measured along the turned forward axis, so the point is still 10 units in front and z
  // stays positive.
  EXPECT_NEAR(s.z, 10.0f, 1e-4f);
  EXPECT_NEAR(cam->transform()->forward().z, -1.0f, 1e-5f);
}

TEST_F(CameraTest, ViewportRectOffsetsScreenPoints) {
  Camera* cam = MakeCamera(true);
  // The rect covers x 540 to 1080 and y 480 to 1440 in pixels, so the view's centre is at (810,
  // 960) instead of the frame's centre.
  cam->rect = {0.5f, 0.25f, 0.5f, 0.5f};
  EXPECT_NEAR(cam->aspect(), 540.0f / 960.0f, 1e-5f);
  Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(s.x, 810.0f, 0.01f);
  EXPECT_NEAR(s.y, 960.0f, 0.01f);
  Vector3 vp = cam->ScreenToViewportPoint({540, 480, 3});
  ExpectNear(vp, {0, 0, 3}, 1e-5f, "viewport origin is the rect's corner");
  ExpectNear(cam->ViewportToScreenPoint({1, 1, 3}), {1080, 1440, 3}, 1e-3f, "rect's far corner");
}

TEST_F(CameraTest, RoundTripsBothProjections) {
  // All points lie well in front of the tilted camera at z -12. The tilt mixes the axes, so an
  // error in one of them cannot stay hidden.
  const Vector3 points[] = {{0, 0, 0}, {1.5f, -2.25f, 0}, {-3, 4, 2}, {0.25f, 0.5f, -4}};
  for (bool ortho : {false, true}) {
    Camera* cam = MakeCamera(ortho, {0.5f, 1, -12}, Quaternion::Euler(12, -8, 3));
    for (Vector3 p : points) {
      ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 2e-3f, ortho ? "ortho screen" : "persp screen");
      ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p, 2e-3f,
                 ortho ? "ortho viewport" : "persp viewport");
    }
    DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, ScreenRayHitsPlaneZ0WhereThePointWas) {
  for (bool ortho : {false, true}) {
    Camera* cam = MakeCamera(ortho, {1, -2, -15}, Quaternion::AngleAxis(-15, Vector3::right()));
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{2.5f, 3, 0}, Vector3{-1.75f, -4, 0}}) {
      Vector3 s = cam->WorldToScreenPoint(p);
      // The ray's origin does not depend on the depth in s. Its distance is measured along
      // forward, because an off-centre perspective ray travels farther than nearClipPlane to reach
      // the near plane.
      Ray r = cam->ScreenPointToRay(s);
      EXPECT_NEAR(r.direction.magnitude(), 1.0f, 1e-4f);
      // The ray starts on the near plane.
      EXPECT_NEAR(Vector3::Dot(r.origin - cam->transform()->position(), cam->transform()->forward()),
                  cam->nearClipPlane, 1e-3f);
      Vector3 hit;
      // Without a third argument the plane is z = 0, where all the points lie, so the hit must be
      // the point itself. A miss stops the test before hit is compared.
      ASSERT_TRUE(cam->ScreenPointToPlaneZ(s, hit));
      ExpectNear(hit, p, 2e-3f, ortho ? "ortho hit" : "persp hit");
    }
    DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, RayParallelToOrBehindThePlaneMisses) {
  // Looking along +x: rays never reach z = 0 ... unless they start there; use a plane far aside.
  Camera* side = MakeCamera(true, {0, 0, -5}, Quaternion::AngleAxis(90, Vector3::up()));
  Vector3 hit;
  // Each ray here keeps z at -5, so it never reaches the plane z = 3.
  EXPECT_FALSE(side->ScreenPointToPlaneZ({540, 960, 0}, hit, 3.0f));
  // Looking away from the plane (toward -z from z = -5).
  Camera* away = MakeCamera(false, {0, 0, -5}, Quaternion::AngleAxis(180, Vector3::up()));
  // From z -5 toward -z, the plane z = 0 could only be met at a negative distance, which must
  // count as a miss.
  EXPECT_FALSE(away->ScreenPointToPlaneZ({540, 960, 0}, hit));
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMain) {
  Camera* a = MakeCamera(false);
  Camera* b = MakeCamera(true);
  // Both cameras are enabled, but without the tag neither is chosen; there is no fallback to the
  // first camera.
  EXPECT_EQ(Camera::main(), nullptr);
  b->gameObject()->set_tag("MainCamera");
  EXPECT_EQ(Camera::main(), b);
  EXPECT_EQ(Camera::allCamerasCount(), 2);
  // Disabling takes the camera out of the list as well as out of main, leaving only a.
  b->set_enabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  EXPECT_EQ(Camera::allCameras()[0], a);
  DestroyImmediate(a->gameObject());
  // b still exists, but disabled cameras are not counted, so destroying a brings the count to
  // zero.
  EXPECT_EQ(Camera::allCamerasCount(), 0);
}
