// UI forms on the real frame loop: asynchronous open by asset path with serial ids and events,
// hook order as forms cover each other, depth, refocus, pooled instances and asset references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/reflect.h"
#include "framework/base/asset_loader.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/ui/ui_component.h"
#include "fw_test_support.h"

using namespace fw;

namespace {

// Shared by all form instances, in call order, so a test can compare the order of hooks across
// forms. Tests clear it just before the step they check, otherwise the hooks of earlier opens
// would be part of the comparison.
std::vector<std::string> gHooks;

// Logs each hook under the name of its object. Depth changes and updates go into fields instead of
// the log, so the expected sequences do not depend on how many frames ran.
class TestForm : public UIFormLogic {
  ENG_COMPONENT(TestForm)
 public:
  // An instance carries its prefab's name with "(Clone)" added, so entries read like
  // "Home(Clone).open".
  std::string tag() const { return gameObject() ? gameObject()->name() : "?"; }
  void OnInit(const UserData& ud) override {
    UIFormLogic::OnInit(ud);
    inits++;
    gHooks.push_back(tag() + ".init");
  }
  void OnOpen(const UserData& ud) override {
    UIFormLogic::OnOpen(ud);
    const int* v = ud.Get<int>();
    // -1 stands for an open without an int as user data.
    lastOpenData = v ? *v : -1;
    gHooks.push_back(tag() + ".open");
  }
  void OnClose(bool shutdown, const UserData& ud) override {
    UIFormLogic::OnClose(shutdown, ud);
    // Shutdown gets its own suffix, so a test can count those closes apart from ordinary ones.
    gHooks.push_back(tag() + (shutdown ? ".close(shutdown)" : ".close"));
  }
  void OnPause() override {
    UIFormLogic::OnPause();
    gHooks.push_back(tag() + ".pause");
  }
  void OnResume() override {
    UIFormLogic::OnResume();
    gHooks.push_back(tag() + ".resume");
  }
  void OnCover() override { gHooks.push_back(tag() + ".cover"); }
  void OnReveal() override { gHooks.push_back(tag() + ".reveal"); }
  void OnRefocus(const UserData&) override { gHooks.push_back(tag() + ".refocus"); }
  void OnRecycle() override { gHooks.push_back(tag() + ".recycle"); }
  void OnDepthChanged(int g, int d) override {
    groupDepth = g;
    depth = d;
  }
  void OnUpdate(float, float) override { updates++; }
  int inits = 0, updates = 0, lastOpenData = 0, groupDepth = -1, depth = -1;
};

// An opaque sheet over the whole screen.
class SheetForm : public TestForm {
  ENG_COMPONENT(SheetForm)
 public:
  // This override is the only difference from TestForm; hooks are logged in the same way, under
  // the sheet's own name.
  bool coversScreen() const override { return true; }
};

// One reported result of an open request, successful or not. The form is null for a failure, and
// the error is empty for a success.
struct Opened {
  std::string kind;
  int serial;
  std::string error;
  UIForm* form;
};

// Collects the open events in arrival order and prepares four prefabs and two groups. Tests drive
// it by calling the UI component, running frames and then reading the collected events, the hook
// log or the reference counts.
struct UIFixture : fwtest::EngineFixture {
  EventComponent* events = nullptr;
  UIComponent* ui = nullptr;
  std::vector<Opened> opened;
  std::string home, shop, tip, sheet;

