// The board on the real frame loop with small layouts written in code: the ray test from the
// leading cells, taking blocks through doors (colours, locks, the window after a release), the
// win with only dark blocks left, the closed-door loss and when it is checked, lock flips, gates,
// two-layer blocks under the hammer, and how drags begin and end.
#include <gtest/gtest.h>

#include "tests/game/support/board_fixture.h"
#include "engine/assets/asset.h"
#include "engine/input/input.h"
#include "engine/prefab/prefab.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/events/event_system.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_board_look.h"
#include "play/board/vyq_board_pieces.h"
#include "play/board/vyq_door.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/vyq_level_launcher.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"
#include "progression/props/vyq_props_service.h"

namespace playtest {
namespace {

// ---- the ray test ------------------------------------------------------------------------------

TEST_F(Board, LShapeCastsOneRayPerColumnFromItsLowestCell) {
  // Three cells in a column and one beside the bottom cell, facing a door below both columns.
  BoardJson b(5, 6);
  // Going down, (1,2) and (1,3) stand behind (1,1), so the leading cells are (1,1) and (2,1). The
  // door starts at column 1 and is two wide, which puts a part of it under each of the two rays.
  b.Block("Red", {{1, 1}, {1, 2}, {1, 3}, {2, 1}}).Door("Red", "Bottom", 1, 2);
  Show(b);
  VYQBlock* block = BlockNamed("Block_1");
  VYQDoor* door = DoorNamed("Door_1");
  EXPECT_TRUE(block->IsAllRaycastToDoor(door));

  // A door only under the first column: the second column's ray meets the rim.
  BoardJson narrow(5, 6);
  narrow.Block("Red", {{1, 1}, {1, 2}, {1, 3}, {2, 1}}).Door("Red", "Bottom", 1, 1);
  // Both layouts call their pieces Block_1 and Door_1, so the first board has to go before the
  // second is shown and looked up by the same names.
  eng::DestroyImmediate(root);
  Show(narrow);
  EXPECT_FALSE(BlockNamed("Block_1")->IsAllRaycastToDoor(DoorNamed("Door_1")));
}

TEST_F(Board, WallsGatesAndOtherBlocksStopTheRay) {
  // Blocks and doors are numbered separately, each in the order they are added, so the names below
  // depend on the order of these calls. Putting a new block or door in the middle shifts the later
  // names.
  BoardJson b(5, 6);
  b.Block("Red", {{0, 3}, {1, 3}}).Door("Red", "Bottom", 0, 2);  // Block_1 over a 2-wide door
  b.Block("Blue", {{1, 1}});                                     // Block_2 under its right column
  b.Door("Blue", "Top", 4);
  b.Block("Green", {{2, 3}}).Door("Green", "Bottom", 2);  // Block_3 behind a gate
  // The gate is at column 2, row 1, on the way from the green cell (2,3) down to its door. It is
  // yellow, and nothing is held here that could sink it.
  b.Gate("Yellow", 2, 1);
  b.Block("Pink", {{3, 1}}).Door("Pink", "Right", 1);  // Block_4 behind a wall
  b.Wall(7, 2, 0.16f, 2);
  Show(b);
  EXPECT_FALSE(BlockNamed("Block_1")->IsAllRaycastToDoor(DoorNamed("Door_1"))) << "one column is blocked";
  EXPECT_FALSE(BlockNamed("Block_3")->IsAllRaycastToDoor(DoorNamed("Door_3"))) << "the gate stands in the way";
  EXPECT_FALSE(BlockNamed("Block_4")->IsAllRaycastToDoor(DoorNamed("Door_4"))) << "the wall stands in the way";
  // Colour plays no part in the ray test: Block_2 is blue and Door_1 red, yet the answer is true.
  // From (1,1) the ray crosses the empty cell (1,0) and meets the door, which covers columns 0 and
  // 1.
  EXPECT_TRUE(BlockNamed("Block_2")->IsAllRaycastToDoor(DoorNamed("Door_1"))) << "a clear lane down";
  EXPECT_FALSE(BlockNamed("Block_2")->IsAllRaycastToDoor(DoorNamed("Door_2"))) << "Door_2 is in another column";
}

// ---- taking blocks through doors ---------------------------------------------------------------

TEST_F(Board, DraggedBlockLeavesThroughADoorThatTakesItsColour) {
  struct Case {
    const char* block;
    const char* door;
    bool leaves;
  };
  // A star door also takes the plain block of its colour, but a plain door refuses the star block.
  // Khaki is the exception: its star door refuses the plain khaki block.
  const Case cases[] = {{"Red", "Red", true},       {"Red", "Red_Star", true},  {"Red_Star", "Red", false},
                        {"Red_Star", "Red_Star", true}, {"Khaki", "Khaki_Star", false}, {"Blue", "Red", false}};
  for (const Case& c : cases) {
    BoardJson b(3, 4);
    b.Block(c.block, {{1, 1}}).Door(c.door, "Bottom", 1);
    b.Block("Green", {{2, 3}}).Door("Green", "Top", 2);  // keeps the level going
    Show(b);
    Play();
    VYQBlock* block = BlockNamed("Block_1");
    // Cells are 2 units apart, so the finger aims three cells down while the block has one free
    // row below it. The rest of the way presses it against the rim or the door.
    Drag(block, block->transform()->position() + eng::Vector3(0, -6, 0));
    // Being taken and being gone are two steps: IsBroken turns true when the door accepts the
    // block, and its object turns inactive after the slide. The wait leaves time for both.
    Frames(40);
    EXPECT_EQ(block->IsBroken(), c.leaves) << c.block << " at a " << c.door << " door";
    EXPECT_EQ(!block->gameObject()->activeSelf(), c.leaves) << c.block << " at a " << c.door << " door";
    if (!c.leaves) {
      // Stopped by the rim and snapped onto the last row.
      EXPECT_NEAR(block->transform()->position().y, b.Pos(1, 0)[1].get<float>(), 1e-3f);
    }
    eng::DestroyImmediate(root);
    // The status lives in a shared service and outlives the board, so it is put back by hand.
    // Otherwise the next pass would begin with the status this one ended on.
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
  }
}

TEST_F(Board, DoorTakesABlockForAFifthOfASecondAfterItIsLetGo) {
  // One time on each side of the 0.2 s limit, so the test fails if the window is missing as well
  // as if it never ends.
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
    // At 60 frames a second, 0.1 s is 6 frames. One has already run since the release, so 5 more
    // are needed here; for 0.3 s it is 17 after the first.
    Frames(int(afterRelease * 60) - 1);
    // Now it reaches the door (row 0 and pushed against the rim).
    eng::Tweens::Kill(block->transform());
    // The block is placed without a finger, so the time since the release decides. Taking x from
    // the door lines up the single column, and 0.1 below the centre of row 0 presses the block on
    // the rim.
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
  // The first block already stands on row 0 in front of the door, so this drag has it taken almost
  // at once and starts the dip that the rest of the test depends on.
  Drag(first, first->transform()->position() + eng::Vector3(0, -6, 0), 6, 4);
  ASSERT_TRUE(first->IsBroken());
  // While this flag is false the door refuses even a block of the right colour that touches it.
  EXPECT_FALSE(door->canEnter);
  // The second block arrives while the door dips and is held against it.
  const eng::Vector3 from = second->transform()->position();
  Press(from);
  Frames(2);
  // Six steps of about 1.33 units add up to 8, four cells. The second block has two free rows
  // below it once the first is gone, so the finger ends well past the rim and keeps pushing.
  for (int i = 1; i <= 6; ++i) {
    MoveTo(from + eng::Vector3(0, -8.0f * float(i) / 6, 0));
    Frames();
  }
  Frames(12);
  EXPECT_FALSE(second->IsBroken()) << "refused while the door is down";
  EXPECT_TRUE(second->isDragging);
  // No input is sent during these frames. The door must therefore look again at a block that is
  // already resting against it; a test made just at the first contact would leave the block there
  // for good.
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
  // The colour matches and the block is pressed on the rim in front of its door, yet it must stay,
  // because the level is still at GameReady.
  block->transform()->set_position(block->transform()->position() + eng::Vector3(0, -0.1f, 0));
  Frames(10);
  EXPECT_FALSE(block->IsBroken());
  EXPECT_EQ(Status(), GameEnumStatus::GameReady);
}

// ---- first touch ---------------------------------------------------------------------------------

TEST_F(Board, FirstTouchSpendsTheEntryPropAndStartsPlay) {
  // Two are given so that the count can tell one spending from two: 1 is left after the first
  // touch, and a second spending would show as 0.
  VYQPropsService::Instance()->AddProp(VYQLevelProps::Entry, 2, false);
  BoardJson b(3, 4);
  b.Block("Red", {{1, 1}}).Door("Red", "Bottom", 1);
  b.Block("Blue", {{0, 3}}).Door("Blue", "Top", 0);
  Show(b);
  EXPECT_EQ(Status(), GameEnumStatus::GameReady);
  // The touch goes to the blue block and does not move it. Touching a block is enough to start
  // play; no drag is needed.
  Press(BlockNamed("Block_2")->transform()->position());
  Frames(2);
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  EXPECT_EQ(VYQGameService::Instance()->PlayState(), GameStatus::Playing);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(VYQLevelProps::Entry), 1);
  Release(BlockNamed("Block_2")->transform()->position());
  Frames(2);
  // A pause and its end spend nothing more.
  auto* game = VYQJGameService::Instance();
  game->RequestGameStatus(GameEnumStatus::GamePause);
  // During the pause PrevStatus is GamePlaying, so this enters GamePlaying a second time. The prop
  // must be tied to the first touch and not to entering that status, or each pause would cost
  // another one.
  game->RequestGameStatus(game->PrevStatus());
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(VYQLevelProps::Entry), 1);

