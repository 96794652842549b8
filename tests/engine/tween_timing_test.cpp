// Single tweens through the real frame loop: start frame, eases, delays, time scale, loops,
// callbacks, control calls, and the move/scale/rotate/path/value kinds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

using namespace eng;

namespace {

// Creates tweens between frames, advances the engine a counted number of 0.1 s frames and compares
// the target with values worked out by hand. Each test gets its own engine and a "Target" object
// at the origin, so a 1 s tween needs ten frames and every frame adds a tenth of its way. The
// helper component makes a tween from inside a frame instead, and later components supply
// properties to tween or a routine that waits on tweens. The engine must be alive while the target
// or any tween is used, as the target's pointer does not own it.
struct TweenTiming : ::testing::Test {
  std::unique_ptr<Engine> engine;
  Transform* tr = nullptr;
  void SetUp() override {
    EngineOptions o;
    o.deterministic = true;
    // Every expected value rests on this: n frames are n * 0.1 s of game time at time scale 1.
    o.frameDelta = 0.1f;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    // The cap on one frame's delta lies well above 0.1 s, so it can't shorten the steps the tests
    // count.
    Time::set_maximumDeltaTime(1.0f);
    tr = GameObject::Create("Target")->transform();
  }
  // One test drops the engine itself; resetting the empty pointer a second time does nothing.
  void TearDown() override { engine.reset(); }
  void Step(int frames = 1) { engine->RunFrames(frames); }
  float X() const { return tr->position().x; }
};

// Starts a tween from inside Update of the given frame.
class Starter : public Component {
  ENG_COMPONENT(Starter)
 public:
  int frame = 0;
  std::function<void()> start;
  void Update() override {
    // The equality test limits the call to the one chosen frame, so the frame must be set to one
    // that is still to come. An unset function is skipped.
    if (Time::frameCount() == frame && start) start();
  }
};

}  // namespace

TEST_F(TweenTiming, CountsFromTheUpdateAfterTheFrameItWasMadeIn) {
  // Linear ease makes the position equal to the elapsed time in seconds, which keeps the expected
  // numbers plain: 0.1 after one frame, 0.9 after nine.
  Tween t = DoMoveX(tr, 1, 1).SetEase(Ease::Linear);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(X(), 0.0f);
  Step();
  EXPECT_NEAR(X(), 0.1f, 1e-5f);
  Step(8);
  EXPECT_NEAR(X(), 0.9f, 1e-5f);
  EXPECT_TRUE(t.IsPlaying());
  Step();
  // The end is compared exactly, not within a tolerance: the last update has to write the target
  // value itself and not a sum of rounded steps.
  EXPECT_EQ(X(), 1.0f);
  EXPECT_FALSE(t.IsActive());  // auto-killed
  // A dead handle is safe to use.
  t.Kill();
  t.Complete();
  t.Restart();
  t.Goto(0.5f);
  // The callback fails the test if a dead handle ever stores and runs it.
  t.SetEase(Ease::InBack).OnComplete([] { FAIL(); });
  Step(3);
  EXPECT_EQ(X(), 1.0f);

  // Made during a frame's Update: that frame's tween update leaves it alone.
  auto* starter = tr->gameObject()->AddComponent<Starter>();
  // The next Step runs this frame, so the tween is made during its Update and first counts in the
  // frame after it.
  starter->frame = Time::frameCount() + 1;
  starter->start = [this] { DoMoveX(tr, 2, 1).SetEase(Ease::Linear); };
  Step();
  EXPECT_EQ(X(), 1.0f);
  Step();
  // The new tween runs from 1 to 2 in 1 s, so its first counted frame adds 0.1.
  EXPECT_NEAR(X(), 1.1f, 1e-5f);
}

