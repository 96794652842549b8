// The state-machine animator and the effect players through the real frame loop: states entered,
// triggers and bools switching them, exit times, update modes; effect frames, completion and end
// callbacks, queues, events, time scale, transform keys, the UI variant and prefabs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_event.h"
#include "engine/animation/animator.h"
#include "engine/animation/effect_player.h"
#include "engine/animation/internal/animation_system.h"
#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

using namespace eng;

namespace {

// Gathers the names carried by the "OnEnter" events that the fixture's clips raise. Sitting on the
// same object as the Animator, it turns `calls` into an ordered log of entered states, so an
// unwanted re-entry shows up as an extra element.
class StateReceiver : public Component {
  ENG_COMPONENT(StateReceiver)
 public:
  std::vector<std::string> calls;
  void OnEnter(const std::string& s) { calls.push_back(s); }
};

// Gives each test its own engine and steps it by hand. Warnings are gathered through a log
// listener, so tests can check that bad names were reported.
struct Players : ::testing::Test {
  std::unique_ptr<Engine> engine;
  std::vector<std::string> warnings;
  int logId = 0;
  void SetUp() override {
    EngineOptions o;
    o.deterministic = true;
    // An eighth of a second is exact in binary floating point, so summed frame times land exactly
    // on clip ends, event times and frame boundaries such as 0.25 and 0.5.
    o.frameDelta = 0.125f;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    Time::set_maximumDeltaTime(10.0f);
    // SetUp runs before every test, while the event registration is made once per process, hence
    // the static flag.
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterAnimationEvent<StateReceiver>("OnEnter", &StateReceiver::OnEnter);
    }
    // The listener captures `this`, so TearDown has to remove it before the fixture goes away.
    logId = Log::AddListener([this](const std::string& t, const std::string&, LogType type) {
      if (type == LogType::Warning) warnings.push_back(t);
    });
  }
  void TearDown() override {
    Log::RemoveListener(logId);
    engine.reset();
  }
  // A newly started state or effect shows time 0 on its first frame, so n steps after a start
  // reach (n - 1) * 0.125 s. Most step counts below rest on this.
  void Step(int n = 1) { engine->RunFrames(n); }

  // A clip of `len` seconds moving x from `from` to `to`, with an "OnEnter" event at 0 naming it.
  static std::shared_ptr<AnimationClip> Clip(const char* name, float len, float from, float to,
                                             WrapMode w = WrapMode::Once) {
    auto c = std::make_shared<AnimationClip>();
    c->set_name(name);
    c->wrapMode = w;
    // The pose reveals the playback time: "Opening" goes from 0 to 4 in 0.5 s, so x = 2 means 0.25
    // s have played.
    c->SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, from, len, to));
    AnimationEvent e;
    e.functionName = "OnEnter";
    e.stringParameter = name;
    c->AddEvent(e);
    return c;
  }
  static std::shared_ptr<Sprite> Frame(const char* name) {
    auto s = Sprite::FromTexture(Texture::Create(4, 4));
    s->set_name(name);
    return s;
  }
};

// Builds a fresh door machine. "Closed" waits for the `open` trigger, "Opening" moves on by itself
// when its clip is done, and `shut` leads to "Closed" from any state.
std::shared_ptr<AnimatorController> DoorController() {
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Closed";
  auto open = Players::Clip("Open", 1, 4, 4, WrapMode::Loop);
  // Without its event the looping state leaves no entry in the receiver's log, which is why "Open"
  // is missing from the expected calls.
  open->ClearEvents();
  c->states = {{"Closed", Players::Clip("Closed", 0.25f, 0, 0), 1},
               {"Opening", Players::Clip("Opening", 0.5f, 0, 4), 1},
               {"Open", open, 1}};
  c->parameters = {{"open", AnimatorParameterType::Trigger}, {"shut", AnimatorParameterType::Bool}};
  AnimatorTransition toOpening{"Closed", "Opening", {{"open", AnimatorConditionMode::If}}, false, 1};
  // No conditions here: the exit time alone lets this transition fire, at 1 in normalized time,
  // the end of the 0.5 s clip.
  AnimatorTransition toOpen{"Opening", "Open", {}, true, 1};
  AnimatorTransition shut{"Any", "Closed", {{"shut", AnimatorConditionMode::If}}, false, 1};
  c->transitions = {toOpening, toOpen, shut};
  return c;
}

}  // namespace

