// Sequences through the real frame loop: placement by append/join/insert, intervals, callbacks,
// nesting, loops, their own ease, and what may no longer be changed once they run.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

using namespace eng;

namespace {

// Plays sequences in fixed 0.1 s frames and checks in which frame each part starts, ends or calls
// back. Watch notes the start and end frames of a tween by name, and Mark logs an event with its
// frame number; both read the frame when the callback runs, not when the sequence is built. Most
// expected frames follow from one rule: a time on the timeline is reached in the first frame that
// ends at or after it, so 0.55 s falls in frame 6. Names must differ within a test, as a repeated
// one overwrites its entry.
struct TweenSequence : ::testing::Test {
  std::unique_ptr<Engine> engine;
  Transform* tr = nullptr;
  std::map<std::string, int> startFrame, endFrame;
  std::vector<std::string> log;

  void SetUp() override {
    EngineOptions o;
    o.deterministic = true;
    o.frameDelta = 0.1f;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    Time::set_maximumDeltaTime(1.0f);
    tr = GameObject::Create("Target")->transform();
  }
  void TearDown() override { engine.reset(); }
  void Step(int frames = 1) { engine->RunFrames(frames); }

  // Records the frames in which a tween starts and completes.
  Tween Watch(const std::string& name, Tween t) {
    // Linear easing keeps positions proportional to time. The name is captured by value because
    // the callbacks run long after this call has returned.
    return t.SetEase(Ease::Linear)
        .OnStart([this, name] { startFrame[name] = Time::frameCount(); })
        .OnComplete([this, name] { endFrame[name] = Time::frameCount(); });
  }
  std::function<void()> Mark(const std::string& what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(Time::frameCount())); };
  }
};

}  // namespace

TEST_F(TweenSequence, AppendJoinAndInsertPlaceTweens) {
  Sequence s = Tweens::NewSequence();
  // A join starts together with the tween added just before it. After the insert that means 0.15,
  // the start of "d", and not 0.55, where the last appended tween begins.
  s.Append(Watch("a", DoMoveX(tr, 1, 0.55f)))      // 0    .. 0.55
      .Join(Watch("b", DoMoveY(tr, 1, 0.35f)))     // 0    .. 0.35
      .Append(Watch("c", DoMoveZ(tr, 1, 0.25f)))   // 0.55 .. 0.8
      .Insert(0.15f, Watch("d", DoScaleX(tr, 2, 0.4f)))  // 0.15 .. 0.55
      .Join(Watch("e", DoScaleY(tr, 2, 0.1f)))     // 0.15 .. 0.25
      .OnComplete(Mark("seq"));
  EXPECT_NEAR(s.Duration(), 0.8f, 1e-6f);
  Step(3);
  // At 0.3 s "a" and "b" are partway, "c" has not begun, "d" is 0.15 s into its 0.4 s, and "e" has
  // already ended at 0.25 s.
  EXPECT_NEAR(tr->position().x, 0.3f / 0.55f, 1e-5f);
  EXPECT_NEAR(tr->position().y, 0.3f / 0.35f, 1e-5f);
  EXPECT_EQ(tr->position().z, 0.0f);
  EXPECT_NEAR(tr->localScale().x, 1.0f + 0.15f / 0.4f, 1e-5f);
  EXPECT_EQ(tr->localScale().y, 2.0f);
  Step(10);
  EXPECT_EQ(startFrame, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"c", 6}, {"d", 2}, {"e", 2}}));
  EXPECT_EQ(endFrame, (std::map<std::string, int>{{"a", 6}, {"b", 4}, {"c", 8}, {"d", 6}, {"e", 3}}));
  EXPECT_EQ(log, std::vector<std::string>{"seq@8"});
  EXPECT_EQ(tr->position(), Vector3(1, 1, 1));
  EXPECT_EQ(tr->localScale(), Vector3(2, 2, 1));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequence, IntervalsAndCallbacks) {
  Sequence s = Tweens::NewSequence();
  s.Append(Watch("a", DoMoveX(tr, 1, 0.3f)))   // 0.25 .. 0.55 after the prepend
      .AppendInterval(0.2f)                    // .. 0.75
      .AppendCallback(Mark("end"))             // 0.75
      .InsertCallback(0.02f, Mark("early"))    // 0.02
      .PrependInterval(0.25f)
      .OnStepComplete(Mark("step"));
  // Before the prepend the parts cover 0.3 + 0.2 = 0.5 s; the 0.25 s in front moves everything
  // later. The trailing interval counts towards the duration, so "end" and "step" fall at 0.75 s,
  // in frame 8.
  EXPECT_NEAR(s.Duration(), 0.75f, 1e-6f);
  Step(10);
  EXPECT_EQ(startFrame["a"], 3);
  EXPECT_EQ(endFrame["a"], 6);
  // The callback inserted at 0.02 moved with the prepend to 0.27.
  EXPECT_EQ(log, (std::vector<std::string>{"early@3", "end@8", "step@8"}));
}

