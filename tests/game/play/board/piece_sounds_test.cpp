// What a player hears of a block they drag, through real presses on the board: picked up once, one
// bump for a block held against the wall however long the finger pulls, let go once, and the snap
// only when it settles into another cell.
#include <gtest/gtest.h>

#include "tests/game/support/board_fixture.h"
#include "tests/game/support/sound_log.h"
#include "ui/forms/sound_extension.h"

namespace playtest {
namespace {

TEST_F(Board, ADraggedBlockIsHeardOncePerEvent) {
  SoundExtension::Reset();  // the row cache is built from the shipped table
  BoardJson b(3, 4);
  b.Block("Red", {{1, 1}}).Door("Red", "Bottom", 1);
  b.Block("Blue", {{0, 3}}).Door("Blue", "Top", 0);
  Show(b);
  Play();
  VYQBlock* red = BlockNamed("Block_1");
  const eng::Vector3 at = red->transform()->position();
  struct Case {
    const char* what;
    eng::Vector3 to;  // where the finger goes and holds for a third of a second
    int bumps, snaps;
  };
  const Case cases[] = {
      // One cell left, then on against the frame's side: it stops there and is held.
      {"pulled into the wall", at + eng::Vector3(-3 * BoardLook::kCell, 0, 0), 1, 1},
      // Back into its first cell, freely.
      {"moved freely", at, 0, 1},
      // Pressed and let go where it is.
      {"let go where it was", at, 0, 0},
  };
  for (const Case& c : cases) {
    SoundLog sounds;
    Drag(red, c.to);
    ASSERT_TRUE(FramesOrSecondsUntil([&] { return sounds.Count("sfx_drop") == 1; }, 60)) << c.what;
    Frames(30);  // the release's snap ends, its sound loads
    FramesOrSecondsUntil([&] { return sounds.Count("sfx_snap") >= c.snaps; }, 0, 2);
    EXPECT_EQ(sounds.Count("sfx_pickup"), 1) << c.what;
    EXPECT_EQ(sounds.Count("sfx_bump"), c.bumps) << c.what;
    EXPECT_EQ(sounds.Count("sfx_drop"), 1) << c.what;
    EXPECT_EQ(sounds.Count("sfx_snap"), c.snaps) << c.what;
    EXPECT_EQ(sounds.Count("sfx_door_exit"), 0) << c.what;
  }
  EXPECT_NEAR((red->transform()->position() - at).magnitude(), 0, 1e-3f);
  SoundExtension::Reset();  // later tests read their own sound table
}

}  // namespace
}  // namespace playtest