TEST_F(Players, AnimatorSwitchesStatesOnTriggersBoolsAndExitTimes) {
  GameObject* go = GameObject::Create("Door");
  auto* rx = go->AddComponent<StateReceiver>();
  auto* an = go->AddComponent<Animator>();
  an->controller = DoorController();
  EXPECT_EQ(an->currentStateName(), "");
  Step();
  EXPECT_EQ(an->currentStateName(), "Closed");
  // Three more frames run past the 0.25 s "Closed" clip, showing that a finished clip does not
  // leave its state without a transition.
  Step(3);
  EXPECT_EQ(an->currentStateName(), "Closed");  // nothing asked yet

  an->SetTrigger("open");
  Step();
  EXPECT_TRUE(an->IsInState("Opening"));
  EXPECT_FALSE(an->GetBool("open"));  // the trigger was used up
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0);
  // Two frames after the entry frame make 0.25 s, half of the clip: x = 2 and normalized time 0.5.
  Step(2);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 2);
  EXPECT_NEAR(an->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-6f);
  Step(2);  // reaches its end
  EXPECT_TRUE(an->IsInState("Opening"));
  Step();  // exit time reached: on to the looping state
  EXPECT_TRUE(an->IsInState("Open"));
  EXPECT_TRUE(an->GetCurrentAnimatorStateInfo().loop);
  // 2.5 s pass the end of the 1 s clip more than once; a looping state stays put.
  Step(20);
  EXPECT_TRUE(an->IsInState("Open"));

  an->SetBool("shut", true);
  Step();
  EXPECT_TRUE(an->IsInState("Closed"));
  // `shut` is a bool and stays true, so its condition holds on each of these frames. The single
  // extra "Closed" in the log shows the state was not restarted.
  Step(3);
  EXPECT_TRUE(an->IsInState("Closed"));  // an any-state transition does not re-enter its target
  EXPECT_EQ(rx->calls, (std::vector<std::string>{"Closed", "Opening", "Closed"}));

  // Play jumps straight to a state; unknown names are reported.
  EXPECT_TRUE(an->Play("Opening", 0.5f));
  // Has to be cleared before the next frame, or the any-state transition would pull the animator
  // back to "Closed". The start offset of 0.5 is normalized, so the first pose is already x = 2.
  an->SetBool("shut", false);
  Step();
  EXPECT_TRUE(an->IsInState("Opening"));
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 2);
  EXPECT_FALSE(an->Play("Ajar"));
  an->SetTrigger("knock");
  EXPECT_FALSE(an->GetBool("knock"));
  int reported = 0;
  for (auto& w : warnings) reported += w.find("Ajar") != std::string::npos || w.find("knock") != std::string::npos;
  EXPECT_GE(reported, 2);

  // Shown again, it starts over from the default state.
  go->SetActive(false);
  go->SetActive(true);
  Step();
  EXPECT_TRUE(an->IsInState("Closed"));
}

TEST_F(Players, AnimatorSpeedAndUnscaledTime) {
  GameObject* go = GameObject::Create("Door");
  auto* an = go->AddComponent<Animator>();
  an->controller = DoorController();
  Step();
  an->Play("Opening");
  Step();  // first pose
  an->speed = 2;
  Time::set_timeScale(0);
  Step(2);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0);  // paused game time
  an->updateMode = AnimatorUpdateMode::UnscaledTime;
  // One unscaled frame at speed 2 advances 0.25 s of the 0.5 s clip, giving x = 2 although the
  // time scale is still 0.
  Step(1);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 2);  // real time, double speed
  Time::set_timeScale(1);
}

namespace {

// Needs at least two sprites, as "idle" takes the first two. With four, "boom" lasts 4 / 8 = 0.5 s
// and its event at 0.25 s falls on the third frame; "idle" lasts 0.25 s.
std::shared_ptr<EffectAnimationSet> Effects(const std::vector<std::shared_ptr<Sprite>>& frames) {
  auto set = std::make_shared<EffectAnimationSet>();
  EffectAnimation boom;
  boom.name = "boom";
  boom.frames = frames;
  boom.frameRate = 8;  // one frame per test frame
  EffectEvent ev;
  ev.time = 0.25f;
  ev.name = "flash";
  ev.intValue = 3;
  boom.events = {ev};
  EffectAnimation idle;
  idle.name = "idle";
  idle.frames = {frames[0], frames[1]};
  idle.frameRate = 8;
  set->animations = {boom, idle};
  set->OnLoaded();
  return set;
}

}  // namespace