  // The cast relies on the subscription in SetUp: this handler is registered only under the
  // success id, and OnFail only under the failure id.
  void OnOk(const void*, const GameEventArgs& e) {
    auto& a = static_cast<const OpenUIFormSuccessEventArgs&>(e);
    opened.push_back({"ok", a.serialId, "", a.uiForm});
  }
  void OnFail(const void*, const GameEventArgs& e) {
    auto& a = static_cast<const OpenUIFormFailureEventArgs&>(e);
    opened.push_back({"fail", a.serialId, a.errorMessage, nullptr});
  }
  void SetUp() override {
    EngineFixture::SetUp();
    // The loader is a single shared instance, so it is reset before each test; the reference
    // counts checked later are absolute numbers.
    BuiltinAssetLoader::Instance().Reset();
    // The prefabs name their components by these strings, so both types are registered before any
    // prefab can be instantiated.
    eng::TypeRegistry::Get().RegisterComponent<TestForm>("TestForm");
    eng::TypeRegistry::Get().RegisterComponent<SheetForm>("SheetForm");
    gHooks.clear();
    events = Add<EventComponent>();
    ui = Add<UIComponent>();
    events->Subscribe(OpenUIFormSuccessEventArgs::EventId, EventHandler::Of<&UIFixture::OnOk>(this));
    events->Subscribe(OpenUIFormFailureEventArgs::EventId, EventHandler::Of<&UIFixture::OnFail>(this));
    const char* form = R"({"name": "%s", "components": [{"type": "TestForm"}], "children": [{"name": "BgImage"}]})";
    auto make = [&](const char* name) {
      char buf[256];
      // The filled template is roughly ninety characters long. A name that pushed it past the
      // buffer would be cut off by snprintf and leave broken JSON.
      std::snprintf(buf, sizeof buf, form, name);
      return WriteAsset(std::string("GameMain/UI/") + name + ".prefab", buf);
    };
    home = make("Home");
    shop = make("Shop");
    tip = make("Tip");
    sheet = WriteAsset("GameMain/UI/Sheet.prefab", R"({"name": "Sheet", "components": [{"type": "SheetForm"}]})");
    ui->AddUIGroup("Default", 1);
    ui->AddUIGroup("Third", 3);
  }
  // Gives null for a null form as well as for logic of another type. SheetForm derives from
  // TestForm, so it passes the cast too.
  TestForm* Logic(UIForm* f) { return f ? dynamic_cast<TestForm*>(f->logic()) : nullptr; }
  int Refs(const std::string& asset) { return BuiltinAssetLoader::Instance().ReferenceCount(asset); }
};

}  // namespace

// Follows one open from request to running form. Until the success event arrives the form counts
// as loading, by serial id and by asset name, and HasUIForm stays false.
TEST_F(UIFixture, OpenCompletesInALaterFrameWithItsSerialId) {
  int id = ui->OpenUIForm(home, "Default", 0, false, UserData(42));
  EXPECT_GT(id, 0);
  EXPECT_TRUE(ui->IsLoadingUIForm(id));
  EXPECT_TRUE(ui->IsLoadingUIForm(home));
  EXPECT_FALSE(ui->HasUIForm(home));
  // One frame is too early for the result, and two more must be enough. The pair of checks pins
  // the open as asynchronous without fixing the exact frame.
  Frames(1);
  EXPECT_TRUE(opened.empty());
  Frames(2);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].kind, "ok");
  EXPECT_EQ(opened[0].serial, id);
  UIForm* f = ui->GetUIForm(id);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(opened[0].form, f);
  EXPECT_EQ(ui->GetUIForm(home), f);
  EXPECT_FALSE(ui->IsLoadingUIForm(id));
  EXPECT_EQ(f->gameObject()->name(), "Home(Clone)");
  EXPECT_EQ(f->uiFormAssetName(), home);
  EXPECT_EQ(f->uiGroup()->name(), "Default");
  EXPECT_EQ(Logic(f)->lastOpenData, 42) << "user data reaches OnOpen";
  EXPECT_TRUE(Logic(f)->visible());
  // The first open of a new instance runs all four hooks: init, open, resume, reveal.
  EXPECT_EQ(gHooks, (std::vector<std::string>{"Home(Clone).init", "Home(Clone).open", "Home(Clone).resume",
                                              "Home(Clone).reveal"}));
  // Earlier frames have already counted updates, so only the difference over three frames is
  // compared.
  int before = Logic(f)->updates;
  Frames(3);
  EXPECT_EQ(Logic(f)->updates, before + 3) << "OnUpdate once per frame";
}