  // A player without the prop plays all the same.
  eng::DestroyImmediate(root);
  // One prop was still left from above. The reset takes the count to none, so this touch has
  // nothing to spend.
  VYQPropsService::Instance()->ResetForTests();
  game->SetGameStatus(GameEnumStatus::None);
  Show(b);
  Press(BlockNamed("Block_1")->transform()->position());
  Frames(2);
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
}

TEST_F(Board, TouchOnAnIcedBlockStartsTheLevelButDoesNotMoveIt) {
  BoardJson b(3, 4);
  b.Block("Red", {{1, 1}}, {{"isIceBlock", true}}).Door("Red", "Bottom", 1);
  b.Block("Blue", {{0, 3}}).Door("Blue", "Top", 0);
  Show(b);
  VYQBlock* block = BlockNamed("Block_1");
  const eng::Vector3 at = block->transform()->position();
  // The block was built red, but while iced it reports no colour. Code that compares colours must
  // expect None from a block on the board.
  EXPECT_EQ(block->GetSorvane(), BlockColor::None);
  Drag(block, at + eng::Vector3(0, -6, 0));
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  EXPECT_FALSE(block->IsBroken());
  // The finger moves 6 units with the block under it, so any drag that began would show here as a
  // change of position.
  EXPECT_NEAR((block->transform()->position() - at).magnitude(), 0, 1e-3f);
}

