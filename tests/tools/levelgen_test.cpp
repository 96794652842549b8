// The level generator: every element it can put on a board ends up on a board that the solver wins,
// and the difficulty it reports is the band of the solution it kept.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/levelgen/generator.h"
#include "tools/levelgen/output.h"
#include "tools/model/tables.h"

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

namespace {

TEST(LevelGen, OutputFolderReadsAsTheGameWouldWithItsRows) {
  const char* tmp = std::getenv("SORVANE_TEST_TMP");
  ASSERT_NE(tmp, nullptr);
  const std::string out = std::string(tmp) + "/levelgen-out";
  const std::string assets = SORVANE_ASSETS_DIR;
  const std::vector<int> shipped = lvl::MapLevelIds({assets});
  ASSERT_FALSE(shipped.empty());
  const int first = shipped.back() + 1;

  lvl::gen::Output output(out, assets);
  std::string error;
  ASSERT_TRUE(output.Open(&error)) << error;
  std::vector<lvl::gen::Made> made;
  for (int k = 0; k < 2; ++k) {
    lvl::gen::Spec spec;
    spec.name = "Level_" + std::to_string(first + k);
    spec.mix = {k == 0 ? Element::Layer : Element::Ice};
    spec.required = spec.mix;
    auto m = lvl::gen::Make(spec, 3 + uint32_t(k), 200);
    ASSERT_TRUE(m);
    ASSERT_TRUE(output.Add(first + k, *m, k == 1 ? int(Element::Ice) : 0, &error)) << error;
    made.push_back(*m);
  }
  output.SetLoop(first, first + 1);
  ASSERT_TRUE(output.Save(&error)) << error;

  // Read through the folder first, the assets after it: the new maps and the shipped ones.
  const std::vector<std::string> roots = {out, assets};
  std::vector<int> ids = lvl::MapLevelIds(roots);
  ASSERT_EQ(ids.size(), shipped.size() + 2);
  EXPECT_EQ(ids.back(), first + 1);
  for (int k = 0; k < 2; ++k) {
    auto map = lvl::FindMapLevel(roots, first + k, &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->layoutPath.rfind(out, 0), 0u) << map->layoutPath;
    EXPECT_EQ(map->levelTime, made[size_t(k)].levelTime);
    EXPECT_EQ(map->newElementType, k == 1 ? int(Element::Ice) : 0);
    std::vector<std::string> errors;
    lvl::Level level = lvl::ReadLayoutFile(map->layoutPath, map->defaultBombTime, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    level.levelTime = float(map->levelTime);
    lvl::Rules rules(level);
    EXPECT_EQ(lvl::Solve(rules).status, lvl::Solution::Status::Won);
  }
  lvl::TableFile summary, common;
  ASSERT_TRUE(summary.Load(lvl::TablesDir(out) + "/GameLevelInfo.txt"));
  auto row = summary.Row(first);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->size(), 12u);
  EXPECT_EQ((*row)[3], std::to_string(first));               // MapId
  EXPECT_NE((*row)[6].find("TopLayer"), std::string::npos);   // Rules
  // Exits count both colours of a two-layer block.
  int exits = 0;
  for (const auto& b : made[0].level.blocks) exits += lvl::color::IsCounted(b.color) + (b.hasTop ? 1 : 0);
  EXPECT_EQ((*row)[11], std::to_string(exits));
  ASSERT_TRUE(common.Load(lvl::TablesDir(out) + "/CommonInfo.txt"));
  EXPECT_EQ(common.CommonValue("Loop1_Begin"), std::to_string(first));
  EXPECT_EQ(common.CommonValue("Loop1_End"), std::to_string(first + 1));
  // The shipped tables are untouched.
  lvl::TableFile shippedCommon;
  ASSERT_TRUE(shippedCommon.Load(lvl::TablesDir(assets) + "/CommonInfo.txt"));
  EXPECT_NE(shippedCommon.CommonValue("Loop1_End"), std::to_string(first + 1));
}

}  // namespace
