// Physics queries: rays with layer masks, triggers and rays that start inside a collider (the
// board's cell-to-door test), overlap box/point/circle, camera-ray picks, collider geometry.
#include <cmath>

#include "physics_test_util.h"

using namespace eng;
using namespace physics_test;

namespace {

// A row like a board's: wall | cell A | gap | cell B | door (a trigger), all 2 units wide.
struct RowFixture : PhysicsFixture {
  int blockLayer = 0, doorLayer = 0;
  GameObject *wall = nullptr, *cellA = nullptr, *cellB = nullptr, *door = nullptr;
  void SetUp() override {
    PhysicsFixture::SetUp();
    blockLayer = Layers::Define("Block");
    doorLayer = Layers::Define("Door");
    // The faces lie at -7 and -5 for the wall, -1 and 1 for A, 3 and 5 for B, and 9 and 11 for the
    // door; the expected distances follow from these. The order of creation matters too, because
    // the overlap queries list their results in that order.
    wall = Box("Wall", {-6, 0}, {2, 2}, false);
    cellA = Box("A", {0, 0}, {2, 2}, true, RigidbodyType2D::Kinematic, false, blockLayer);
    cellB = Box("B", {4, 0}, {2, 2}, true, RigidbodyType2D::Kinematic, false, blockLayer);
    door = Box("Door", {10, 0}, {2, 2}, false, RigidbodyType2D::Static, true, doorLayer);
  }
  // Sets one bit per layer, so the layers must lie within 0 to 31. The unsigned 1 keeps the shift
  // valid for layer 31, and an empty list gives a mask of zero.
  uint32_t Mask(std::initializer_list<int> layers) {
    uint32_t m = 0;
    for (int l : layers) m |= 1u << l;
    return m;
  }
};

// When expect is empty the test returns early, so expectDistance has no effect in those rows.
struct RayCase {
  const char* name;
  Vector2 origin, direction;
  float distance;
  bool maskBlocks;    // include the Block layer
  bool hitTriggers;
  bool startInside;   // report the collider the ray starts in
  const char* expect; // name of the hit, "" for none
  float expectDistance;
};

class RowRays : public RowFixture, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RowRays, FirstHit) {
  const RayCase& c = GetParam();
  QueryOptions2D o;
  // Only the Block layer is ever removed; the wall and the door stay visible in every row.
  o.layerMask = Physics2D::AllLayers & ~(c.maskBlocks ? 0u : Mask({blockLayer}));
  o.hitTriggers = c.hitTriggers;
  o.hitStartInside = c.startInside;
  RaycastHit2D h = Physics2D::Raycast(c.origin, c.direction, c.distance, o);
  if (!*c.expect) {
    EXPECT_FALSE(h) << "hit " << (h.collider ? h.collider->name() : "");
    return;
  }
  ASSERT_TRUE(h);
  EXPECT_EQ(h.collider->name(), c.expect);
  EXPECT_NEAR(h.distance, c.expectDistance, 1e-4f);
  // Distances are in world units and not in multiples of the direction. The row with direction (3,
  // 0) still expects 3, and its hit point is found from the unit vector.
  Vector2 u = c.direction.normalized();
  EXPECT_NEAR(h.point.x, c.origin.x + u.x * c.expectDistance, 1e-4f);
  // A ray that starts inside a collider crosses no surface, so the hit has distance zero and its
  // normal is the reversed ray direction.
  if (c.startInside && c.expectDistance == 0) {
    EXPECT_EQ(h.normal, -u);
  } else {
    EXPECT_NEAR(Vector2::Dot(h.normal, u), -1.0f, 1e-4f) << "faces the ray";
  }
  // A fraction means something only for a finite ray: a hit at 3 on a ray of length 4 gives 0.75.
  if (std::isfinite(c.distance)) {
    EXPECT_NEAR(h.fraction, c.expectDistance / c.distance, 1e-4f);
  }
}