// ---- drags ---------------------------------------------------------------------------------------

TEST_F(Board, OneTouchDragsOneBlockAndEveryReleaseEndsIt) {
  BoardJson b(4, 4);
  b.Block("Red", {{0, 1}}).Door("Red", "Bottom", 0);
  b.Block("Blue", {{3, 1}}).Door("Blue", "Bottom", 3);
  Show(b);
  Play();
  VYQBlock* red = BlockNamed("Block_1");
  VYQBlock* blue = BlockNamed("Block_2");
  Press(red->transform()->position());
  Frames(2);
  ASSERT_TRUE(red->isDragging);
  // A second press (a press without a release) never starts a second drag.
  blue->BeginDrag();
  EXPECT_FALSE(blue->isDragging);
  // Active is the one shared holder of the drag. The refused call must leave it on the red block,
  // or the release below would not reach the block that is being held.
  EXPECT_EQ(VYQDragHandler::Active(), red);
  Release(red->transform()->position());
  Frames(2);
  EXPECT_FALSE(red->isDragging);
  EXPECT_EQ(VYQDragHandler::Active(), nullptr);

  // A pause ends the drag under way, and the block snaps back.
  Press(blue->transform()->position());
  Frames(2);
  // The shift of 0.8 is under half a cell, which is 1 unit, so the nearest grid place is still
  // column 3. A shift of more than 1 would snap the block to column 2 and break the check below.
  MoveTo(blue->transform()->position() + eng::Vector3(-0.8f, 0, 0));
  Frames(10);
  ASSERT_TRUE(blue->isDragging);
  auto* game = VYQJGameService::Instance();
  game->RequestGameStatus(GameEnumStatus::GamePause);
  // No frame runs between the request and this check: the drag has to end inside the status change
  // itself. The snap back may take the frames that follow.
  EXPECT_FALSE(blue->isDragging);
  Frames(20);
  EXPECT_NEAR(blue->transform()->position().x, b.Pos(3, 1)[0].get<float>(), 1e-3f);
  // No press is taken while paused.
  blue->BeginDrag();
  EXPECT_FALSE(blue->isDragging);
}

