// Clip playback through the real frame loop: what a clip does to its object and children, when its
// events fire (once each, also when a frame passes several, at the end, per loop and per ping-pong
// pass), what players do when events stop or hide them, and clips read from files and prefabs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/animation_event.h"
#include "engine/animation/internal/animation_system.h"
#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

using namespace eng;

namespace {

struct Call {
  int frame;
  std::string name;
  int arg;
};

// Records the events it receives, with the frame they came in.
class Receiver : public Component {
  ENG_COMPONENT(Receiver)
 public:
  std::vector<Call> calls;
  std::function<void(const std::string&)> onCall;
  void Note(const std::string& n, int arg) {
    calls.push_back({Time::frameCount(), n, arg});
    if (onCall) onCall(n);
  }
  void OnAniCompleted() { Note("OnAniCompleted", 0); }
  void OnAniStarShow(int i) { Note("OnAniStarShow", i); }
  void OnAniLeftCompleted() { Note("OnAniLeftCompleted", 0); }
  void Mark(const std::string& s) { Note("Mark:" + s, 0); }
  int Count(const std::string& n) const {
    int k = 0;
    for (auto& c : calls) k += c.name == n;
    return k;
  }
};

// A second class on the same object that also answers one of the names.
class OtherReceiver : public Component {
  ENG_COMPONENT(OtherReceiver)
 public:
  int completed = 0;
  void OnAniCompleted() { ++completed; }
};

void RegisterReceivers() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::Get().RegisterComponent<Receiver>("TestAnimReceiver");
  RegisterAnimationEvent<Receiver>("OnAniCompleted", &Receiver::OnAniCompleted);
  RegisterAnimationEvent<Receiver>("OnAniStarShow", &Receiver::OnAniStarShow);
  RegisterAnimationEvent<Receiver>("OnAniLeftCompleted", &Receiver::OnAniLeftCompleted);
  RegisterAnimationEvent<Receiver>("Mark", &Receiver::Mark);
  RegisterAnimationEvent<OtherReceiver>("OnAniCompleted", &OtherReceiver::OnAniCompleted);
}

AnimationEvent Ev(float t, const char* name, int arg = 0, const char* s = "") {
  AnimationEvent e;
  e.time = t;
  e.functionName = name;
  e.intParameter = arg;
  e.stringParameter = s;
  return e;
}

// Frames of 1/8 s: every time on the grid is exact in binary, so "at its time" is unambiguous.
struct ClipPlayback : ::testing::Test {
  std::unique_ptr<Engine> engine;
  GameObject* go = nullptr;
  Animation* anim = nullptr;
  Receiver* rx = nullptr;
  int startFrame = 0;
  std::vector<std::string> warnings;
  int logId = 0;

  void SetUp() override {
    EngineOptions o;
    o.deterministic = true;
    o.frameDelta = 0.125f;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    Time::set_maximumDeltaTime(10.0f);
    RegisterReceivers();
    go = GameObject::Create("Form");
    rx = go->AddComponent<Receiver>();
    anim = go->AddComponent<Animation>();
    anim->playAutomatically = false;
    logId = Log::AddListener([this](const std::string& t, const std::string&, LogType type) {
      if (type == LogType::Warning) warnings.push_back(t);
    });
  }
  void TearDown() override {
    Log::RemoveListener(logId);
    engine.reset();
  }
  std::shared_ptr<AnimationClip> NewClip(const char* name, WrapMode w = WrapMode::Once) {
    auto c = std::make_shared<AnimationClip>();
    c->set_name(name);
    c->wrapMode = w;
    return c;
  }
  // Plays and steps the frame in which the first pose shows; frames are counted from there.
  void Start(const std::string& name) {
    ASSERT_TRUE(anim->Play(name));
    engine->Tick();
    startFrame = Time::frameCount();
  }
  void Step(int n = 1) { engine->RunFrames(n); }
  // Frames after the start frame at which each call of `name` came.
  std::vector<int> FramesOf(const std::string& name) const {
    std::vector<int> v;
    for (auto& c : rx->calls)
      if (c.name == name) v.push_back(c.frame - startFrame);
    return v;
  }
};

}  // namespace

