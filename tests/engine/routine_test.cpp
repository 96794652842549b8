// Routines and tasks: wait kinds, time scale 0, ownership and stopping.
#include <gtest/gtest.h>

#include "engine/routine/task.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

using namespace eng;

namespace {
// Adds no behaviour of its own; the tests need a component to start routines on.
class Host : public Component {
  ENG_COMPONENT(Host)
};

// Each frame advances 0.1 s, so a wait converts directly into frames: 0.5 s is about five.
struct RoutineFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  Host* host = nullptr;
  void SetUp() override {
    EngineOptions o;
    o.deterministic = true;
    o.frameDelta = 0.1f;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    // The cap stays above the 0.1 s step, so no frame's delta is cut short.
    Time::set_maximumDeltaTime(1.0f);
    host = GameObject::Create("Host")->AddComponent<Host>();
  }
  void TearDown() override { engine.reset(); }
};

// Stores the frame number at which the wait ended; a target still at 0 means the routine never got
// past it.
Routine Counter(int* ticks, float seconds, bool real) {
  if (real) co_await WaitForSecondsRealtime(seconds);
  else co_await WaitForSeconds(seconds);
  *ticks = Time::frameCount();
}

Routine Frames(std::vector<int>* frames) {
  for (int i = 0; i < 3; ++i) {
    frames->push_back(Time::frameCount());
    co_await NextFrame();
  }
}
}  // namespace

TEST_F(RoutineFixture, ScaledWaitStallsAtTimeScaleZeroRealWaitDoesNot) {
  int scaled = 0, real = 0;
  Time::set_timeScale(0);
  host->StartCoroutine(Counter(&scaled, 0.5f, false));
  host->StartCoroutine(Counter(&real, 0.5f, true));
  engine->RunFrames(10);
  EXPECT_EQ(scaled, 0);
  // Five steps of 0.1 s make 0.5 s; the sixth frame leaves room for float rounding.
  EXPECT_GE(real, 5);
  EXPECT_LE(real, 6);
  Time::set_timeScale(1);
  engine->RunFrames(10);
  // Above 10 means the wait ended only in the second batch, after the scale was restored.
  EXPECT_GT(scaled, 10);
}

TEST_F(RoutineFixture, RunsAtOnceThenOncePerFrame) {
  std::vector<int> frames;
  engine->Tick();
  auto h = host->StartCoroutine(Frames(&frames));
  ASSERT_EQ(frames.size(), 1u);  // ran synchronously up to the first wait
  EXPECT_TRUE(h.IsRunning());
  engine->RunFrames(5);
  // The first entry comes from the start call in frame 1, the next two from later ticks; a further
  // resume ends the loop.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineFixture, StoppedWhenOwnerDeactivatedOrDestroyed) {
  int a = 0, b = 0;
  auto ha = host->StartCoroutine(Counter(&a, 0.3f, false));
  auto* other = GameObject::Create("Other")->AddComponent<Host>();
  auto hb = other->StartCoroutine(Counter(&b, 0.3f, false));
  host->gameObject()->SetActive(false);
  Destroy(other->gameObject());
  // Ten frames cover 1 s, well past both 0.3 s waits, so a surviving routine would have written
  // its frame number.
  engine->RunFrames(10);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(ha.IsRunning());
  EXPECT_FALSE(hb.IsRunning());
  // An inactive object cannot start a routine.
  EXPECT_FALSE(host->StartCoroutine(Counter(&a, 0.1f, false)));
}

TEST_F(RoutineFixture, WaitUntilAndNestedRoutine) {
  bool flag = false;
  std::vector<std::string> log;
  // Captures live in the closure, not in the coroutine frame, so these lambdas are named locals
  // that outlast their routines.
  auto inner = [&]() -> Routine {
    co_await WaitUntil([&] { return flag; });
    log.push_back("inner");
  };
  auto outer = [&]() -> Routine {
    co_await host->StartCoroutine(inner());
    log.push_back("outer");
  };
  host->StartCoroutine(outer());
  engine->RunFrames(3);
  EXPECT_TRUE(log.empty());
  flag = true;
  engine->RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(RoutineFixture, TasksAwaitEachOtherAndCompletionSources) {
  TaskCompletionSource<int> tcs;
  auto produce = [&]() -> Task<int> {
    int v = co_await tcs.task();
    co_await WaitForSeconds(0.2f);
    co_return v * 2;
  };
  int got = 0;
  auto consume = [&]() -> Task<> { got = co_await produce(); };
  Task<> t = consume();
  // Time alone cannot finish the task: it is held until the source gets a result.
  engine->RunFrames(3);
  EXPECT_FALSE(t.IsCompleted());
  tcs.SetResult(21);
  // The remaining 0.2 s wait takes about two frames, then 21 * 2 passes through the outer task
  // into got.
  engine->RunFrames(4);
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(got, 42);
}

TEST_F(RoutineFixture, EndOfFrameAndFixedWaits) {
  std::vector<std::string> order;
  auto r = [&]() -> Routine {
    co_await WaitForFixedUpdate();
    order.push_back("fixed");
    co_await WaitForEndOfFrame();
    order.push_back("end");
  };
  host->StartCoroutine(r());
  // A single tick must reach both waits, fixed update first.
  engine->Tick();
  EXPECT_EQ(order, (std::vector<std::string>{"fixed", "end"}));
}

TEST_F(RoutineFixture, PendingFramesFreedWhenEngineGoes) {
  // Leak check under the sanitizer: suspended routines and tasks die with the engine.
  TaskCompletionSource<> never;
  auto t = [&]() -> Task<> { co_await never.task(); };
  Task<> pending = t();
  host->StartCoroutine([]() -> Routine { co_await WaitForSeconds(100); }());
  engine->RunFrames(2);
  // Both waits are still unfinished here, and the task handle and its source outlive the engine.
  // TearDown's second reset then acts on an empty pointer.
  engine.reset();
  SUCCEED();
}