TEST_F(TweenSequence, PrependPushesTweensAndCallbacksLater) {
  Sequence s = Tweens::NewSequence();
  // A callback takes no time, so "b" would also begin at 0. The prepend moves both to 0.15 s,
  // hence frame 2 for each.
  s.AppendCallback(Mark("zero"))
      .Append(Watch("b", DoMoveX(tr, 1, 0.2f)))
      .Prepend(Watch("a", DoMoveY(tr, 1, 0.15f)));  // pushes the rest 0.15 later
  Step(5);
  EXPECT_EQ(log, std::vector<std::string>{"zero@2"});
  EXPECT_EQ(startFrame["a"], 1);
  EXPECT_EQ(endFrame["a"], 2);
  EXPECT_EQ(startFrame["b"], 2);
  EXPECT_EQ(endFrame["b"], 4);
}

TEST_F(TweenSequence, NestedSequences) {
  Sequence inner = Tweens::NewSequence();
  inner.Append(Watch("ix", DoMoveX(tr, 1, 0.2f))).Append(Watch("iy", DoMoveY(tr, 1, 0.2f))).OnComplete(Mark("inner"));
  Sequence outer = Tweens::NewSequence();
  outer.Append(Watch("z", DoMoveZ(tr, 1, 0.15f)))
      .Append(inner)
      .AppendCallback(Mark("after"))
      .OnComplete(Mark("outer"));
  // 0.15 s for "z" plus 0.4 s for the inner sequence. The inner one ends at 0.55 s, exactly where
  // "after" sits and where the outer one ends, so all three are logged in frame 6, from the inside
  // out.
  EXPECT_NEAR(outer.Duration(), 0.55f, 1e-6f);
  Step(10);
  EXPECT_EQ(startFrame["ix"], 2);
  EXPECT_EQ(endFrame["ix"], 4);
  EXPECT_EQ(startFrame["iy"], 4);
  EXPECT_EQ(endFrame["iy"], 6);
  EXPECT_EQ(log, (std::vector<std::string>{"inner@6", "after@6", "outer@6"}));
  EXPECT_EQ(tr->position(), Vector3(1, 1, 1));
}

