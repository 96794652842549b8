// Timers on the real frame loop (deterministic 1/60 s frames): one-shot and looped firing,
// cancelling, real against game time, owners that go away, cancel-all, refusal after tear-down and
// completion callbacks that throw.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/entry/vyq_timer.h"
#include "core_fixture.h"
#include "engine/runtime/time.h"

namespace {

// An empty component that gives a timer an owner. It is handed to TimerExtensions::StartTimer, and
// destroying its GameObject has to end that timer.
class OwnerProbe : public eng::Component {
  ENG_COMPONENT(OwnerProbe)
};

struct TimerTest : coretest::CoreFixture {
  void TearDown() override {
    // One test sets the scale to 0. Resetting it here, ahead of the base tear-down, leaves no
    // paused clock behind however the test ended.
    eng::Time::set_timeScale(1);
    CoreFixture::TearDown();
  }
  /// Frames run until `done` (at most `limit`); the number of frames it took, or -1.
  template <class F>
  int FramesUntil(F done, int limit) {
    // Steps first and asks afterwards, so the smallest result is 1 even if `done` already held
    // before the call. A limit of 0 gives -1.
    for (int i = 1; i <= limit; ++i) {
      Frames();
      if (done()) return i;
    }
    return -1;
  }
};

TEST_F(TimerTest, OneShotFiresOnceWhenItsDurationHasPassed) {
  int zero = 0, half = 0;
  std::vector<float> elapsed;
  Timer::Register(0, [&] { ++zero; });
  auto t = Timer::Register(0.5f, [&] { ++half; }, [&](float e) { elapsed.push_back(e); });
  ASSERT_TRUE(t);
  EXPECT_EQ(zero, 0) << "nothing fires before the next update pass";

  Frames();
  EXPECT_EQ(zero, 1) << "a zero-length timer fires on the first pass after it was registered";
  // Half a second is 30 frames of 1/60 s, and one has already run above, so about 29 remain. The
  // window of 28 to 31 leaves room for rounding and for the pass that takes the timer in.
  int frames = FramesUntil([&] { return half > 0; }, 60);
  EXPECT_GE(frames, 28);
  EXPECT_LE(frames, 31);
  EXPECT_TRUE(t->IsDone());
  EXPECT_TRUE(t->isCompleted());
  // A completed timer reports its duration exactly, not the clock of the frame that completed it.
  EXPECT_FLOAT_EQ(t->GetTimeElapsed(), 0.5f);
  for (size_t i = 1; i < elapsed.size(); ++i) EXPECT_GT(elapsed[i], elapsed[i - 1]) << "on-update sees the time grow";

  Frames(60);
  EXPECT_EQ(zero, 1);
  EXPECT_EQ(half, 1);
}

TEST_F(TimerTest, LoopedTimerRestartsAfterEachFiring) {
  int fired = 0;
  float elapsedAfterFire = -1;
  auto t = Timer::Register(1.0f, [&] { ++fired; }, {}, true);
  Frames();  // taken in
  // About 186 frames, or 3.1 s: firings at 1, 2 and 3 s fit, and the fourth is still 0.9 s away.
  Frames(int(3.1f * 60));
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(t->IsDone());
  FramesUntil([&] { return fired == 4; }, 120);
  // Read straight after the frame of the fourth firing. The bound of 0.02 s is just over one frame
  // (0.0167 s), so a small remainder passes but a clock that kept running from registration does
  // not.
  elapsedAfterFire = t->GetTimeElapsed();
  EXPECT_LT(elapsedAfterFire, 0.02f) << "the elapsed time starts again from zero";
  t->Cancel();
  Frames(120);
  EXPECT_EQ(fired, 4);
}

TEST_F(TimerTest, CancelStopsARunningTimerAndKeepsItsElapsedTime) {
  int fired = 0;
  auto t = Timer::Register(1.0f, [&] { ++fired; });
  Frames(16);  // about a quarter of a second in
  t->Cancel();
  float atCancel = t->GetTimeElapsed();
  EXPECT_GT(atCancel, 0.2f);
  EXPECT_LT(atCancel, 0.3f);
  EXPECT_TRUE(t->isCancelled());
  // 16 + 30 frames is about 0.77 s, still short of the 1 s end. The 40 frames after that bring the
  // clock to about 1.43 s, where the same cancelled timer reads its full duration.
  Frames(30);
  EXPECT_FLOAT_EQ(t->GetTimeElapsed(), atCancel) << "frozen while the clock has not passed the end";
  Frames(40);
  EXPECT_FLOAT_EQ(t->GetTimeElapsed(), 1.0f) << "reads the duration once the end has passed";
  EXPECT_EQ(fired, 0);

  auto done = Timer::Register(0, [&] { ++fired; });
  Frames();
  ASSERT_TRUE(done->isCompleted());
  done->Cancel();
  EXPECT_FALSE(done->isCancelled()) << "cancelling a completed timer changes nothing";
  Timer::Cancel(nullptr);
}

TEST_F(TimerTest, RealTimeRunsWhileTheGameIsPausedGameTimeDoesNot) {
  int game = 0, real = 0;
  Timer::Register(0.5f, [&] { ++game; });
  // The last two arguments are looped (false) and real time (true); the empty braces stand for no
  // on-update callback.
  Timer::Register(0.5f, [&] { ++real; }, {}, false, true);
  eng::Time::set_timeScale(0);
  // Two seconds of frames, four times the duration, so the game timer's silence comes from the
  // zero scale and not from too short a wait.
  Frames(120);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 0);
  eng::Time::set_timeScale(1);
  // The paused timer must resume, not be lost. FramesUntil gives -1 if it never fires, which fails
  // the check.
  EXPECT_GT(FramesUntil([&] { return game == 1; }, 60), 0);
}

