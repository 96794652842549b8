// Tween lifetime: links to objects that are disabled or destroyed, destroyed targets, kill and
// complete by target, re-entrant callbacks and shutdown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

using namespace eng;

namespace {

// Runs tweens through an engine with fixed 0.1 s frames and checks which of them survive, which
// callbacks fire and where the transforms stop when objects are disabled, destroyed or killed by
// target. The engine is created before the objects, and the tweened card sits under a parent so
// that a test can disable it indirectly. Expected values follow from counting frames: a linear
// one-second move covers 0.1 per step. Callbacks capture test locals by reference, so a tween must
// not fire them after those locals are gone.
struct TweenLink : ::testing::Test {
  std::unique_ptr<Engine> engine;
  GameObject* holder = nullptr;  // parent of the tweened object
  GameObject* go = nullptr;
  Transform* tr = nullptr;
  void SetUp() override {
    EngineOptions o;
    o.deterministic = true;
    o.frameDelta = 0.1f;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    Time::set_maximumDeltaTime(1.0f);
    holder = GameObject::Create("Form");
    go = GameObject::Create("Card", holder->transform());
    tr = go->transform();
  }
  void TearDown() override { engine.reset(); }
  void Step(int frames = 1) { engine->RunFrames(frames); }
  float X() const { return tr->position().x; }
};

}  // namespace

TEST_F(TweenLink, BehaviourWhenTheLinkedObjectIsDisabledAndEnabled) {
  struct Case {
    LinkBehaviour behaviour;
    bool aliveWhileDisabled;
    float xWhileDisabled;  // after 0.3 s, then two frames disabled
    int completes;
    float xAfterEnable;  // one frame after enabling again
  };
  // The move gains 0.1 per frame, so all cases stand at 0.3 when the parent is disabled.
  // Behaviours that ignore disabling run on to 0.5, pausing ones hold 0.3, and completing ones
  // jump to 1. One frame after enabling, a resumed tween shows 0.4 and a restarted one 0.1.
  const std::vector<Case> cases = {
      {LinkBehaviour::KillOnDestroy, true, 0.5f, 0, 0.6f},
      {LinkBehaviour::KillOnDisable, false, 0.3f, 0, 0.3f},
      {LinkBehaviour::CompleteOnDisable, false, 1.0f, 1, 1.0f},
      {LinkBehaviour::CompleteAndKillOnDisable, false, 1.0f, 1, 1.0f},
      {LinkBehaviour::PauseOnDisable, true, 0.3f, 0, 0.3f},
      {LinkBehaviour::PauseOnDisablePlayOnEnable, true, 0.3f, 0, 0.4f},
      {LinkBehaviour::PauseOnDisableRestartOnEnable, true, 0.3f, 0, 0.1f},
      {LinkBehaviour::PlayOnEnable, true, 0.5f, 0, 0.6f},
      {LinkBehaviour::RestartOnEnable, true, 0.5f, 0, 0.1f},
      {LinkBehaviour::RewindOnDisable, true, 0.0f, 0, 0.0f},
      {LinkBehaviour::RewindAndKillOnDisable, false, 0.0f, 0, 0.0f},
  };
  for (const Case& c : cases) {
    const char* name = EnumToName(c.behaviour);
    // The move starts from the current position, so what the previous case left behind would shift
    // the expected values.
    tr->set_position(Vector3::zero());
    int completes = 0;
    Tween t = DoMoveX(tr, 1, 1).SetEase(Ease::Linear).SetLink(go, c.behaviour).OnComplete([&] { ++completes; });
    Step(3);
    holder->SetActive(false);  // the link follows the object's state in the hierarchy
    Step(2);
    EXPECT_EQ(t.IsActive(), c.aliveWhileDisabled) << name;
    EXPECT_NEAR(X(), c.xWhileDisabled, 1e-5f) << name;
    EXPECT_EQ(completes, c.completes) << name;
    holder->SetActive(true);
    Step();
    EXPECT_NEAR(X(), c.xAfterEnable, 1e-5f) << name;
    // Some cases leave the tween alive. It would go on moving the shared transform in the next
    // case and could call back into a `completes` that no longer exists.
    t.Kill();
  }
}

