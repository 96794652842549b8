// The form bases on the real frame loop: the notch layout per device, depth arithmetic over the
// group canvases, localizing once per language and again on "Language", the faded close against the
// frame clock, the click lock's releases, the controls helpers and the inert script-module base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/core/paths.h"
#include "engine/runtime/screen.h"
#include "engine/ui/text.h"
#include "ui/forms/vyq_screen_adapters.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

eng::RectTransform* RectAt(VYQUGuiFormBase* form, const char* path) {
  eng::GameObject* go = path ? form->gameObject()->Find(path) : form->gameObject();
  return go ? dynamic_cast<eng::RectTransform*>(go->transform()) : nullptr;
}

std::string TextAt(VYQUGuiFormBase* form, const char* path) {
  eng::GameObject* go = form->gameObject()->Find(path);
  eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr;
  return t ? t->text() : "<none>";
}

// ---- layout per device ---------------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  int width, height;
  bool notch;
  float formTop;     // the form's top-right offset y
  float bgTop;       // "BgImage" after the two set-ups of UGuiForm
  float topBarTop;   // "Top/TopBg" after one SetiPhoneXBg by the form's code
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }


class FormLayoutTest : public UIFixture, public ::testing::WithParamInterface<LayoutCase> {
  eng::DeviceProfile Device() override {
    eng::DeviceProfile p = eng::Device::FromMachine();
    p.width = GetParam().width;
    p.height = GetParam().height;
    p.notch = GetParam().notch;
    return p;
  }
};

