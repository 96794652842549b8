// The fixed pieces of the board on the real frame loop: a gate sinks while a block of its colour is
// held, lets it through, and rises again once it has left; a thin wall between cells bars only the
// crossing of its line, never the lane beside it.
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

// ---- walls ---------------------------------------------------------------------------------------

TEST_F(Board, ABlockComingAlongTheLaneBesideAWallPassesItsEnd) {
  // The block starts beyond the wall's end and is dragged along the lane the wall borders, out
  // through the door at the far side; the finger strays a little toward the wall, as fingers do.
  struct Case {
    const char* what;
    int w, h;
    float wx, wy, wsx, wsy;  // the wall, in units from the origin cell
    const char* side;        // the door the lane leads to
    eng::Vector3 along, toward;
  } cases[] = {
      {"under a wall between two rows", 5, 2, 4, 1, 6, 0.16f, "Right", {1, 0, 0}, {0, 1, 0}},
      {"beside a wall between two columns", 2, 5, 1, 4, 0.16f, 6, "Top", {0, 1, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases)
    for (float stray : {0.0f, 0.02f, 0.05f}) {
      SCOPED_TRACE(std::string(c.what) + ", the finger " + std::to_string(stray) + " toward the wall");
      BoardJson b(c.w, c.h);
      b.Block("Red", {{0, 0}}).Door("Red", c.side, 0);
      b.Block("Blue", {{c.w - 1, c.h - 1}}).Door("Blue", c.side == std::string("Top") ? "Right" : "Top", c.h - 1);
      b.Wall(c.wx, c.wy, c.wsx, c.wsy);
      if (root) eng::DestroyImmediate(root);
      VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
      Show(b);
      Play();
      VYQBlock* block = BlockNamed("Block_1");
      const float lane = 2.0f * float(c.side == std::string("Top") ? c.h : c.w);
      const eng::Vector3 from = block->transform()->position() + c.toward * stray;
      Press(block->transform()->position());
      Frames(2);
      MoveTo(from);
      Frames(10);
      for (int i = 1; i <= 24; ++i) {
        MoveTo(from + c.along * ((lane + 0.5f) * float(i) / 24));
        Frames();
      }
      Frames(20);
      Release(from + c.along * (lane + 0.5f));
      Frames(2);
      EXPECT_TRUE(block->IsBroken()) << "stuck at (" << block->transform()->position().x << ", "
                                     << block->transform()->position().y << ")";
      Frames(70);  // its slide out and the door's dip
    }
}

TEST_F(Board, AThinWallStillStopsABlockCrossingIt) {
  BoardJson b(3, 3);
  b.Block("Red", {{1, 2}}).Door("Red", "Bottom", 1);
  b.Block("Blue", {{0, 0}}).Door("Blue", "Left", 0);
  b.Wall(2, 3, 2, 0.16f);  // between rows 1 and 2 under the red block
  Show(b);
  Play();
  VYQBlock* block = BlockNamed("Block_1");
  const eng::Vector3 at = block->transform()->position();
  Drag(block, at + eng::Vector3(0, -6.5f, 0), 16);
  Frames(15);
  EXPECT_FALSE(block->IsBroken());
  EXPECT_NEAR((block->transform()->position() - at).magnitude(), 0, 1e-3f) << "it stays above the wall";
}

}  // namespace
}  // namespace playtest