TEST_F(Board, DragEndsOnAReleaseOverTheUserInterface) {
  BoardJson b(3, 4);
  b.Block("Red", {{1, 1}}).Door("Red", "Bottom", 1);
  Show(b);
  Play();
  // A bar of the user interface across the top of the screen.
  auto hud = eng::Prefab::Parse(R"({"name":"Hud","transform":{"type":"RectTransform"},
      "components":[{"type":"Canvas"},{"type":"GraphicRaycaster"}],
      "children":[{"name":"Bar","transform":{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],
        "pivot":[0.5,1],"sizeDelta":[0,400]},"components":[{"type":"Image"}]}]})",
                                "hud");
  ASSERT_TRUE(hud);
  eng::Instantiate(hud);
  Frames(2);
  VYQBlock* red = BlockNamed("Block_1");
  Press(red->transform()->position());
  Frames(2);
  ASSERT_TRUE(red->isDragging);
  // The finger goes up while over the bar, not over the board. A drag that listened just for
  // releases the interface leaves alone would miss this one and keep hold of the block.
  eng::Input::Inject({eng::PointerAction::Move, {540, 1800}, 0});
  Frames(2);
  eng::Input::Inject({eng::PointerAction::Up, {540, 1800}, 0});
  Frames(1);
  // This guards the setup: if the point were not over the bar, the checks after it would pass for
  // an ordinary release and prove nothing.
  ASSERT_TRUE(eng::EventSystem::current()->IsPointerOverGameObject(0)) << "the finger was let go over the bar";
  EXPECT_FALSE(red->isDragging);
  EXPECT_EQ(VYQDragHandler::Active(), nullptr);
  Frames(20);
  const eng::Vector3 p = red->transform()->position();
  // RoundPostion with a step of 2 gives the nearest grid place, so a block that is already on the
  // grid comes back unchanged and the distance is zero.
  EXPECT_NEAR((VYQBlock::RoundPostion(p, 2) - p).magnitude(), 0, 1e-3f) << "snapped onto the grid";
}

// ---- the end of a level --------------------------------------------------------------------------

