// The colour rules of doors and gates: which block colours a door takes, which a gate lets
// through, and the star colours with their plain ones.
#include <gtest/gtest.h>

#include "play/level/vyq_game_types.h"

namespace {

using C = BlockColor;

struct DoorCase {
  C block, door;
  bool takes;
};

TEST(ColourRules, DoorAcceptance) {
  const DoorCase cases[] = {
      {C::Red, C::Red, true},                  // plain to its own colour
      {C::Red, C::Red_Star, true},             // a plain block fits its star door
      {C::Red_Star, C::Red_Star, true},        // a star block needs exactly its star door
      {C::Red_Star, C::Red, false},
      {C::Red, C::Blue, false},
      {C::Red, C::Blue_Star, false},
      {C::Khaki, C::Khaki_Star, false},        // Khaki_Star is 120, not Khaki + 100
      {C::Khaki_Star, C::Khaki_Star, true},
      {C::Brown, C::Brown_Star, false},
      {C::Brown_Star, C::Brown_Star, true},
      {C::None, C::Red, false},                // an iced block reports None
      {C::None, C::Red_Star, false},
      {C::Dark, C::Dark, true},                // the arithmetic, though no layout gives dark doors
      {C(200), C(200), false},                 // 200 and up is taken by no door
      {C(250), C(150), false},
      {C::Yellow_Star, C::Yellow, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ColorRules::DoorTakes(c.block, c.door), c.takes)
        << "block " << int(c.block) << " door " << int(c.door);
}

TEST(ColourRules, GateMatchAndStarColours) {
  EXPECT_TRUE(ColorRules::GateMatches(C::Red, C::Red));
  EXPECT_TRUE(ColorRules::GateMatches(C::Red_Star, C::Red));
  EXPECT_FALSE(ColorRules::GateMatches(C::Khaki_Star, C::Khaki));  // counts as 20
  EXPECT_FALSE(ColorRules::GateMatches(C::Brown_Star, C::Brown));  // counts as 21
  EXPECT_FALSE(ColorRules::GateMatches(C::None, C::Red));
  EXPECT_FALSE(ColorRules::GateMatches(C::Blue, C::Red));

  EXPECT_TRUE(ColorRules::IsStar(C::Red_Star));
  EXPECT_TRUE(ColorRules::IsStar(C::Brown_Star));
  EXPECT_FALSE(ColorRules::IsStar(C::Brown));
  EXPECT_EQ(ColorRules::PlainOf(C::Khaki_Star), C::Khaki);
  EXPECT_EQ(ColorRules::PlainOf(C::Pink_Star), C::Pink);
  EXPECT_FALSE(ColorRules::IsKnown(C(57)));
  EXPECT_TRUE(ColorRules::IsKnown(C::None));
}

}  // namespace
