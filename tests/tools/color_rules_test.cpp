// The level tools keep their own copy of the colour rules (they run without the engine); it must
// answer exactly as level play does for every pair of colours, or solved levels would not play.
#include <gtest/gtest.h>

#include "play/level/vyq_game_types.h"
#include "tools/model/level.h"

namespace {

TEST(ColorRules, DoorsAndGatesAgreeWithLevelPlay) {
  std::vector<int> colors = lvl::color::All();
  colors.push_back(lvl::color::None);
  colors.push_back(200);
  for (int block : colors)
    for (int other : lvl::color::All()) {
      EXPECT_EQ(lvl::color::DoorTakes(block, other), ColorRules::DoorTakes(BlockColor(block), BlockColor(other)))
          << "block " << block << ", door " << other;
      if (other < 100) {
        EXPECT_EQ(lvl::color::GateMatches(block, other), ColorRules::GateMatches(BlockColor(block), BlockColor(other)))
            << "block " << block << ", gate " << other;
      }
    }
  for (int c : lvl::color::All()) EXPECT_EQ(lvl::color::Name(c), std::string(eng::EnumToName(BlockColor(c))));
}

}  // namespace
