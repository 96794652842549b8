// The board grid's cell coordinates: halves round to even.
#include <gtest/gtest.h>

#include "play/board/vyq_cell_colliders.h"

namespace {

TEST(Grid, CellCoordinatesRoundHalvesToEven) {
  EXPECT_EQ(VYQBoardGrid::RoundHalfEven(2.5f), 2);
  EXPECT_EQ(VYQBoardGrid::RoundHalfEven(3.5f), 4);
  EXPECT_EQ(VYQBoardGrid::RoundHalfEven(-2.5f), -2);
  EXPECT_EQ(VYQBoardGrid::RoundHalfEven(-3.5f), -4);
  EXPECT_EQ(VYQBoardGrid::RoundHalfEven(1.49f), 1);
  EXPECT_EQ(VYQBoardGrid::RoundHalfEven(-0.6f), -1);
}

}  // namespace
