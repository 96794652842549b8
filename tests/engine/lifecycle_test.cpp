// Component lifecycle order, activation cases, weak handles and deferred destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "tests/support/test_text.h"

using namespace eng;

namespace {
// Records each component hook as a word in gLog and compares the whole sequence with the expected
// text, so both a missing hook and an extra one fail. Hooks run partly inside calls such as
// AddComponent and SetActive and partly inside Engine::Tick, and the tests choose their ticks to
// tell these apart. The other tests follow weak handles through destruction and check paths,
// sibling order and placement in the transform tree.
std::vector<std::string> gLog;

class Probe : public Component {
  ENG_COMPONENT(Probe)
 public:
  std::string tag = "p";
  // The hooks that run every frame are logged only on request; otherwise each extra Tick would
  // lengthen the expected text.
  bool logUpdates = false;
  void Awake() override { gLog.push_back(tag + ".Awake"); }
  void OnEnable() override { gLog.push_back(tag + ".OnEnable"); }
  void Start() override { gLog.push_back(tag + ".Start"); }
  void Update() override {
    if (logUpdates) gLog.push_back(tag + ".Update");
  }
  void FixedUpdate() override {
    if (logUpdates) gLog.push_back(tag + ".FixedUpdate");
  }
  void LateUpdate() override {
    if (logUpdates) gLog.push_back(tag + ".LateUpdate");
  }
  void OnDisable() override { gLog.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { gLog.push_back(tag + ".OnDestroy"); }
};

struct EngineFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    gLog.clear();
    EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    // Deterministic frames also last 1/60 s, so one Tick runs one FixedUpdate. Another step would
    // change how many of them the first test sees.
    Time::set_fixedDeltaTime(1.0f / 60.0f);
  }
  void TearDown() override { engine.reset(); }
};

}  // namespace

TEST_F(EngineFixture, FullOrderOverOneFrameAndDestroy) {
  auto* go = GameObject::Create("A");
  auto* p = go->AddComponent<Probe>();
  p->logUpdates = true;
  engine->Tick();
  // Off before the second Tick, so that frame adds only the hooks of the destruction.
  p->logUpdates = false;
  // Destroy only marks the object; OnDisable and OnDestroy run in the Tick that follows.
  Destroy(go);
  engine->Tick();
  EXPECT_EQ(JoinWords(gLog),
            "p.Awake p.OnEnable p.Start p.FixedUpdate p.Update p.LateUpdate p.OnDisable p.OnDestroy");
}

struct ActivationCase {
  const char* name;
  bool startActive;       // object active when the component is added
  bool parentActive;      // parent active
  bool componentEnabled;  // enabled flag when added
  const char* steps;      // a: activate object, d: deactivate, e: enable comp, x: disable comp, P: activate parent, Q: deactivate parent
  const char* expected;
};

class Activation : public EngineFixture, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(Activation, HooksMatch) {
  const ActivationCase& c = GetParam();
  auto* parent = GameObject::Create("Parent");
  parent->SetActive(c.parentActive);
  auto* go = GameObject::Create("Child", parent->transform());
  go->SetActive(c.startActive);
  // The component is made by hand so that its enabled flag can be set before it is attached.
  // Attaching it to an active object runs Awake at once, and OnEnable too if it is enabled, which
  // would be too late to clear the flag.
  auto* p = new Probe();
  p->set_enabled(c.componentEnabled);
  go->AddComponentInstance(p);
  for (const char* s = c.steps; *s; ++s) {
    switch (*s) {
      case 'a': go->SetActive(true); break;
      case 'd': go->SetActive(false); break;
      case 'e': p->set_enabled(true); break;
      case 'x': p->set_enabled(false); break;
      case 'P': parent->SetActive(true); break;
      case 'Q': parent->SetActive(false); break;
      // A step t runs one frame, which is when a waiting Start is called. Steps without it show
      // what happens inside the calls themselves.
      case 't': engine->Tick(); break;
    }
  }
  // The log is compared before TearDown, so hooks run by the engine's end are not part of the
  // expected text.
  EXPECT_EQ(JoinWords(gLog), c.expected) << c.name;
}