constexpr float kInf = Mathf::Infinity;
// Each distance runs from the origin to the near face. From A's centre, B is at 3 and the door at
// 9; from B's centre at 4 the door is 5 away. A ray of 2.5 ends before B, the ray at y = 1 runs
// exactly along the top edges and still counts, and a zero direction gives no hit.
INSTANTIATE_TEST_SUITE_P(
    Table, RowRays,
    ::testing::Values(
        // The cell-to-door test: from a cell's centre the ray skips its own cell.
        RayCase{"FromCellSkipsItself", {0, 0}, {1, 0}, kInf, true, true, false, "B", 3},
        RayCase{"FromCellStartInsideReported", {0, 0}, {1, 0}, kInf, true, true, true, "A", 0},
        RayCase{"FromLastCellReachesDoor", {4, 0}, {1, 0}, kInf, true, true, false, "Door", 5},
        RayCase{"MaskSkipsBlocks", {0, 0}, {1, 0}, kInf, false, true, false, "Door", 9},
        RayCase{"TriggersIgnored", {4, 0}, {1, 0}, kInf, true, false, false, "", 0},
        RayCase{"DistanceTooShort", {0, 0}, {1, 0}, 2.5f, true, true, false, "", 0},
        RayCase{"DistanceLongEnough", {0, 0}, {3, 0}, 4.0f, true, true, false, "B", 3},
        RayCase{"BackwardToWall", {0, 0}, {-1, 0}, kInf, true, true, false, "Wall", 5},
        RayCase{"MissesAbove", {0, 1.5f}, {1, 0}, kInf, true, true, false, "", 0},
        RayCase{"EdgeGrazeCounts", {-20, 1}, {1, 0}, kInf, true, true, false, "Wall", 13},
        RayCase{"ZeroDirection", {0, 0}, {0, 0}, kInf, true, true, false, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowFixture, DefaultRaysFitTheCellToDoorTest) {
  // Without options: triggers are hit and the start collider is skipped.
  EXPECT_EQ(Physics2D::Raycast({4, 0}, {1, 0}).collider, door->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider, cellB->GetComponent<Collider2D>());
  // "Ignore Raycast" is outside the default mask.
  cellB->set_layer(Layers::NameToLayer("Ignore Raycast"));
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider, door->GetComponent<Collider2D>());
  // An explicit mask replaces the default one, so B is found again although its layer is left out
  // by default.
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, kInf, Physics2D::AllLayers).collider->name(), "B");
  // The global switches change the defaults.
  Physics2D::set_queriesStartInColliders(true);
  // The switches are global and affect calls that pass no options. The ray starts in A, which is
  // now reported itself.
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider->name(), "A");
  Physics2D::set_queriesHitTriggers(false);
  Physics2D::set_queriesStartInColliders(false);
  // From x = 6 only the door lies ahead, so switching triggers off leaves nothing to hit.
  EXPECT_FALSE(Physics2D::Raycast({6, 0}, {1, 0}));
}

TEST_F(RowFixture, RaycastAllIsSortedWithOneHitPerCollider) {
  // A two-piece concave collider in the way must be reported once, at its nearest piece.
  GameObject* ell = GameObject::Create("L");
  ell->transform()->set_position({7, 0, 0});
  // The L spans x 6.5 to 7.5 in the world, between B and the door. At y = 0 the ray meets its left
  // edge, 26.5 units from the start at -20.
  ell->AddComponent<PolygonCollider2D>()->set_points(
      {{-0.5f, -1}, {0.5f, -1}, {0.5f, -0.2f}, {0.2f, -0.2f}, {0.2f, 1}, {-0.5f, 1}});
  std::vector<RaycastHit2D> hits;
  int n = Physics2D::RaycastAll({-20, 0}, {1, 0}, hits);
  ASSERT_EQ(n, 5);
  const char* order[] = {"Wall", "A", "B", "L", "Door"};
  float dist[] = {13, 19, 23, 26.5f, 29};
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(hits[i].collider->name(), order[i]);
    EXPECT_NEAR(hits[i].distance, dist[i], 1e-4f);
  }
  // A length of 20 ends at x = 0, past the wall at 13 and A's face at 19 but short of B at 23.
  // This form returns the hits, while the one above fills the caller's vector and returns the
  // count.
  EXPECT_EQ(Physics2D::RaycastAll({-20, 0}, {1, 0}, 20.0f).size(), 2u);
  // Reusing the vector does not keep old results.
  Physics2D::RaycastAll({0, 5}, {1, 0}, hits);
  // The ray at y = 5 passes above the whole row, so the five old hits must be cleared even though
  // nothing replaces them.
  EXPECT_TRUE(hits.empty());
}