TEST_F(Board, WonWhenOnlyDarkBlocksRemain) {
  BoardJson b(3, 4);
  b.Block("Red", {{1, 1}}).Door("Red", "Bottom", 1);
  b.Block("Dark", {{0, 3}});
  // Both dark kinds are on the board and neither has a door. They could never leave, so a win that
  // waited for an empty board would never come.
  b.Block("DarkNoMove", {{2, 3}});
  Show(b);
  Play();
  GameEvents events;
  Drag(BlockNamed("Block_1"), BlockNamed("Block_1")->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(40);
  EXPECT_EQ(Status(), GameEnumStatus::GameWin);
  EXPECT_EQ(events.Count("Game_End"), 1);
  // The win does not remove the dark blocks; they are still in the board's list afterwards.
  EXPECT_EQ(board->Blocks().size(), 2u);
  EXPECT_FALSE(VYQJGameService::Instance()->GameData().IsGuide()) << "a won level ends the guide for good";
}

TEST_F(Board, LosesWhenNoOpenDoorCanTakeARemainingBlock) {
  // The green door is plain; both other doors close when any block leaves.
  BoardJson b(5, 6);
  b.Block("Red", {{0, 2}, {0, 3}}).Door("Red", "Left", 3, 2, {{"doorStatus", "Open"}});
  b.Block("Blue", {{4, 2}, {4, 3}}).Door("Blue", "Right", 2, 2, {{"doorStatus", "Open"}});
  b.Block("Green", {{2, 0}}).Door("Green", "Bottom", 2);
  Show(b);
  Play();
  // As green leaves, both Open doors flip to Lock. Red and blue remain, and the one door not
  // locked is the green one, which takes neither, so the level is lost.
  Drag(BlockNamed("Block_3"), BlockNamed("Block_3")->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(10);
  EXPECT_EQ(Status(), GameEnumStatus::GameLose);
  EXPECT_EQ(VYQJGameService::Instance()->LastLoseType(), GameRestartType::DoorCloseLose);
}

TEST_F(Board, ALockThatOpensOnARemovalIsNotTakenForClosed) {
  // The blue door is locked; it opens as the red block leaves. The check waits for the flip.
  BoardJson b(5, 6);
  b.Block("Red", {{1, 0}, {1, 1}}).Door("Red", "Bottom", 1);
  b.Block("Blue", {{2, 4}, {3, 4}}).Door("Blue", "Top", 3, 2, {{"doorStatus", "Lock"}});
  Show(b);
  Play();
  // Blue's own door still reads Lock at the moment red is taken. A loss check made right then
  // would end a level that can still be won.
  Drag(BlockNamed("Block_1"), BlockNamed("Block_1")->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(10);
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  EXPECT_EQ(DoorNamed("Door_2")->doorStatus, DoorStatus::Open);
}

TEST_F(Board, TheLastBlockLeavingIsNoClosedDoorLoss) {
  BoardJson b(3, 4);
  // The door is Open, so it flips to Lock as the red block goes through it. That leaves no open
  // door but also no block that needs one, and the win must come first.
  b.Block("Red", {{1, 0}}).Door("Red", "Bottom", 1, 1, {{"doorStatus", "Open"}});
  Show(b);
  Play();
  Drag(BlockNamed("Block_1"), BlockNamed("Block_1")->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(40);
  EXPECT_EQ(Status(), GameEnumStatus::GameWin);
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
  // The event is pushed by hand in place of a real removal, which keeps doors and drags out of the
  // test. Door_1 goes from Lock to Open and Door_2 from Open to Lock, while Door_3 was built
  // without a status and stays at None.
  VYQNotification::Push(nullptr, kGameChannel, "Game_EnterDoor", red);
  Frames(2);
  EXPECT_EQ(DoorNamed("Door_1")->doorStatus, DoorStatus::Open);
  EXPECT_EQ(DoorNamed("Door_2")->doorStatus, DoorStatus::Lock);
  EXPECT_EQ(DoorNamed("Door_3")->doorStatus, DoorStatus::None);
  // Two removals delivered in one frame flip twice: back where they were.
  VYQNotification::Push(nullptr, kGameChannel, "Game_EnterDoor", red);
  // Door_1 goes from Open to Lock and back to Open. A handler that merged the events of one frame
  // into a single flip would leave it at Lock.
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
  // The red block is already on row 0 in front of a door of its colour, so the lock is what
  // refuses it.
  Drag(red, red->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(20);
  EXPECT_FALSE(red->IsBroken());
  VYQBlock* blue = BlockNamed("Block_2");
  Drag(blue, blue->transform()->position() + eng::Vector3(6, 0, 0));
  Frames(20);
  ASSERT_TRUE(blue->IsBroken());
  EXPECT_EQ(DoorNamed("Door_1")->doorStatus, DoorStatus::Open);
  // The same drag that was refused above now works, because blue's removal flipped the red door to
  // Open.
  Drag(red, red->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(40);
  EXPECT_TRUE(red->IsBroken());
  EXPECT_EQ(Status(), GameEnumStatus::GameWin);
}

// ---- gates ---------------------------------------------------------------------------------------

TEST_F(Board, GateSinksWhileABlockOfItsColourIsHeld) {
  // The block is a star colour and the gate plain red: for a gate, holding a red star block counts
  // as holding its colour.
  BoardJson b(3, 5);
  b.Block("Red_Star", {{1, 4}}).Door("Red_Star", "Bottom", 1);
  b.Gate("Red", 1, 2);
  b.Block("Blue", {{0, 0}}).Door("Blue", "Left", 0);
  Show(b);
  Play();
  VYQGD* gate = root->FindChild("Gate_1")->GetComponent<VYQGD>();
  VYQBlock* star = BlockNamed("Block_1");
  Press(star->transform()->position());
  Frames(20);
  EXPECT_EQ(gate->state, DirectionRotation::Bottom);
  // Sinking also turns the collider off, so the way is open for the held block. Moving the gate
  // down in z alone would be a change of looks.
  EXPECT_FALSE(gate->colliderObject->activeSelf());
  EXPECT_NEAR(gate->transform()->position().z, 0.5f, 1e-3f);
  Release(star->transform()->position());
  Frames(20);
  EXPECT_EQ(gate->state, DirectionRotation::Top);
  EXPECT_NEAR(gate->transform()->position().z, 0.0f, 1e-3f);
  // A block of another colour leaves the gate standing; the red star block goes through it.
  Press(BlockNamed("Block_2")->transform()->position());
  // The blue block is held this time, so a gate that sank for any held block would fail here.
  Frames(5);
  EXPECT_EQ(gate->state, DirectionRotation::Top);
  Release(BlockNamed("Block_2")->transform()->position());
  Frames(3);
  // The drag covers 12 units, six cells, from row 4 past the gate on row 2 and on through the
  // door. The block is held all the way, so the gate stays sunk until it has passed.
  Drag(star, star->transform()->position() + eng::Vector3(0, -12, 0), 20);
  Frames(5);
  EXPECT_TRUE(star->IsBroken());
  Frames(3);
  EXPECT_EQ(gate->state, DirectionRotation::Top) << "it rises again once the block has left";
}

// ---- two-layer blocks ----------------------------------------------------------------------------

TEST_F(Board, TwoLayerBlockLeavesItsLowerColourBehind) {
  BoardJson b(3, 4);
  // Despite its name, colorTopLayer is the colour of the block left behind: the outer block is
  // blue and goes through the blue door, and the one that remains is yellow.
  b.Block("Blue", {{1, 1}}, {{"isHasTopLayer", true}, {"colorTopLayer", "Yellow"}}).Door("Blue", "Bottom", 1);
  b.Door("Yellow", "Top", 1);
  Show(b);
  Play();
  VYQBlock* outer = BlockNamed("Block_1");
  Drag(outer, outer->transform()->position() + eng::Vector3(0, -6, 0));
  ASSERT_TRUE(outer->IsBroken());
  VYQBlock* lower = outer->lastLowerCopy();
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->colorName, BlockColor::Yellow);
  // The copy has a single layer, so it leaves nothing behind when it goes out itself. If it kept
  // the flag, the level could not end.
  EXPECT_FALSE(lower->isHasTopLayer);
  EXPECT_FALSE(lower->IsBroken());
  // It stands where the outer block was snapped as it left: pushed down onto the last row.
  const eng::Vector3 exitCell{b.Pos(1, 0)[0].get<float>(), b.Pos(1, 0)[1].get<float>(), 0};
  EXPECT_NEAR((lower->transform()->position() - exitCell).magnitude(), 0, 1e-3f);
  Frames(40);
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying) << "the lower block is still on the board";
  EXPECT_EQ(outer->MeshRenBlock()->material()->renderQueue(), 3002) << "a leaving block draws over the board";
  // The lower block stands on row 0 of four rows, three cells below the top one. The drag of 8
  // units is four cells, enough to press it against the top door.
  Drag(lower, lower->transform()->position() + eng::Vector3(0, 8, 0));
  Frames(40);
  EXPECT_EQ(Status(), GameEnumStatus::GameWin);
}

TEST_F(Board, HammeringTheLastTwoLayerBlockIsNoWin) {
  BoardJson b(3, 4);
  b.Block("Blue", {{1, 1}}, {{"isHasTopLayer", true}, {"colorTopLayer", "Yellow"}}).Door("Blue", "Bottom", 1);
  b.Door("Yellow", "Top", 1);
  Show(b);
  Play();
  GameEvents events;
  VYQBlock* outer = BlockNamed("Block_1");
  // Selecting the prop arms it, and the next press on a block then strikes it instead of dragging
  // it.
  VYQGameService::Instance()->SelectProp(VYQLevelProps::Hammer);
  Press(outer->transform()->position());
  Frames(2);
  Release(outer->transform()->position());
  Frames(40);  // the strike lands 0.45 s later
  EXPECT_FALSE(outer->gameObject()->activeSelf());
  ASSERT_NE(outer->lastLowerCopy(), nullptr);
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  // The outer block has left the list and its lower copy has joined it, so one block still counts.
  // If the copy joined after the win check, the list would look empty and the level would be won
  // too early.
  EXPECT_EQ(board->Blocks().size(), 1u);
  EXPECT_EQ(events.Count("Game_UsePropEnd"), 1);
  // A hammered block sends the same event as one taken by a door, and sends it once. That event
  // also flips the locks, so a second one would turn them back.
  EXPECT_EQ(events.Count("Game_EnterDoor"), 1);
  EXPECT_EQ(VYQGameService::Instance()->ArmedProp(), 0);
}

TEST_F(Board, CleanerTakesEveryBlockOfTheTouchedColourButNoIcedOrChainedOne) {
  BoardJson b(4, 4);
  b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0);
  b.Block("Red", {{2, 2}, {3, 2}});
  b.Block("Red", {{0, 3}}, {{"isIceBlock", true}});
  b.Block("Red", {{3, 0}}, {{"chainLocker_KeyType", "ChainLock"}});
  // This is the control for the colour match: it is neither iced nor chained, so its star colour
  // alone keeps it on the board.
  b.Block("Red_Star", {{1, 1}});
  Show(b);
  Play();
  GameEvents events;
  VYQGameService::Instance()->SelectProp(VYQLevelProps::Cleaner);
  Frames(2);
  // The highlight shows right after the prop is selected, before any touch, and marks blocks that
  // may be chosen.
  EXPECT_TRUE(BlockNamed("Block_1")->isActiveHighlight);
  EXPECT_FALSE(BlockNamed("Block_3")->isActiveHighlight) << "iced blocks are not offered";
  EXPECT_FALSE(BlockNamed("Block_4")->isActiveHighlight) << "chained blocks are not offered";
  Press(BlockNamed("Block_1")->transform()->position());
  Frames(2);
  Release(BlockNamed("Block_1")->transform()->position());
  // The longest case is 0.3 + 0.6 = 0.9 s, or 54 frames, so 90 leave room to spare.
  Frames(90);  // a delay of 0.2 to 0.3 s and a flight of at most 0.6 s
  EXPECT_FALSE(BlockNamed("Block_1")->gameObject()->activeSelf());
  EXPECT_FALSE(BlockNamed("Block_2")->gameObject()->activeSelf());
  EXPECT_TRUE(BlockNamed("Block_3")->gameObject()->activeSelf());
  EXPECT_TRUE(BlockNamed("Block_4")->gameObject()->activeSelf());
  EXPECT_TRUE(BlockNamed("Block_5")->gameObject()->activeSelf()) << "a star colour is another colour";
  // The event is sent once for each block taken, here Block_1 and Block_2, while the end of the
  // prop is sent once for the whole use.
  EXPECT_EQ(events.Count("Game_EnterDoor"), 2);
  EXPECT_EQ(events.Count("Game_UsePropEnd"), 1);
  EXPECT_EQ(board->Blocks().size(), 3u);
  EXPECT_EQ(VYQGameService::Instance()->ArmedProp(), 0);
}

}  // namespace
}  // namespace playtest
