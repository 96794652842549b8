// The level generator: every element it can put on a board ends up on a board that the solver wins,
// and the difficulty it reports is the band of the solution it kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "tools/levelgen/curve.h"
#include "tools/levelgen/generator.h"
#include "tools/levelgen/output.h"
#include "tools/model/tables.h"
#include "tools/model/timing.h"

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
    lvl::gen::Recipe recipe;
    recipe.name = std::string("Gen_") + lvl::gen::ElementName(e);
    recipe.w = 5;
    recipe.h = 6;
    recipe.blocks = 4;
    recipe.colors = 3;
    recipe.mix = {e};
    recipe.required = {e};
    auto made = lvl::gen::Make(recipe, 7, 200);
    ASSERT_TRUE(made) << recipe.name;
    EXPECT_TRUE(Shows(made->level, e)) << recipe.name;
    // What was kept is what a fresh solve of the level, with its own clock, says.
    lvl::Rules rules(made->level);
    lvl::Solution again = lvl::Solve(rules);
    EXPECT_EQ(again.status, lvl::Solution::Status::Won) << recipe.name;
    EXPECT_EQ(again.moves.size(), made->solution.moves.size()) << recipe.name;
    EXPECT_GE(made->levelTime, 60);
    EXPECT_LT(float(again.frames()) / 60.0f, float(made->levelTime)) << recipe.name;
  }
}