TEST_F(TweenTiming, DefaultEaseIsOutQuadAndCanBeChanged) {
  DoMoveX(tr, 1, 1);
  Step(5);
  // Halfway, OutQuad gives 1 - (1 - 0.5)^2 = 0.75.
  EXPECT_NEAR(X(), 0.75f, 1e-5f);
  // The default is read for tweens made from here on; InQuad gives 0.5^2 = 0.25 halfway.
  Tweens::SetDefaultEase(Ease::InQuad);
  Transform* other = GameObject::Create("Other")->transform();
  DoMoveX(other, 1, 1);
  Step(5);
  EXPECT_NEAR(other->position().x, 0.25f, 1e-5f);
  // An explicit ease wins over the default; overshoot reaches the tween.
  Transform* third = GameObject::Create("Third")->transform();
  DoMoveX(third, 1, 1).SetEase(Ease::OutBack, 2.0f);
  Step(5);
  EXPECT_NEAR(third->position().x, Easing::Evaluate(Ease::OutBack, 0.5f, 2.0f), 1e-5f);
  // A custom curve.
  Transform* fourth = GameObject::Create("Fourth")->transform();
  // The curve jumps at 0.5, and the checks fall at 0.4 and 0.6, so rounding of the elapsed time
  // can't decide the result.
  DoMoveX(fourth, 1, 1).SetEase([](float t) { return t < 0.5f ? 0.0f : 1.0f; });
  Step(4);
  EXPECT_EQ(fourth->position().x, 0.0f);
  Step(2);
  EXPECT_EQ(fourth->position().x, 1.0f);
}

TEST_F(TweenTiming, TimeScaleZeroStopsScaledTweensButNotUnscaledOnes) {
  struct Case {
    const char* name;
    std::function<void(float*)> make;
    bool scaled;
  };
  std::vector<Case> cases = {
      {"scaled value", [](float* v) { Tweens::Value(0.0f, 1.0f, 0.5f, [v](float x) { *v = x; }); }, true},
      {"unscaled value",
       [](float* v) { Tweens::Value(0.0f, 1.0f, 0.5f, [v](float x) { *v = x; }).SetUpdate(true); }, false},
      {"delayed call (unscaled by default)", [](float* v) { Tweens::DelayedCall(0.5f, [v] { *v = 1; }); }, false},
      {"delayed call on game time", [](float* v) { Tweens::DelayedCall(0.5f, [v] { *v = 1; }, false); }, true},
  };
  // The vector gets its full size before any address is taken. Growing it later would move the
  // floats and leave the tweens writing through stale pointers.
  std::vector<float> values(cases.size(), 0.0f);
  for (size_t i = 0; i < cases.size(); ++i) cases[i].make(&values[i]);
  Time::set_timeScale(0);
  // Eight frames are 0.8 s of unscaled time, more than the 0.5 s each case needs, while game time
  // has not moved at all.
  Step(8);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(values[i], cases[i].scaled ? 0.0f : 1.0f) << cases[i].name;
  Time::set_timeScale(1);
  // Five frames at normal scale are exactly the 0.5 s that the scaled cases still have to run.
  Step(5);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(values[i], 1.0f) << cases[i].name;
}

TEST_F(TweenTiming, HalfTimeScaleHalvesTheSpeed) {
  Time::set_timeScale(0.5f);
  DoMoveX(tr, 1, 1).SetEase(Ease::Linear);
  Step(10);
  // Ten frames of 0.1 s at scale 0.5 give 0.5 s of tween time.
  EXPECT_NEAR(X(), 0.5f, 1e-5f);
}

TEST_F(TweenTiming, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
  std::vector<int> startFrames;
  // The delay uses up frames 1 to 3 and the 0.5 s move frames 4 to 8. OnStart fires when the delay
  // ends, not when the tween is made.
  DoMoveX(tr, 1, 0.5f).SetEase(Ease::Linear).SetDelay(0.3f).OnStart([&] { startFrames.push_back(Time::frameCount()); });
  Step(2);
  EXPECT_EQ(X(), 0.0f);
  tr->set_position({0.5f, 0, 0});  // moved during the delay: the tween picks this up
  Step();
  EXPECT_EQ(startFrames, std::vector<int>{3});
  EXPECT_EQ(X(), 0.5f);
  Step(2);
  // The move now covers 0.5 to 1 in 0.5 s, so two frames after the start it stands at 0.5 + 0.5 *
  // 0.2 / 0.5 = 0.7.
  EXPECT_NEAR(X(), 0.7f, 1e-5f);
  Step(3);
  EXPECT_EQ(X(), 1.0f);
  EXPECT_EQ(startFrames.size(), 1u);
}

