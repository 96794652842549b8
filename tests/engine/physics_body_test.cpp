// Rigid bodies in the frame loop: move-to-position against walls and blocks, axis locks, body-type
// switches, transform sync both ways, compound bodies of child colliders, and prefab fields.
#include <cmath>

#include "physics_test_util.h"

using namespace eng;
using namespace physics_test;

namespace {

struct WallCase {
  const char* name;
  RigidbodyType2D mover;
  bool obstacleIsBlock;  // a kinematic block instead of a static wall
  Vector2 direction;     // the finger pulls this way, far beyond the obstacle
  float rate;            // follow factor per second (15: the board's drag; 60: jump there in one step)
};

class MoveStopsAtWall : public PhysicsFixture, public ::testing::WithParamInterface<WallCase> {};

TEST_P(MoveStopsAtWall, StopsFlushAgainstTheObstacle) {
  const WallCase& c = GetParam();
  // A 2x2 block at the origin; the obstacle's near face lies 5 units away along the pull.
  GameObject* block = Box("Block", {0, 0}, {2, 2}, true, c.mover);
  block->GetComponent<Rigidbody2D>()->set_collisionDetectionMode(CollisionDetectionMode2D::Continuous);
  Vector2 d = c.direction;
  Vector2 obstacleCentre = d * 7.0f;  // 2 units thick: near face at 6 from the centre, 5 from the block's face
  Vector2 obstacleSize = std::fabs(d.x) > 0 ? Vector2(2, 20) : Vector2(20, 2);
  Box("Obstacle", obstacleCentre, obstacleSize, c.obstacleIsBlock, RigidbodyType2D::Kinematic);
  auto* follow = block->AddComponent<Follow>();
  follow->rate = c.rate;
  follow->target = d * 40.0f;

  Frames(120);
  Vector2 p = block->GetComponent<Rigidbody2D>()->position();
  float along = Vector2::Dot(p, d);
  float across = std::fabs(d.x) > 0 ? p.y : p.x;
  EXPECT_NEAR(along, 5.0f, 0.03f) << "block centre should rest one half-size before the face at 6";
  EXPECT_NEAR(across, 0.0f, 1e-3f);
  // The transform follows the body.
  EXPECT_NEAR(Vector2::Dot(block->transform()->position().xy(), d), along, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveStopsAtWall,
    ::testing::Values(WallCase{"DynamicRightWall", RigidbodyType2D::Dynamic, false, {1, 0}, 15},
                      WallCase{"DynamicUpWall", RigidbodyType2D::Dynamic, false, {0, 1}, 15},
                      WallCase{"DynamicLeftBlock", RigidbodyType2D::Dynamic, true, {-1, 0}, 15},
                      WallCase{"DynamicFastDownWall", RigidbodyType2D::Dynamic, false, {0, -1}, 60},
                      WallCase{"KinematicRightWall", RigidbodyType2D::Kinematic, false, {1, 0}, 15},
                      WallCase{"KinematicDownBlock", RigidbodyType2D::Kinematic, true, {0, -1}, 15},
                      WallCase{"KinematicFastLeftWall", RigidbodyType2D::Kinematic, false, {-1, 0}, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, KinematicMoveSlidesAlongAWallItTouches) {
  GameObject* block = Box("Block", {0, 0}, {2, 2}, true, RigidbodyType2D::Kinematic);
  Box("Wall", {3, 0}, {2, 40}, false);  // face at x = 2, the block's right face is at 1
  auto* rb = block->GetComponent<Rigidbody2D>();
  for (int i = 0; i < 30; ++i) {
    rb->MovePosition(rb->position() + Vector2(0.5f, 0.5f));
    Frames(1);
  }
  EXPECT_NEAR(rb->position().x, 1.0f, 0.03f);
  EXPECT_GT(rb->position().y, 10.0f) << "the blocked axis must not stop the free one";
}

TEST_F(PhysicsFixture, FrozenAxesAndRotationHoldUnderMovesAndContacts) {
  // An x-locked dynamic block pulled diagonally only slides in y; hitting a sloped obstacle
  // corner must not turn it or push it sideways.
  GameObject* block = Box("Block", {0, 0}, {2, 2}, true, RigidbodyType2D::Dynamic);
  auto* rb = block->GetComponent<Rigidbody2D>();
  rb->set_constraints(RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
  GameObject* corner = Box("Corner", {1.5f, 6}, {2, 2}, false);
  corner->transform()->set_eulerAngles({0, 0, 45});
  auto* follow = block->AddComponent<Follow>();
  follow->target = {30, 30};
  Frames(90);
  EXPECT_FLOAT_EQ(rb->position().x, 0.0f);
  EXPECT_NEAR(rb->rotation(), 0.0f, 1e-4f);
  EXPECT_LT(rb->position().y, 4.2f) << "the corner stops it";
  EXPECT_GT(rb->position().y, 3.0f);
  EXPECT_FLOAT_EQ(block->transform()->position().x, 0.0f);
}

TEST_F(PhysicsFixture, AxisLockHoldsWhereTheBlockWasPutNotWhereItStarted) {
  // Drag, release (kinematic), snap sideways by transform, drag again: the lock must hold the new
  // column, not pull the block back to the first one.
  GameObject* block = Box("Block", {0, 0}, {2, 2}, true, RigidbodyType2D::Dynamic);
  auto* rb = block->GetComponent<Rigidbody2D>();
  rb->set_constraints(RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
  auto* follow = block->AddComponent<Follow>();
  follow->target = {5, 4};
  Frames(40);
  EXPECT_FLOAT_EQ(rb->position().x, 0.0f);
  rb->set_bodyType(RigidbodyType2D::Kinematic);
  follow->active = false;
  block->transform()->set_position({2, 4, 0});
  Frames(2);
  rb->set_bodyType(RigidbodyType2D::Dynamic);
  follow->active = true;
  follow->target = {-5, -4};
  Frames(40);
  EXPECT_FLOAT_EQ(rb->position().x, 2.0f);
  EXPECT_NEAR(rb->position().y, -4.0f, 0.01f);
}

TEST_F(PhysicsFixture, BodyTypeSwitchesAtRunTime) {
  Physics2D::set_gravity({0, -10});
  GameObject* go = Box("Block", {0, 0}, {1, 1}, true, RigidbodyType2D::Kinematic);
  auto* rb = go->GetComponent<Rigidbody2D>();
  Frames(10);
  EXPECT_FLOAT_EQ(go->transform()->position().y, 0.0f) << "kinematic bodies ignore gravity";

  rb->set_bodyType(RigidbodyType2D::Dynamic);
  Frames(30);
  float fallen = go->transform()->position().y;
  EXPECT_LT(fallen, -1.0f);
  EXPECT_NEAR(rb->mass(), 1.0f, 1e-6f);

  rb->set_isKinematic(true);
  rb->set_velocity({0, 0});
  Frames(10);
  EXPECT_FLOAT_EQ(go->transform()->position().y, fallen);

  rb->set_bodyType(RigidbodyType2D::Static);
  go->transform()->set_position({5, 5, 0});  // a moved static body follows its transform
  Frames(1);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), go->GetComponent<Collider2D>());
}

TEST_F(PhysicsFixture, TransformsAndBodiesStayInSyncBothWays) {
  GameObject* parent = GameObject::Create("Board");
  parent->transform()->set_position({10, 0, 3});
  GameObject* go = Box("Block", {12, 0}, {1, 1}, true, RigidbodyType2D::Dynamic, false, 0, parent->transform());
  auto* rb = go->GetComponent<Rigidbody2D>();
  Frames(1);
  EXPECT_NEAR(rb->position().x, 12.0f, 1e-5f);

  // Transform -> body (a tween moving a kinematic or dynamic block).
  go->transform()->set_position({20, 4, 3});
  Frames(1);
  EXPECT_NEAR(rb->position().x, 20.0f, 1e-5f);
  EXPECT_NEAR(rb->position().y, 4.0f, 1e-5f);

  // Body -> transform, z left alone, under a moved parent.
  rb->set_velocity({6, 0});
  Frames(10);
  EXPECT_NEAR(go->transform()->position().x, 21.0f, 1e-3f);
  EXPECT_FLOAT_EQ(go->transform()->position().z, 3.0f);
  EXPECT_NEAR(go->transform()->localPosition().x, 11.0f, 1e-3f);

  // Rotation both ways.
  rb->set_freezeRotation(false);
  rb->set_angularDrag(0);
  rb->set_velocity({0, 0});
  rb->set_angularVelocity(90);
  Frames(60);
  EXPECT_NEAR(go->transform()->eulerAngles().z, 90.0f, 0.5f);
  rb->set_angularVelocity(0);
  rb->set_rotation(30);
  EXPECT_NEAR(go->transform()->eulerAngles().z, 30.0f, 1e-3f);
  EXPECT_NEAR(rb->rotation(), 30.0f, 1e-3f);

  // A put-to-sleep body stops; woken it moves again.
  rb->set_velocity({1, 0});
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  float x = go->transform()->position().x;
  rb->WakeUp();
  rb->set_velocity({1, 0});
  Frames(6);
  EXPECT_GT(go->transform()->position().x, x + 0.05f);
}

TEST_F(PhysicsFixture, BodiesAndCollidersComeAndGoAtRunTime) {
  std::vector<GameObject*> made;
  for (int i = 0; i < 20; ++i) made.push_back(Box("B" + std::to_string(i), {float(i) * 2, 0}, {1, 1}, i % 2 == 0));
  Frames(2);
  auto* w = PhysicsWorld2D::Current();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->colliderCount(), 20);
  EXPECT_EQ(w->bodyCount(), 10);
  for (int i = 0; i < 20; i += 3) Destroy(made[i]);
  made[1]->SetActive(false);
  Frames(2);
  EXPECT_EQ(w->colliderCount(), 20 - 7 - 1);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr) << "inactive object";
  made[1]->SetActive(true);
  Frames(1);
  EXPECT_NE(Physics2D::OverlapPoint({2, 0}), nullptr);
  made[4]->GetComponent<BoxCollider2D>()->set_enabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({8, 0}), nullptr);
}

// A block is a body on the block object with one cell collider per cell two levels below it; a
// linked group is a body on the group object whose member blocks have no body of their own.
struct CompoundFixture : PhysicsFixture {
  GameObject* MakeBlock(const std::string& name, Vector2 pos, Transform* parent, bool withBody) {
    GameObject* block = GameObject::Create(name, parent);
    block->transform()->set_position(Vector3(pos.x, pos.y, 0));
    if (withBody) {
      auto* rb = block->AddComponent<Rigidbody2D>();
      rb->set_bodyType(RigidbodyType2D::Kinematic);
    }
    GameObject* cells = GameObject::Create("Cells", block->transform());
    for (int i = 0; i < 2; ++i) {
      GameObject* cell = GameObject::Create("Cell" + std::to_string(i), cells->transform());
      cell->transform()->set_localPosition({float(i) * 2, 0, 0});
      cell->AddComponent<BoxCollider2D>()->set_size({2, 2});
      cell->AddComponent<ContactLog>();
    }
    block->AddComponent<ContactLog>();
    return block;
  }
};

TEST_F(CompoundFixture, ChildCellsFormOneBodyThatMovesTogether) {
  GameObject* block = MakeBlock("Block", {0, 0}, nullptr, true);
  auto* rb = block->GetComponent<Rigidbody2D>();
  Frames(1);
  ASSERT_EQ(rb->attachedColliderCount(), 2);
  RaycastHit2D hit = Physics2D::Raycast({10, 0}, {-1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->name(), "Cell1");
  EXPECT_EQ(hit.rigidbody(), rb);
  EXPECT_EQ(hit.transform(), block->transform());
  EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);

  // Moving the block moves both cells; rotating it turns the compound shape.
  rb->set_bodyType(RigidbodyType2D::Dynamic);
  rb->set_freezeRotation(true);
  block->AddComponent<Follow>()->target = {0, 10};
  Frames(90);
  EXPECT_NEAR(rb->position().y, 10.0f, 0.01f);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 10})->name(), "Cell1");
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);

  // A door trigger reports to the cell and to the block (the body's object).
  GameObject* door = Box("Door", {3, 14}, {2, 2}, false, RigidbodyType2D::Static, true);
  auto* doorLog = door->AddComponent<ContactLog>();
  block->GetComponent<Follow>()->target = {0, 12.5f};
  Frames(30);
  auto* cell1Log = block->transform()->Find("Cells/Cell1")->gameObject()->GetComponent<ContactLog>();
  EXPECT_EQ(doorLog->enter, 1);
  EXPECT_EQ(cell1Log->enter, 1);
  EXPECT_EQ(block->GetComponent<ContactLog>()->enter, 1);
  EXPECT_EQ(doorLog->seen.front(), "enter:Cell1");
}