TEST_F(TweenLink, DestroyedLinkKillsWhateverTheBehaviour) {
  for (LinkBehaviour b : {LinkBehaviour::KillOnDestroy, LinkBehaviour::CompleteOnDisable, LinkBehaviour::PlayOnEnable}) {
    // The owner is not the tween's target, so the move ends because of the link alone while its
    // transform lives on.
    GameObject* owner = GameObject::Create("Owner");
    int kills = 0, completes = 0;
    Tween t = DoMoveX(tr, 1, 1).SetLink(owner, b).OnKill([&] { ++kills; }).OnComplete([&] { ++completes; });
    Step(2);
    Destroy(owner);
    Step(2);
    EXPECT_FALSE(t.IsActive()) << EnumToName(b);
    EXPECT_EQ(kills, 1) << EnumToName(b);
    EXPECT_EQ(completes, 0) << EnumToName(b);
  }
}

TEST_F(TweenLink, DestroyedTransformEndsItsTweensSafely) {
  int kills = 0, completes = 0;
  Tween t = DoMove(tr, {1, 1, 1}, 1).OnKill([&] { ++kills; }).OnComplete([&] { ++completes; });
  Step(2);
  Destroy(go);
  Step(3);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(completes, 0);

  // Destroyed now, from inside its own update.
  Transform* other = GameObject::Create("Other")->transform();
  int updates = 0;
  Tween self = DoScale(other, 2.0f, 1).OnUpdate([&] {
    // The target goes away in the middle of the tween's own update. Three of the five frames
    // remain, and none of them may call back again.
    if (++updates == 2) DestroyImmediate(other->gameObject());
  });
  Step(5);
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(self.IsActive());
  self.Complete();  // nothing to write to: still safe
}

TEST_F(TweenLink, SequenceDiesWhenANestedTweenLosesItsTarget) {
  Transform* other = GameObject::Create("Other")->transform();
  int completes = 0, kills = 0;
  Sequence s = Tweens::NewSequence();
  s.Append(DoMoveX(tr, 1, 0.5f)).Join(DoMoveX(other, 1, 0.6f).SetEase(Ease::Linear)).OnComplete([&] {
    ++completes;
  }).OnKill([&] { ++kills; });
  Step(2);
  Destroy(go);
  // Seven frames make 0.7 s, longer than the joined 0.6 s move. Had the sequence survived, `other`
  // would have reached 1 instead of stopping on the way.
  Step(5);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_LT(other->position().x, 1.0f);
}

TEST_F(TweenLink, LinkedSequenceStopsWhenItsObjectIsDisabled) {
  // A key flying along a curve, killed when the key object is put away.
  bool arrived = false;
  Sequence s = Tweens::NewSequence();
  s.Append(DoPath(tr, {{1, 0, -2}, {2, 1, -1}}, 0.6f).SetEase(Ease::InSine))
      .Insert(0.1f, DoRotateQuaternion(tr, Quaternion::AngleAxis(-70, Vector3::right()), 0.3f))
      .OnComplete([&] { arrived = true; })
      .SetLink(go, LinkBehaviour::KillOnDisable);
  Step(3);
  go->SetActive(false);
  // Read after disabling, so the final comparison shows that nothing moves the object in the
  // following second, although the flight had 0.3 s left.
  Vector3 at = tr->position();
  Step(10);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(arrived);
  EXPECT_EQ(tr->position(), at);
}

