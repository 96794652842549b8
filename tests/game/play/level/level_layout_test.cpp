// The level layout checks: every kind of fault in a layout written in code is refused with a
// message that names it, and a sound layout with items and linked blocks passes.
#include <string>
#include <vector>

#include "engine/prefab/prefab.h"
#include "play/level/level_layout.h"
#include "tests/game/support/board_builder.h"
#include "tests/game/support/layout_checks_fixture.h"

namespace playtest {
namespace {

// Feeds small boards, built in code, through the layout validator and compares the messages that
// come back. Check parses the text and gathers the errors, and Mentions looks for a phrase among
// them. The test first proves that a sound board gives no error, then collects one board for each
// fault with the phrase expected for it, and runs the whole list at the end. A board may raise
// further errors without failing its case, since one matching message is enough.
std::vector<std::string> Check(const std::string& json) {
  auto prefab = eng::Prefab::Parse(json, "check");
  std::vector<std::string> errors;
  if (!prefab) {
    errors.push_back("not a prefab");
    return errors;
  }
  LevelLayout::Validate(*prefab, errors);
  return errors;
}

// Searches every message for a part of its text, so a case depends neither on the order of the
// errors nor on their full wording.
bool Mentions(const std::vector<std::string>& errors, const std::string& part) {
  for (auto& e : errors)
    if (e.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(LayoutChecks, RefusesEachKindOfFault) {
  {
    BoardJson ok(4, 4);
    ok.Block("Red", {{0, 0}, {0, 1}}).Door("Red", "Bottom", 0).Gate("Blue", 2, 2).Wall(3, 3, 0.16f, 2);
    EXPECT_TRUE(Check(ok.Text()).empty());
  }
  struct Case {
    std::string why;
    std::string json;
  };
  std::vector<Case> cases;
  // Takes the board by value and stores its text at once, so the case no longer depends on the
  // builder.
  auto add = [&](std::string why, BoardJson b) { cases.push_back({std::move(why), b.Text()}); };
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}, {{"colorName", 57}}).Door("Red", "Bottom", 0);
    add("no block colour", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}, {{"direction", 9}}).Door("Red", "Bottom", 0);
    add("not 0 to 3", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}, {{"cells", nlohmann::json::array()}}).Door("Red", "Bottom", 0);
    add("has no cell", b);
  }
  {
    BoardJson b(4, 4);
    // Cells count from 0, so a board of 4 ends at 3 and the second cell, at 4, is over the edge.
    b.Block("Red", {{3, 3}, {4, 3}}).Door("Red", "Bottom", 0);
    add("outside the board", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}).Block("Blue", {{0, 0}}).Door("Red", "Bottom", 0);
    add("share the cell", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}});
    add("no door", b);
  }
  {
    BoardJson b(4, 4);
    b.Door("Red", "Bottom", 0);
    add("no block", b);
  }
  {
    BoardJson b(4, 4);
    // A door two cells wide that starts at 3 covers 3 and 4, one more than the edge has.
    b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 3, 2);
    add("does not stand on the board's Bottom edge", b);
  }
  {
    BoardJson b(4, 4);
    // The extra field overrides the direction, so the door is placed on the left edge but says it
    // faces right.
    b.Block("Red", {{0, 0}}).Door("Red", "Left", 0, 1, {{"directionDoor", "Right"}});
    add("edge", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0, 0);
    add("cells wide", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}).Door("None", "Bottom", 0);
    add("no door colour", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0, 1, {{"doorStatus", 7}});
    add("lock status", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}, {{"isHasTopLayer", true}, {"colorTopLayer", 300}}).Door("Red", "Bottom", 0);
    add("lower layer", b);
  }
  {
    BoardJson b(4, 4);
    // The gate starts on the board at 3 and is two cells long, so its far end is the part that
    // falls outside.
    b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0).Gate("Blue", 3, 3, 2, 1);
    add("outside the board", b);
  }
  {
    // Items carry their counts, and a chain lock needs a key somewhere on the board.
    using J = nlohmann::json;
    auto item = [](const char* type, J fields) { return J::array({BoardJson::Item("Item", type, fields)}); };
    BoardJson ok(4, 4);
    ok.Block("Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, item("VYQChainLock", {{"unlockValue", 1}}))
        .Door("Red", "Bottom", 0, 1, {{"isIceDoor", true}}, item("VYQIceDoor", {{"iceNum", 1}}));
    // One block carries ice, a key and a bomb together, which must pass. Its key is also what
    // makes the red block's chain lock valid.
    ok.Block("Blue", {{2, 0}}, {{"chainLocker_KeyType", "Key"}, {"isIceBlock", true}, {"isBombed", true}},
             J::array({BoardJson::Item("Ice", "VYQIceBlock", {{"iceNum", 2}}), BoardJson::Item("Key", "VYQKey"),
                       BoardJson::Item("Bomb", "VYQBomb")}))
        .Door("Blue", "Bottom", 2);
    ok.Link({{"Green", {{0, 2}}}, {"Green", {{1, 2}}}}, {{0}, {1}}).Door("Green", "Top", 0);
    // The streamed part runs only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Check(ok.Text()).empty()) << Check(ok.Text()).front();

    BoardJson a(4, 4);
    a.Block("Red", {{0, 0}}, BoardJson::Iced()).Door("Red", "Bottom", 0);
    add("carries no ice item", a);
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}, BoardJson::Iced(), BoardJson::IceItem(0)).Door("Red", "Bottom", 0);
    add("iceNum of 0", b);
    BoardJson c(4, 4);
    // The lock's own count is valid here. The fault is that no block on this board carries a key.
    c.Block("Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, item("VYQChainLock", {{"unlockValue", 2}}))
        .Door("Red", "Bottom", 0);
    add("no key on the board", c);
    BoardJson d(4, 4);
    d.Block("Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, item("VYQChainLock", {{"unlockValue", 0}}))
        .Door("Red", "Bottom", 0);
    add("unlockValue of 0", d);
    BoardJson e(4, 4);
    e.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0, 1, {{"isIceDoor", true}}, item("VYQIceDoor", {{"iceNum", -1}}));
    add("iceNum of -1", e);
    BoardJson f(4, 4);
    f.Block("Red", {{0, 0}}, {{"isBombed", true}}, item("VYQBomb", {{"timerExplosion", 0}})).Door("Red", "Bottom", 0);
    add("bomb time", f);
    BoardJson g(4, 4);
    g.Link({{"Red", {{0, 0}}}}, {{0}}).Door("Red", "Bottom", 0);
    add("fewer than two", g);
  }
  // These three are written as raw text since their fault lies in the map component itself: a side
  // of 0, a side that is not a whole number, and no component at all.
  cases.push_back({"board size", R"({"name":"B","components":[{"type":"VYQMapManager","MapSize":[0,4]}]})"});
  cases.push_back({"board size", R"({"name":"B","components":[{"type":"VYQMapManager","MapSize":[2.5,4]}]})"});
  cases.push_back({"no VYQMapManager", R"({"name":"B"})"});
  for (const Case& c : cases) {
    auto errors = Check(c.json);
    // The failure text shows the first error found, which tells a wrong message apart from a fault
    // that went unnoticed.
    EXPECT_TRUE(Mentions(errors, c.why)) << "expected '" << c.why << "' for " << c.json
                                         << (errors.empty() ? " (no error)" : " got: " + errors.front());
  }
}

}  // namespace
}  // namespace playtest