TEST_F(RowFixture, QueriesSeeTransformsMovedThisFrame) {
  // B's lower face is now at y = 5, straight above A. With automatic syncing the query has to take
  // over the new transform before it casts.
  cellB->transform()->set_position({0, 6, 0});  // no step since
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 1}).collider, cellB->GetComponent<Collider2D>());
  Physics2D::set_autoSyncTransforms(false);
  cellB->transform()->set_position({0, -6, 0});
  // The transform says -6 but the collider in the world is still at 6, so the upward ray finds it
  // there until SyncTransforms runs.
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 1}).collider, cellB->GetComponent<Collider2D>()) << "stale until synced";
  Physics2D::SyncTransforms();
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}));
}

// The names in expect are in order of creation, and the first one is also what the single-result
// query must return.
struct OverlapCase {
  const char* name;
  Vector2 centre, size;
  float angle;
  bool onlyDoors;
  std::vector<std::string> expect;
};

class RowOverlapBox : public RowFixture, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(RowOverlapBox, FindsExactlyTheOverlappingColliders) {
  const OverlapCase& c = GetParam();
  uint32_t mask = c.onlyDoors ? Mask({doorLayer}) : Physics2D::AllLayers;
  std::vector<Collider2D*> found;
  Physics2D::OverlapBoxAll(c.centre, c.size, c.angle, found, mask);
  std::vector<std::string> names;
  for (Collider2D* f : found) names.push_back(f->name());
  // Comparing the whole vectors checks order and duplicates as well as membership.
  EXPECT_EQ(names, c.expect);
  Collider2D* first = Physics2D::OverlapBox(c.centre, c.size, c.angle, mask);
  if (c.expect.empty()) {
    EXPECT_EQ(first, nullptr);
  } else {
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), c.expect.front()) << "single form: the earliest created";
  }
}