TEST_F(TimerTest, OwnerDestroyedEndsTheTimer) {
  int completes = 0, updates = 0;
  eng::GameObject* form = eng::GameObject::Create("Form");
  auto* owner = form->AddComponent<OwnerProbe>();
  auto t = TimerExtensions::StartTimer(owner, 0.5f, [&] { ++completes; }, [&](float) { ++updates; });
  // Five frames are about 0.08 s, enough for some updates but far from the 0.5 s end, so the timer
  // is still running when its owner goes.
  Frames(5);
  int seen = updates;
  EXPECT_GT(seen, 0);
  eng::DestroyImmediate(form);
  Frames(60);
  EXPECT_EQ(updates, seen);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(t->IsDone());
  EXPECT_TRUE(t->isOwnerDestroyed());
  auto* manager = eng::GameObject::FindObjectOfType<TimerManager>(true);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->RunningCount(), 0) << "the ended timer leaves the running list";
}

TEST_F(TimerTest, CancelAllCancelsRunningTimersAndDropsNewOnes) {
  Timer::CancelAll();  // nothing registered in this engine yet: nothing happens
  int fired = 0;
  auto running = Timer::Register(1.0f, [&] { ++fired; });
  // This frame moves the first timer into the running list. The second is registered after it and
  // is still waiting when CancelAll comes, which is why the two end differently.
  Frames();
  auto fresh = Timer::Register(1.0f, [&] { ++fired; });
  Timer::CancelAll();
  EXPECT_TRUE(running->isCancelled());
  EXPECT_FALSE(fresh->isCancelled()) << "timers not yet taken in are dropped, not cancelled";
  Frames(120);
  EXPECT_EQ(fired, 0);
  auto* manager = eng::GameObject::FindObjectOfType<TimerManager>(true);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->RunningCount() + manager->AddedCount(), 0);
}

TEST_F(TimerTest, RegistrationIsRefusedAfterTearDown) {
  coretest::LogCapture log;
  // With this flag set, Register returns null and logs one warning instead of creating a timer.
  VYQGameEntryBase::SetIsDestroy(true);
  int fired = 0;
  EXPECT_EQ(Timer::Register(0, [&] { ++fired; }), nullptr);
  EXPECT_TRUE(log.Contains("The game has destroy and no need to execute timer register"));
  EXPECT_EQ(log.Count(eng::LogType::Warning), 1);
  Frames(2);
  EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, AThrowingCallbackIsLoggedAndTheTimerStillCompletes) {
  coretest::LogCapture log;
  int after = 0, loops = 0;
  auto bad = Timer::Register(0, [] { throw std::runtime_error("boom"); });
  auto looped = Timer::Register(0.1f, [&] {
    ++loops;
    throw std::runtime_error("again");
  }, {}, true);
  // Registered behind the throwing timer, so an exception that escaped the update pass would keep
  // this one from firing.
  Timer::Register(0, [&] { ++after; });
  Frames();
  EXPECT_TRUE(bad->isCompleted());
  EXPECT_EQ(after, 1) << "the pass goes on after a throwing callback";
  EXPECT_TRUE(log.Contains("boom"));
  // 30 frames are 0.5 s, about five periods of 0.1 s; asking for at least 4 leaves one period for
  // rounding.
  Frames(30);
  EXPECT_GE(loops, 4) << "a looped timer restarts even when its callback throws";
  EXPECT_FALSE(looped->IsDone());
}

TEST_F(TimerTest, ATimerRegisteredInACallbackStartsOnTheNextFrame) {
  int inner = 0;
  // The inner timer is registered while a pass is running, so it waits for the next one. Taking it
  // in at once would let a zero-length timer that registers itself again loop within a single
  // frame.
  Timer::Register(0, [&] { Timer::Register(0, [&] { ++inner; }); });
  Frames();
  EXPECT_EQ(inner, 0);
  Frames();
  EXPECT_EQ(inner, 1);
}

}  // namespace