// Three different causes: an asset that does not exist, a group that was never added, and a prefab
// that has no form logic. Each call still returns a serial id, and the failure comes later as an
// event.
TEST_F(UIFixture, FailuresCarryTheSerialIdAndAreRaisedOnce) {
  int missing = ui->OpenUIForm("Assets/GameMain/UI/None.prefab", "Default");
  // The asset itself is valid here, so the group is the only thing that can fail.
  int badGroup = ui->OpenUIForm(home, "NoSuchGroup");
  std::string notForm = WriteAsset("GameMain/UI/Plain.prefab", R"({"name": "Plain"})");
  int noLogic = ui->OpenUIForm(notForm, "Default");
  Frames(4);
  ASSERT_EQ(opened.size(), 3u);
  for (auto& o : opened) EXPECT_EQ(o.kind, "fail");
  auto find = [&](int serial) {
    for (auto& o : opened)
      if (o.serial == serial) return o.error;
    return std::string("<none>");
  };
  EXPECT_NE(find(missing), "<none>");
  EXPECT_NE(find(badGroup).find("NoSuchGroup"), std::string::npos);
  EXPECT_NE(find(noLogic).find("logic"), std::string::npos);
  EXPECT_FALSE(ui->HasUIForm(home));
  EXPECT_EQ(Refs(notForm), 0) << "a form that can not open gives its asset back";
}

// Opens Home, Shop and Tip in one group, then closes the top form and refocuses the bottom one,
// comparing the hooks at each step. Close and refocus run their hooks inside the call, so no frame
// passes before those comparisons.
TEST_F(UIFixture, CoveringFormsPauseOrCoverThoseBelowAndDepthFollows) {
  int a = ui->OpenUIForm(home, "Default");
  Frames(3);
  int b = ui->OpenUIForm(shop, "Default", 0, /*pauseCoveredUIForm=*/false);
  Frames(3);
  TestForm* fa = Logic(ui->GetUIForm(a));
  TestForm* fb = Logic(ui->GetUIForm(b));
  // Depth counts from the bottom of the group, starting at 1: Home 1, Shop 2 and later Tip 3.
  EXPECT_EQ(fb->depth, 2);
  EXPECT_EQ(fa->depth, 1);
  EXPECT_EQ(fa->groupDepth, 1);
  EXPECT_TRUE(fa->visible()) << "covered, not paused";
  gHooks.clear();
  int c = ui->OpenUIForm(tip, "Default", 0, /*pauseCoveredUIForm=*/true);
  Frames(3);
  // The new form finishes opening before the ones below hear of it, from top to bottom. Shop was
  // uncovered until now, so it gets cover and pause. Home was already covered when Shop opened, so
  // it gets only pause.
  EXPECT_EQ(gHooks, (std::vector<std::string>{"Tip(Clone).init", "Tip(Clone).open", "Tip(Clone).resume",
                                              "Tip(Clone).reveal", "Shop(Clone).cover", "Shop(Clone).pause",
                                              "Home(Clone).pause"}));
  EXPECT_FALSE(fb->visible());
  EXPECT_FALSE(fa->visible());
  EXPECT_EQ(Logic(ui->GetUIForm(c))->depth, 3);
  gHooks.clear();
  ui->CloseUIForm(c);
  // The reverse order: the closing form is covered, paused and closed before the ones below come
  // back. Shop is on top again and gets resume and reveal; Home is only resumed because Shop still
  // covers it.
  EXPECT_EQ(gHooks, (std::vector<std::string>{"Tip(Clone).cover", "Tip(Clone).pause", "Tip(Clone).close",
                                              "Shop(Clone).resume", "Shop(Clone).reveal", "Home(Clone).resume"}));
  EXPECT_TRUE(fa->visible());
  gHooks.clear();
  ui->RefocusUIForm(ui->GetUIForm(a));
  // Home moves from the bottom to the top, so the two forms swap cover state and depth. The
  // refocus hook comes last, once the new order is in place.
  EXPECT_EQ(gHooks, (std::vector<std::string>{"Home(Clone).reveal", "Shop(Clone).cover", "Home(Clone).refocus"}));
  EXPECT_EQ(fa->depth, 2);
  EXPECT_EQ(fb->depth, 1);
  // Changing the group's depth reaches both the forms in it and the group helper.
  ui->GetUIGroup("Default")->set_depth(2);
  EXPECT_EQ(fa->groupDepth, 2);
  EXPECT_EQ(ui->GetUIGroup("Default")->helper()->depth(), 2) << "the group helper hears the depth";
}