TEST_F(ClipPlayback, MovesScalesTurnsAndFadesTheObjectAndAChild) {
  auto* group = go->AddComponent<CanvasGroup>();
  GameObject* child = GameObject::Create("Star", go->transform());
  auto clip = NewClip("Open");
  clip->SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 8));
  clip->SetCurve("", AnimatedProperty::LocalScaleY, AnimationCurve::Linear(0, 0.5f, 1, 1));
  clip->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0, 0, 0.5f, 1));
  clip->SetCurve("Star", AnimatedProperty::LocalEulerZ, AnimationCurve::Linear(0, 0, 1, 90));
  clip->SetCurve("Star", AnimatedProperty::Active, AnimationCurve({Keyframe(0, 0, 0, INFINITY), Keyframe(0.5f, 1)}));
  go->transform()->set_localPosition({0, 3, 0});
  anim->AddClip(clip, "Open");
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);

  Start("Open");
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 3);  // axes without a curve keep their values
  EXPECT_FLOAT_EQ(go->transform()->localScale().y, 0.5f);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_FALSE(child->activeSelf());
  Step(2);  // t = 0.25
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 2);
  EXPECT_NEAR(go->transform()->localScale().y, 0.625f, 1e-6f);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-6f);
  EXPECT_NEAR(child->transform()->localEulerAngles().z, 22.5f, 1e-3f);
  EXPECT_FALSE(child->activeSelf());
  Step(2);  // t = 0.5
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_TRUE(anim->IsPlaying("Open"));
  Step(4);  // t = 1: the end
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 8);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
  // It stays on its last pose.
  go->transform()->set_localPosition({5, 0, 0});
  Step(3);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 5);
}

TEST_F(ClipPlayback, RectPropertiesMoveTheRectAndMissingTargetsAreReported) {
  GameObject* panel = GameObject::Create("Panel", go->transform());
  auto* rect = panel->AddComponent<RectTransform>();
  auto clip = NewClip("Slide");
  clip->SetCurve("Panel", AnimatedProperty::AnchoredPositionX, AnimationCurve::Linear(0, -100, 0.5f, 0));
  clip->SetCurve("Panel", AnimatedProperty::SizeDeltaY, AnimationCurve::Linear(0, 0, 0.5f, 40));
  clip->SetCurve("Gone/Away", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 0.5f, 1));
  clip->SetCurve("", AnimatedProperty::AnchoredPositionY, AnimationCurve::Linear(0, 0, 0.5f, 1));  // no rect
  anim->AddClip(clip, "Slide");
  Start("Slide");
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, -100);
  Step(4);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(rect->sizeDelta().y, 40);
  int reported = 0;
  for (auto& w : warnings) reported += w.find("Gone/Away") != std::string::npos || w.find("RectTransform") != std::string::npos;
  EXPECT_EQ(reported, 2);
}

