// The level generator: every element it can put on a board ends up on a board that the solver wins,
// and the difficulty it reports is the band of the solution it kept.
#include <gtest/gtest.h>

#include "tools/levelgen/generator.h"

namespace {

using lvl::gen::Element;

bool Shows(const lvl::Level& l, Element e) {
  switch (e) {
    case Element::Star:
      for (auto& d : l.doors)
        if (d.color >= 100) return true;
      return false;
    case Element::Lock:
      for (auto& d : l.doors)
        if (d.lock) return true;
      return false;
    case Element::IceDoor:
      for (auto& d : l.doors)
        if (d.ice) return true;
      return false;
    case Element::Gate: return !l.gates.empty();
    case Element::Wall: return !l.walls.empty();
    case Element::Link: return !l.groups.empty();
    default: break;
  }
  for (auto& b : l.blocks) {
    if (e == Element::Constraint && b.constraint != lvl::Constraint::None) return true;
    if (e == Element::Layer && b.hasTop) return true;
    if (e == Element::Dark && !lvl::color::IsCounted(b.color)) return true;
    if (e == Element::Ice && b.ice > 0) return true;
    if (e == Element::Chain && b.chain > 0) return true;
    if (e == Element::Bomb && b.bomb) return true;
  }
  return false;
}

TEST(LevelGen, EveryElementMakesALevelTheSolverWins) {
  for (Element e : lvl::gen::AllElements()) {
    lvl::gen::Spec spec;
    spec.name = std::string("Gen_") + lvl::gen::ElementName(e);
    spec.w = 5;
    spec.h = 6;
    spec.blocks = 4;
    spec.colors = 3;
    spec.mix = {e};
    spec.required = {e};
    auto made = lvl::gen::Make(spec, 7, 200);
    ASSERT_TRUE(made) << spec.name;
    EXPECT_TRUE(Shows(made->level, e)) << spec.name;
    // What was kept is what a fresh solve of the level, with its own clock, says.
    lvl::Rules rules(made->level);
    lvl::Solution again = lvl::Solve(rules);
    EXPECT_EQ(again.status, lvl::Solution::Status::Won) << spec.name;
    EXPECT_EQ(again.moves.size(), made->solution.moves.size()) << spec.name;
    EXPECT_GE(made->levelTime, 60);
    EXPECT_LT(float(again.frames()) / 60.0f, float(made->levelTime)) << spec.name;
  }
}

TEST(LevelGen, DifficultyIsTheBandOfTheKeptSolution) {
  for (int d = 1; d <= 2; ++d) {
    lvl::gen::Spec spec;
    spec.name = "Gen_D" + std::to_string(d);
    spec.w = 5;
    spec.h = 6;
    spec.blocks = 3 + 2 * d;
    spec.colors = 3;
    spec.difficulty = d;
    auto made = lvl::gen::Make(spec, 11, 100);
    ASSERT_TRUE(made) << spec.name;
    lvl::Rules rules(made->level);
    EXPECT_EQ(lvl::gen::Difficulty(rules, made->solution), made->score);
    EXPECT_EQ(lvl::gen::Band(made->score), d) << spec.name << " score " << made->score;
  }
}

}  // namespace