// Stacks Home, the sheet and Shop in that order. Visibility and pause are separate states here:
// Home's object is switched off, yet its logic keeps being updated.
TEST_F(UIFixture, AFormFillingTheScreenHidesTheFormsUnderItWithoutPausingThem) {
  int a = ui->OpenUIForm(home, "Default");
  Frames(3);
  int s = ui->OpenUIForm(sheet, "Default");
  Frames(3);
  int b = ui->OpenUIForm(shop, "Default");
  Frames(3);
  TestForm* fa = Logic(ui->GetUIForm(a));
  TestForm* fb = Logic(ui->GetUIForm(b));
  // The checks below dereference these pointers, so a failed open has to end the test here.
  ASSERT_TRUE(fa && fb && Logic(ui->GetUIForm(s)));
  EXPECT_FALSE(fa->visible()) << "nothing of it shows under the sheet";
  EXPECT_FALSE(fa->gameObject()->activeSelf());
  EXPECT_TRUE(Logic(ui->GetUIForm(s))->visible());
  EXPECT_TRUE(fb->visible()) << "a form above the sheet still shows";
  // The log has not been cleared since SetUp, so this covers the whole life of Home so far.
  for (const std::string& h : gHooks) EXPECT_EQ(h.find("Home(Clone).pause"), std::string::npos) << "hidden, not paused";
  const int updates = fa->updates;
  Frames(2);
  EXPECT_EQ(fa->updates, updates + 2) << "its logic still runs";

  // A pausing form over all of them, then gone again: the one under the sheet stays hidden.
  int t = ui->OpenUIForm(tip, "Default", 0, /*pauseCoveredUIForm=*/true);
  Frames(3);
  ui->CloseUIForm(t);
  EXPECT_FALSE(fa->visible());
  EXPECT_TRUE(fb->visible());

  ui->CloseUIForm(s);
  EXPECT_TRUE(fa->visible()) << "shown again once the sheet closes";
  EXPECT_TRUE(fa->gameObject()->activeSelf());
}

// Follows one instance through open, close, reuse and release. Each instance, whether shown or
// pooled, holds one reference to its prefab, so the count tells how many instances exist.
TEST_F(UIFixture, ClosedFormsArePooledAndReusedWithOneAssetReference) {
  int a = ui->OpenUIForm(home, "Default", 0, false, UserData(1));
  Frames(3);
  UIForm* f = ui->GetUIForm(a);
  eng::GameObject* instance = f->gameObject();
  // The raw pointer serves only to compare identity. The Ref can still be tested after the object
  // is destroyed, as the last check does.
  eng::Ref<eng::GameObject> instanceRef(instance);
  EXPECT_EQ(Refs(home), 1);
  ui->CloseUIForm(a);
  EXPECT_FALSE(ui->HasUIForm(home));
  // The form object remains usable after closing, because its instance goes to the pool instead of
  // being destroyed.
  EXPECT_FALSE(Logic(f)->visible());
  // Recycling happens after the close call, so a frame has to pass before its hook is in the log.
  Frames(1);
  EXPECT_EQ(gHooks.back(), "Home(Clone).recycle");
  EXPECT_EQ(Refs(home), 1) << "the pooled instance keeps its prefab";
  int b = ui->OpenUIForm(home, "Default", 0, false, UserData(2));
  EXPECT_NE(a, b);
  EXPECT_TRUE(ui->IsLoadingUIForm(b)) << "a pooled instance still opens in a later frame";
  Frames(2);
  UIForm* g = ui->GetUIForm(b);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->gameObject(), instance) << "same instance";
  // Reuse skips OnInit but runs OnOpen again, which is why the user data changes from 1 to 2 while
  // inits stays at 1.
  EXPECT_EQ(Logic(g)->inits, 1) << "OnInit once per instance";
  EXPECT_EQ(Logic(g)->lastOpenData, 2);
  EXPECT_EQ(ui->instanceCount(), 1);
  // A second open while one is shown makes a second instance.
  int c = ui->OpenUIForm(home, "Default");
  Frames(3);
  EXPECT_EQ(ui->GetUIForms(home).size(), 2u);
  EXPECT_NE(ui->GetUIForm(c)->gameObject(), instance);
  EXPECT_EQ(Refs(home), 2);
  ui->CloseAllLoadedUIForms();
  // Gives both closed forms a frame to be recycled, so that the release finds them unused.
  Frames(1);
  ui->ReleaseUnusedInstances();
  EXPECT_EQ(Refs(home), 0) << "released instances give their references back";
  EXPECT_EQ(ui->instanceCount(), 0);
  // The destroyed object is checked only after another frame has run.
  Frames(1);
  EXPECT_FALSE(instanceRef) << "the instance object is destroyed";
}