// The gap runs from x = 1 to 3. A 2.2 wide box would reach both cells unturned, but at 90 degrees
// it is only 0.2 wide and reaches neither, which shows that the angle is applied in degrees. At 45
// degrees the 4 unit strip passes through the corners (1, -1) of A and (3, 1) of B.
INSTANTIATE_TEST_SUITE_P(
    Table, RowOverlapBox,
    ::testing::Values(OverlapCase{"InTheGap", {2, 0}, {1, 1}, 0, false, {}},
                      OverlapCase{"TouchingBothFaces", {2, 0}, {2, 1}, 0, false, {"A", "B"}},
                      OverlapCase{"UnitBoxOnACell", {4, 0.5f}, {1, 1}, 0, false, {"B"}},
                      OverlapCase{"TurnedReachesAcross", {2, 0}, {2.2f, 0.2f}, 90, false, {}},
                      OverlapCase{"TurnedDiagonal", {2, 0}, {4, 0.2f}, 45, false, {"A", "B"}},
                      OverlapCase{"WideAllLayers", {2, 0}, {30, 1}, 0, false, {"Wall", "A", "B", "Door"}},
                      OverlapCase{"WideDoorsOnly", {2, 0}, {30, 1}, 0, true, {"Door"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowFixture, OverlapPointAndCircle) {
  EXPECT_EQ(Physics2D::OverlapPoint({0.99f, 0}), cellA->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({1.0f, 0}), cellA->GetComponent<Collider2D>()) << "edges are inside";
  EXPECT_EQ(Physics2D::OverlapPoint({1.01f, 0}), nullptr);
  // The door covers this point, but the mask asks for the Block layer alone.
  EXPECT_EQ(Physics2D::OverlapPoint({10, 0}, Mask({blockLayer})), nullptr);
  std::vector<Collider2D*> found;
  // Both cells are exactly 1 away from the middle of the gap, so 0.9 finds none and 1.05 finds
  // both.
  EXPECT_EQ(Physics2D::OverlapCircleAll({2, 0}, 0.9f, found), 0);
  EXPECT_EQ(Physics2D::OverlapCircleAll({2, 0}, 1.05f, found), 2);
  // The nearest corners are (1, 1) and (3, 1), about 1.414 away. A circle of 1.2 misses them
  // although its bounding square would reach the cells; 1.5 touches both, and A comes back because
  // it was created first.
  EXPECT_EQ(Physics2D::OverlapCircle({2, 2}, 1.2f), nullptr) << "the corners are sqrt(2) away";
  EXPECT_EQ(Physics2D::OverlapCircle({2, 2}, 1.5f), cellA->GetComponent<Collider2D>());
}

// The overlap box and circle are centred inside A, so valid sizes would find it there; the null
// results come from refusing the input.
TEST_F(RowFixture, BadQueryInputGivesNoHit) {
  float nan = std::nanf("");
  EXPECT_FALSE(Physics2D::Raycast({nan, 0}, {1, 0}));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, nan}));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, -1.0f));
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {nan, 1}, 0), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, -1), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({nan, nan}), nullptr);
  // Degenerate shapes take no part instead of becoming Box2D's fallback box.
  GameObject* flat = Box("Flat", {20, 0}, {0, 3}, false);
  GameObject* squashed = Box("Squashed", {24, 0}, {2, 2}, false);
  // A zero y scale flattens the box to a line, just as the zero width does above. The collider
  // component stays in place but has no shape until the scale is restored.
  squashed->transform()->set_localScale({1, 0, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({24, 0}), nullptr);
  EXPECT_EQ(flat->GetComponent<Collider2D>()->shapeCount(), 0);
  squashed->transform()->set_localScale({1, 1, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({24, 0}), squashed->GetComponent<Collider2D>()) << "recovers when scaled back";
}

TEST_F(RowFixture, CameraRayPicksTheColliderItMeetsFirst) {
  // A camera behind the board (z < 0) looking toward +z through cell B.
  Ray ray{{0, 0, -10}, Vector3(4, 0.5f, 10).normalized()};
  // The ray meets the plane z = 0 at (4, 0.5), inside B. The distance is measured along the ray in
  // three dimensions, about 10.78, and not across the board.
  RaycastHit2D h = Physics2D::GetRayIntersection(ray);
  ASSERT_TRUE(h);
  EXPECT_EQ(h.collider->name(), "B");
  EXPECT_NEAR(h.distance, Vector3(4, 0.5f, 10).magnitude(), 1e-3f);
  // A collider lifted toward the camera over the same spot is met first.
  GameObject* lifted = Box("Lifted", {3.2f, 0.4f}, {1, 1}, false);
  // Box takes a 2D position, so the depth is set afterwards. The ray passes z = -2 at 0.8 of the
  // way, at (3.2, 0.4), which is the box's centre and about 8.6 from the camera. That is nearer
  // than B, but still beyond the limit of 5 used below.
  lifted->transform()->set_position({3.2f, 0.4f, -2});
  EXPECT_EQ(Physics2D::GetRayIntersection(ray).collider, lifted->GetComponent<Collider2D>());
  EXPECT_FALSE(Physics2D::GetRayIntersection(ray, 5.0f)) << "too short to reach";
  EXPECT_FALSE(Physics2D::GetRayIntersection(Ray{{0, 0, -10}, {1, 0, 0}})) << "parallel to the board";
}

struct ShapeCase {
  const char* name;
  Vector2 point;
  bool inside;
};

class ConcavePolygon : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ConcavePolygon, OverlapPointInWorldAndOutOfIt) {
  // An L (clockwise on purpose), moved, turned a quarter and scaled by 2 on its object.
  GameObject* go = GameObject::Create("L");
  go->transform()->set_position({10, 0, 0});
  go->transform()->set_eulerAngles({0, 0, 90});
  go->transform()->set_localScale({2, 2, 1});
  auto* poly = go->AddComponent<PolygonCollider2D>();
  // The long column covers local x 0 to 1 and y 0 to 3, the foot x 0 to 3 and y 0 to 1. What
  // remains of the 3 by 3 square is the notch, which a convex hull would partly fill.
  poly->set_points({{0, 0}, {0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}});
  const ShapeCase& c = GetParam();
  // Local (x, y) lands at world (10 - 2y, 2x).
  EXPECT_EQ(poly->OverlapPoint(c.point), c.inside);
  // The world query must agree with the collider's own test: it returns this collider for points
  // inside and something else, here null, for points outside.
  EXPECT_EQ(Physics2D::OverlapPoint(c.point) == poly, c.inside);
  go->SetActive(false);
  EXPECT_EQ(poly->OverlapPoint(c.point), c.inside) << "geometry works out of the world too";
}

