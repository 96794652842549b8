// Contact callbacks: trigger enter/stay/exit for every body pairing the board uses, collision
// callbacks, the layer collision matrix, and objects destroyed from inside a callback.
#include "engine/tween/tween.h"
#include "physics_test_util.h"

using namespace eng;
using namespace physics_test;

namespace {

// Builds small scenes, runs whole frames and compares the counts that ContactLog listeners have
// gathered. A test hangs logs on its objects, changes a transform, a body or a layer pair, and
// then calls Frames; the frame counts matter, because the first overlapping step gives an enter
// and the later ones give stays. The table tests vary body kinds and layer settings over one
// script. The destruction tests share a scene built in SetUp, install a hook on one log before
// Arrive, and then check which of the remaining listeners were still called.
enum class Kind { Dynamic, Kinematic, StaticBody, NoBody };
enum class How { MovePosition, SetTransform };

// One row of the pairing table. A row with How::MovePosition needs a mover that has a Rigidbody2D,
// so movers of Kind::NoBody use SetTransform.
struct TriggerCase {
  const char* name;
  Kind mover;
  bool moverIsTrigger;
  Kind sensor;  // the object the mover comes to
  bool sensorIsTrigger;
  How how;
  bool reported;
};

class TriggerPairs : public PhysicsFixture, public ::testing::WithParamInterface<TriggerCase> {
 protected:
  // NoBody and StaticBody both end up with the Static type here; what separates them is the body
  // flag, which decides whether Box is asked for a Rigidbody2D. The log goes on after Box, so it
  // sits on the same object as the collider.
  GameObject* Make(const std::string& name, Vector2 pos, Kind k, bool trigger) {
    bool body = k != Kind::NoBody;
    RigidbodyType2D t = k == Kind::Dynamic     ? RigidbodyType2D::Dynamic
                        : k == Kind::Kinematic ? RigidbodyType2D::Kinematic
                                               : RigidbodyType2D::Static;
    GameObject* go = Box(name, pos, {2, 2}, body, t, trigger);
    go->AddComponent<ContactLog>();
    return go;
  }
  // MovePosition goes through the body, while SetTransform writes the transform and leaves it to
  // the physics sync to carry the change over.
  void MoveTo(GameObject* go, Vector2 p, How how) {
    if (how == How::SetTransform) go->transform()->set_position(Vector3(p.x, p.y, 0));
    else go->GetComponent<Rigidbody2D>()->MovePosition(p);
  }
};

TEST_P(TriggerPairs, EnterOnceStayEachStepExitOnce) {
  const TriggerCase& c = GetParam();
  GameObject* sensor = Make("Sensor", {0, 0}, c.sensor, c.sensorIsTrigger);
  // The mover's right face starts at -2.4 and the sensor's left face is at -1, so a gap of 1.4
  // keeps the first three frames silent.
  GameObject* mover = Make("Mover", {-3.4f, 0}, c.mover, c.moverIsTrigger);
  auto* sLog = sensor->GetComponent<ContactLog>();
  auto* mLog = mover->GetComponent<ContactLog>();
  Frames(3);
  EXPECT_EQ(sLog->total() + mLog->total(), 0) << "apart: nothing";

  MoveTo(mover, {-1.5f, 0}, c.how);  // overlaps the sensor by half a unit, within one step's reach
  Frames(1);
  // Unreported pairs are also driven out again, so that a stray exit without an enter would be
  // caught too.
  if (!c.reported) {
    Frames(5);
    MoveTo(mover, {-6, 0}, c.how);
    Frames(3);
    EXPECT_EQ(sLog->total() + mLog->total(), 0);
    return;
  }
  EXPECT_EQ(sLog->enter, 1);
  // The step that reports the enter gives no stay, which is why the four frames that follow make
  // exactly four stays.
  EXPECT_EQ(sLog->stay, 0);
  EXPECT_EQ(mLog->enter, 1) << "both sides hear it";
  Frames(4);
  EXPECT_EQ(sLog->enter, 1);
  EXPECT_EQ(sLog->stay, 4);
  EXPECT_EQ(mLog->stay, 4);
  EXPECT_EQ(sLog->exit, 0);

  // The mover ends with its right face at -5, four units clear of the sensor. The stay count must
  // remain 4 afterwards, so the step that notices the separation sends an exit and no further
  // stay.
  MoveTo(mover, {-6, 0}, c.how);
  Frames(3);
  EXPECT_EQ(sLog->exit, 1);
  EXPECT_EQ(mLog->exit, 1);
  EXPECT_EQ(sLog->stay, 4);
  EXPECT_EQ(sLog->cEnter + mLog->cEnter, 0) << "a trigger pair is never a collision";
  // Two entries after one enter, four stays and one exit show that stays are counted but not added
  // to the list.
  ASSERT_EQ(sLog->seen.size(), 2u);
  EXPECT_EQ(sLog->seen[0], "enter:Mover");
}

// The rows marked true have at least one trigger and at least one dynamic or kinematic body.
// Static against static stays silent even when one side owns a Rigidbody2D, and a kinematic body
// against a plain static collider stays silent because neither is a trigger.
INSTANTIATE_TEST_SUITE_P(
    Table, TriggerPairs,
    ::testing::Values(
        TriggerCase{"DynamicIntoStaticSensor", Kind::Dynamic, false, Kind::NoBody, true, How::MovePosition, true},
        TriggerCase{"KinematicByTransformIntoStaticSensor", Kind::Kinematic, false, Kind::NoBody, true,
                    How::SetTransform, true},
        TriggerCase{"KinematicByMoveIntoStaticSensor", Kind::Kinematic, false, Kind::NoBody, true, How::MovePosition,
                    true},
        TriggerCase{"KinematicSensorOntoStatic", Kind::Kinematic, true, Kind::NoBody, false, How::SetTransform, true},
        TriggerCase{"KinematicIntoKinematicSensor", Kind::Kinematic, false, Kind::Kinematic, true, How::SetTransform,
                    true},
        TriggerCase{"KinematicIntoStaticBodySensor", Kind::Kinematic, false, Kind::StaticBody, true,
                    How::SetTransform, true},
        TriggerCase{"TwoKinematicTriggers", Kind::Kinematic, true, Kind::Kinematic, true, How::SetTransform, true},
        TriggerCase{"StaticIntoStaticSensorIsNotReported", Kind::NoBody, false, Kind::NoBody, true, How::SetTransform,
                    false},
        TriggerCase{"StaticBodyIntoStaticSensorIsNotReported", Kind::StaticBody, false, Kind::NoBody, true,
                    How::SetTransform, false},
        TriggerCase{"NoTriggerNoKinematicContact", Kind::Kinematic, false, Kind::NoBody, false, How::SetTransform,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, ReleasedBlockSnappedByATweenReachesTheDoor) {
  // After a release the block is kinematic and a 0.2 s tween carries it; the door must hear it.
  GameObject* door = Box("Door", {0, 6}, {2, 1}, false, RigidbodyType2D::Static, true);
  // The door spans y 5.5 to 6.5 and the block's top face starts at 3.5, so the enter is due once
  // the block's centre passes 4.5, after 2 of the 2.5 units it travels.
  auto* log = door->AddComponent<ContactLog>();
  GameObject* block = Box("Block", {0, 2.5f}, {2, 2}, true, RigidbodyType2D::Kinematic);
  DoMove(block->transform(), {0, 5, 0}, 0.2f);
  // Six frames of 1/60 s are half of the tween, and the block has not reached the door yet.
  Frames(6);
  EXPECT_EQ(log->enter, 0);
  // Sixteen frames in all are about 0.27 s, past the end of the tween. The block then rests with
  // its top face at 6, inside the door, so stays follow the enter.
  Frames(10);
  EXPECT_EQ(log->enter, 1);
  EXPECT_GE(log->stay, 1);
  EXPECT_NEAR(block->GetComponent<Rigidbody2D>()->position().y, 5.0f, 1e-4f);
}

// Neighbouring pieces on a grid share faces, so a gap of exactly zero has to count. The sizes and
// positions here give faces that floats hold exactly, so rounding does not decide the result.
TEST_F(PhysicsFixture, TouchingCountsAsOverlapping) {
  GameObject* door = Box("Door", {0, 0}, {2, 2}, false, RigidbodyType2D::Static, true);
  auto* log = door->AddComponent<ContactLog>();
  Box("Cell", {2, 0}, {2, 2}, true, RigidbodyType2D::Kinematic);  // faces meet at x = 1
  Frames(1);
  EXPECT_EQ(log->enter, 1);
}

TEST_F(PhysicsFixture, CollisionCallbacksWithContactData) {
  Physics2D::set_gravity({0, -10});
  GameObject* ground = Box("Ground", {0, -1}, {20, 2}, false);
  auto* gLog = ground->AddComponent<ContactLog>();
  GameObject* box = Box("Box", {0, 2}, {1, 1}, true, RigidbodyType2D::Dynamic);
  auto* bLog = box->AddComponent<ContactLog>();
  // The box falls 1.5 units under a gravity of 10, which takes about 0.55 s or 33 frames. The rest
  // of the second is spent lying on the ground, enough for more than ten stays.
  Frames(60);
  EXPECT_EQ(bLog->cEnter, 1);
  EXPECT_EQ(gLog->cEnter, 1);
  EXPECT_GT(bLog->cStay, 10);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  // This is a reference into the log, not a copy, so the checks on it come before the box is moved
  // away. From the receiver's view collider is the other party and otherCollider its own;
  // rigidbody is null because the ground has no body.
  const Collision2D& c = bLog->lastCollision;
  EXPECT_EQ(c.collider, ground->GetComponent<Collider2D>());
  EXPECT_EQ(c.otherCollider, box->GetComponent<Collider2D>());
  EXPECT_EQ(c.otherRigidbody, box->GetComponent<Rigidbody2D>());
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_GE(c.contactCount, 1);
  EXPECT_NEAR(c.contacts[0].normal.y, -1.0f, 1e-4f) << "from the box toward the ground";
  // The ground gets the same contact with the normal turned round, so each receiver sees it point
  // from itself toward the other object.
  EXPECT_NEAR(gLog->lastCollision.contacts[0].normal.y, 1.0f, 1e-4f);

  // Placing the body puts its lower face at 9.5, far off the ground, and a single step has to tell
  // both sides that the contact ended.
  box->GetComponent<Rigidbody2D>()->set_position({0, 10});
  Frames(1);
  EXPECT_EQ(bLog->cExit, 1);
  EXPECT_EQ(gLog->cExit, 1);
}

// The ignore flag is applied before the objects exist and ignoreLater after they have touched, so
// together they cover contacts that are prevented and contacts that must be taken down.
struct MatrixCase {
  const char* name;
  bool ignore;
  bool ignoreLater;  // switched on while the box rests on the ground
};

class CollisionMatrix : public PhysicsFixture, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(CollisionMatrix, IgnoredLayersPassThroughAndStaySilent) {
  const MatrixCase& c = GetParam();
  int blockLayer = Layers::Define("Block");
  int chainLayer = Layers::Define("Chain");
  // The layer numbers are used as shift counts below, where a negative value would be undefined,
  // so the test stops here if a layer could not be defined.
  ASSERT_GE(blockLayer, 0);
  ASSERT_GE(chainLayer, 0);
  Physics2D::IgnoreLayerCollision(blockLayer, chainLayer, c.ignore);
  // The arguments are swapped compared with the call above, so this fails if just one half of the
  // matrix was written.
  EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(chainLayer, blockLayer), c.ignore) << "symmetric";
  EXPECT_EQ((Physics2D::GetLayerCollisionMask(blockLayer) >> chainLayer) & 1u, c.ignore ? 0u : 1u);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(blockLayer, 0));

  Physics2D::set_gravity({0, -10});
  Box("Ground", {0, -1}, {20, 2}, false, RigidbodyType2D::Static, false, chainLayer);
  // The sensor covers x 4 to 6 while the falling box stays within half a unit of x = 0, so its
  // enters can come from the cell alone. It also overlaps the ground, but both are static and that
  // pair is not reported.
  GameObject* sensor = Box("Sensor", {5, 0}, {2, 2}, false, RigidbodyType2D::Static, true, chainLayer);
  auto* sLog = sensor->AddComponent<ContactLog>();
  GameObject* box = Box("Box", {0, 2}, {1, 1}, true, RigidbodyType2D::Dynamic, false, blockLayer);
  GameObject* cell = Box("Cell", {5, 5}, {1, 1}, true, RigidbodyType2D::Kinematic, false, blockLayer);
  auto* bLog = box->AddComponent<ContactLog>();
  Frames(60);
  // With nothing to stop it the box falls about 5 units in one second, from 2 to roughly -3.
  if (c.ignore) {
    EXPECT_LT(box->transform()->position().y, -1.0f) << "fell through the ground";
    EXPECT_EQ(bLog->cEnter, 0);
  } else {
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    EXPECT_EQ(bLog->cEnter, 1);
  }
  cell->transform()->set_position({5, 0, 0});
  Frames(2);
  EXPECT_EQ(sLog->enter, c.ignore ? 0 : 1) << "triggers obey the matrix too";

  if (c.ignoreLater) {
    // Nothing is moved by hand here. The box must lose its support and fall about 1.25 units in
    // half a second, from 0.5 to below zero, and the cell still inside the sensor must produce an
    // exit.
    Physics2D::IgnoreLayerCollision(blockLayer, chainLayer, true);
    Frames(30);
    EXPECT_LT(box->transform()->position().y, 0.0f) << "existing contacts are dropped";
    EXPECT_EQ(bLog->cExit, 1);
    EXPECT_EQ(sLog->exit, 1);
  }
  Physics2D::IgnoreLayerCollision(blockLayer, chainLayer, false);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(blockLayer, chainLayer));
}