TEST_F(ClipPlayback, EventsFireOnceAtTheirTimeAlsoWhenOneFramePassesTwoAndAtTheEnd) {
  auto clip = NewClip("Win");
  clip->AddEvent(Ev(1.0f, "OnAniCompleted"));
  clip->AddEvent(Ev(0.25f, "OnAniStarShow", 1));
  clip->AddEvent(Ev(0.30f, "OnAniStarShow", 2));  // same frame as star 1: (0.25, 0.375]
  clip->AddEvent(Ev(0.0f, "Mark", 0, "start"));
  clip->AddEvent(Ev(0.5f, "OnAniStarShow", 3));
  anim->AddClip(clip, "Win");
  Start("Win");
  Step(20);
  EXPECT_EQ(FramesOf("Mark:start"), std::vector<int>{0});
  EXPECT_EQ(FramesOf("OnAniStarShow"), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(FramesOf("OnAniCompleted"), std::vector<int>{8});
  // Stars in time order, with their arguments.
  std::vector<int> stars;
  for (auto& c : rx->calls)
    if (c.name == "OnAniStarShow") stars.push_back(c.arg);
  EXPECT_EQ(stars, (std::vector<int>{1, 2, 3}));

  // Playing again runs them all again, once.
  rx->calls.clear();
  Start("Win");
  Step(10);
  EXPECT_EQ(rx->Count("OnAniStarShow"), 3);
  EXPECT_EQ(rx->Count("OnAniCompleted"), 1);
}

TEST_F(ClipPlayback, EveryClassThatRegisteredTheNameIsCalledAndUnknownNamesWarnOnce) {
  auto* other = go->AddComponent<OtherReceiver>();
  auto clip = NewClip("Done");
  clip->AddEvent(Ev(0.25f, "OnAniCompleted"));
  clip->AddEvent(Ev(0.25f, "NobodyListens"));
  clip->AddEvent(Ev(0.5f, "NobodyListens"));
  anim->AddClip(clip, "Done");
  Start("Done");
  Step(6);
  EXPECT_EQ(rx->Count("OnAniCompleted"), 1);
  EXPECT_EQ(other->completed, 1);
  int unknown = 0;
  for (auto& w : warnings) unknown += w.find("NobodyListens") != std::string::npos;
  EXPECT_EQ(unknown, 1);
}

struct LoopCase {
  const char* what;
  WrapMode wrap;
  float frameDelta;
  int frames;  // after the start frame
  std::vector<std::pair<std::string, int>> counts;
};

TEST_F(ClipPlayback, EventsFireOncePerLoopAndPerPingPongPass) {
  // Clip of 0.5 s with events at its start, inside and at its end.
  const std::vector<LoopCase> cases = {
      // 1.5 s of a loop: three loops. Start and end events meet at each seam.
      {"loop", WrapMode::Loop, 0.125f, 12, {{"Mark:start", 4}, {"Mark:mid", 3}, {"Mark:end", 3}}},
      // A frame longer than the clip passes whole loops at once: 1.5 s in two frames.
      {"loop, big steps", WrapMode::Loop, 0.75f, 2, {{"Mark:start", 4}, {"Mark:mid", 3}, {"Mark:end", 3}}},
      // Ping-pong: out and back are passes; the turns are single instants.
      {"ping-pong", WrapMode::PingPong, 0.125f, 12, {{"Mark:start", 2}, {"Mark:mid", 3}, {"Mark:end", 2}}},
      {"ping-pong, big steps", WrapMode::PingPong, 0.75f, 2, {{"Mark:start", 2}, {"Mark:mid", 3}, {"Mark:end", 2}}},
      // Played once the clip stops at its end; clamp-forever keeps playing but nothing repeats.
      {"once", WrapMode::Once, 0.125f, 12, {{"Mark:start", 1}, {"Mark:mid", 1}, {"Mark:end", 1}}},
      {"clamp forever", WrapMode::ClampForever, 0.125f, 12, {{"Mark:start", 1}, {"Mark:mid", 1}, {"Mark:end", 1}}},
  };
  for (const LoopCase& c : cases) {
    engine.reset();
    EngineOptions o;
    o.deterministic = true;
    o.frameDelta = c.frameDelta;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    Time::set_maximumDeltaTime(10.0f);
    go = GameObject::Create("Looper");
    rx = go->AddComponent<Receiver>();
    anim = go->AddComponent<Animation>();
    auto clip = NewClip("Spin", c.wrap);
    clip->AddEvent(Ev(0.0f, "Mark", 0, "start"));
    clip->AddEvent(Ev(0.2f, "Mark", 0, "mid"));
    clip->AddEvent(Ev(0.5f, "Mark", 0, "end"));
    anim->AddClip(clip, "Spin");
    Start("Spin");
    Step(c.frames);
    for (auto& [name, n] : c.counts) EXPECT_EQ(rx->Count(name), n) << c.what << " " << name;
    EXPECT_EQ(anim->IsPlaying("Spin"), c.wrap != WrapMode::Once) << c.what;
  }
}

TEST_F(ClipPlayback, PingPongMeetsTheEventsInReverseOnTheWayBack) {
  auto clip = NewClip("Swing", WrapMode::PingPong);
  clip->set_length(0.5f);
  clip->AddEvent(Ev(0.1f, "Mark", 0, "a"));
  clip->AddEvent(Ev(0.4f, "Mark", 0, "b"));
  anim->AddClip(clip, "Swing");
  Start("Swing");
  Step(8);  // one second: out (a, b) and back (b, a)
  std::vector<std::string> order;
  for (auto& c : rx->calls) order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"Mark:a", "Mark:b", "Mark:b", "Mark:a"}));
}

