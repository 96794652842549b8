// Where a press picks a block: anywhere on its drawn footprint, the seams between its own cells too,
// while the gap between two blocks stays the clearance that lets them slide past each other.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "play/board/vyq_block.h"
#include "tests/game/support/board_fixture.h"

namespace playtest {
namespace {

class PressFootprint : public Board {
 protected:
  /// World centre of the block's i-th cell collider.
  eng::Vector3 Cell(VYQBlock* b, int i) {
    eng::GameObject* go = b->gameObject()->Find("Cells/Cell_" + std::to_string(i));
    return go ? go->transform()->position() : eng::Vector3{};
  }
  /// Whether a press at the point starts a drag of the block; the press is let go again.
  bool Picks(VYQBlock* b, eng::Vector3 at) {
    Press(at);
    Frames(2);
    const bool picked = b->isDragging;
    Release(at);
    Frames(2);
    return picked;
  }
};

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

}  // namespace
}  // namespace playtest