// Nothing calls ReleaseUnusedInstances here. The first ten frames must add up to less than the
// expiry time; the next forty must pass it, plus up to one release interval, since expiry is
// looked for only periodically.
TEST_F(UIFixture, UnusedInstancesExpireOnTheirOwn) {
  ui->set_instanceExpireTime(0.5f);
  ui->set_instanceAutoReleaseInterval(0.25f);
  int a = ui->OpenUIForm(home, "Default");
  Frames(3);
  ui->CloseUIForm(a);
  Frames(10);
  EXPECT_EQ(ui->instanceCount(), 1) << "not yet expired";
  Frames(40);
  EXPECT_EQ(ui->instanceCount(), 0);
  EXPECT_EQ(Refs(home), 0);
}

// A close during loading ends the request silently: neither a success nor a failure event follows,
// and the reference taken for the load is given back.
TEST_F(UIFixture, ClosingWhileLoadingOpensNothingAndKeepsNoReference) {
  int a = ui->OpenUIForm(home, "Default");
  ui->CloseUIForm(a);
  EXPECT_FALSE(ui->IsLoadingUIForm(a) && ui->HasUIForm(a));
  Frames(4);
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(ui->HasUIForm(home));
  EXPECT_EQ(Refs(home), 0);
  ui->CloseUIForm(12345);  // unknown: only a log line
}

// Shutdown meets two open forms in different groups and one that is still loading. Only the open
// ones get a close hook, hence the count of two.
TEST_F(UIFixture, ShutdownClosesFormsAndReleasesEverything) {
  ui->OpenUIForm(home, "Default");
  ui->OpenUIForm(tip, "Third");
  Frames(3);
  ui->OpenUIForm(shop, "Default");  // still loading at shutdown
  gHooks.clear();
  Framework::Shutdown(ShutdownType::None);
  int closes = 0;
  for (auto& h : gHooks)
    if (h.find(".close(shutdown)") != std::string::npos) ++closes;
  EXPECT_EQ(closes, 2);
  // These frames let the pending load of Shop come in after the shutdown, so its reference can be
  // checked.
  Frames(3);
  EXPECT_EQ(Refs(home), 0);
  EXPECT_EQ(Refs(tip), 0);
  EXPECT_EQ(Refs(shop), 0) << "a load finishing after shutdown is given back";
  EXPECT_EQ(BuiltinAssetLoader::Instance().LoadedAssetCount(), 0);
}

// Destroys the object directly instead of closing the form. The module must drop it from the
// lookup and from the group at once, before another frame runs.
TEST_F(UIFixture, AFormDestroyedBehindTheModulesBackIsForgotten) {
  int a = ui->OpenUIForm(home, "Default");
  int b = ui->OpenUIForm(shop, "Default");
  Frames(3);
  eng::DestroyImmediate(ui->GetUIForm(b)->gameObject());
  EXPECT_FALSE(ui->HasUIForm(b));
  // Shop was the top form, so Home becomes the group's current one.
  EXPECT_EQ(ui->GetUIGroup("Default")->currentUIForm(), ui->GetUIForm(a));
  Frames(2);
  ui->CloseUIForm(b);  // only a log line
  ui->CloseUIForm(a);
  Frames(1);
  // The references are compared after shutdown, when pooled instances are gone too and both counts
  // must be zero.
  Framework::Shutdown(ShutdownType::None);
  EXPECT_EQ(Refs(home), 0);
  EXPECT_EQ(Refs(shop), 0) << "the dead instance's reference is given back too";
}