TEST_F(ClipPlayback, AnEventThatStopsOrHidesThePlayerEndsTheFrameSafely) {
  auto clip = NewClip("Busy");
  clip->SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 1));
  clip->AddEvent(Ev(0.25f, "Mark", 0, "stop"));
  clip->AddEvent(Ev(0.3f, "Mark", 0, "after"));
  anim->AddClip(clip, "Busy");
  rx->onCall = [this](const std::string& n) {
    if (n == "Mark:stop") anim->Stop();
  };
  Start("Busy");
  Step(8);
  EXPECT_EQ(rx->Count("Mark:stop"), 1);
  EXPECT_EQ(rx->Count("Mark:after"), 0);  // overtaken by the stop
  EXPECT_FALSE(anim->isPlaying());

  // Hiding the object from an event stops the player; showing it again does not resume it.
  rx->calls.clear();
  rx->onCall = [this](const std::string& n) {
    if (n == "Mark:stop") go->SetActive(false);
  };
  Start("Busy");
  Step(4);
  EXPECT_EQ(rx->Count("Mark:after"), 0);
  go->SetActive(true);
  Step(4);
  EXPECT_EQ(rx->Count("Mark:after"), 0);

  // Destroying the object outright from an event.
  GameObject* doomed = GameObject::Create("Doomed");
  auto* drx = doomed->AddComponent<Receiver>();
  auto* danim = doomed->AddComponent<Animation>();
  danim->AddClip(clip, "Busy");
  drx->onCall = [doomed](const std::string&) { DestroyImmediate(doomed); };
  ASSERT_TRUE(danim->Play("Busy"));
  Step(6);
  EXPECT_EQ(AnimationSystem::Find()->playerCount(), 1);  // only the form's player is left
}

TEST_F(ClipPlayback, PlayNamesStopWrapsAndSpeed) {
  auto a = NewClip("A"), b = NewClip("B");
  a->SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 1));
  b->SetCurve("", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 1, 1));
  anim->AddClip(a, "A");
  anim->AddClip(b, "B");
  EXPECT_EQ(anim->GetClipCount(), 2);
  EXPECT_EQ(anim->GetClip("B"), b.get());
  EXPECT_FALSE(anim->Play("Missing"));
  Start("A");
  Step(2);
  ASSERT_TRUE(anim->Play("A"));  // already playing: goes on
  Step(1);
  EXPECT_NEAR(anim->GetState("A")->time, 0.375f, 1e-6f);
  ASSERT_TRUE(anim->Play("B"));  // stops and rewinds A
  EXPECT_FALSE(anim->IsPlaying("A"));
  EXPECT_FLOAT_EQ(anim->GetState("A")->time, 0);
  EXPECT_EQ(anim->currentState()->name(), "B");
  anim->speed = 2;
  Step(3);  // B: first pose, then two frames at double speed
  EXPECT_NEAR(go->transform()->localPosition().y, 0.5f, 1e-6f);
  anim->GetState("B")->wrapMode = WrapMode::Loop;
  Step(3);  // 1.25 s of B: looped
  EXPECT_TRUE(anim->IsPlaying("B"));
  EXPECT_NEAR(go->transform()->localPosition().y, 0.25f, 1e-6f);
  EXPECT_NEAR(anim->normalizedTime(), 1.25f, 1e-6f);
  anim->Stop("B");
  EXPECT_FALSE(anim->isPlaying());
  anim->RemoveClip("B");
  EXPECT_EQ(anim->GetState("B"), nullptr);
  EXPECT_EQ(anim->currentState(), nullptr);
}

