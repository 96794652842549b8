// The board grid's cell coordinates: halves round to even.
#include <gtest/gtest.h>

#include "play/board/vyq_cell_colliders.h"

namespace {

TEST(Grid, CellCoordinatesRoundHalvesToEven) {
  EXPECT_EQ(BoardGrid::RoundHalfEven(2.5f), 2);
  EXPECT_EQ(BoardGrid::RoundHalfEven(3.5f), 4);
  EXPECT_EQ(BoardGrid::RoundHalfEven(-2.5f), -2);
  EXPECT_EQ(BoardGrid::RoundHalfEven(-3.5f), -4);
  EXPECT_EQ(BoardGrid::RoundHalfEven(1.49f), 1);
  EXPECT_EQ(BoardGrid::RoundHalfEven(-0.6f), -1);
}

}  // namespace
