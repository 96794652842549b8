// The fixed pieces of the board on the real frame loop: a gate sinks while a block of its colour is
// held, lets it through, and rises again once it has left.
#include <gtest/gtest.h>

#include "play/board/vyq_block.h"
#include "play/board/vyq_board_pieces.h"
#include "tests/game/support/board_fixture.h"

namespace playtest {
namespace {

// ---- gates ---------------------------------------------------------------------------------------

TEST_F(Board, GateSinksWhileABlockOfItsColourIsHeld) {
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
  EXPECT_FALSE(gate->colliderObject->activeSelf());
  EXPECT_NEAR(gate->transform()->position().z, 0.5f, 1e-3f);
  Release(star->transform()->position());
  Frames(20);
  EXPECT_EQ(gate->state, DirectionRotation::Top);
  EXPECT_NEAR(gate->transform()->position().z, 0.0f, 1e-3f);
  // A block of another colour leaves the gate standing; the red star block goes through it.
  Press(BlockNamed("Block_2")->transform()->position());
  Frames(5);
  EXPECT_EQ(gate->state, DirectionRotation::Top);
  Release(BlockNamed("Block_2")->transform()->position());
  Frames(3);
  Drag(star, star->transform()->position() + eng::Vector3(0, -12, 0), 20);
  Frames(5);
  EXPECT_TRUE(star->IsBroken());
  Frames(3);
  EXPECT_EQ(gate->state, DirectionRotation::Top) << "it rises again once the block has left";
}

}  // namespace
}  // namespace playtest