// Awake and Start run once at most, while OnEnable and OnDisable follow each change. In "tdat" the
// second activation adds OnEnable but no second Start. In "tdxa" the component is disabled while
// its object is already inactive, so x logs nothing, and activating the object afterwards does not
// enable it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Activation,
    ::testing::Values(
        ActivationCase{"active enabled", true, true, true, "t", "p.Awake p.OnEnable p.Start"},
        ActivationCase{"inactive object: nothing until activated", false, true, true, "t", ""},
        ActivationCase{"inactive then activated", false, true, true, "at", "p.Awake p.OnEnable p.Start"},
        ActivationCase{"disabled component still awakes", true, true, false, "t", "p.Awake"},
        ActivationCase{"disabled then enabled", true, true, false, "tet", "p.Awake p.OnEnable p.Start"},
        ActivationCase{"inactive parent blocks", true, false, true, "t", ""},
        ActivationCase{"parent activated", true, false, true, "Pt", "p.Awake p.OnEnable p.Start"},
        ActivationCase{"deactivate before first frame: no Start", true, true, true, "dt", "p.Awake p.OnEnable p.OnDisable"},
        ActivationCase{"toggle object twice", true, true, true, "tdat",
                       "p.Awake p.OnEnable p.Start p.OnDisable p.OnEnable"},
        ActivationCase{"parent off disables child", true, true, true, "tQ", "p.Awake p.OnEnable p.Start p.OnDisable"},
        ActivationCase{"disable comp while object inactive: silent", true, true, true, "tdxa",
                       "p.Awake p.OnEnable p.Start p.OnDisable"}),
    [](const auto& info) {
      // The case names are sentences, but GoogleTest accepts only letters, digits and underscores.
      // Every other character becomes an underscore, so "frame: no" turns into "frame__no".
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(EngineFixture, HandlesReadNullAfterDeferredDestroy) {
  auto* go = GameObject::Create("A");
  auto* child = GameObject::Create("B", go->transform());
  auto* p = child->AddComponent<Probe>();
  // The handles cover the destroyed object, its child and a component on that child, because
  // destroying a parent must clear all three.
  Ref<GameObject> rg(go), rc(child);
  Ref<Probe> rp(p);
  Destroy(go);
  // Still usable during the frame in which Destroy was called.
  EXPECT_TRUE(rg);
  EXPECT_TRUE(rp);
  engine->Tick();
  EXPECT_FALSE(rg);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rp);
  EXPECT_TRUE(rp == nullptr);
  // The scene must drop the object from its roots as well, not only the handles.
  EXPECT_EQ(World::Current().activeScene()->roots().size(), 0u);
}

TEST_F(EngineFixture, DestroyComponentOnlyKeepsObject) {
  auto* go = GameObject::Create("A");
  auto* p = go->AddComponent<Probe>();
  Ref<Probe> rp(p);
  engine->Tick();
  // Takes effect inside the call: the handle is null and the hooks are logged without another
  // Tick.
  DestroyImmediate(p);
  EXPECT_FALSE(rp);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(JoinWords(gLog), "p.Awake p.OnEnable p.Start p.OnDisable p.OnDestroy");
}

TEST_F(EngineFixture, DelayedDestroyWaitsForItsTime) {
  auto* go = GameObject::Create("A");
  Ref<GameObject> r(go);
  // Half a second is 30 frames at 1/60 s. The object is still there after 20 frames and gone after
  // 40.
  Destroy(go, 0.5f);
  engine->RunFrames(20);  // 1/3 s
  EXPECT_TRUE(r);
  engine->RunFrames(20);
  EXPECT_FALSE(r);
}

TEST_F(EngineFixture, FindPathsSiblingsAndReparent) {
  auto* root = GameObject::Create("Builtin");
  auto* ui = GameObject::Create("UI", root->transform());
  auto* cam = GameObject::Create("UICamera", ui->transform());
  auto* other = GameObject::Create("Other", ui->transform());
  EXPECT_EQ(GameObject::FindByPath("Builtin/UI/UICamera"), cam);
  EXPECT_EQ(root->transform()->Find("UI/Other")->gameObject(), other);
  EXPECT_EQ(root->Find("UI/Missing"), nullptr);
  cam->SetActive(false);
  EXPECT_EQ(GameObject::FindByPath("Builtin/UI/UICamera"), nullptr);  // active objects only
  EXPECT_EQ(root->Find("UI/UICamera"), cam);                        // relative find sees inactive
  // Other was made after UICamera and so stood second; the inactive UICamera still counts as a
  // sibling.
  other->transform()->SetAsFirstSibling();
  EXPECT_EQ(ui->GetChild(0), other);
  // Reparent keeping world placement.
  root->transform()->set_localPosition({10, 0, 0});
  other->transform()->set_localPosition({1, 2, 3});
  Vector3 world = other->transform()->position();
  // True keeps the world position. Below Builtin at (10, 0, 0) the local (1, 2, 3) lies at (11, 2,
  // 3), and without a parent that becomes the local position.
  other->transform()->SetParent(nullptr, true);
  EXPECT_EQ(other->transform()->position(), world);
  EXPECT_EQ(other->transform()->localPosition(), Vector3(11, 2, 3));
  // Refuses a cycle.
  root->SetParent(cam);
  EXPECT_EQ(root->parent(), nullptr);
}

TEST_F(EngineFixture, TransformHierarchyMath) {
  auto* a = GameObject::Create("A");
  auto* b = GameObject::Create("B", a->transform());
  a->transform()->set_localPosition({1, 0, 0});
  a->transform()->set_localRotation(Quaternion::Euler(0, 0, 90));
  a->transform()->set_localScale({2, 2, 2});
  // Scale applies first, then rotation, then the parent's position: (1, 0, 0) becomes (2, 0, 0),
  // then (0, 2, 0), then (1, 2, 0).
  b->transform()->set_localPosition({1, 0, 0});
  // +90 about z turns x into y (counter-clockwise on screen); scaled by 2.
  EXPECT_EQ(b->transform()->position(), Vector3(1, 2, 0));
  EXPECT_EQ(b->transform()->InverseTransformPoint(b->transform()->position()), Vector3(0, 0, 0));
  // Setting a world position undoes the same steps backwards: minus the parent's position gives
  // (-1, 0, 0), turned back by 90 degrees (0, 1, 0), and halved (0, 0.5, 0).
  b->transform()->set_position({0, 0, 0});
  EXPECT_EQ(b->transform()->localPosition(), Vector3(0, 0.5f, 0));
}
