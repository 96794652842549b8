// The rules model and the solver on small boards made for one rule each, on the shipped levels,
// and on boards that cannot be won (the solver must say so, not run out of time).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/model/level.h"
#include "tools/model/solver.h"
#include "tools/model/tables.h"

namespace {

using nlohmann::json;

json Block(const std::string& name, int x, int y, const std::string& color, json cells = {{0, 0}}, json extra = json::object(),
           json items = json::array()) {
  json c = {{"type", "VYQBlock"}, {"colorName", color}, {"cells", cells}};
  c.update(extra);
  json o = {{"name", name}, {"transform", {{"localPosition", {x, y, 0}}}}, {"components", {c}}};
  if (!items.empty()) o["children"] = items;
  return o;
}

json Door(const std::string& name, int x, int y, const std::string& color, const std::string& dir, int width = 1,
          json extra = json::object(), json items = json::array()) {
  json c = {{"type", "VYQDoor"}, {"colorDoor", color}, {"directionDoor", dir}, {"cells", width}};
  c.update(extra);
  json o = {{"name", name}, {"transform", {{"localPosition", {x, y, 0}}}}, {"components", {c}}};
  if (!items.empty()) o["children"] = items;
  return o;
}

json Item(const std::string& name, json comp) { return {{"name", name}, {"components", {comp}}}; }

json Layout(int w, int h, json children) {
  return {{"name", "Fixture"}, {"components", {{{"type", "VYQMapManager"}, {"MapSize", {w, h}}}}}, {"children", children}};
}

lvl::Level Read(const json& layout, float levelTime = 0) {
  std::vector<std::string> errors;
  lvl::Level level = lvl::ReadLayout(layout, 30, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  level.levelTime = levelTime;
  return level;
}

std::string MovedFirst(const lvl::Rules& rules, const lvl::Solution& s) {
  if (s.moves.empty()) return "";
  const lvl::Move& m = s.moves.front();
  return m.slot >= 0 ? rules.slots()[size_t(m.slot)].name : rules.level().groups[size_t(m.group)].name;
}

// Two side by side on a 3 x 1 board, each over a door below it.
json Pair(json red, json blue, json redDoorExtra = json::object(), json redDoorItems = json::array()) {
  return Layout(3, 1, {red, blue, Door("Door_Red", -2, -2, "Red", "Bottom", 1, redDoorExtra, redDoorItems),
                       Door("Door_Blue", 2, -2, "Blue", "Bottom")});
}

struct Case {
  const char* name;
  json layout;
  float levelTime;
  lvl::Solution::Status status;
  int moves;           // -1: not checked
  const char* first;   // the piece the first drag takes, "" for any
};

class Fixtures : public ::testing::TestWithParam<Case> {};

TEST_P(Fixtures, SolverFindsTheShortestWinOrShowsThereIsNone) {
  const Case& c = GetParam();
  lvl::Rules rules(Read(c.layout, c.levelTime));
  lvl::Solution s = lvl::Solve(rules);
  ASSERT_EQ(s.status, c.status) << c.name << ": " << lvl::StatusName(s.status);
  if (c.moves >= 0) {
    EXPECT_EQ(int(s.moves.size()), c.moves) << c.name;
  }
  if (*c.first) {
    EXPECT_EQ(MovedFirst(rules, s), c.first) << c.name;
  }
  if (s.status == lvl::Solution::Status::Won) {
    // Replaying the moves from the start gives the won board.
    lvl::State st = rules.Initial();
    for (const lvl::Move& m : s.moves) rules.Apply(st, m);
    EXPECT_EQ(st.outcome, lvl::Outcome::Won) << c.name;
  }
}

const lvl::Solution::Status Won = lvl::Solution::Status::Won, NoWin = lvl::Solution::Status::NoWin;

json IceItem(int n) { return json::array({Item("Ice", {{"type", "VYQIceBlock"}, {"iceNum", n}})}); }
json ChainItem(int n) { return json::array({Item("ChainLock", {{"type", "VYQChainLock"}, {"unlockValue", n}})}); }
json BombItem(float t) { return json::array({Item("Bomb", {{"type", "VYQBomb"}, {"timerExplosion", t}})}); }

// A bomb on a block two cells from its door, and a plain block beside it.
json BombBoard(float t) {
  return Layout(3, 3, {Block("Block_Red", -2, 2, "Red", {{0, 0}}, {{"isBombed", true}}, BombItem(t)),
                       Block("Block_Blue", 2, 2, "Blue"), Door("Door_Red", -2, -4, "Red", "Bottom"),
                       Door("Door_Blue", 2, -4, "Blue", "Bottom")});
}

// A linked pair on a 3 x 1 board: red on the left over a left door, blue beside it, a right door.
json LinkedPair(json parts) {
  json group = {{"name", "Link_1"},
                {"transform", {{"localPosition", {0, 0, 0}}}},
                {"components",
                 {{{"type", "VYQLinkBlock"},
                   {"LinkBlock", {{{"ref", "Link_1/Block_Red"}}, {{"ref", "Link_1/Block_Blue"}}}},
                   {"UnLinkBlock", parts}}}},
                {"children",
                 {Block("Block_Red", -2, 0, "Red", {{0, 0}}, {{"isLink", true}}),
                  Block("Block_Blue", 0, 0, "Blue", {{0, 0}}, {{"isLink", true}})}}};
  return Layout(3, 1, {group, Door("Door_Red", -4, 0, "Red", "Left"), Door("Door_Blue", 4, 0, "Blue", "Right")});
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Fixtures,
    ::testing::Values(
        // Each block stands in the other's way: one is put aside first.
        Case{"a block in the way", Layout(3, 2, {Block("Block_Red", 0, 0, "Red"), Block("Block_Blue", 0, -2, "Blue"),
                                                  Door("Door_Red", 0, -4, "Red", "Bottom"), Door("Door_Blue", 0, 2, "Blue", "Top")}),
             0, Won, 3, ""},
        // One column: each block's door is behind the other block.
        Case{"two blocks in one lane", Layout(1, 3, {Block("Block_Red", 0, 2, "Red"), Block("Block_Blue", 0, -2, "Blue"),
                                                      Door("Door_Red", 0, -4, "Red", "Bottom"), Door("Door_Blue", 0, 4, "Blue", "Top")}),
             0, NoWin, -1, ""},
        // Ice breaks after one removal anywhere; with two it never does, and the level is lost then.
        Case{"ice 1", Pair(Block("Block_Red", -2, 0, "Red", {{0, 0}}, {{"isIceBlock", true}}, IceItem(1)), Block("Block_Blue", 2, 0, "Blue")),
             0, Won, 2, "Block_Blue"},
        Case{"ice 2", Pair(Block("Block_Red", -2, 0, "Red", {{0, 0}}, {{"isIceBlock", true}}, IceItem(2)), Block("Block_Blue", 2, 0, "Blue")),
             0, NoWin, -1, ""},
        // A key opens a chain lock that needs one key; one key is not enough for a lock of two.
        Case{"chain 1", Pair(Block("Block_Red", -2, 0, "Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, ChainItem(1)),
                             Block("Block_Blue", 2, 0, "Blue", {{0, 0}}, {{"chainLocker_KeyType", "Key"}})),
             0, Won, 2, "Block_Blue"},
        Case{"chain 2", Pair(Block("Block_Red", -2, 0, "Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, ChainItem(2)),
                             Block("Block_Blue", 2, 0, "Blue", {{0, 0}}, {{"chainLocker_KeyType", "Key"}})),
             0, NoWin, -1, ""},
        // A door under ice opens after one removal; its block waits.
        Case{"ice door 1", Pair(Block("Block_Red", -2, 0, "Red"), Block("Block_Blue", 2, 0, "Blue"), {{"isIceDoor", true}},
                                json::array({Item("IceDoor", {{"type", "VYQIceDoor"}, {"iceNum", 1}})})),
             0, Won, 2, "Block_Blue"},
        Case{"ice door 2", Pair(Block("Block_Red", -2, 0, "Red"), Block("Block_Blue", 2, 0, "Blue"), {{"isIceDoor", true}},
                                json::array({Item("IceDoor", {{"type", "VYQIceDoor"}, {"iceNum", 2}})})),
             0, NoWin, -1, ""},
        // The bomb's block has to go first when its time is short; with less it cannot be saved.
        Case{"bomb 5 s", BombBoard(5), 0, Won, 2, "Block_Red"},
        Case{"bomb 20 s", BombBoard(20), 0, Won, 2, ""},
        Case{"bomb 3.5 s", BombBoard(3.5f), 0, NoWin, -1, ""},
        // The clock: two exits need about four seconds and a margin.
        Case{"time enough", Pair(Block("Block_Red", -2, 0, "Red"), Block("Block_Blue", 2, 0, "Blue")), 9, Won, 2, ""},
        Case{"time too short", Pair(Block("Block_Red", -2, 0, "Red"), Block("Block_Blue", 2, 0, "Blue")), 5.5f, NoWin, -1, ""},
        // A gate sinks for a block of its colour only.
        Case{"own gate", Layout(1, 3, {Block("Block_Red", 0, 2, "Red"), Door("Door_Red", 0, -4, "Red", "Bottom"),
                                       {{"name", "Gate_1"}, {"transform", {{"localPosition", {0, 0, 0}}}},
                                        {"components", {{{"type", "VYQGD"}, {"color", "Red"}}}}}}),
             0, Won, 1, ""},
        Case{"other gate", Layout(1, 3, {Block("Block_Red", 0, 2, "Red"), Door("Door_Red", 0, -4, "Red", "Bottom"),
                                         {{"name", "Gate_1"}, {"transform", {{"localPosition", {0, 0, 0}}}},
                                          {"components", {{{"type", "VYQGD"}, {"color", "Blue"}}}}}}),
             0, NoWin, -1, ""},
        // A wall across the lane bars the way; one beside it does not.
        Case{"wall across", Layout(1, 3, {Block("Block_Red", 0, 2, "Red"), Door("Door_Red", 0, -4, "Red", "Bottom"),
                                          {{"name", "Wall_1"}, {"transform", {{"localPosition", {0, 1, 0}}}},
                                           {"components", {{{"type", "VYQWall"}, {"size", {2, 0.16}}}}}}}),
             0, NoWin, -1, ""},
        // A linked pair: each member leaves through its own door, the group drags as one.
        Case{"linked pair", LinkedPair({{"0", {{{"ref", "Link_1/Block_Red"}}}}, {"1", {{{"ref", "Link_1/Block_Blue"}}}}}), 0, Won, 2,
             "Link_1"},
        // Members stop each other's rays: neither can see its door past the other.
        Case{"linked in one lane",
             Layout(1, 3,
                    {{{"name", "Link_1"},
                      {"transform", {{"localPosition", {0, 0, 0}}}},
                      {"components", {{{"type", "VYQLinkBlock"}}}},
                      {"children", {Block("Block_Red", 0, 0, "Red", {{0, 0}}, {{"isLink", true}}),
                                    Block("Block_Blue", 0, -2, "Blue", {{0, 0}}, {{"isLink", true}})}}},
                     Door("Door_Red", 0, -4, "Red", "Bottom"), Door("Door_Blue", 0, 4, "Blue", "Top")}),
             0, NoWin, -1, ""},
        // Dark blocks never need to leave: the level is won with them still on the board.
        Case{"dark leftover", Pair(Block("Block_Red", -2, 0, "Red"), Block("Block_Dark", 2, 0, "Dark")), 0, Won, 1, ""},
        // A block with no door of its colour keeps the board from ever being cleared.
        Case{"no door for a colour", Pair(Block("Block_Red", -2, 0, "Red"), Block("Block_Green", 2, 0, "Green")), 0, NoWin, -1,
             ""},
        // A plain block fits its star door; a star block does not fit the plain door.
        Case{"plain to star door", Layout(1, 1, {Block("Block_Red", 0, 0, "Red"), Door("Door_Red", 0, -2, "Red_Star", "Bottom")}), 0,
             Won, 1, ""},
        Case{"star to plain door", Layout(1, 1, {Block("Block_Red", 0, 0, "Red_Star"), Door("Door_Red", 0, -2, "Red", "Bottom")}), 0,
             NoWin, -1, ""}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Rules, LockFlipsOnEveryRemovalAndTheLastDoorClosingLoses) {
  // The shipped map 8: green first closes both open doors while red and blue are left.
  std::string error;
  auto map = lvl::FindMapLevel({SORVANE_ASSETS_DIR}, 8, &error);
  ASSERT_TRUE(map) << error;
  std::vector<std::string> errors;
  lvl::Level level = lvl::ReadLayoutFile(map->layoutPath, 30, errors);
  ASSERT_TRUE(errors.empty());
  lvl::Rules rules(level);
  lvl::State s = rules.Initial();
  bool tried = false;
  for (const lvl::Move& m : rules.Moves(s))
    if (m.exits() && rules.slots()[size_t(m.exitSlot)].name == "Block_3") {
      lvl::State next = s;
      rules.Apply(next, m);
      EXPECT_EQ(next.outcome, lvl::Outcome::LostDoors);
      EXPECT_EQ(next.doorLock[0], 1);
      EXPECT_EQ(next.doorLock[1], 1);
      tried = true;
    }
  EXPECT_TRUE(tried);
  lvl::Solution sol = lvl::Solve(rules);
  ASSERT_EQ(sol.status, Won);
  EXPECT_NE(rules.slots()[size_t(sol.moves.front().exitSlot)].name, "Block_3");
}

TEST(Rules, LowerLayerStaysWhereItsBlockWasTaken) {
  lvl::Rules rules(Read(Layout(3, 1, {Block("Block_1", -2, 0, "Blue", {{0, 0}}, {{"isHasTopLayer", true}, {"colorTopLayer", "Yellow"}}),
                                      Door("Door_Blue", -2, -2, "Blue", "Bottom"), Door("Door_Yellow", 4, 0, "Yellow", "Right")})));
  lvl::Solution s = lvl::Solve(rules);
  ASSERT_EQ(s.status, Won);
  ASSERT_EQ(s.moves.size(), 2u);
  const int lower = rules.slots()[0].lower;
  ASSERT_GE(lower, 0);
  EXPECT_EQ(rules.slots()[size_t(lower)].name, "Block_1_Lower");
  const lvl::PieceState& copy = s.boards[1].pieces[size_t(lower)];
  EXPECT_TRUE(copy.alive);
  EXPECT_EQ(copy.x, 0);
  EXPECT_EQ(copy.y, 0);
  EXPECT_EQ(s.moves[1].slot, lower);
}

TEST(Rules, GroupComesApartWhenAWholePartIsGone) {
  // One part per member: the first exit frees the other member. One part of both: it stays a group.
  for (bool twoParts : {true, false}) {
    json parts = twoParts ? json{{"0", {{{"ref", "Link_1/Block_Red"}}}}, {"1", {{{"ref", "Link_1/Block_Blue"}}}}}
                          : json{{"0", {{{"ref", "Link_1/Block_Red"}}, {{"ref", "Link_1/Block_Blue"}}}}};
    lvl::Rules rules(Read(LinkedPair(parts)));
    lvl::Solution s = lvl::Solve(rules);
    ASSERT_EQ(s.status, Won);
    ASSERT_EQ(s.moves.size(), 2u);
    EXPECT_EQ(s.moves[0].group, 0);
    EXPECT_EQ(s.boards[1].groupTogether[0], twoParts ? 0 : 1);
    EXPECT_EQ(s.moves[1].group, twoParts ? -1 : 0);
  }
}

TEST(Rules, ShippedLevelsAreSolvedOrShownUnwinnable) {
  for (int id : lvl::MapLevelIds({SORVANE_ASSETS_DIR})) {
    std::string error;
    auto map = lvl::FindMapLevel({SORVANE_ASSETS_DIR}, id, &error);
    ASSERT_TRUE(map) << error;
    std::vector<std::string> errors;
    lvl::Level level = lvl::ReadLayoutFile(map->layoutPath, map->defaultBombTime, errors);
    ASSERT_TRUE(errors.empty()) << "map " << id << ": " << errors.front();
    level.levelTime = float(map->levelTime);
    lvl::Rules rules(level);
    lvl::Solution s = lvl::Solve(rules);
    EXPECT_NE(s.status, lvl::Solution::Status::Limit) << "map " << id;
    EXPECT_LT(s.seconds, 5.0) << "map " << id;
  }
}

TEST(Layout, FaultsAreNamed) {
  struct Bad {
    json layout;
    const char* fault;
  };
  const std::vector<Bad> cases = {
      {Pair(Block("Block_Red", -2, 0, "Red", {{0, 0}}, {{"isIceBlock", true}}, IceItem(0)), Block("Block_Blue", 2, 0, "Blue")),
       "iceNum of 1 or more"},
      {Pair(Block("Block_Red", -2, 0, "Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, ChainItem(0)),
            Block("Block_Blue", 2, 0, "Blue", {{0, 0}}, {{"chainLocker_KeyType", "Key"}})),
       "unlockValue of 1 or more"},
      {Pair(Block("Block_Red", -2, 0, "Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, ChainItem(1)),
            Block("Block_Blue", 2, 0, "Blue")),
       "no key on the board"},
      {Layout(1, 1, {Block("Block_Red", 0, 0, "Red"), Door("Door_Red", 0, -2, "Red", "Bottom", 1, {{"directionDoor", 7}})}),
       "door direction outside 0-3"},
      {Layout(1, 1, {Block("Block_Red", 0, 0, "Red"), Door("Door_Red", 0, 2, "Red", "Bottom")}), "just outside the edge"},
      {Layout(1, 1, {Block("Block_Red", 0, 0, "Mauve"), Door("Door_Red", 0, -2, "Red", "Bottom")}), "unknown block colour"},
      {Layout(2, 1, {Block("Block_Red", 0, 0, "Red", {{0, 0}, {1, 0}}), Door("Door_Red", 0, -2, "Red", "Bottom")}),
       "off the board"},
  };
  for (const Bad& b : cases) {
    std::vector<std::string> errors;
    lvl::ReadLayout(b.layout, 30, errors);
    bool found = false;
    for (const std::string& e : errors) found |= e.find(b.fault) != std::string::npos;
    EXPECT_TRUE(found) << "expected a fault naming '" << b.fault << "'";
  }
}

TEST(Layout, WrittenLayoutReadsBackTheSame) {
  json layout = LinkedPair({{"0", {{{"ref", "Link_1/Block_Red"}}}}, {"1", {{{"ref", "Link_1/Block_Blue"}}}}});
  layout["children"].push_back(Block("Block_Ice", 2, 0, "Green", {{0, 0}}, {{"isIceBlock", true}, {"isBombed", true}},
                                     json::array({Item("Ice", {{"type", "VYQIceBlock"}, {"iceNum", 2}}),
                                                  Item("Bomb", {{"type", "VYQBomb"}, {"timerExplosion", 12.5}})})));
  lvl::Level a = Read(layout);
  std::vector<std::string> errors;
  lvl::Level b = lvl::ReadLayout(json::parse(lvl::WriteLayout(a).dump()), 30, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(a.blocks.size(), b.blocks.size());
  for (const lvl::Block& x : a.blocks) {
    const int j = b.BlockIndex(x.name);
    ASSERT_GE(j, 0) << x.name;
    const lvl::Block& y = b.blocks[size_t(j)];
    EXPECT_EQ(x.color, y.color);
    EXPECT_TRUE(x.pos == y.pos) << x.name;
    EXPECT_EQ(x.ice, y.ice);
    EXPECT_EQ(x.bomb, y.bomb);
    EXPECT_FLOAT_EQ(x.bombTime, y.bombTime);
    EXPECT_EQ(x.group >= 0, y.group >= 0);
  }
  ASSERT_EQ(b.groups.size(), 1u);
  EXPECT_EQ(b.groups[0].parts.size(), 2u);
  EXPECT_EQ(a.doors.size(), b.doors.size());
}

}  // namespace
