// Pointer phases, multi-touch switch and scripted input through the frame loop.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/runtime/engine.h"

using namespace eng;

namespace {
// Feeds pointer events into the static Input state by Inject or by a script, and reads back what
// the game would see after each engine Tick. Injected events take effect only in a later Tick, so
// a test injects first, ticks, and then samples. The last test needs no engine, as it only parses
// script text.
struct InputFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
  }
  void TearDown() override {
    engine.reset();
    // The switch is static and outlives the engine, so a test that turned it off must not leave it
    // so for the next one.
    Input::set_multiTouchEnabled(true);
  }
  // Turns the first touch into one letter, so that a run of frames can be compared as a single
  // string; a dash means no touch.
  std::string Phase() {
    if (Input::touchCount() == 0) return "-";
    switch (Input::GetTouch(0).phase) {
      case TouchPhase::Began: return "B";
      case TouchPhase::Moved: return "M";
      case TouchPhase::Stationary: return "S";
      case TouchPhase::Ended: return "E";
      case TouchPhase::Canceled: return "C";
    }
    return "?";
  }
};
}  // namespace

TEST_F(InputFixture, PhasesAndMouseButtonsFollowThePointer) {
  std::string phases, downs, ups;
  auto frame = [&] {
    engine->Tick();
    phases += Phase();
    downs += Input::GetMouseButtonDown(0) ? "1" : "0";
    ups += Input::GetMouseButtonUp(0) ? "1" : "0";
  };
  Input::Inject({PointerAction::Down, {100, 200}, 0});
  frame();
  frame();
  Input::Inject({PointerAction::Move, {120, 200}, 0});
  frame();
  Input::Inject({PointerAction::Up, {120, 200}, 0});
  frame();
  frame();
  // Down and up in the same frame: the press is seen first.
  Input::Inject({PointerAction::Down, {5, 5}, 0});
  // The release is held back by one frame: frame 6 reads B, frame 7 reads E and frame 8 has no
  // touch.
  Input::Inject({PointerAction::Up, {5, 5}, 0});
  frame();
  frame();
  frame();
  EXPECT_EQ(phases, "BSME-BE-");
  EXPECT_EQ(downs, "10000100");
  EXPECT_EQ(ups, "00010010");
}

TEST_F(InputFixture, DeltaAndPositionOfAMove) {
  Input::Inject({PointerAction::Down, {100, 200}, 0});
  engine->Tick();
  Input::Inject({PointerAction::Move, {130, 260}, 0});
  engine->Tick();
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.position, Vector2(130, 260));
  // The delta is measured from the previous frame's position: 130 - 100 = 30 and 260 - 200 = 60.
  EXPECT_EQ(t.deltaPosition, Vector2(30, 60));
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 260, 0));
}

TEST_F(InputFixture, MultiTouchOffIgnoresSecondFinger) {
  struct Case {
    bool multi;
    int expected;
  } cases[] = {{true, 2}, {false, 1}};
  for (auto c : cases) {
    // Without the reset, fingers left down by the first pass would still be there in the second.
    Input::Reset();
    Input::set_multiTouchEnabled(c.multi);
    Input::Inject({PointerAction::Down, {10, 10}, 0});
    Input::Inject({PointerAction::Down, {50, 50}, 1});
    engine->Tick();
    EXPECT_EQ(Input::touchCount(), c.expected) << c.multi;
  }
}

TEST_F(InputFixture, ScriptParsesAndPlaysAtItsFrames) {
  auto script = std::make_unique<InputScript>();
  std::string err;
  // Script rows count from the top of a screen 1920 high, while touch positions count from the
  // bottom, so row 1500 is read back as 420.
  ASSERT_TRUE(script->LoadText("# drag\n3 down 540 1500\n4 move 540 1400 # up the board\n6 up 540 1400\n", 1920, &err))
      << err;
  engine->SetInputScript(std::move(script));
  std::vector<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    engine->Tick();
    seen.push_back(Phase());
    if (Time::frameCount() == 3) {
      EXPECT_EQ(Input::GetTouch(0).position, Vector2(540, 1920 - 1500));
    }
  }
  // Frame 5 has no script line, but the finger is still down and reads as stationary.
  EXPECT_EQ(seen, (std::vector<std::string>{"-", "-", "B", "M", "S", "E", "-", "-"}));
}

TEST(InputScriptParse, BadLinesNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"x down 1 2", "line 1: bad frame number"},
      {"1 down 1", "line 1: expected x y"},
      {"\n\n2 jump 1 2", "line 3: unknown action 'jump'"},
      {"1 key notakey", "line 1: unknown key"},
      {"-1 up 1 2", "line 1: bad frame number"},
      {"3", "line 1: missing action"},
      // A tap's release would fall past the last frame number.
      {"2147483647 key escape", "line 1: bad frame number"},
      {"2147483648 down 1 2", "line 1: bad frame number"},
  };
  for (auto& c : cases) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(s.LoadText(c.text, 1920, &err)) << c.text;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_TRUE(s.events().empty());
  }
}
