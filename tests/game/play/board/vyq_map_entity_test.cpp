// The board deciding the end of a level on the real frame loop: won when only dark blocks remain,
// lost when no open door can take a remaining block (checked once a lock has flipped, and never
// for the last block leaving), and the cleaner that takes every free block of the touched colour.
#include <gtest/gtest.h>

#include "play/board/vyq_block.h"
#include "play/board/vyq_door.h"
#include "play/board/vyq_map_entity.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/board_fixture.h"

namespace playtest {
namespace {

// ---- the end of a level --------------------------------------------------------------------------

TEST_F(Board, WonWhenOnlyDarkBlocksRemain) {
  BoardJson b(3, 4);
  b.Block("Red", {{1, 1}}).Door("Red", "Bottom", 1);
  b.Block("Dark", {{0, 3}});
  b.Block("DarkNoMove", {{2, 3}});
  Show(b);
  Play();
  GameEvents events;
  Drag(BlockNamed("Block_1"), BlockNamed("Block_1")->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(40);
  EXPECT_EQ(Status(), GameEnumStatus::GameWin);
  EXPECT_EQ(events.Count("Game_End"), 1);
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
  Drag(BlockNamed("Block_1"), BlockNamed("Block_1")->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(10);
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  EXPECT_EQ(DoorNamed("Door_2")->doorStatus, DoorStatus::Open);
}

TEST_F(Board, TheLastBlockLeavingIsNoClosedDoorLoss) {
  BoardJson b(3, 4);
  b.Block("Red", {{1, 0}}).Door("Red", "Bottom", 1, 1, {{"doorStatus", "Open"}});
  Show(b);
  Play();
  Drag(BlockNamed("Block_1"), BlockNamed("Block_1")->transform()->position() + eng::Vector3(0, -6, 0));
  Frames(40);
  EXPECT_EQ(Status(), GameEnumStatus::GameWin);
}

// ---- the cleaner ---------------------------------------------------------------------------------

TEST_F(Board, CleanerTakesEveryBlockOfTheTouchedColourButNoIcedOrChainedOne) {
  BoardJson b(4, 4);
  b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0);
  b.Block("Red", {{2, 2}, {3, 2}});
  b.Block("Red", {{0, 3}}, {{"isIceBlock", true}});
  b.Block("Red", {{3, 0}}, {{"chainLocker_KeyType", "ChainLock"}});
  b.Block("Red_Star", {{1, 1}});
  Show(b);
  Play();
  GameEvents events;
  VYQGameService::Instance()->SelectProp(LevelProps::Cleaner);
  Frames(2);
  EXPECT_TRUE(BlockNamed("Block_1")->isActiveHighlight);
  EXPECT_FALSE(BlockNamed("Block_3")->isActiveHighlight) << "iced blocks are not offered";
  EXPECT_FALSE(BlockNamed("Block_4")->isActiveHighlight) << "chained blocks are not offered";
  Press(BlockNamed("Block_1")->transform()->position());
  Frames(2);
  Release(BlockNamed("Block_1")->transform()->position());
  Frames(90);  // a delay of 0.2 to 0.3 s and a flight of at most 0.6 s
  EXPECT_FALSE(BlockNamed("Block_1")->gameObject()->activeSelf());
  EXPECT_FALSE(BlockNamed("Block_2")->gameObject()->activeSelf());
  EXPECT_TRUE(BlockNamed("Block_3")->gameObject()->activeSelf());
  EXPECT_TRUE(BlockNamed("Block_4")->gameObject()->activeSelf());
  EXPECT_TRUE(BlockNamed("Block_5")->gameObject()->activeSelf()) << "a star colour is another colour";
  EXPECT_EQ(events.Count("Game_EnterDoor"), 2);
  EXPECT_EQ(events.Count("Game_UsePropEnd"), 1);
  EXPECT_EQ(board->Blocks().size(), 3u);
  EXPECT_EQ(VYQGameService::Instance()->ArmedProp(), 0);
}

}  // namespace
}  // namespace playtest
