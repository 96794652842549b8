// Blocks on the real frame loop with small layouts written in code: the ray test from the leading
// cells, the first touch that starts play (also on an iced block), where a press picks a block
// (its whole drawn footprint, never the gap to the next one), two-layer blocks that leave their
// lower colour behind (also under the hammer), and the grid a let-go block snaps onto.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_door.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/board_fixture.h"
#include "tests/game/support/press_footprint_fixture.h"

namespace playtest {
namespace {

// ---- the ray test ------------------------------------------------------------------------------

TEST_F(Board, LShapeCastsOneRayPerColumnFromItsLowestCell) {
  // Three cells in a column and one beside the bottom cell, facing a door below both columns.
  BoardJson b(5, 6);
  b.Block("Red", {{1, 1}, {1, 2}, {1, 3}, {2, 1}}).Door("Red", "Bottom", 1, 2);
  Show(b);
  VYQBlock* block = BlockNamed("Block_1");
  VYQDoor* door = DoorNamed("Door_1");
  EXPECT_TRUE(block->IsAllRaycastToDoor(door));

  // A door only under the first column: the second column's ray meets the rim.
  BoardJson narrow(5, 6);
  narrow.Block("Red", {{1, 1}, {1, 2}, {1, 3}, {2, 1}}).Door("Red", "Bottom", 1, 1);
  eng::DestroyImmediate(root);
  Show(narrow);
  EXPECT_FALSE(BlockNamed("Block_1")->IsAllRaycastToDoor(DoorNamed("Door_1")));
}

TEST_F(Board, WallsGatesAndOtherBlocksStopTheRay) {
  BoardJson b(5, 6);
  b.Block("Red", {{0, 3}, {1, 3}}).Door("Red", "Bottom", 0, 2);  // Block_1 over a 2-wide door
  b.Block("Blue", {{1, 1}});                                     // Block_2 under its right column
  b.Door("Blue", "Top", 4);
  b.Block("Green", {{2, 3}}).Door("Green", "Bottom", 2);  // Block_3 behind a gate
  b.Gate("Yellow", 2, 1);
  b.Block("Pink", {{3, 1}}).Door("Pink", "Right", 1);  // Block_4 behind a wall
  b.Wall(7, 2, 0.16f, 2);
  Show(b);
  EXPECT_FALSE(BlockNamed("Block_1")->IsAllRaycastToDoor(DoorNamed("Door_1"))) << "one column is blocked";
  EXPECT_FALSE(BlockNamed("Block_3")->IsAllRaycastToDoor(DoorNamed("Door_3"))) << "the gate stands in the way";
  EXPECT_FALSE(BlockNamed("Block_4")->IsAllRaycastToDoor(DoorNamed("Door_4"))) << "the wall stands in the way";
  EXPECT_TRUE(BlockNamed("Block_2")->IsAllRaycastToDoor(DoorNamed("Door_1"))) << "a clear lane down";
  EXPECT_FALSE(BlockNamed("Block_2")->IsAllRaycastToDoor(DoorNamed("Door_2"))) << "Door_2 is in another column";
}
// ---- first touch ---------------------------------------------------------------------------------

TEST_F(Board, FirstTouchSpendsTheEntryPropAndStartsPlay) {
  VYQPropsService::Instance()->AddProp(LevelProps::Entry, 2, false);
  BoardJson b(3, 4);
  b.Block("Red", {{1, 1}}).Door("Red", "Bottom", 1);
  b.Block("Blue", {{0, 3}}).Door("Blue", "Top", 0);
  Show(b);
  EXPECT_EQ(Status(), GameEnumStatus::GameReady);
  Press(BlockNamed("Block_2")->transform()->position());
  Frames(2);
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  EXPECT_EQ(VYQGameService::Instance()->PlayState(), GameStatus::Playing);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(LevelProps::Entry), 1);
  Release(BlockNamed("Block_2")->transform()->position());
  Frames(2);
  // A pause and its end spend nothing more.
  auto* game = VYQJGameService::Instance();
  game->RequestGameStatus(GameEnumStatus::GamePause);
  game->RequestGameStatus(game->PrevStatus());
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(LevelProps::Entry), 1);

  // A player without the prop plays all the same.
  eng::DestroyImmediate(root);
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
  EXPECT_EQ(block->GetSorvane(), BlockColor::None);
  Drag(block, at + eng::Vector3(0, -6, 0));
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  EXPECT_FALSE(block->IsBroken());
  EXPECT_NEAR((block->transform()->position() - at).magnitude(), 0, 1e-3f);
}

// ---- where a press picks a block ----------------------------------------------------------------

