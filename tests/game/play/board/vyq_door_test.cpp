// Doors on the real frame loop with small layouts written in code: a door takes a block of a
// colour it accepts while it is dragged or a fifth of a second after it is let go, never before the
// first touch, and none while it dips; every removal flips every lock, and a locked door takes
// nothing until another block leaves.
#include <gtest/gtest.h>

#include "core/entry/vyq_notification.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_door.h"
#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/board_fixture.h"

namespace playtest {
namespace {

// ---- taking blocks through doors ---------------------------------------------------------------

TEST_F(Board, DraggedBlockLeavesThroughADoorThatTakesItsColour) {
  struct Case {
    const char* block;
    const char* door;
    bool leaves;
  };
  const Case cases[] = {{"Red", "Red", true},       {"Red", "Red_Star", true},  {"Red_Star", "Red", false},
                        {"Red_Star", "Red_Star", true}, {"Khaki", "Khaki_Star", false}, {"Blue", "Red", false}};
  for (const Case& c : cases) {
    BoardJson b(3, 4);
    b.Block(c.block, {{1, 1}}).Door(c.door, "Bottom", 1);
    b.Block("Green", {{2, 3}}).Door("Green", "Top", 2);  // keeps the level going
    Show(b);
    Play();
    VYQBlock* block = BlockNamed("Block_1");
    Drag(block, block->transform()->position() + eng::Vector3(0, -6, 0));
    Frames(40);
    EXPECT_EQ(block->IsBroken(), c.leaves) << c.block << " at a " << c.door << " door";
    EXPECT_EQ(!block->gameObject()->activeSelf(), c.leaves) << c.block << " at a " << c.door << " door";
    if (!c.leaves) {
      // Stopped by the rim and snapped onto the last row.
      EXPECT_NEAR(block->transform()->position().y, b.Pos(1, 0)[1].get<float>(), 1e-3f);
    }
    eng::DestroyImmediate(root);
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
  }
}

TEST_F(Board, DoorTakesABlockForAFifthOfASecondAfterItIsLetGo) {
  for (float afterRelease : {0.1f, 0.3f}) {
    BoardJson b(3, 4);
    b.Block("Red", {{1, 1}}).Door("Red", "Bottom", 1);
    b.Block("Green", {{2, 3}}).Door("Green", "Top", 2);
    Show(b);
    Play();
    VYQBlock* block = BlockNamed("Block_1");
    VYQDoor* door = DoorNamed("Door_1");
    // Held without moving, then let go where it stands.
    Press(block->transform()->position());
    Frames(3);
    Release(block->transform()->position());
    Frames(1);
    ASSERT_FALSE(block->isDragging);
    Frames(int(afterRelease * 60) - 1);
    // Now it reaches the door (row 0 and pushed against the rim).
    eng::Tweens::Kill(block->transform());
    block->transform()->set_position({door->transform()->position().x, b.Pos(0, 0)[1].get<float>() - 0.1f, 0});
    Frames(6);
    EXPECT_EQ(block->IsBroken(), afterRelease < 0.2f) << "touching " << afterRelease << " s after the release";
    eng::DestroyImmediate(root);
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
  }
}

TEST_F(Board, DippingDoorTakesTheNextBlockOnlyOnceItIsBackUp) {
  BoardJson b(3, 5);
  b.Block("Red", {{1, 0}}).Door("Red", "Bottom", 1);
  b.Block("Red", {{1, 2}});
  b.Block("Blue", {{0, 4}}).Door("Blue", "Top", 0);
  Show(b);
  Play();
  VYQBlock* first = BlockNamed("Block_1");
  VYQBlock* second = BlockNamed("Block_2");
  VYQDoor* door = DoorNamed("Door_1");
  Drag(first, first->transform()->position() + eng::Vector3(0, -6, 0), 6, 4);
  ASSERT_TRUE(first->IsBroken());
  EXPECT_FALSE(door->canEnter);
  // The second block arrives while the door dips and is held against it.
  const eng::Vector3 from = second->transform()->position();
  Press(from);
  Frames(2);
  for (int i = 1; i <= 6; ++i) {
    MoveTo(from + eng::Vector3(0, -8.0f * float(i) / 6, 0));
    Frames();
  }
  Frames(12);
  EXPECT_FALSE(second->IsBroken()) << "refused while the door is down";
  EXPECT_TRUE(second->isDragging);
  Frames(60);
  EXPECT_TRUE(second->IsBroken()) << "taken once the door is back up";
  Release(from);
  Frames(2);
}

TEST_F(Board, NoDoorTakesABlockBeforeTheFirstTouch) {
  BoardJson b(3, 4);
  b.Block("Red", {{1, 0}}).Door("Red", "Bottom", 1);
  Show(b);
  VYQBlock* block = BlockNamed("Block_1");
  block->transform()->set_position(block->transform()->position() + eng::Vector3(0, -0.1f, 0));
  Frames(10);
  EXPECT_FALSE(block->IsBroken());
  EXPECT_EQ(Status(), GameEnumStatus::GameReady);
}

TEST_F(Board, EveryRemovalFlipsEveryLockOnce) {
  BoardJson b(4, 4);
  b.Block("Red", {{0, 1}}).Door("Red", "Bottom", 0, 1, {{"doorStatus", "Lock"}});
  b.Door("Blue", "Bottom", 1, 1, {{"doorStatus", "Open"}});
  b.Door("Green", "Bottom", 2, 1);
  b.Block("Blue", {{1, 3}});
  Show(b);
  VYQBlock* red = BlockNamed("Block_1");
  VYQBlock* blue = BlockNamed("Block_2");
  VYQNotification::Push(nullptr, kGameChannel, "Game_EnterDoor", red);
  Frames(2);
  EXPECT_EQ(DoorNamed("Door_1")->doorStatus, DoorStatus::Open);
  EXPECT_EQ(DoorNamed("Door_2")->doorStatus, DoorStatus::Lock);
  EXPECT_EQ(DoorNamed("Door_3")->doorStatus, DoorStatus::None);
  // Two removals delivered in one frame flip twice: back where they were.
  VYQNotification::Push(nullptr, kGameChannel, "Game_EnterDoor", red);
  VYQNotification::Push(nullptr, kGameChannel, "Game_EnterDoor", blue);
  Frames(2);
  EXPECT_EQ(DoorNamed("Door_1")->doorStatus, DoorStatus::Open);
  EXPECT_EQ(DoorNamed("Door_2")->doorStatus, DoorStatus::Lock);
  // A door revive flips every lock once more.
  VYQNotification::Push(nullptr, kGameChannel, "Game_DoorRevive");
  Frames(2);
  EXPECT_EQ(DoorNamed("Door_1")->doorStatus, DoorStatus::Lock);
  EXPECT_EQ(DoorNamed("Door_2")->doorStatus, DoorStatus::Open);
}

TEST_F(Board, ALockedDoorTakesNothingUntilAnotherBlockLeaves) {
  BoardJson b(4, 5);
  b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0, 1, {{"doorStatus", "Lock"}});
  b.Block("Blue", {{3, 2}}).Door("Blue", "Right", 2);
  Show(b);
  Play();
  VYQBlock* red = BlockNamed("Block_1");
  Drag(red, red->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(20);
  EXPECT_FALSE(red->IsBroken());
  VYQBlock* blue = BlockNamed("Block_2");
  Drag(blue, blue->transform()->position() + eng::Vector3(6, 0, 0));
  Frames(20);
  ASSERT_TRUE(blue->IsBroken());
  EXPECT_EQ(DoorNamed("Door_1")->doorStatus, DoorStatus::Open);
  Drag(red, red->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(40);
  EXPECT_TRUE(red->IsBroken());
  EXPECT_EQ(Status(), GameEnumStatus::GameWin);
}

// ---- the star on a star door -------------------------------------------------------------------

// The star shows on the door wherever it would show with no door under it: along a door that runs
// away from the camera (a side door) as well as across it, on one cell and on several.
TEST_F(RenderedBoard, TheStarOfAStarDoorIsDrawnWhole) {
  BoardJson b(5, 6);
  b.Block("Red_Star", {{0, 2}}).Door("Red_Star", "Left", 3, 2);
  b.Block("Blue_Star", {{2, 0}}).Door("Blue_Star", "Bottom", 2, 1);
  b.Block("Green", {{4, 2}}).Door("Green_Star", "Right", 1, 3);
  b.Block("Pink", {{1, 5}}).Door("Pink_Star", "Top", 1, 2);
  Show(b);
  for (const char* name : {"Door_1", "Door_2", "Door_3", "Door_4"}) {
    VYQDoor* door = DoorNamed(name);
    ASSERT_NE(door, nullptr) << name;
    eng::GameObject* star = door->gameObject()->Find("Mesh/Star");
    ASSERT_NE(star, nullptr) << name;
    ASSERT_TRUE(star->activeSelf()) << name;
    std::vector<eng::MeshRenderer*> frame;  // the door's own parts, not the star
    for (eng::MeshRenderer* r : door->gameObject()->GetComponentsInChildren<eng::MeshRenderer>(false))
      if (r->gameObject() != star) frame.push_back(r);
    const eng::Bitmap withStar = Shot();
    star->SetActive(false);
    const int drawn = Differing(withStar, Shot());
    for (eng::MeshRenderer* r : frame) r->set_enabled(false);
    const eng::Bitmap bare = Shot();
    star->SetActive(true);
    const int whole = Differing(bare, Shot());
    for (eng::MeshRenderer* r : frame) r->set_enabled(true);
    EXPECT_GT(whole, 200) << name << ": the star is on the screen";
    EXPECT_GE(drawn, whole * 97 / 100) << name << ": star pixels drawn on the door against the star alone";
  }
}

}  // namespace
}  // namespace playtest