TEST_P(FormLayoutTest, FormFillsItsGroupAndTheBackgroundGoesUnderTheNotch) {
  const LayoutCase& c = GetParam();
  UGuiForm* form = Open(kScreen);
  ASSERT_NE(form, nullptr);
  form->SetiPhoneXBg(RectAt(form, "Top/TopBg"));
  eng::RectTransform* rect = RectAt(form, nullptr);
  EXPECT_EQ(rect->anchorMin(), eng::Vector2(0, 0));
  EXPECT_EQ(rect->anchorMax(), eng::Vector2(1, 1));
  EXPECT_EQ(rect->offsetMin(), eng::Vector2(0, 0));
  EXPECT_EQ(rect->offsetMax(), eng::Vector2(0, c.formTop));
  EXPECT_EQ(RectAt(form, "BgImage")->offsetMax(), eng::Vector2(0, c.bgTop));
  EXPECT_EQ(RectAt(form, "Top/TopBg")->offsetMax(), eng::Vector2(0, c.topBarTop));
  EXPECT_EQ(form->IsIphoneXDevice(), c.notch && c.height > c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FormLayoutTest,
    ::testing::Values(LayoutCase{"PortraitNoNotch", 1080, 1920, false, 0, 0, 0},
                      // Raised by both set-ups of UGuiForm: 2 x 64.
                      LayoutCase{"PortraitNotch", 1080, 2340, true, -64, 128, 64},
                      LayoutCase{"LandscapeNotch", 2340, 1080, true, 0, 0, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

// ---- placement by the phone's safe area -------------------------------------------------------------

struct SafeAreaCase {
  const char* name;
  const char* profile;              // a shipped profile under assets/Devices, or null for the machine
  std::vector<const char*> fields;  // then these keys on top
};
void PrintTo(const SafeAreaCase& c, std::ostream* os) { *os << c.name; }

class FormSafeAreaTest : public UIFixture, public ::testing::WithParamInterface<SafeAreaCase> {
  eng::DeviceProfile Device() override {
    eng::DeviceProfile p = eng::Device::FromMachine();
    if (GetParam().profile) {
      EXPECT_TRUE(eng::Device::LoadFile(eng::Paths::AssetsRoot() + "/Devices/" + GetParam().profile, p));
    }
    for (const char* f : GetParam().fields) EXPECT_TRUE(eng::Device::SetField(p, f)) << f;
    return p;
  }
};

// The form's top edge, in screen pixels, is where the phone's safe area ends, whatever the canvas
// scale; its background still reaches the top of the screen.
TEST_P(FormSafeAreaTest, FormTopIsTheTopOfTheSafeArea) {
  // The game's root canvas matches width on screens taller than 16:9.
  root->AddComponent<AdapterUi>();
  UGuiForm* form = Open(kScreen);
  ASSERT_NE(form, nullptr);
  Frames(1);
  const eng::Rect safe = eng::Screen::safeArea();
  eng::Vector3 corners[4];
  RectAt(form, nullptr)->GetWorldCorners(corners);
  EXPECT_NEAR(corners[1].y, safe.y + safe.height, 0.5f) << "screen " << eng::Screen::width() << "x" << eng::Screen::height();
  RectAt(form, "BgImage")->GetWorldCorners(corners);
  EXPECT_GE(corners[1].y, float(eng::Screen::height()) - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, FormSafeAreaTest,
    ::testing::Values(SafeAreaCase{"ShippedNotch", "notch-1080x2340.json", {}},
                      SafeAreaCase{"ShippedPhone", "phone-1080x1920.json", {}},
                      // A smaller canvas scale: 96 pixels are 144 units.
                      SafeAreaCase{"SmallTallPhone", nullptr, {"width=720", "height=1600", "safeAreaTop=96", "notch=true"}},
                      // A cut-out the platform does not call a notch still moves the form.
                      SafeAreaCase{"InsetWithoutNotch", nullptr, {"safeAreaTop=80", "notch=false"}}),
    [](const ::testing::TestParamInfo<SafeAreaCase>& i) { return std::string(i.param.name); });

// ---- depth ------------------------------------------------------------------------------------------

using FormDepthTest = UIFixture;

TEST_F(FormDepthTest, CanvasesSortByGroupPlaceAndAuthoredOrder) {
  auto order = [](VYQUGuiFormBase* f, const char* path) {
    eng::GameObject* go = path ? f->gameObject()->Find(path) : f->gameObject();
    return go->GetComponent<eng::Canvas>()->sortingOrder();
  };
  EXPECT_EQ(ui->GetUIGroup("Third")->helper()->GetComponent<eng::Canvas>()->sortingOrder(), 20000);
  EXPECT_EQ(ui->GetUIGroup("Tips")->helper()->GetComponent<eng::Canvas>()->sortingOrder(), 40000);

  UGuiForm* first = Open(kScreen);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->OriginalDepth(), 5);
  EXPECT_EQ(order(first, nullptr), 5 + 10000 + 100);  // group "Default" (1), first place
  EXPECT_EQ(order(first, "Inner"), 15 + 10000 + 100);
  VYQUGuiFormHBase* second = Open<VYQUGuiFormHBase>(kHotfix);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(order(second, nullptr), 5 + 10000 + 200);
  EXPECT_EQ(second->Depth(), 10205);

  // The arithmetic itself: group depth 2, depth in group 2, authored 5 (inner canvas 15).
  first->OnDepthChanged(2, 2);
  EXPECT_EQ(order(first, nullptr), 20205);
  EXPECT_EQ(order(first, "Inner"), 20215);
  first->OnDepthChanged(2, 2);
  EXPECT_EQ(order(first, nullptr), 20205);
  EXPECT_EQ(order(first, "Inner"), 20215);
}

// ---- localization -------------------------------------------------------------------------------

using FormLocalizationTest = UIFixture;

TEST_F(FormLocalizationTest, OpenFormsFollowTheLanguageAndReopeningKeepsTexts) {
  UseLanguage(fw::Language::English);
  UGuiForm* form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TextAt(form, "Title"), "Notice");
  EXPECT_EQ(TextAt(form, "Hidden"), "Back");  // inactive texts are gathered too

  // Closing and opening again in the same language does not touch the texts.
  form->gameObject()->Find("Title")->GetComponent<eng::Text>()->set_text("changed by the form");
  form->Close(true);
  Frames(2);
  form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TextAt(form, "Title"), "changed by the form");

  // A new dictionary re-localizes every open form once "Language" arrives on the UI channel.
  UseLanguage(fw::Language::Korean);
  EXPECT_EQ(TextAt(form, "Title"), "알림");
  EXPECT_EQ(TextAt(form, "Hidden"), "돌아가기");
  EXPECT_EQ(form->LocalizedLanguage(), fw::Language::Korean);
  UseLanguage(fw::Language::ChineseTraditional);
  EXPECT_EQ(TextAt(form, "Title"), "提示");
}

// ---- closing --------------------------------------------------------------------------------------

using FormCloseTest = UIFixture;

TEST_F(FormCloseTest, FadedCloseFadesForPointFourSecondsAndClosesAtOneSecond) {
  UGuiForm* form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  eng::CanvasGroup* group = form->CachedCanvasGroup();
  form->Close(false);
  EXPECT_TRUE(form->IsLeave());
  const float start = eng::Time::time();
  float fadedAt = -1, closedAt = -1;
  for (int i = 0; i < 90 && closedAt < 0; ++i) {
    Frames();
    if (fadedAt < 0 && group->alpha() == 0) fadedAt = eng::Time::time() - start;
    if (!UIExtension::HasUIForm(ui, kPopupA)) closedAt = eng::Time::time() - start;
    if (fadedAt < 0) {
      EXPECT_GT(group->alpha(), 0.0f);
    }
  }
  EXPECT_NEAR(fadedAt, 0.4f, 1.5f / 60);
  EXPECT_NEAR(closedAt, 1.0f, 1.5f / 60);
}

TEST_F(FormCloseTest, AnImmediateCloseEndsThePendingOne) {
  LogCapture log;
  UGuiForm* form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  form->Close(false);
  Frames(20);
  form->Close(true);
  EXPECT_FALSE(UIExtension::HasUIForm(ui, kPopupA));
  // Open again at once: the stale close of the first open must not close this one.
  form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  Frames(90);
  EXPECT_TRUE(UIExtension::HasUIForm(ui, kPopupA));
  EXPECT_FALSE(log.Contains("Can not close UI form"));
  EXPECT_FLOAT_EQ(form->CachedCanvasGroup()->alpha(), 1.0f);
}

TEST_F(FormCloseTest, WaitCloseRunsTheActionOnlyAfterAWait) {
  int ran = 0;
  UGuiForm* form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  form->WaitClose(0, [&] { ++ran; });
  EXPECT_FALSE(UIExtension::HasUIForm(ui, kPopupA));
  EXPECT_EQ(ran, 0);

  form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  form->WaitClose(0.5f, [&] { ++ran; });
  Frames(27);
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(UIExtension::HasUIForm(ui, kPopupA));
  Frames(6);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(UIExtension::HasUIForm(ui, kPopupA));
}

// ---- lock ------------------------------------------------------------------------------------------

using FormLockTest = UIFixture;

TEST_F(FormLockTest, ReleasesComeFromEveryLockUnlessCancelled) {
  UGuiForm* form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  auto seconds = [&](float s) { Frames(int(s * 60 + 0.5f)); };

  // Lock(2), UnlockUI, Lock(2) one second later: released 2 s after the second Lock.
  form->Lock(2);
  form->UnlockUI();
  EXPECT_FALSE(form->IsLock());
  seconds(1);
  form->Lock(2);
  seconds(1.5f);
  EXPECT_TRUE(form->IsLock());  // the first release was cancelled
  seconds(0.55f);
  EXPECT_FALSE(form->IsLock());

  // Lock(2) then Lock(5) at once: the first release still comes after 2 s.
  form->Lock(2);
  form->Lock(5);
  EXPECT_FLOAT_EQ(form->CoolTime(), 5.0f);
  seconds(1.95f);
  EXPECT_TRUE(form->IsLock());
  seconds(0.1f);
  EXPECT_FALSE(form->IsLock());

  // A close stops pending releases; opening again unlocks and resets the cool time.
  form->Lock(3);
  form->Close(true);
  form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->IsLock());
  EXPECT_FLOAT_EQ(form->CoolTime(), 0.5f);
}

// ---- controls and the script-module base ------------------------------------------------------------

using FormControlsTest = UIFixture;

TEST_F(FormControlsTest, ListenersJoinExistingControlsOrAddThem) {
  LogCapture log;
  UGuiForm* form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  int clicks = 0;
  eng::Button* button = form->AddButtonListener("Button", [&] { ++clicks; });
  ASSERT_NE(button, nullptr);
  button->Press();
  EXPECT_EQ(clicks, 1);

  EXPECT_EQ(form->AddButtonListener("Title", [&] { ++clicks; }), nullptr);
  eng::Button* added = form->AddButtonListener("Title", [&] { clicks += 10; }, true);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->transition(), eng::Selectable::Transition::None);
  added->Press();
  EXPECT_EQ(clicks, 11);

  EXPECT_EQ(form->AddButtonListener("No/Such/Child", [&] { ++clicks; }), nullptr);
  EXPECT_TRUE(log.Contains("No/Such/Child"));
}

TEST_F(FormControlsTest, ScriptModuleBaseKeepsNamesAndRunsNoScript) {
  VYQUGuiFormHBase* form = Open<VYQUGuiFormHBase>(kHotfix);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->HotfixClassName(), "VYQLogic.H.");
  form->OnHotfixInit("VYQShopForm", {});
  EXPECT_EQ(form->HotfixUGuiFormName(), "VYQShopForm");
  EXPECT_EQ(form->HotfixClassName(), "VYQLogic.H.VYQShopForm");
  EXPECT_EQ(form->GetHotfixInstance(), nullptr);
  form->OnHotfixInit("Other", {});
  EXPECT_EQ(form->HotfixUGuiFormName(), "VYQShopForm");
  EXPECT_TRUE(UIExtension::HasUIForm(ui, kHotfix));
}

}  // namespace