// Undoing the transform gives local x = Y / 2 and y = (10 - X) / 2. So (9, 5) is local (2.5, 0.5)
// in the foot, (5, 1) is (0.5, 2.5) in the column, and (7, 4) is (2, 1.5) in the notch.
INSTANTIATE_TEST_SUITE_P(Table, ConcavePolygon,
                         ::testing::Values(ShapeCase{"ShortArm", {9, 5}, true}, ShapeCase{"LongArm", {5, 1}, true},
                                           ShapeCase{"Corner", {9, 1}, true}, ShapeCase{"Notch", {7, 4}, false},
                                           ShapeCase{"Outside", {11, 1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, ColliderBoundsFollowTurnScaleAndOffset) {
  GameObject* go = GameObject::Create("Turned");
  go->transform()->set_position({1, 2, 5});
  go->transform()->set_eulerAngles({0, 0, 45});
  auto* box = go->AddComponent<BoxCollider2D>();
  box->set_size({2, 2});
  Bounds b = box->bounds();
  // A 2x2 square turned by 45 degrees reaches half its diagonal along each axis, which is sqrt(2).
  EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.center.x, 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(b.center.z, 5.0f);
  auto* circle = GameObject::Create("C")->AddComponent<CircleCollider2D>();
  circle->transform()->set_localScale({1, 3, 1});
  // The offset follows the x scale of 1 and so moves the centre to x = 1, while the radius takes
  // the y scale of 3: 0.5 becomes 1.5.
  circle->set_offset({1, 0});
  circle->set_radius(0.5f);
  Bounds cb = circle->bounds();
  EXPECT_NEAR(cb.center.x, 1.0f, 1e-4f);
  EXPECT_NEAR(cb.extents.y, 1.5f, 1e-4f) << "the larger axis scale sets the radius";
  EXPECT_TRUE(circle->OverlapPoint({1, 1.4f}));
  // This point is at the same height but 1 unit to the side, about 1.72 from the centre and so
  // outside the radius of 1.5.
  EXPECT_FALSE(circle->OverlapPoint({0, 1.4f}));
}

}  // namespace

namespace {

TEST_F(PhysicsFixture, CirclesTakePartLikeBoxes) {
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->set_position({10, 0, 0});
  ball->transform()->set_localScale({2, 2, 1});
  auto* circle = ball->AddComponent<CircleCollider2D>();
  circle->set_radius(0.5f);  // 1 in the world
  auto* sensor = Box("Sensor", {12.5f, 0}, {1, 1}, false, RigidbodyType2D::Static, true);
  auto* log = sensor->AddComponent<ContactLog>();
  // The body is added after the collider, so the existing circle has to be taken over by the new
  // body for the moves below to be reported.
  auto* rb = ball->AddComponent<Rigidbody2D>();
  rb->set_bodyType(RigidbodyType2D::Kinematic);
  // No frame has run yet, so the query itself must bring the new circle into the world. Its near
  // side is at 10 - 1 = 9.
  RaycastHit2D h = Physics2D::Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(h);
  EXPECT_EQ(h.collider, circle);
  EXPECT_NEAR(h.distance, 9.0f, 1e-4f);
  Frames(1);
  EXPECT_EQ(log->enter, 0) << "a radius of 1 in the world ends 1 short of the sensor";
  // The ball's edge is now at 12.2, just past the sensor's face at 12. With an unscaled radius of
  // 0.5 it would end at 11.7 and there would be no enter.
  ball->transform()->set_position({11.2f, 0, 0});
  Frames(1);
  EXPECT_EQ(log->enter, 1);
}

}  // namespace