TEST_F(CompoundFixture, LinkedGroupHandsCellsToMemberBodiesAndBack) {
  GameObject* group = GameObject::Create("Group");
  auto* groupBody = group->AddComponent<Rigidbody2D>();
  groupBody->set_bodyType(RigidbodyType2D::Kinematic);
  GameObject* a = MakeBlock("A", {0, 0}, group->transform(), false);
  MakeBlock("B", {0, 2}, group->transform(), false);
  Frames(1);
  EXPECT_EQ(groupBody->attachedColliderCount(), 4);

  // Unlink A: it gets a body of its own and takes its cells along.
  auto* own = a->AddComponent<Rigidbody2D>();
  own->set_bodyType(RigidbodyType2D::Kinematic);
  Frames(1);
  EXPECT_EQ(groupBody->attachedColliderCount(), 2);
  EXPECT_EQ(own->attachedColliderCount(), 2);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->attachedRigidbody(), own);

  // Its body destroyed again: back to the group's body.
  DestroyImmediate(own);
  Frames(1);
  EXPECT_EQ(groupBody->attachedColliderCount(), 4);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->attachedRigidbody(), groupBody);

  // The group's body gone: the cells stay in the world as static colliders.
  DestroyImmediate(groupBody);
  Collider2D* c = Physics2D::OverlapPoint({0, 0});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsFixture, PrefabFieldsReachTheBodyAndShape) {
  const TypeInfo* boxType = TypeRegistry::Get().Find("BoxCollider2D");
  const TypeInfo* rbType = TypeRegistry::Get().Find("Rigidbody2D");
  ASSERT_TRUE(boxType && rbType && boxType->createComponent);
  GameObject* go = GameObject::Create("FromPrefab");
  Component* rbc = rbType->createComponent();
  Component* boxc = boxType->createComponent();
  LoadContext ctx;
  ReadFields(*rbType,
             Json::parse(R"({"bodyType":"Kinematic","mass":3,"constraints":"FreezeRotation",
                            "collisionDetectionMode":"Continuous","sharedMaterial":{"friction":0,"bounciness":0}})"),
             static_cast<Rigidbody2D*>(rbc), ctx);
  ReadFields(*boxType, Json::parse(R"({"size":[4,2],"offset":[1,0],"isTrigger":true})"),
             static_cast<BoxCollider2D*>(boxc), ctx);
  go->AddComponentInstance(rbc);
  go->AddComponentInstance(boxc);
  auto* rb = static_cast<Rigidbody2D*>(rbc);
  auto* box = static_cast<BoxCollider2D*>(boxc);
  Frames(1);
  EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
  EXPECT_TRUE(rb->freezeRotation());
  ASSERT_TRUE(rb->sharedMaterial().has_value());
  EXPECT_FLOAT_EQ(box->friction(), 0.0f) << "a collider without a material takes its body's";
  EXPECT_TRUE(box->isTrigger());
  EXPECT_TRUE(box->OverlapPoint({2.9f, 0.9f}));
  EXPECT_FALSE(box->OverlapPoint({-1.1f, 0}));

  // Writing gives the same fields back; an absent material is null.
  Json out = Json::object();
  WriteFields(*boxType, box, out, SaveContext{});
  EXPECT_EQ(out["size"], Json::parse("[4.0,2.0]"));
  EXPECT_TRUE(out["sharedMaterial"].is_null());

  // Bad values are refused with a log line and the old value kept.
  ReadFields(*boxType, Json::parse(R"({"size":[-1,2]})"), box, ctx);
  EXPECT_FLOAT_EQ(box->size().x, 4.0f);
}

}  // namespace