TEST_F(ClipPlayback, OpenFormPlaysOnEnableWhenSetToPlayAutomatically) {
  auto prefab = Prefab::Parse(R"({
    "name": "HomeForm",
    "components": [
      {"type": "TestAnimReceiver"},
      {"type": "Animation", "playAutomatically": true,
       "clip": {"name": "OpenForm", "wrapMode": "Once",
                "bindings": [{"path": "Left", "property": "localPosition.x",
                              "curve": {"keys": [[0, -300, 0, 1200], [0.25, 0, 1200, 0]]}}],
                "events": [{"time": 0.25, "functionName": "OnAniLeftCompleted"}]}}],
    "children": [{"name": "Left"}]})",
                              "home");
  ASSERT_TRUE(prefab);
  GameObject* form = Instantiate(prefab);
  ASSERT_TRUE(form);
  auto* a = form->GetComponent<Animation>();
  auto* r = form->GetComponent<Receiver>();
  ASSERT_TRUE(a && r && a->clip);
  EXPECT_EQ(a->clip->name(), "OpenForm");
  EXPECT_TRUE(a->IsPlaying("OpenForm"));
  Transform* left = form->transform()->Find("Left");
  engine->Tick();
  EXPECT_FLOAT_EQ(left->localPosition().x, -300);
  engine->RunFrames(2);
  EXPECT_EQ(r->Count("OnAniLeftCompleted"), 1);
  EXPECT_FLOAT_EQ(left->localPosition().x, 0);
  engine->RunFrames(5);
  EXPECT_EQ(r->Count("OnAniLeftCompleted"), 1);

  // A reused form plays its entrance again each time it is shown.
  form->SetActive(false);
  engine->Tick();
  form->SetActive(true);
  EXPECT_TRUE(a->IsPlaying("OpenForm"));
  engine->Tick();
  EXPECT_FLOAT_EQ(left->localPosition().x, -300);
  engine->RunFrames(2);
  EXPECT_EQ(r->Count("OnAniLeftCompleted"), 2);

  // Without playAutomatically nothing plays on enable; a clone shares the clip.
  GameObject* copy = Instantiate(form);
  auto* ca = copy->GetComponent<Animation>();
  EXPECT_EQ(ca->clip, a->clip);
  EXPECT_TRUE(ca->isPlaying());
  ca->playAutomatically = false;
  copy->SetActive(false);
  copy->SetActive(true);
  EXPECT_FALSE(ca->isPlaying());
}

TEST_F(ClipPlayback, ClipsLoadFromAnimFilesAndBadFilesAreReported) {
  std::string dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/anim-clips";
  std::filesystem::create_directories(dir + "/Anim");
  std::ofstream(dir + "/Anim/Pop.anim") << R"({"wrapMode": "Loop", "length": 0.5,
      "bindings": [{"path": "", "property": "localScale.x", "curve": {"keys": [[0, 1], [0.5, 2]]}}],
      "events": [{"time": 0.25, "functionName": "OnAniStarShow", "intParameter": 7}]})";
  std::ofstream(dir + "/Anim/Broken.anim") << "{ not json";
  Assets::AddOverrideRoot(dir);
  auto clip = Assets::Load<AnimationClip>("Assets/Anim/Pop.anim");
  auto broken = Assets::Load<AnimationClip>("Assets/Anim/Broken.anim");
  Assets::ClearOverrideRoots();
  ASSERT_TRUE(clip);
  EXPECT_FALSE(broken);
  EXPECT_EQ(clip->name(), "Pop");
  EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  ASSERT_EQ(clip->events().size(), 1u);
  anim->clip = clip;
  ASSERT_TRUE(anim->Play());
  engine->Tick();
  startFrame = Time::frameCount();
  Step(2);
  EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-6f);
  Step(4);
  EXPECT_EQ(FramesOf("OnAniStarShow"), (std::vector<int>{2, 6}));
  // Sampling by hand applies a time without events.
  clip->SampleAnimation(go, 0.125f);
  EXPECT_NEAR(go->transform()->localScale().x, 1.15625f, 1e-6f);  // flat tangents: an ease
}
