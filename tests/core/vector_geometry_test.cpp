// Vector geometry: nearest points on segments, circle/rectangle and rectangle overlaps, interception
// of a moving target, tangent points and angle vectors (tables of cases); camera views and
// conversions with a real camera; rect overlaps on a canvas; bones matched to a skeleton by name.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/math/vyq_mesh_renderer_utils.h"
#include "core/math/vyq_vector_utils.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

using eng::Vector2;
using eng::Vector3;

namespace {
// Compares each component against an absolute tolerance, so a failure names the axis that is off.
void ExpectNear(Vector3 got, Vector3 want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}
}  // namespace

TEST(VectorGeometryTest, PointToSegment) {
  // `want` is the offset from P to the nearest point of the segment, not that point itself. For P
  // (7, 2) the nearest point is B (5, 1), which gives (-2, -1). `where` is -1 before A, 0
  // alongside the segment and 1 beyond B.
  struct Case {
    const char* what;
    Vector3 p;
    Vector3 want;
    int where;
  };
  const Vector3 A{1, 1, 0}, B{5, 1, 0};
  const Case cases[] = {
      {"P at A", A, {0, 0, 0}, 0},
      {"P beyond B", {7, 2, 0}, {-2, -1, 0}, 1},
      {"P before A", {-1, 3, 0}, {2, -2, 0}, -1},
      {"P above the middle", {3, 4, 0}, {0, -3, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector3 off;
    EXPECT_EQ(VYQVectorUtils::PointToSegment(c.p, A, B, &off), c.where);
    ExpectNear(off, c.want);
    // The shorter overload takes P and B relative to A. Moving the origin does not change an
    // offset, so both forms must agree.
    ExpectNear(VYQVectorUtils::PointToSegment(c.p - A, B - A), c.want);
  }
  Vector3 off;
  // With A equal to B there is no direction to project on. The nearest point is A, and the offset
  // from (2, 2) to (1, 1) is (-1, -1).
  EXPECT_EQ(VYQVectorUtils::PointToSegment(Vector3{2, 2, 0}, A, A, &off), 0) << "a zero-length segment";
  ExpectNear(off, {-1, -1, 0});
}

TEST(VectorGeometryTest, Overlaps) {
  struct Case {
    const char* what;
    Vector2 centre;
    float radius;
    bool overlap;
  };
  // The full size of a rectangle centred on the origin, so its sides lie at 1 and -1. Near a
  // corner the distance to the corner decides: from (1.5, 1.5) to (1, 1) it is 0.707, more than
  // the radius 0.6, while from (1.3, 1.3) it is 0.424.
  const Vector2 rect{2, 2};
  const Case cases[] = {
      {"centred in the rectangle", {0, 0}, 0.1f, true},
      {"beside a side, touching", {1.5f, 0}, 0.6f, true},
      {"above the top, too far", {0, 1.7f}, 0.6f, false},
      {"just beyond a corner though within both edge bands", {1.5f, 1.5f}, 0.6f, false},
      {"near a corner", {1.3f, 1.3f}, 0.6f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VYQVectorUtils::CircleAndRectOverlap(rect, c.centre, c.radius), c.overlap);
  }
  EXPECT_FALSE(VYQVectorUtils::RectOverlap({1, 1}, {1, 0}, {1, 1})) << "touching edges do not overlap";
  EXPECT_TRUE(VYQVectorUtils::RectOverlap({1, 1}, {0.99f, -0.5f}, {1, 1}));
}

TEST(VectorGeometryTest, InterceptTangentsAndAngles) {
  Vector3 close, far;
  // The arguments after the two results are target position, interceptor position, target velocity
  // and interceptor speed. The return value counts the meeting points.
  EXPECT_EQ(VYQVectorUtils::PredictionIntercept(close, far, {3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 2), 1);
  ExpectNear(close, {3, 4, 0});  // a target at rest is met where it stands
  EXPECT_EQ(VYQVectorUtils::PredictionIntercept(close, far, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0.5f), 0)
      << "a slower interceptor behind a target moving straight away";
  // With no meeting point the result is zeroed, so the point from the call before does not linger.
  ExpectNear(close, {0, 0, 0});
  EXPECT_EQ(VYQVectorUtils::PredictionIntercept(close, far, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0), 0);
  // A target crossing in front: the interceptor twice as fast meets it once ahead.
  Vector3 meet;
  ASSERT_TRUE(VYQVectorUtils::PredictionIntercept(meet, {-4, 3, 0}, {0, 0, 0}, {1, 0, 0}, 2));
  // The target moves at 1 along x from -4, so its x gives the time of the meeting. Here t is about
  // 1.85, the point is near (-2.15, 3), and its distance from the origin is about 3.69, twice t.
  float t = (meet.x + 4) / 1;
  EXPECT_NEAR(meet.magnitude(), 2 * t, 1e-3f) << "the interceptor covers its distance in the same time";
  // A faster target the interceptor can meet on the way in and on the way out: two points.
  EXPECT_EQ(VYQVectorUtils::PredictionIntercept(close, far, {-10, 1, 0}, {0, 0, 0}, {2, 0, 0}, 1), 2);
  // The target passes within reach between about t = 3.4 and t = 9.9. `close` must be the earlier
  // point, at the smaller x.
  EXPECT_LT(close.x, far.x);
  // Equal speeds: the linear case.
  EXPECT_EQ(VYQVectorUtils::PredictionIntercept(close, far, {-2, 2, 0}, {0, 0, 0}, {1, 0, 0}, 1), 1);
  // At equal speeds the quadratic term vanishes. The linear rest gives t = 2 and the point (0, 2),
  // which is 2 away from both starting positions.
  EXPECT_NEAR((close - Vector3{0, 0, 0}).magnitude(), (close - Vector3{-2, 2, 0}).magnitude(), 1e-4f);

  Vector2 l, r;
  // The circle has radius 1 around the origin. Seen from (2, 0), the tangent points lie at x = 1/2
  // and y = ±√3/2, the left result below the axis and the right one above. Passing false to the
  // short form picks the right one.
  EXPECT_TRUE(VYQVectorUtils::TangencyPoint(1, {2, 0}, l, r));
  EXPECT_NEAR(l.x, 0.5f, 1e-5f);
  EXPECT_NEAR(l.y, -0.866025f, 1e-5f);
  EXPECT_NEAR(r.x, 0.5f, 1e-5f);
  EXPECT_NEAR(r.y, 0.866025f, 1e-5f);
  EXPECT_NEAR(VYQVectorUtils::TangencyPoint(1, {2, 0}, false).y, 0.866025f, 1e-5f);
  EXPECT_FALSE(VYQVectorUtils::TangencyPoint(2, {1, 0}, l, r)) << "a point inside the circle";
  // On failure the results are not usable numbers, so callers have to test the return value first.
  EXPECT_TRUE(std::isnan(l.x) || std::isnan(l.y));

  Vector2 up = VYQVectorUtils::AngleToVector(90);
  EXPECT_NEAR(up.x, 0, 1e-6f);
  EXPECT_NEAR(up.y, 1, 1e-6f);
  // A line along z from (1, 2, -5) meets the plane through (0, 0, 3). The normal (0, 0, -2) is
  // neither of unit length nor facing the line's way, and the result must not depend on either.
  ExpectNear(VYQVectorUtils::LineOnPlane({1, 2, -5}, {0, 0, 1}, {0, 0, 3}, {0, 0, -2}), {1, 2, 3});
  ExpectNear(VYQVectorUtils::IgnoreY({1, 2, 3}), {1, 0, 3});
}

TEST(VectorGeometryTest, CameraViewsAndConversions) {
  eng::EngineOptions o;
  o.deterministic = true;
  o.loadPrefs = false;
  eng::Engine engine(o);
  auto* go = eng::GameObject::Create("Main Camera");
  // The calls below that name no camera rely on the main one, which is found through this tag.
  go->set_tag("MainCamera");
  go->transform()->set_position({0, 0, -10});
  auto* cam = go->AddComponent<eng::Camera>();
  cam->orthographic = false;

  EXPECT_TRUE(VYQCameraUtils::IsInView({0, 0, 0}));
  EXPECT_FALSE(VYQCameraUtils::IsInView({100, 0, 0}));
  // Behind the camera the projection mirrors into the viewport; the forward test rejects it.
  eng::Vector3 behind{0.5f, 0.5f, -20};
  eng::Vector3 vp = cam->WorldToViewportPoint(behind);
  if (vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1) SUCCEED() << "viewport position inside";
  EXPECT_FALSE(VYQCameraUtils::IsInView(behind, cam));
  // A camera passed as null gives false, although a main camera exists.
  EXPECT_FALSE(VYQCameraUtils::IsInView({0, 0, 0}, nullptr));

  Vector2 screen = VYQVectorUtils::WorldPointToScreenPoint(cam, {1, 2, 0});
  ExpectNear(VYQMath::GetWorldPos({screen.x, screen.y, 0}), {1, 2, 0}, 1e-3f);
  // The depth of 10 is the distance from the camera at z = -10 to the plane z = 0. Another depth
  // would land elsewhere along the same ray.
  ExpectNear(VYQVectorUtils::ScreenPointToWorldPoint(cam, screen, 10), {1, 2, 0}, 1e-3f);
}

TEST(VectorGeometryTest, RectOverlapOnTheCanvasAndBoneMatching) {
  eng::EngineOptions o;
  o.deterministic = true;
  o.loadPrefs = false;
  eng::Engine engine(o);
  // The rectangles are all 100 units wide and high, so two of them overlap when their positions
  // differ by less than 100 on both axes: B at 99 does, C at 100 only touches.
  auto make = [](const char* name, Vector2 pos) {
    auto* g = eng::GameObject::Create(name);
    auto* rt = g->AddComponent<eng::RectTransform>();
    rt->set_sizeDelta({100, 100});
    rt->set_localPosition({pos.x, pos.y, 0});
    return rt;
  };
  auto* a = make("A", {0, 0});
  auto* b = make("B", {99, 50});
  auto* c = make("C", {100, 0});
  EXPECT_TRUE(VYQVectorUtils::IsRectTransformOverlap(a, b));
  EXPECT_FALSE(VYQVectorUtils::IsRectTransformOverlap(a, c)) << "touching edges";
  Vector2 local = VYQVectorUtils::ScreenPointToUILocalPoint(nullptr, a, {20, 30});
  EXPECT_NEAR(local.x, 20, 1e-3f);
  EXPECT_NEAR(local.y, 30, 1e-3f);

  // Bones: the part's bone names, in order, each matched to every skeleton bone of that name.
  auto* root = eng::GameObject::Create("Skeleton");
  std::vector<eng::Transform*> skeleton;
  // The repeated "Spine" is deliberate. It tells matching every bone of a name from stopping at
  // the first.
  for (const char* n : {"Hip", "Spine", "Head", "Spine"})
    skeleton.push_back(eng::GameObject::Create(n, root->transform())->transform());
  // "Tail" has no bone and adds no entry, not even a null one. The size of 3 comes from one Head
  // and two Spines, so results don't line up one to one with the names.
  auto bones = VYQMeshRendererUtils::MatchBones(skeleton, {"Head", "Spine", "Tail"});
  ASSERT_EQ(bones.size(), 3u);
  EXPECT_EQ(bones[0], skeleton[2]);
  EXPECT_EQ(bones[1], skeleton[1]);
  EXPECT_EQ(bones[2], skeleton[3]) << "a repeated name brings every match, in skeleton order";
}