INSTANTIATE_TEST_SUITE_P(Table, CollisionMatrix,
                         ::testing::Values(MatrixCase{"Collide", false, false}, MatrixCase{"Ignore", true, false},
                                           MatrixCase{"IgnoreAtRunTime", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One index is below the range and the other above it. All 32 masks must still be full, which also
// requires that no ignored pair is left over from an earlier test.
TEST_F(PhysicsFixture, BadLayersAreRefused) {
  Physics2D::IgnoreLayerCollision(-1, 40);
  for (int l = 0; l < 32; ++l) EXPECT_EQ(Physics2D::GetLayerCollisionMask(l), Physics2D::AllLayers);
}

// Two doors and a block that touches both; callbacks destroy things in the middle of dispatch.
struct DestroyInCallback : PhysicsFixture {
  GameObject *block = nullptr, *door1 = nullptr, *door2 = nullptr;
  // Door1 carries two logs so that a test can act in the first and see whether the second is still
  // called.
  ContactLog *door1First = nullptr, *door1Second = nullptr, *door2Log = nullptr, *blockLog = nullptr;
  void SetUp() override {
    PhysicsFixture::SetUp();
    block = Box("Block", {-10, 0}, {2, 2}, true, RigidbodyType2D::Kinematic);
    // The child gives the block's body a second collider, so destroying the block takes away a
    // collider that is in no pair along with the one that is.
    GameObject* cell = GameObject::Create("Cell", block->transform());
    cell->AddComponent<BoxCollider2D>()->set_size({2, 2});
    cell->transform()->set_localPosition({0, 3, 0});  // clear of both doors
    blockLog = block->AddComponent<ContactLog>();
    door1 = Box("Door1", {1.5f, 0}, {1, 2}, false, RigidbodyType2D::Static, true);
    door2 = Box("Door2", {-1.5f, 0}, {1, 2}, false, RigidbodyType2D::Static, true);
    door1First = door1->AddComponent<ContactLog>();
    door1Second = door1->AddComponent<ContactLog>();
    door2Log = door2->AddComponent<ContactLog>();
    // This step takes the scene into the world while the block is far off at x = -10, so the
    // enters counted later come from Arrive.
    Frames(1);
  }
  // At the origin the block's faces lie at x = -1 and 1, exactly on the inner faces of the two
  // doors. Both pairs therefore begin in the same step, and a hook in the first can affect the
  // second.
  void Arrive() {
    block->transform()->set_position({0, 0, 0});
    Frames(1);
  }
};

TEST_F(DestroyInCallback, ImmediateDestroyOfTheOtherSkipsLaterCalls) {
  door1First->onEnter = [](ContactLog&, Collider2D* other) {
    // The collider may belong to a child of the body's object, so the body is used to find the
    // whole block; the collider's own object is the choice when there is no body.
    Rigidbody2D* rb = other->attachedRigidbody();
    DestroyImmediate(rb ? rb->gameObject() : other->gameObject());
  };
  Arrive();
  EXPECT_EQ(door1First->enter, 1);
  EXPECT_EQ(door1Second->enter, 0) << "the block was gone before the second listener's turn";
  EXPECT_EQ(door2Log->enter, 0);
  Frames(3);
  EXPECT_EQ(door1First->exit + door1Second->exit + door2Log->exit, 0) << "no exit for a freed collider";
  // The pair list must drop the freed colliders as well, or a later step would still refer to
  // them.
  EXPECT_EQ(PhysicsWorld2D::Current()->triggerPairCount(), 0);
}

// Here the listener destroys its own object while its callback is running. The block's call for
// this pair has already gone out by then, and the door's removal brings the block no exit.
TEST_F(DestroyInCallback, ImmediateDestroyOfTheReceiverStopsItsOwnCalls) {
  door1First->onEnter = [](ContactLog& self, Collider2D*) { DestroyImmediate(self.gameObject()); };
  Arrive();
  EXPECT_EQ(door2Log->enter, 1) << "other pairs still go out";
  EXPECT_EQ(blockLog->enter, 2) << "the block heard door1 before door1 died, then door2";
  Frames(3);
  EXPECT_EQ(door2Log->stay, 3);
  EXPECT_EQ(blockLog->exit, 0);
}

// Destroy leaves the object in existence until later, so the dispatch has to check for pending
// destruction before each call instead of relying on the collider being gone. The first frame
// gives the enters and the second the stay that sets this off.
TEST_F(DestroyInCallback, DeferredDestroyInsideStaySkipsTheRest) {
  door1First->onStay = [](ContactLog&, Collider2D* other) { Destroy(other->attachedRigidbody()->gameObject()); };
  Arrive();
  Frames(1);
  EXPECT_EQ(door1First->stay, 1);
  EXPECT_EQ(door1Second->stay, 0) << "the block is being destroyed";
  EXPECT_EQ(door2Log->stay, 0);
  Frames(3);
  EXPECT_EQ(door1First->exit + door1Second->exit + door2Log->exit, 0);
  EXPECT_EQ(PhysicsWorld2D::Current()->triggerPairCount(), 0);
  EXPECT_EQ(PhysicsWorld2D::Current()->bodyCount(), 0);
}

TEST_F(DestroyInCallback, DeactivationInsideStayEndsWithExitsAndReenters) {
  bool once = false;
  // The flag limits the deactivation to the first stay, so the block can be switched on again
  // below without this hook turning it off.
  door1First->onStay = [this, &once](ContactLog&, Collider2D*) {
    if (!once) block->SetActive(false);
    once = true;
  };
  Arrive();
  Frames(3);
  EXPECT_EQ(door1First->stay, 1);
  EXPECT_EQ(door1First->exit, 1) << "a deactivated collider leaves with an exit";
  EXPECT_EQ(door2Log->exit, 1);
  EXPECT_EQ(blockLog->exit, 0) << "inactive objects hear nothing";
  block->SetActive(true);
  Frames(1);
  EXPECT_EQ(door1First->enter, 2) << "back in the world, it enters again";
  // Two enters came from the two doors on arrival and two more after the block was switched on
  // again.
  EXPECT_EQ(blockLog->enter, 4);
}

}  // namespace