TEST_F(TweenTiming, LoopsRestartYoyoAndIncremental) {
  struct Case {
    LoopType type;
    // A frame that lands on an inner loop end already shows the next loop: Restart reads 0 in
    // frames 4 and 8, not 1. Only the last loop's end shows the end value, in frame 12. Yoyo also
    // ends at 1, because its third loop runs forward again.
    std::vector<float> xs;  // per frame, 0.4 s loops at 0.1 s frames
  };
  std::vector<Case> cases = {
      {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}},
      {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1}},
      {LoopType::Incremental, {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 2.25f, 2.5f, 2.75f, 3}},
  };
  for (const Case& c : cases) {
    // The start is read from the target, and the case before left it at its own end, so it has to
    // go back to zero.
    tr->set_position(Vector3::zero());
    int steps = 0, completes = 0;
    Tween t = DoMoveX(tr, 1, 0.4f)
                  .SetEase(Ease::Linear)
                  .SetLoops(3, c.type)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    for (size_t f = 0; f < c.xs.size(); ++f) {
      Step();
      EXPECT_NEAR(X(), c.xs[f], 1e-4f) << EnumToName(c.type) << " frame " << f + 1;
    }
    // The final loop counts as a step as well, so three loops give three step callbacks but a
    // single completion.
    EXPECT_EQ(steps, 3) << EnumToName(c.type);
    EXPECT_EQ(completes, 1) << EnumToName(c.type);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTiming, YoyoPlaysTheEaseBackwards) {
  DoMoveX(tr, 1, 0.4f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  Step();
  float forward = X();
  // Frame 7 is at 0.7 s, which is 0.3 s into the second 0.4 s loop. The ease is then read at 0.1 /
  // 0.4 = 0.25, giving 0.0625 as in frame 1. A fresh InQuad from 1 to 0 would give 1 - 0.5625 =
  // 0.4375 instead.
  Step(6);  // 0.3 s into the way back mirrors 0.1 s into the way out
  EXPECT_NEAR(X(), forward, 1e-5f);
}

TEST_F(TweenTiming, InfiniteLoopCompletesAtTheEndOfTheCurrentLoop) {
  int completes = 0;
  Tween spin = DoLocalRotate(tr, {0, 0, 360}, 2, RotateMode::FastBeyond360)
                   .SetEase(Ease::Linear)
                   .SetLoops(-1, LoopType::Restart)
                   .OnComplete([&] { ++completes; });
  Step(25);  // 2.5 s: a quarter into the second turn
  // The second turn is 0.5 s old: 360 * 0.5 / 2 = 90 degrees.
  EXPECT_NEAR(tr->localEulerAngles().z, 90.0f, 1e-2f);
  EXPECT_TRUE(spin.IsPlaying());
  EXPECT_EQ(spin.CompletedLoops(), 1);
  EXPECT_TRUE(std::isinf(spin.Duration()));
  // An endless tween has no last loop, so completing it finishes the turn it is in: the target
  // lands on 360 degrees, the same rotation as the start, and auto-kill then ends the tween.
  spin.Complete();
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(spin.IsActive());
  EXPECT_EQ(tr->localRotation(), Quaternion::identity());
}

TEST_F(TweenTiming, RotateModes) {
  // Fast takes the shorter way to 270 (through 315); beyond-360 turns the long way (through 135).
  Transform* other = GameObject::Create("Other")->transform();
  // From 0 to 270 the shorter way is -90 degrees, so halfway is -45, read back as 315. The other
  // mode covers +270 and is at 135 halfway. Both must finish in the same rotation.
  DoLocalRotate(tr, {0, 0, 270}, 1, RotateMode::Fast).SetEase(Ease::Linear);
  DoLocalRotate(other, {0, 0, 270}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Step(5);
  EXPECT_NEAR(tr->localEulerAngles().z, 315.0f, 1e-2f);
  EXPECT_NEAR(other->localEulerAngles().z, 135.0f, 1e-2f);
  Step(5);
  EXPECT_EQ(tr->localRotation(), Quaternion::Euler(0, 0, 270));
  EXPECT_EQ(other->localRotation(), Quaternion::Euler(0, 0, 270));
}

TEST_F(TweenTiming, CallbacksFireInOrder) {
  std::vector<std::string> log;
  // The returned callback holds the log by reference and the text by pointer, which works because
  // the names are string literals.
  auto mark = [&](const char* what) { return [&log, what] { log.push_back(what); }; };
  DoMoveX(tr, 1, 0.2f)
      .SetLoops(2)
      .OnStart(mark("start"))
      .OnUpdate(mark("update"))
      .OnStepComplete(mark("step"))
      .OnComplete(mark("complete"))
      .OnKill(mark("kill"));
  std::vector<std::vector<std::string>> frames;
  for (int i = 0; i < 5; ++i) {
    Step();
    frames.push_back(log);
    // Emptying the log after each frame makes every entry of frames hold the calls of one frame
    // only.
    log.clear();
  }
  using V = std::vector<std::string>;
  EXPECT_EQ(frames[0], (V{"start", "update"}));
  // Frame 2 ends the first 0.2 s loop without ending the tween, and here the step is reported
  // before the update.
  EXPECT_EQ(frames[1], (V{"step", "update"}));
  EXPECT_EQ(frames[2], (V{"update"}));
  // In the final frame the order turns round: the update comes first, then step, complete and
  // kill.
  EXPECT_EQ(frames[3], (V{"update", "step", "complete", "kill"}));
  EXPECT_EQ(frames[4], V{});
}

TEST_F(TweenTiming, KillFromItsOwnCallbackStopsAtOnce) {
  int updates = 0, completes = 0, kills = 0;
  // The handle is declared ahead of the tween so that the lambda can refer to it. It is assigned
  // before the first frame, and so before any update can use it.
  Tween t;
  t = DoMoveX(tr, 1, 1)
          .SetEase(Ease::Linear)
          .OnUpdate([&] {
            if (++updates == 3) t.Kill();
          })
          .OnComplete([&] { ++completes; })
          .OnKill([&] { ++kills; });
  Step(20);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  // The third update happens at 0.3 s. Killing there leaves the target where it is: no jump to the
  // end and no completion, just one kill callback.
  EXPECT_NEAR(X(), 0.3f, 1e-5f);
}

TEST_F(TweenTiming, GotoPausePlayRestartRewindComplete) {
  int completes = 0;
  // With auto-kill on, the completion further down would end the tween and leave the rest of the
  // test with a dead handle.
  Tween t = DoMoveX(tr, 1, 1).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
  // Goto writes the value at once and, without the second argument, leaves the tween paused, so
  // the three frames that follow change nothing.
  t.Goto(0.5f);
  EXPECT_NEAR(X(), 0.5f, 1e-5f);
  EXPECT_FALSE(t.IsPlaying());
  Step(3);
  EXPECT_NEAR(X(), 0.5f, 1e-5f);
  t.Play();
  Step(2);
  EXPECT_NEAR(X(), 0.7f, 1e-5f);
  EXPECT_NEAR(t.Elapsed(), 0.7f, 1e-5f);
  t.TogglePause();
  Step();
  EXPECT_NEAR(X(), 0.7f, 1e-5f);
  // Restart puts the target back at once and also ends the pause, so the next frame moves to 0.1.
  t.Restart();
  EXPECT_EQ(X(), 0.0f);
  Step();
  EXPECT_NEAR(X(), 0.1f, 1e-5f);
  t.Complete();
  EXPECT_EQ(X(), 1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(t.IsActive());  // auto-kill off: stays until killed
  EXPECT_TRUE(t.IsComplete());
  // Completing a finished tween must not fire the callback again.
  t.Complete();
  EXPECT_EQ(completes, 1);
  // Rewind returns to the start and stays paused there, unlike Restart.
  t.Rewind();
  EXPECT_EQ(X(), 0.0f);
  Step(3);
  EXPECT_EQ(X(), 0.0f);
  // The second argument keeps the tween playing after the jump: 0.25 plus one frame is 0.35.
  t.Goto(0.25f, true);
  Step();
  EXPECT_NEAR(X(), 0.35f, 1e-5f);
  // Passing true completes the tween before killing it. Going back from the end made completion
  // possible again, so the count rises to 2.
  t.Kill(true);
  EXPECT_EQ(X(), 1.0f);
  EXPECT_EQ(completes, 2);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTiming, FromAndRelative) {
  tr->set_position({2, 0, 0});
  // From swaps the ends: the given 5 becomes the start and the position at the call, 2, becomes
  // the end.
  DoMoveX(tr, 5, 1).SetEase(Ease::Linear).From();
  EXPECT_EQ(X(), 5.0f);  // jumps at once
  Step(10);
  EXPECT_EQ(X(), 2.0f);

  DoMoveX(tr, 3, 1).SetRelative();
  // The offset 3 is added to the position found at the first update, so the end is 4 + 3 = 7 and
  // not 2 + 3 = 5.
  tr->set_position({4, 0, 0});  // relative to the value when it starts
  Step(10);
  EXPECT_EQ(X(), 7.0f);

  // With true the given 1 is an offset for the start: it runs from 7 + 1 = 8 back to 7.
  DoMoveX(tr, 1, 1).SetEase(Ease::Linear).From(true);
  EXPECT_EQ(X(), 8.0f);
  Step(10);
  EXPECT_EQ(X(), 7.0f);
}

TEST_F(TweenTiming, TweensAdvanceInCreationOrder) {
  std::string order;
  Tweens::Value(0.0f, 1.0f, 1, [&](float) { order += 'a'; });
  Tweens::Value(0.0f, 1.0f, 1, [&](float) { order += 'b'; });
  Tweens::Value(0.0f, 1.0f, 1, [&](float) { order += 'c'; });
  Step(2);
  EXPECT_EQ(order, "abcabc");
  // Two tweens of one value: the later one starts from what the earlier wrote, and writes last.
  DoMoveX(tr, 10, 1).SetEase(Ease::Linear);
  DoMoveX(tr, -10, 1).SetEase(Ease::Linear);
  Step();
  // The first tween writes 1. The second starts from that 1 and heads for -10, so a tenth of its
  // way is -1.1 and the frame ends at -0.1.
  EXPECT_NEAR(X(), 1.0f - 1.1f, 1e-5f);
}

TEST_F(TweenTiming, ChainedInOnCompleteStartsWhereThePreviousEnded) {
  // Press feedback: up to 1.2 in 0.1 s, then back to 1 in 0.2 s.
  std::vector<float> scales;
  // One frame finishes the first tween. The follow-up reads its start, 1.2, from the target and
  // takes two frames, with 1.1 in between.
  DoScale(tr, 1.2f, 0.1f).OnComplete([this] { DoScale(tr, 1.0f, 0.2f).SetEase(Ease::Linear); });
  for (int i = 0; i < 4; ++i) {
    Step();
    scales.push_back(tr->localScale().x);
  }
  EXPECT_NEAR(scales[0], 1.2f, 1e-5f);  // the follow-up made in this frame waits for the next
  EXPECT_NEAR(scales[1], 1.1f, 1e-5f);
  EXPECT_NEAR(scales[2], 1.0f, 1e-5f);
  EXPECT_NEAR(scales[3], 1.0f, 1e-5f);
}

TEST_F(TweenTiming, TransformKindsReachTheirEnds) {
  Transform* parent = GameObject::Create("Parent")->transform();
  parent->set_position({10, 0, 0});
  // The offset and the scale of 2 tell local from world values: local (1, 2, 3) is world (10 + 2,
  // 4, 6).
  parent->set_localScale({2, 2, 2});
  struct Case {
    const char* name;
    std::function<Tween(Transform*)> make;
    std::function<void(Transform*)> check;
  };
  const Quaternion q = Quaternion::Euler(0, 30, 45);
  std::vector<Case> cases = {
      {"DoMove", [](Transform* t) { return DoMove(t, {1, 2, 3}, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->position(), Vector3(1, 2, 3)); }},
      {"DoLocalMove", [](Transform* t) { return DoLocalMove(t, {1, 2, 3}, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->position(), Vector3(12, 4, 6)); }},
      {"DoMoveY", [](Transform* t) { return DoMoveY(t, 5, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->position(), Vector3(10, 5, 0)); }},
      {"DoMoveZ", [](Transform* t) { return DoMoveZ(t, -2, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->position(), Vector3(10, 0, -2)); }},
      {"DoLocalMoveX", [](Transform* t) { return DoLocalMoveX(t, 1, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->position(), Vector3(12, 0, 0)); }},
      {"DoLocalMoveZ", [](Transform* t) { return DoLocalMoveZ(t, 0.75f, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->localPosition(), Vector3(0, 0, 0.75f)); }},
      {"DoScale uniform", [](Transform* t) { return DoScale(t, 0.5f, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->localScale(), Vector3(0.5f, 0.5f, 0.5f)); }},
      {"DoScale vector", [](Transform* t) { return DoScale(t, Vector3(1, 2, 3), 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->localScale(), Vector3(1, 2, 3)); }},
      {"DoScaleX", [](Transform* t) { return DoScaleX(t, 0.95f, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->localScale(), Vector3(0.95f, 1, 1)); }},
      {"DoScaleY", [](Transform* t) { return DoScaleY(t, 3, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->localScale(), Vector3(1, 3, 1)); }},
      {"DoRotateQuaternion", [q](Transform* t) { return DoRotateQuaternion(t, q, 0.3f); },
       [q](Transform* t) { EXPECT_EQ(t->rotation(), q); }},
      {"DoLocalRotateQuaternion", [q](Transform* t) { return DoLocalRotateQuaternion(t, q, 0.3f); },
       [q](Transform* t) { EXPECT_EQ(t->localRotation(), q); }},
      {"DoRotate", [](Transform* t) { return DoRotate(t, {0, 0, 90}, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->rotation(), Quaternion::Euler(0, 0, 90)); }},
      {"DoPath", [](Transform* t) { return DoPath(t, {{10, 1, 0}, {11, 1, 1}}, 0.3f); },
       [](Transform* t) { EXPECT_EQ(t->position(), Vector3(11, 1, 1)); }},
      {"DoLocalPath", [](Transform* t) { return DoLocalPath(t, {{0, 1, 0}, {1, 1, 0}}, 0.3f, PathType::Linear); },
       [](Transform* t) { EXPECT_EQ(t->localPosition(), Vector3(1, 1, 0)); }},
  };
  for (const Case& c : cases) {
    Transform* t = GameObject::Create(c.name)->transform();
    // Passing false keeps the child's local values, so it starts at world (10, 0, 0) with a local
    // scale of 1. The axes that a case leaves alone are expected to keep these values.
    t->SetParent(parent, false);
    Tween tw = c.make(t);
    Step();
    EXPECT_TRUE(tw.IsPlaying()) << c.name;
    // The 0.3 s tween ends in its third frame, so it must be playing after one and gone after
    // three.
    Step(2);
    EXPECT_FALSE(tw.IsActive()) << c.name;
    SCOPED_TRACE(c.name);
    c.check(t);
    // A count of 0 shows that the finished tween is no longer registered for its target.
    EXPECT_EQ(Tweens::Kill(t), 0);
  }
  // Without a transform: a clear no-op.
  EXPECT_FALSE(DoMove(nullptr, {1, 1, 1}, 1).IsActive());
}

TEST_F(TweenTiming, PathRunsThroughItsPointsAtConstantSpeed) {
  // Starts at the current position, which is prepended when it is not the first point.
  tr->set_position({0, 0, 0});
  std::vector<Vector3> trail;
  DoPath(tr, {{2, 2, 0}, {4, 0, -1}, {6, 1, 0}}, 4.0f)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { trail.push_back(tr->position()); });
  Step(40);
  ASSERT_EQ(trail.size(), 40u);
  EXPECT_EQ(trail.back(), Vector3(6, 1, 0));
  std::vector<float> steps;
  // Measuring begins at the start position, so the first frame's distance is checked along with
  // the others.
  Vector3 prev = Vector3::zero();
  for (const Vector3& p : trail) {
    steps.push_back(Vector3::Distance(prev, p));
    prev = p;
  }
  // Distances are straight lines between points of a curve, so they vary a little even at constant
  // speed; 5 percent of the first step is allowed.
  for (float s : steps) EXPECT_NEAR(s, steps[0], steps[0] * 0.05f);
  // The curve bends through the middle way point instead of cutting the corner.
  float nearest = 1e9f;
  for (int i = 0; i <= 200; ++i) {
    Tween probe = DoPath(tr, {{2, 2, 0}, {4, 0, -1}, {6, 1, 0}}, 1.0f).SetEase(Ease::Linear);
    // The probe before left the target somewhere on the path. It has to be back at the origin
    // before Goto, or the new path would begin elsewhere.
    tr->set_position(Vector3::zero());
    probe.Goto(i / 200.0f);
    nearest = std::min(nearest, Vector3::Distance(tr->position(), {4, 0, -1}));
    // Goto leaves the probe paused, so without this kill 201 of them would stay alive on the same
    // target.
    probe.Kill();
  }
  EXPECT_LT(nearest, 0.05f);
}

TEST_F(TweenTiming, ValueTweensOfPlainValues) {
  float f = 0;
  Vector2 v2;
  Vector3 v3;
  Color c = Color::black();
  int i = 0;
  DoValue([&] { return f; }, [&](float x) { f = x; }, 2.0f, 0.5f);
  DoValue([&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2(1, 2), 0.5f);
  DoValue([&] { return v3; }, [&](Vector3 x) { v3 = x; }, Vector3(1, 2, 3), 0.5f);
  DoValue([&] { return c; }, [&](Color x) { c = x; }, Color::white(), 0.5f);
  To<int>([&] { return i; }, [&](int x) { i = x; }, 10, 0.5f).SetEase(Ease::Linear);
  Step(2);
  // Two frames of 0.5 s are 40 percent of the way to 10. Just this tween is checked midway, so it
  // alone needs a linear ease.
  EXPECT_EQ(i, 4);
  Step(3);
  EXPECT_EQ(f, 2.0f);
  EXPECT_EQ(v2, Vector2(1, 2));
  EXPECT_EQ(v3, Vector3(1, 2, 3));
  EXPECT_EQ(c, Color::white());
  EXPECT_EQ(i, 10);
}

namespace {
// Plain getters and setters that can be passed as member pointers. The setters store what they get
// without a limit, so any clamping seen in the tests comes from the tween.
class Fader : public Component {
  ENG_COMPONENT(Fader)
 public:
  Color color() const { return color_; }
  void set_color(const Color& c) { color_ = c; }
  float alpha() const { return alpha_; }
  void set_alpha(float a) { alpha_ = a; }
  Color color_ = Color::white();
  float alpha_ = 0;
};
}  // namespace

TEST_F(TweenTiming, FadesKeepAlphaInRangeAndColourChannelsIntact) {
  auto* fader = tr->gameObject()->AddComponent<Fader>();
  std::vector<float> alphas;
  DoAlpha(fader, &Fader::alpha, &Fader::set_alpha, 1.0f, 0.5f)
      .SetEase(Ease::OutBack, 3.0f)
      .OnUpdate([&] { alphas.push_back(fader->alpha()); });
  DoColorAlpha(fader, &Fader::color, &Fader::set_color, 0.0f, 0.5f).SetEase(Ease::Linear);
  Step(2);
  EXPECT_NEAR(fader->color().a, 0.6f, 1e-5f);
  // The tween may write only alpha. Had it kept the whole colour from its start, the next update
  // would turn the red back to white.
  fader->set_color(Color(1, 0, 0, fader->color().a));  // another writer changes the hue meanwhile
  Step(3);
  EXPECT_EQ(fader->color(), Color(1, 0, 0, 0));
  ASSERT_EQ(alphas.size(), 5u);
  for (float a : alphas) EXPECT_LE(a, 1.0f);
  // At 0.6 of the way OutBack with overshoot 3 gives 1 - 4 * 0.064 + 3 * 0.16 = 1.224, which must
  // arrive as 1.
  EXPECT_EQ(alphas[2], 1.0f);  // overshoot clamped
  EXPECT_EQ(fader->alpha(), 1.0f);
  // The object is the target.
  DoAlpha(fader, &Fader::alpha, &Fader::set_alpha, 0.0f, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(fader));
  // One tween is killed, not three: the two earlier fades on this component have finished and are
  // gone.
  EXPECT_EQ(Tweens::Kill(fader), 1);

  // Function versions.
  float alpha = 0;
  Color col(0.2f, 0.4f, 0.6f, 1);
  DoAlpha([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.2f).SetEase(Ease::InBack);
  DoColorAlpha([&] { return col; }, [&](Color x) { col = x; }, 0.25f, 0.2f);
  Step();
  EXPECT_EQ(alpha, 0.0f);  // InBack dips below 0 first
  Step();
  EXPECT_EQ(alpha, 1.0f);
  EXPECT_EQ(col, Color(0.2f, 0.4f, 0.6f, 0.25f));
}

TEST_F(TweenTiming, PropertyOfADestroyedComponentKillsTheTween) {
  auto* fader = tr->gameObject()->AddComponent<Fader>();
  int kills = 0, completes = 0;
  DoProperty(fader, &Fader::alpha, &Fader::set_alpha, 1.0f, 1.0f).OnKill([&] { ++kills; }).OnComplete([&] {
    ++completes;
  });
  Step(2);
  // The tween holds a pointer to this component, so it has to notice the loss before its next
  // write. Twenty more frames would be enough to complete it, yet only the kill is reported.
  DestroyImmediate(fader);
  Step(20);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

namespace {
class Waiter : public Component {
  ENG_COMPONENT(Waiter)
 public:
  std::vector<int> frames;
  Routine Run(Transform* t) {
    co_await DoMoveX(t, 1, 0.3f).WaitForCompletion();
    frames.push_back(Time::frameCount());
    Tween killed = DoMoveX(t, 5, 1);
    // The call runs on game time and holds its own copy of the handle. It shows that a kill ends
    // the wait too, not just a completion.
    Tweens::DelayedCall(0.2f, [killed] { killed.Kill(); }, false);
    co_await killed.WaitForCompletion();
    frames.push_back(Time::frameCount());
  }
};
}  // namespace

TEST_F(TweenTiming, RoutinesCanWaitForATween) {
  auto* w = tr->gameObject()->AddComponent<Waiter>();
  w->StartCoroutine(w->Run(tr));
  Step(10);
  // Tweens run after the routines of a frame, so the wait ends one frame after completion.
  EXPECT_EQ(w->frames, (std::vector<int>{4, 7}));
}

TEST_F(TweenTiming, BadInputGetsSafeDefaults) {
  float v = 0;
  Tween negative = Tweens::Value(0.0f, 1.0f, -3.0f, [&](float x) { v = x; });
  EXPECT_EQ(negative.Duration(), 0.0f);
  Step();
  EXPECT_EQ(v, 1.0f);  // a zero-length tween ends at its first update
  // An endless loop of zero length would never get past its first frame, so it ends at once with
  // the end value.
  Tween zeroForever = Tweens::Value(0.0f, 2.0f, 0.0f, [&](float x) { v = x; }).SetLoops(-1);
  Step();
  EXPECT_EQ(v, 2.0f);
  EXPECT_FALSE(zeroForever.IsActive());

  Tween none;
  EXPECT_FALSE(none.IsActive());
  // Setters on an empty handle do nothing but still return a handle, so a whole chain can be
  // written without a check.
  none.SetDelay(1).SetLoops(2).OnComplete([] {}).Kill();
  EXPECT_EQ(none.Elapsed(), 0.0f);

  engine.reset();  // no engine: creation is refused, handles stay safe
  Tween orphan = Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {});
  EXPECT_FALSE(orphan.IsActive());
  EXPECT_EQ(Tweens::KillAll(), 0);
}