TEST(LevelGen, DifficultyIsTheBandOfTheKeptSolution) {
  for (int d = 1; d <= 2; ++d) {
    lvl::gen::Recipe recipe;
    recipe.name = "Gen_D" + std::to_string(d);
    recipe.w = 5;
    recipe.h = 6;
    recipe.blocks = 3 + 2 * d;
    recipe.colors = 3;
    recipe.difficulty = d;
    auto made = lvl::gen::Make(recipe, 11, 100);
    ASSERT_TRUE(made) << recipe.name;
    lvl::Rules rules(made->level);
    EXPECT_EQ(lvl::gen::Difficulty(rules, made->solution), made->score);
    EXPECT_EQ(lvl::gen::Band(made->score), d) << recipe.name << " score " << made->score;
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
    lvl::gen::Recipe recipe;
    recipe.name = "Level_" + std::to_string(first + k);
    recipe.mix = {k == 0 ? Element::Layer : Element::Ice};
    recipe.required = recipe.mix;
    auto m = lvl::gen::Make(recipe, 3 + uint32_t(k), 200);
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

// The level set: the same seed makes the same levels, the curve brings each element in once on a
// map of its own, and the shipped maps are what the generator would write of them.
namespace {

std::string LayoutText(const lvl::Level& l) { return lvl::WriteLayout(l).dump(); }

TEST(LevelSet, SameSeedMakesTheSameLevels) {
  const lvl::gen::SetPlan plan = lvl::gen::Curve(9, 14, 5, {Element::Ice, Element::Chain});
  const lvl::gen::SetPlan again = lvl::gen::Curve(9, 14, 5, {Element::Ice, Element::Chain});
  ASSERT_EQ(plan.maps.size(), again.maps.size());
  int differs = 0;
  for (size_t k = 0; k < plan.maps.size(); k += 3) {
    const lvl::gen::Planned& p = plan.maps[k];
    EXPECT_EQ(p.recipe.mix, again.maps[k].recipe.mix) << p.id;
    auto a = lvl::gen::Make(p.recipe, lvl::gen::MapSeed(5, p.id), 40);
    auto b = lvl::gen::Make(again.maps[k].recipe, lvl::gen::MapSeed(5, p.id), 40);
    auto other = lvl::gen::Make(p.recipe, lvl::gen::MapSeed(6, p.id), 40);
    ASSERT_TRUE(a && b && other) << p.id;
    EXPECT_EQ(LayoutText(a->level), LayoutText(b->level)) << p.id;
    EXPECT_EQ(a->levelTime, b->levelTime) << p.id;
    EXPECT_EQ(a->solution.moves.size(), b->solution.moves.size()) << p.id;
    differs += LayoutText(a->level) != LayoutText(other->level);
  }
  EXPECT_GT(differs, 0) << "another seed makes other levels";
}

TEST(LevelSet, CurveBringsInEachElementOnceOnAnEasyMapOfItsOwn) {
  const std::vector<Element> fresh = {Element::Ice, Element::Chain, Element::Bomb, Element::Link, Element::IceDoor};
  struct Case {
    std::vector<Element> fresh;
    std::vector<Element> intros;  // walls first, then the fresh ones in order
  } cases[] = {
      {{}, {Element::Wall}},
      {fresh, {Element::Wall, Element::Ice, Element::Chain, Element::Bomb, Element::Link, Element::IceDoor}},
      // An element the hand-made maps already show, or one named twice, gets no second map.
      {{Element::Bomb, Element::Gate, Element::Bomb}, {Element::Wall, Element::Bomb}},
  };
  for (const Case& c : cases) {
    const lvl::gen::SetPlan plan = lvl::gen::Curve(9, 60, 1, c.fresh);
    ASSERT_EQ(plan.maps.size(), 52u);
    std::vector<Element> intros;
    std::vector<Element> seen = {Element::Star, Element::Lock, Element::Gate, Element::Constraint, Element::Layer,
                                 Element::Dark};
    int lastIntro = 0;
    for (const lvl::gen::Planned& p : plan.maps) {
      if (p.newElement) {
        const Element e = Element(p.newElement);
        intros.push_back(e);
        lastIntro = p.id;
        EXPECT_EQ(p.recipe.mix, std::vector<Element>{e}) << "map " << p.id << " shows its new element alone";
        EXPECT_EQ(p.recipe.required, std::vector<Element>{e});
        EXPECT_EQ(p.recipe.difficulty, 1) << p.id;
        seen.push_back(e);
      }
      for (Element e : p.recipe.mix)
        EXPECT_NE(std::find(seen.begin(), seen.end(), e), seen.end())
            << "map " << p.id << " mixes " << lvl::gen::ElementName(e) << " before it was brought in";
    }
    EXPECT_EQ(intros, c.intros);
    EXPECT_GT(plan.loopBegin, lastIntro) << "the loop repeats maps after the last introduction";
    EXPECT_EQ(plan.loopEnd, 60);
    // Boards grow along the set.
    EXPECT_LE(plan.maps.front().recipe.w * plan.maps.front().recipe.h, plan.maps.back().recipe.w * plan.maps.back().recipe.h);
    EXPECT_LT(plan.maps.front().recipe.blocks, plan.maps.back().recipe.blocks);
  }
}

/// What a plan asks of one map, to compare plans.
std::string RecipeText(const lvl::gen::Planned& p) {
  const lvl::gen::Recipe& r = p.recipe;
  std::string s = r.name + " " + std::to_string(r.w) + "x" + std::to_string(r.h) + " b" + std::to_string(r.blocks) +
                  " c" + std::to_string(r.colors) + " d" + std::to_string(r.difficulty) + " s" +
                  std::to_string(r.shift) + " w" + std::to_string(r.scoreLo) + "-" + std::to_string(r.scoreHi) +
                  " n" + std::to_string(p.newElement) + " mix";
  for (Element e : r.mix) s += std::string(" ") + lvl::gen::ElementName(e);
  s += " req";
  for (Element e : r.required) s += std::string(" ") + lvl::gen::ElementName(e);
  return s;
}

TEST(LevelSet, AMapIsPlannedTheSameWhateverPartOfTheSetIsMade) {
  const std::vector<Element> fresh = {Element::Ice, Element::Chain, Element::Bomb, Element::Link, Element::IceDoor};
  const lvl::gen::SetPlan whole = lvl::gen::Curve(9, lvl::gen::kSetLast, 1, fresh);
  const lvl::gen::SetPlan first = lvl::gen::Curve(9, lvl::gen::kFirstStageLast, 1, fresh);
  const lvl::gen::SetPlan later = lvl::gen::Curve(lvl::gen::kFirstStageLast + 1, lvl::gen::kSetLast, 1, fresh);
  const lvl::gen::SetPlan shorter = lvl::gen::Curve(lvl::gen::kFirstStageLast + 1, 200, 1, fresh);
  ASSERT_EQ(whole.maps.size(), size_t(lvl::gen::kSetLast - 8));
  ASSERT_EQ(first.maps.size() + later.maps.size(), whole.maps.size());
  // A longer set leaves the first stage as it was; the later maps come out the same when only they
  // are made, and a set that stops earlier does not change them either.
  for (size_t k = 0; k < whole.maps.size(); ++k) {
    const lvl::gen::Planned& p = whole.maps[k];
    const lvl::gen::Planned& same = k < first.maps.size() ? first.maps[k] : later.maps[k - first.maps.size()];
    EXPECT_EQ(RecipeText(p), RecipeText(same));
    if (p.id > lvl::gen::kFirstStageLast && p.id <= 200)
      EXPECT_EQ(RecipeText(p), RecipeText(shorter.maps[size_t(p.id - lvl::gen::kFirstStageLast - 1)]));
  }
  EXPECT_EQ(whole.loopBegin, first.loopBegin);
  EXPECT_EQ(whole.loopEnd, lvl::gen::kSetLast);
  EXPECT_EQ(later.loopBegin, 0) << "made alone, the later maps keep the loop's start";
  EXPECT_EQ(later.loopEnd, lvl::gen::kSetLast);
  // Every later map has an element of its own to show and brings in nothing new.
  for (const lvl::gen::Planned& p : later.maps) {
    EXPECT_EQ(p.newElement, 0) << p.id;
    ASSERT_EQ(p.recipe.required.size(), 1u) << p.id;
    EXPECT_EQ(p.recipe.mix.front(), p.recipe.required.front()) << p.id;
  }
}

/// The shipped maps as the tools read them.
struct ShippedMap {
  lvl::MapLevel row;
  lvl::Level level;
  nlohmann::ordered_json layout;
};

std::vector<ShippedMap> ShippedMaps() {
  const std::vector<std::string> roots = {SORVANE_ASSETS_DIR};
  std::vector<ShippedMap> out;
  for (int id : lvl::MapLevelIds(roots)) {
    std::string error;
    auto row = lvl::FindMapLevel(roots, id, &error);
    EXPECT_TRUE(row) << error;
    if (!row) continue;
    std::vector<std::string> errors;
    ShippedMap m{*row, lvl::ReadLayoutFile(row->layoutPath, row->defaultBombTime, errors), {}};
    EXPECT_TRUE(errors.empty()) << id << ": " << (errors.empty() ? "" : errors.front());
    m.level.levelTime = float(row->levelTime);
    std::ifstream in(row->layoutPath);
    m.layout = nlohmann::ordered_json::parse(in, nullptr, false);
    out.push_back(std::move(m));
  }
  return out;
}

TEST(LevelSet, ShippedMapsAreWonAndTheirRowsMatchTheirLayouts) {
  const std::vector<ShippedMap> maps = ShippedMaps();
  ASSERT_EQ(maps.size(), size_t(lvl::gen::kSetLast));
  lvl::TableFile summary, common;
  ASSERT_TRUE(summary.Load(lvl::TablesDir(SORVANE_ASSETS_DIR) + "/GameLevelInfo.txt"));
  ASSERT_TRUE(common.Load(lvl::TablesDir(SORVANE_ASSETS_DIR) + "/CommonInfo.txt"));
  // Maps 1 to the last with none missing, and the loop ends on the last.
  for (size_t k = 0; k < maps.size(); ++k) EXPECT_EQ(maps[k].row.id, int(k) + 1);
  EXPECT_EQ(common.CommonValue("Loop1_End"), std::to_string(lvl::gen::kSetLast));
  std::vector<int> scores;  // of the generated maps, in order
  std::map<int, int> introducedAt;  // element type -> map
  for (const ShippedMap& m : maps) {
    SCOPED_TRACE("map " + std::to_string(m.row.id));
    lvl::Rules rules(m.level);
    const lvl::Solution s = lvl::Solve(rules);
    ASSERT_EQ(s.status, lvl::Solution::Status::Won) << "with its own clock";
    if (m.row.newElementType) {
      EXPECT_FALSE(introducedAt.count(m.row.newElementType)) << "element " << m.row.newElementType << " twice";
      introducedAt[m.row.newElementType] = m.row.id;
    }
    if (m.row.id <= lvl::gen::kHandMadeLast) continue;
    // What levelgen writes of a map, counted again from its layout.
    EXPECT_EQ(summary.Row(m.row.id), lvl::gen::SummaryRow(m.row.id, m.layout, m.level));
    EXPECT_EQ(m.row.entityId, 10000 + m.row.id);
    const int score = lvl::gen::Difficulty(rules, s);
    EXPECT_EQ(m.row.difficulty, lvl::gen::Band(score, lvl::gen::BandShift(m.row.id)));
    EXPECT_GE(float(m.row.levelTime), float(s.frames()) * lvl::timing::kFrame + 2 * lvl::timing::kMargin);
    scores.push_back(score);
    // A generated map that brings in an element is easy and shows nothing else.
    if (m.row.newElementType) {
      EXPECT_EQ(m.row.difficulty, 1);
      for (Element e : lvl::gen::AllElements())
        EXPECT_EQ(Shows(m.level, e), int(e) == m.row.newElementType) << lvl::gen::ElementName(e);
    }
  }
  // Nothing is shown before the map that brings it in (walls stand beside the gates of hand-made
  // map 4 before they get a map of their own).
  for (const ShippedMap& m : maps)
    for (Element e : lvl::gen::AllElements()) {
      if (!Shows(m.level, e) || (e == Element::Wall && m.row.id == 4)) continue;
      auto at = introducedAt.find(int(e));
      EXPECT_TRUE(at != introducedAt.end() && at->second <= m.row.id)
          << "map " << m.row.id << " shows " << lvl::gen::ElementName(e) << " before a map brings it in";
    }
  // Difficulty rises: each sixth of the generated maps is on average harder than the one before.
  ASSERT_GE(scores.size(), 60u);
  const size_t sixth = scores.size() / 6;
  double mean[6] = {};
  for (size_t k = 0; k < 6; ++k) {
    for (size_t i = k * sixth; i < (k + 1) * sixth; ++i) mean[k] += scores[i];
    mean[k] /= double(sixth);
    if (k > 0) EXPECT_LT(mean[k - 1], mean[k]) << "sixth " << k + 1 << " of the generated maps";
  }
  // And it rests: the map after each hard one of the later stage is easier than it.
  for (size_t k = 0; k + 1 < maps.size(); ++k)
    if (maps[k].row.id > lvl::gen::kFirstStageLast && maps[k].row.difficulty == 3)
      EXPECT_LT(scores[k + 1 - lvl::gen::kHandMadeLast], scores[k - lvl::gen::kHandMadeLast])
          << "map " << maps[k + 1].row.id << " after the hard map " << maps[k].row.id;
}

}  // namespace