TEST_F(TweenSequence, LoopsRestartFromTheStartAndYoyoRunsBack) {
  struct Case {
    LoopType type;
    std::vector<float> xs;
    int zeroCallbacks;
  };
  // Two 0.2 s moves, 0 -> 1 -> 2, two loops, 0.1 s frames.
  std::vector<Case> cases = {
      {LoopType::Restart, {0.5f, 1, 1.5f, 0, 0.5f, 1, 1.5f, 2}, 2},
      {LoopType::Yoyo, {0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0}, 2},  // again on the way back to 0
  };
  for (const Case& c : cases) {
    // Both moves take their start from the transform, so the second case needs it back at 0.
    tr->set_position(Vector3::zero());
    int zero = 0, steps = 0;
    Sequence s = Tweens::NewSequence();
    s.InsertCallback(0, [&] { ++zero; })
        .Append(DoMoveX(tr, 1, 0.2f).SetEase(Ease::Linear))
        .Append(DoMoveX(tr, 2, 0.2f).SetEase(Ease::Linear))
        .SetLoops(2, c.type)
        .OnStepComplete([&] { ++steps; });
    for (size_t f = 0; f < c.xs.size(); ++f) {
      Step();
      // Frame 4 ends exactly on the loop boundary at 0.4 s. With Restart it already shows the
      // start of the next loop, 0, while Yoyo shows the turning point, 2. The last loop has no
      // successor, so Restart stays at 2 in frame 8.
      EXPECT_NEAR(tr->position().x, c.xs[f], 1e-4f) << EnumToName(c.type) << " frame " << f + 1;
    }
    EXPECT_EQ(zero, c.zeroCallbacks) << EnumToName(c.type);
    EXPECT_EQ(steps, 2) << EnumToName(c.type);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(TweenSequence, InfiniteSequenceLoopsUntilCompleted) {
  int completes = 0;
  Sequence s = Tweens::NewSequence();
  s.Append(DoMoveX(tr, 1, 0.3f).SetEase(Ease::Linear)).SetLoops(-1).OnComplete([&] { ++completes; });
  Step(20);
  // 2.0 s is six loops of 0.3 s and 0.2 s of the seventh, two thirds of the way.
  EXPECT_NEAR(tr->position().x, 2.0f / 3.0f, 1e-4f);
  EXPECT_TRUE(s.IsPlaying());
  s.Complete();
  EXPECT_EQ(tr->position().x, 1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequence, OwnEaseRemapsTheTimeline) {
  Sequence s = Tweens::NewSequence();
  s.Append(DoMoveX(tr, 1, 1).SetEase(Ease::Linear)).SetEase(Ease::InQuad);
  Step(5);
  // Halfway through, InQuad maps 0.5 to 0.25, and the linear move inside follows that remapped
  // time.
  EXPECT_NEAR(tr->position().x, 0.25f, 1e-5f);
  // Sequences ignore the default ease of tweens.
  Tweens::SetDefaultEase(Ease::InCubic);
  Transform* other = GameObject::Create("Other")->transform();
  Tweens::NewSequence().Append(DoMoveX(other, 1, 1).SetEase(Ease::Linear));
  Step(5);
  // If the new default applied to the sequence, InCubic would put this at 0.125.
  EXPECT_NEAR(other->position().x, 0.5f, 1e-5f);
}

TEST_F(TweenSequence, DelayOfTheSequenceAndOfANestedTween) {
  Sequence s = Tweens::NewSequence();
  s.Append(Watch("a", DoMoveX(tr, 1, 0.2f).SetDelay(0.12f)))  // its delay is part of its span
      .Append(Watch("b", DoMoveY(tr, 1, 0.2f)))
      .SetDelay(0.25f);
  // 0.12 + 0.2 + 0.2: the nested delay counts, the sequence's own 0.25 s does not.
  EXPECT_NEAR(s.Duration(), 0.52f, 1e-6f);
  Step(10);
  EXPECT_EQ(startFrame["a"], 4);  // 0.25 + 0.12 = 0.37
  EXPECT_EQ(endFrame["a"], 6);    // 0.57
  EXPECT_EQ(startFrame["b"], 6);
  EXPECT_EQ(endFrame["b"], 8);    // 0.77
}

TEST_F(TweenSequence, CompleteAndKillReachEveryPart) {
  std::vector<std::string> events;
  auto ev = [&](const char* what) { return [&events, what] { events.push_back(what); }; };
  Sequence s = Tweens::NewSequence();
  s.Append(DoMoveX(tr, 1, 0.5f).OnComplete(ev("a done")).OnKill(ev("a kill")))
      .AppendCallback(ev("cb"))
      .Append(DoMoveY(tr, 1, 0.5f).OnComplete(ev("b done")).OnKill(ev("b kill")))
      .OnComplete(ev("seq done"))
      .OnKill(ev("seq kill"));
  // At 0.2 s only the first move has begun; the callback and the second move are still ahead, and
  // completing has to run them too.
  Step(2);
  s.Complete();
  EXPECT_EQ(tr->position(), Vector3(1, 1, 0));
  // All completions come first, in timeline order, then the kills, with the sequence after its
  // parts.
  EXPECT_EQ(events, (std::vector<std::string>{"a done", "cb", "b done", "seq done", "a kill", "b kill", "seq kill"}));

  events.clear();
  Transform* other = GameObject::Create("Other")->transform();
  Sequence k = Tweens::NewSequence();
  k.Append(DoMoveX(other, 1, 0.5f).OnKill(ev("x kill"))).OnComplete(ev("never"));
  Step(2);
  float x = other->position().x;
  k.Kill();
  Step(5);
  EXPECT_EQ(other->position().x, x);
  EXPECT_EQ(events, std::vector<std::string>{"x kill"});
}

TEST_F(TweenSequence, WhatCannotBeAddedIsRefused) {
  Tween moving = DoMoveX(tr, 1, 1);
  // The one-second interval keeps `s` running until the end of the test, so the late append meets
  // a sequence in progress.
  Sequence s = Tweens::NewSequence().AppendInterval(1);
  Step();  // `moving` has started, `s` too
  Transform* other = GameObject::Create("Other")->transform();
  s.Append(DoMoveY(other, 5, 0.1f));  // too late: s runs already
  Sequence fresh = Tweens::NewSequence();
  fresh.Append(moving);  // started tweens cannot be sequenced
  Tween t = DoMoveZ(other, 1, 0.2f);
  fresh.Append(t);
  Sequence second = Tweens::NewSequence();
  second.Append(t);   // already in `fresh`
  fresh.Append(fresh);  // itself
  fresh.Append(Tween());
  // Only `t` was accepted. The started one-second move would have made this at least 1.2.
  EXPECT_NEAR(fresh.Duration(), 0.2f, 1e-6f);
  EXPECT_EQ(second.Duration(), 0.0f);

  // A nested tween follows its sequence: its own controls do nothing.
  t.Pause();
  // `t` must still reach z = 1 below, driven by `fresh`.
  t.Kill();
  EXPECT_TRUE(t.IsActive());
  Step(5);
  EXPECT_EQ(other->position().y, 5.0f);  // refused by `s`, so it played on its own
  EXPECT_EQ(other->position().z, 1.0f);
  // One frame before the refused append and five after it; `s` went on undisturbed.
  EXPECT_NEAR(s.Elapsed(), 0.6f, 1e-5f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(moving.IsActive());
}

TEST_F(TweenSequence, FlightAlongAPathWithAJoinedScaleAndAnInsertedTurn) {
  // The shape of a block's exit: wait, curve out while shrinking, turn on the way.
  const Quaternion turn = Quaternion::AngleAxis(45, Vector3::up());
  bool done = false;
  Sequence s = Tweens::NewSequence();
  s.AppendInterval(0.2f)
      .Append(DoPath(tr, {{0, 0, -5}, {1, 2, -5.5f}, {3, 3, -6.5f}}, 0.5f).SetEase(Ease::InOutSine))
      .Join(DoScale(tr, 0.01f, 0.5f).SetEase(Ease::InBack))
      .Insert(0.3f, DoRotateQuaternion(tr, turn, 0.3f))
      .OnComplete([&] { done = true; });
  // 0.2 s is just the end of the interval. The flight and the shrinking cover 0.2 to 0.7 s and the
  // turn 0.3 to 0.6 s, so three more frames land in the middle of the flight and two more on its
  // end.
  Step(2);
  EXPECT_EQ(tr->position(), Vector3::zero());
  EXPECT_EQ(tr->localScale(), Vector3::one());
  Step(3);
  EXPECT_GT(tr->position().y, 0.0f);
  EXPECT_FALSE(done);
  Step(2);
  EXPECT_TRUE(done);
  EXPECT_EQ(tr->position(), Vector3(3, 3, -6.5f));
  EXPECT_EQ(tr->localScale(), Vector3(0.01f, 0.01f, 0.01f));
  EXPECT_EQ(tr->rotation(), turn);
}