TEST_F(Players, EffectPlayerShowsFramesCompletesOnceAndQueuesTheNext) {
  std::vector<std::shared_ptr<Sprite>> frames = {Frame("f0"), Frame("f1"), Frame("f2"), Frame("f3")};
  GameObject* go = GameObject::Create("SpineBoom");
  auto* fx = go->AddComponent<EffectPlayer>();
  fx->effectData = Effects(frames);
  std::vector<std::string> log;
  // Callbacks on the state hear every entry of the player, while those set on an entry, like
  // `onComplete` below, belong to that entry alone.
  fx->state().onStart = [&](EffectTrackEntry* e) { log.push_back("start " + e->animationName()); };
  fx->state().onEnd = [&](EffectTrackEntry* e) { log.push_back("end " + e->animationName()); };
  fx->state().onEvent = [&](EffectTrackEntry*, const EffectEvent& ev) {
    log.push_back("event " + ev.name + " " + std::to_string(ev.intValue));
  };
  EffectTrackEntry* boom = fx->SetAnimation(0, "boom", false);
  ASSERT_TRUE(boom);
  int completes = 0;
  boom->onComplete = [&](EffectTrackEntry* e) {
    ++completes;
    log.push_back("complete " + e->animationName());
  };
  std::vector<std::string> shown;
  // The four frames sample 0, 0.125, 0.25 and 0.375 s; the fifth step reaches 0.5 s and completes
  // the animation.
  for (int i = 0; i < 4; ++i) {
    Step();
    shown.push_back(fx->sprite ? fx->sprite->name() : "-");
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"f0", "f1", "f2", "f3"}));
  EXPECT_EQ(completes, 0);
  Step();
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(boom->IsComplete());
  Step(5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(fx->sprite->name(), "f3");  // holds its last frame

  // Queued after a running one: it starts when the first ends.
  log.clear();
  // Replacing the held entry ends it, hence the leading "end boom". The new entry has no
  // `onComplete` of its own, so no "complete" line is logged this time.
  fx->SetAnimation(0, "boom", false);
  fx->AddAnimation(0, "idle", true);
  Step(5);
  EXPECT_EQ(fx->state().GetCurrent(0)->animationName(), "idle");
  EXPECT_EQ(log, (std::vector<std::string>{"end boom", "start boom", "event flash 3", "end boom", "start idle"}));
  // A looping entry completes once per loop.
  int loops = 0;
  fx->state().GetCurrent(0)->onComplete = [&](EffectTrackEntry*) { ++loops; };
  Step(8);  // 1 s of a 0.25 s loop
  EXPECT_EQ(loops, 4);

  // Unknown names are refused.
  EXPECT_EQ(fx->SetAnimation(0, "nope", false), nullptr);
  EXPECT_EQ(fx->state().GetCurrent(0)->animationName(), "idle");
}