TEST_F(PressFootprint, APressOnASeamOrInnerCornerPicksTheBlock) {
  struct Case {
    const char* shape;
    std::vector<std::pair<int, int>> cells;
    std::vector<int> around;  // the cells whose centres' mean is pressed
  } cases[] = {
      {"pair side by side", {{1, 1}, {2, 1}}, {0, 1}},
      {"pair one above the other", {{1, 1}, {1, 2}}, {0, 1}},
      {"square, its middle", {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, {0, 1, 2, 3}},
      {"L, the seam of its corner cell", {{1, 1}, {2, 1}, {1, 2}}, {0, 2}},
  };
  for (const Case& c : cases) {
    BoardJson b(4, 4);
    b.Block("Red", c.cells).Door("Red", "Bottom", 1);
    b.Block("Green", {{3, 3}}).Door("Green", "Top", 3);  // keeps the level going
    Show(b);
    Play();
    VYQBlock* block = BlockNamed("Block_1");
    eng::Vector3 at{};
    for (int i : c.around) at = at + Cell(block, i) * (1.0f / float(c.around.size()));
    EXPECT_TRUE(Picks(block, Cell(block, 0))) << c.shape << ": a cell centre";
    EXPECT_TRUE(Picks(block, at)) << c.shape << ": between its cells";
    eng::DestroyImmediate(root);
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
  }
}

TEST_F(PressFootprint, TheGapBetweenTwoBlocksPicksNeither) {
  BoardJson b(4, 4);
  b.Block("Red", {{1, 1}}).Door("Red", "Bottom", 1);
  b.Block("Blue", {{2, 1}}).Door("Blue", "Bottom", 2);
  Show(b);
  Play();
  VYQBlock* red = BlockNamed("Block_1");
  VYQBlock* blue = BlockNamed("Block_2");
  const eng::Vector3 gap = (Cell(red, 0) + Cell(blue, 0)) * 0.5f;
  Press(gap);
  Frames(2);
  EXPECT_FALSE(red->isDragging);
  EXPECT_FALSE(blue->isDragging);
  Release(gap);
}

// ---- two-layer blocks ----------------------------------------------------------------------------

TEST_F(Board, TwoLayerBlockLeavesItsLowerColourBehind) {
  BoardJson b(3, 4);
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
  EXPECT_FALSE(lower->isHasTopLayer);
  EXPECT_FALSE(lower->IsBroken());
  // It stands where the outer block was snapped as it left: pushed down onto the last row.
  const eng::Vector3 exitCell{b.Pos(1, 0)[0].get<float>(), b.Pos(1, 0)[1].get<float>(), 0};
  EXPECT_NEAR((lower->transform()->position() - exitCell).magnitude(), 0, 1e-3f);
  Frames(40);
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying) << "the lower block is still on the board";
  EXPECT_EQ(outer->MeshRenBlock()->material()->renderQueue(), 3002) << "a leaving block draws over the board";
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
  VYQGameService::Instance()->SelectProp(LevelProps::Hammer);
  Press(outer->transform()->position());
  Frames(2);
  Release(outer->transform()->position());
  Frames(40);  // the strike lands 0.45 s later
  EXPECT_FALSE(outer->gameObject()->activeSelf());
  ASSERT_NE(outer->lastLowerCopy(), nullptr);
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  EXPECT_EQ(board->Blocks().size(), 1u);
  EXPECT_EQ(events.Count("Game_UsePropEnd"), 1);
  EXPECT_EQ(events.Count("Game_EnterDoor"), 1);
  EXPECT_EQ(VYQGameService::Instance()->ArmedProp(), 0);
}

}  // namespace
}  // namespace playtest

namespace {

struct SnapCase {
  eng::Vector3 in, out;
};

TEST(Grid, SnapRule) {
  const SnapCase cases[] = {
      {{1, 1, 5}, {0, 0, 0}},     // halfway goes toward zero, z to 0
      {{3, -3, 0}, {2, -2, 0}},   // both signs toward zero
      {{2.9f, 3.1f, 0}, {2, 4, 0}},
      {{-2.9f, -3.1f, 0}, {-2, -4, 0}},
      {{0.99f, -0.99f, 0}, {0, 0, 0}},
      {{6, -6, 1}, {6, -6, 0}},
      {{-1, 5, 0}, {0, 4, 0}},
  };
  for (const auto& c : cases) {
    eng::Vector3 r = VYQBlock::RoundPostion(c.in, 2);
    EXPECT_FLOAT_EQ(r.x, c.out.x) << c.in.x;
    EXPECT_FLOAT_EQ(r.y, c.out.y) << c.in.y;
    EXPECT_FLOAT_EQ(r.z, 0);
  }
  // Walls snap on the 1-unit grid with the same halves rule.
  EXPECT_FLOAT_EQ(VYQBlock::RoundPostion({1.5f, -0.5f, 0}, 1).x, 1);
  EXPECT_FLOAT_EQ(VYQBlock::RoundPostion({1.5f, -0.5f, 0}, 1).y, 0);
  EXPECT_FLOAT_EQ(VYQBlock::RoundPostion({2.6f, 0, 0}, 1).x, 3);
}

}  // namespace