TEST_F(TweenLink, HidingAFormCompletesAllItsTweensInOrder) {
  std::vector<std::string> done;
  std::vector<Transform*> cards;
  for (int i = 0; i < 3; ++i) cards.push_back(GameObject::Create("Card" + std::to_string(i), holder->transform())->transform());
  DoScale(cards[0], 0.0f, 0.5f).SetEase(Ease::InBack).SetLink(holder, LinkBehaviour::CompleteAndKillOnDisable).OnComplete([&] {
    done.push_back("shrink");
  });
  DoLocalMove(cards[1], {-1, 0, 0}, 0.5f).SetDelay(0.25f).SetLink(holder, LinkBehaviour::CompleteAndKillOnDisable);
  cards[2]->set_localScale(Vector3::zero());
  DoScale(cards[2], 1.0f, 0.5f)
      .SetDelay(1.5f)
      .SetEase(Ease::OutBack)
      .SetLink(holder, LinkBehaviour::CompleteAndKillOnDisable)
      .OnComplete([&] { done.push_back("advance"); });
  // At 0.2 s the second and third tweens are still in their delays. Disabling the parent must
  // carry them to their end values as well, and call the completions in the order the tweens were
  // made.
  Step(2);
  holder->SetActive(false);
  Step();
  EXPECT_EQ(done, (std::vector<std::string>{"shrink", "advance"}));
  EXPECT_EQ(cards[0]->localScale(), Vector3::zero());
  EXPECT_EQ(cards[1]->localPosition(), Vector3(-1, 0, 0));
  EXPECT_EQ(cards[2]->localScale(), Vector3::one());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenLink, KillCompletePauseAndPlayByTarget) {
  Transform* other = GameObject::Create("Other")->transform();
  std::vector<std::string> log;
  auto note = [&](const char* s) { return [&log, s] { log.push_back(s); }; };
  DoMoveX(tr, 1, 1).OnComplete(note("move done")).OnKill(note("move kill"));
  DoScale(tr, 2.0f, 1).OnComplete(note("scale done"));
  DoMoveX(other, 1, 1).OnKill(note("other kill"));
  // Only its address matters: it serves as a shared target id for the value tween and the
  // sequence.
  int token = 0;
  float v = 0;
  Tweens::Value(0.0f, 1.0f, 1, [&](float x) { v = x; }).SetTarget(&token);
  Sequence seq = Tweens::NewSequence();
  seq.Append(DoMoveY(tr, 1, 1)).SetTarget(&token);  // the nested move has `tr` as target
  Step(2);

  EXPECT_TRUE(Tweens::IsTweening(tr));
  EXPECT_EQ(Tweens::Pause(&token), 2);
  Step(2);
  // Still the value from 0.2 s, although two more frames have passed. With OutQuad, the ease a
  // tween gets by default here, that is 1 - 0.8^2 = 0.36.
  EXPECT_NEAR(v, Easing::Evaluate(Ease::OutQuad, 0.2f), 1e-5f);
  float paused = v;
  Step();
  EXPECT_EQ(v, paused);
  EXPECT_EQ(Tweens::Play(&token), 2);
  EXPECT_EQ(Tweens::Play(&token), 0);  // already playing

  // Each tween is completed and killed before the next one is handled, which is why "move kill"
  // comes before "scale done".
  EXPECT_EQ(Tweens::Kill(tr, true), 2);  // the nested one belongs to its sequence
  EXPECT_EQ(log, (std::vector<std::string>{"move done", "move kill", "scale done"}));
  EXPECT_EQ(X(), 1.0f);
  EXPECT_EQ(tr->localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(Tweens::IsTweening(tr));
  EXPECT_TRUE(seq.IsActive());

  EXPECT_EQ(Tweens::Complete(&token), 2);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(tr->position().y, 1.0f);
  EXPECT_EQ(Tweens::Kill(other), 1);
  EXPECT_EQ(log.back(), "other kill");
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

TEST_F(TweenLink, CallbacksMayKillCreateAndKillEverything) {
  Transform* other = GameObject::Create("Other")->transform();
  int spawned = 0, kills = 0;
  // Kills by target from its own OnComplete, starts a new tween, and kills all from another.
  DoMoveX(tr, 1, 0.2f).OnComplete([&] {
    // Must come before the new tween is made: that one has the same target and would be killed
    // too.
    Tweens::Kill(tr);
    DoMoveY(tr, 1, 0.2f).OnComplete([&] { ++spawned; });
  });
  DoMoveX(other, 1, 1).OnKill([&] { ++kills; });
  // Fires in frame 5, when the move along x is only halfway; five more frames would have finished
  // it.
  Tween killer = DoMoveZ(other, 1, 0.5f).OnComplete([&] { Tweens::KillAll(); });
  Step(3);
  EXPECT_EQ(spawned, 0);
  Step();
  EXPECT_EQ(spawned, 1);  // made in frame 2, so it ran in frames 3 and 4
  EXPECT_EQ(kills, 0);
  Step();
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(killer.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  Step(5);
  EXPECT_EQ(tr->position().y, 1.0f);
  EXPECT_LT(other->position().x, 1.0f);
}

TEST_F(TweenLink, HandlesCapturedInTheirOwnCallbacksDoNotLeak) {
  // Leaks here show up in the sanitizer build.
  Tween t = DoMoveX(tr, 1, 0.2f);
  // The tween holds the callback and the callback holds a handle to the same tween. If that handle
  // kept the tween alive, the two would never be released.
  t.OnComplete([t] { t.Kill(); });
  Sequence s = Tweens::NewSequence();
  s.Append(DoMoveY(tr, 1, 0.2f)).OnUpdate([s] { (void)s.Elapsed(); });
  // Endless, so it is still running when the engine is shut down below.
  Tween forever = DoMoveZ(tr, 1, 0.2f).SetLoops(-1);
  forever.OnStepComplete([forever] { (void)forever.CompletedLoops(); });
  Step(5);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(forever.IsActive());
  int kills = 0;
  forever.OnKill([&] { ++kills; });
  engine.reset();  // shutdown: no callbacks, handles stay safe
  EXPECT_EQ(kills, 0);
  EXPECT_FALSE(forever.IsActive());
  forever.Complete();
}