TEST_F(Players, EffectCallbacksMayStartAnimationsAndTimeScaleSpeedsThemUp) {
  std::vector<std::shared_ptr<Sprite>> frames = {Frame("f0"), Frame("f1"), Frame("f2"), Frame("f3")};
  GameObject* go = GameObject::Create("SpineHint");
  auto* fx = go->AddComponent<EffectPlayer>();
  fx->effectData = Effects(frames);
  fx->timeScale = 2;
  // The usual pattern: when the one-shot completes, go idle.
  fx->state().onComplete = [fx](EffectTrackEntry* e) {
    // The name check matters because the looping "idle" completes too, and would otherwise restart
    // itself on every loop.
    if (e->animationName() == "boom") fx->SetAnimation(0, "idle", true);
  };
  fx->SetAnimation(0, "boom", false);
  Step(3);  // 0, 0.25, 0.5 at double speed: done
  ASSERT_TRUE(fx->state().GetCurrent(0));
  EXPECT_EQ(fx->state().GetCurrent(0)->animationName(), "idle");
  Step();
  EXPECT_EQ(fx->sprite->name(), "f0");
  Step();
  EXPECT_EQ(fx->sprite->name(), "f0");  // idle's second frame is at 0.125, passed at double speed: loops
  // Entry and player scales multiply: 0.125 * 2 * 0.5 advances 0.125 s, exactly one frame of
  // "idle".
  fx->state().GetCurrent(0)->timeScale = 0.5f;
  Step();
  EXPECT_EQ(fx->sprite->name(), "f1");

  // A callback that destroys the player outright ends the update safely.
  GameObject* doomed = GameObject::Create("Doomed");
  auto* dfx = doomed->AddComponent<EffectPlayer>();
  dfx->effectData = fx->effectData;
  dfx->state().onStart = [doomed](EffectTrackEntry*) { DestroyImmediate(doomed); };
  // `doomed` and `dfx` dangle once the start callback has run, so neither is used from here on.
  dfx->SetAnimation(0, "boom", false);
  Step(2);
  // Only the "SpineHint" player is still registered.
  EXPECT_EQ(AnimationSystem::Find()->playerCount(), 1);
}

TEST_F(Players, EffectAnimationsMoveTheirPartsAndTheUIPlayerSwapsItsImage) {
  std::vector<std::shared_ptr<Sprite>> frames = {Frame("f0"), Frame("f1"), Frame("f2"), Frame("f3")};
  // The curve is a straight line: both tangents are 4, equal to the slope 2 / 0.5, so the scale at
  // 0.25 s is 1. The "done" event lies exactly on the end of the animation.
  auto prefab = Prefab::Parse(R"({
    "name": "SpinePass",
    "transform": {"type": "RectTransform"},
    "components": [{"type": "UIEffectPlayer", "startingAnimation": "pass", "startingLoop": false,
      "effectData": {"animations": [{"name": "pass", "duration": 0.5,
        "clip": {"bindings": [{"path": "Glow", "property": "localScale.x", "curve": {"keys": [[0, 0, 0, 4], [0.5, 2, 4, 0]]}}]},
        "events": [{"time": 0.5, "name": "done"}]}]}}],
    "children": [{"name": "Glow"}]})",
                              "pass");
  ASSERT_TRUE(prefab);
  GameObject* go = Instantiate(prefab);
  ASSERT_TRUE(go);
  auto* fx = go->GetComponent<UIEffectPlayer>();
  ASSERT_TRUE(fx && fx->effectData);
  Transform* glow = go->transform()->Find("Glow");
  int done = 0;
  fx->state().onEvent = [&](EffectTrackEntry*, const EffectEvent& e) { done += e.name == "done"; };
  Step();
  ASSERT_TRUE(fx->state().GetCurrent(0));
  EXPECT_EQ(fx->state().GetCurrent(0)->animationName(), "pass");
  EXPECT_FLOAT_EQ(glow->localScale().x, 0);
  Step(2);
  EXPECT_FLOAT_EQ(glow->localScale().x, 1);
  // Runs past the 0.5 s end: the scale holds at 2 and the event on the last instant has fired
  // exactly once.
  Step(4);
  EXPECT_FLOAT_EQ(glow->localScale().x, 2);
  EXPECT_EQ(done, 1);

  // Frames reach the image.
  fx->effectData->animations[0].frames = frames;
  fx->effectData->animations[0].frameRate = 8;
  fx->SetAnimation(0, "pass", true);
  Step(3);
  ASSERT_TRUE(fx->sprite());
  EXPECT_EQ(fx->sprite()->name(), "f2");

  // Hidden and shown again: the starting animation plays afresh, without callbacks in between.
  int ends = 0;
  fx->state().onEnd = [&](EffectTrackEntry*) { ++ends; };
  go->SetActive(false);
  // Deactivation empties the track at once, with no frame in between.
  EXPECT_EQ(fx->state().GetCurrent(0), nullptr);
  go->SetActive(true);
  Step();
  EXPECT_EQ(fx->sprite()->name(), "f0");
  // The entry set by hand was looping, so a false flag shows that the prefab's starting settings
  // were used again.
  EXPECT_FALSE(fx->state().GetCurrent(0)->loop);
  EXPECT_EQ(ends, 0);
}
