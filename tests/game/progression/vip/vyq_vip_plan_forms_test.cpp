// The VIP plan panel of the VIP tab (11018) and the VIP popup (11025): each opens on the plan of
// the tier held, at its own scales; a tap selects a plan and the rules it gives; buying goes through
// the simulated store and only a paid purchase grants the tier; a tier held (or a higher one) is not
// sold again; the countdown runs to zeros until the tier is reloaded; the privacy and terms pages
// open through the platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/vyq_constant.h"
#include "core/entry/desktop_platform.h"
#include "core/entry/vyq_notification.h"
#include "core/time/vyq_time_utils.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "progression/vip/vyq_vip_form.h"
#include "progression/vip/vyq_vip_popup_form.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/result_forms_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/forms/vyq_ui_localization.h"

namespace playtest {
namespace {

// Drives the VIP plan panel inside its two host forms by tapping named nodes, then checks the node
// tree, the panel object and the VIP service. A test sets the tier through Hold before OpenPanel,
// since the panel picks its plan as the form opens, and closes the form before the next case opens
// it again. A purchase spans several frames: the tap starts it, the simulated store answers later,
// and the panel follows the tier's reload. The tier, the analytics hook and the net clock are
// shared state that outlasts a test, so they are put back at the end.
enum class Tier { None, Timed1, Timed2, Permanent, Pack };

struct VipPlans : ResultForms {
  // Id and JSON of the analytics events since SetUp. Nothing clears it between the cases of one
  // test, so Count gives a running total.
  std::vector<std::pair<std::string, std::string>> tracked;
  std::vector<std::string> home;

  void SetUp() override {
    ResultForms::SetUp();
    fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
    localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());
    VYQGameEntryBase::SetLanguage(fw::Language::English);
    // The texts arrive over several frames, and the tests compare labels with GetString, so a
    // known key has to be present before a test body runs.
    ASSERT_TRUE(FramesUntil([localization] { return localization->HasRawString("VipPrivacy"); }, 60));
    VYQPayService::Instance()->ResetForTests();
    // The hook is static and holds this fixture's address, so TearDown has to clear it before the
    // fixture is destroyed.
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string& json) { tracked.emplace_back(id, json); };
    VYQNotification::AddNotification(2000, fw::EventHandler::Of<&VipPlans::OnHome>(this));
  }
  void TearDown() override {
    VYQNotification::RemoveNotification(2000, fw::EventHandler::Of<&VipPlans::OnHome>(this));
    VYQAnalyticsBase::OnTracked = nullptr;
    // The VIP service is a singleton: a tier left held here would decide which plan the next
    // test's panel opens on.
    VYQVipService::Instance()->SetVipState(false, false);
    ResultForms::TearDown();
  }
  void OnHome(const void*, const fw::GameEventArgs& e) {
    if (auto* a = dynamic_cast<const VYQEventArgs*>(&e)) home.push_back(a->EventType);
  }
  // SetVipState alone gives the state expected of timed plan 2 or of the permanent plan.
  // SetVipTier then picks tier 1 or the pack's tier 4 on top of it, so it follows the state call.
  static void Hold(Tier t) {
    VYQVipService* vip = VYQVipService::Instance();
    switch (t) {
      case Tier::None: vip->SetVipState(false, false); break;
      case Tier::Timed1: vip->SetVipState(true, false), vip->SetVipTier(1); break;
      case Tier::Timed2: vip->SetVipState(true, false); break;
      case Tier::Permanent: vip->SetVipState(true, true); break;
      case Tier::Pack: vip->SetVipState(true, true), vip->SetVipTier(4); break;
    }
  }
  // Any id other than the tab's is taken for the popup. The wait is an EXPECT because fatal
  // assertions need a void function; callers that use the panel further check the pointer
  // themselves.
  VYQVipContentNode* OpenPanel(int id) {
    UIExtension::OpenUIForm(UI(), id);
    EXPECT_TRUE(WaitOpen(id));
    Frames(2);
    if (id == VYQVipForm::FormId) return Logic<VYQVipForm>(id)->Panel();
    return Logic<VYQVipPopupForm>(id)->Panel();
  }
  // Waits up to 30 frames for the form to go, so that the next OpenPanel with this id is a real
  // opening that reads the tier anew.
  void CloseForm(int id) {
    UIExtension::CloseUIForm(UI(), id);
    FramesUntil([&] { return !Open(id); }, 30);
  }
  std::string Text(int id, const std::string& path) {
    eng::GameObject* go = FormRoot(id)->Find(path);
    return go ? go->GetComponent<eng::Text>()->text() : "<none>";
  }
  // Reads the node's own flag, not its parents', and counts a missing node as inactive.
  bool Active(int id, const std::string& path) {
    eng::GameObject* go = FormRoot(id)->Find(path);
    return go && go->activeSelf();
  }
  float Scale(int id, int plan) {
    return FormRoot(id)->Find("Content/BtnNode/VIPBtn" + std::to_string(plan))->transform()->localScale().x;
  }
  void TapPart(int id, const std::string& path) { gametest::Tap(*engine, FormRoot(id)->Find(path)); }
  static std::string Localized(const char* key) { return VYQGameEntryBase::Localization()->GetString(key); }
  int Count(const std::string& id) const {
    int n = 0;
    for (const auto& t : tracked) n += t.first == id;
    return n;
  }
};

// The localScale.x expected of the selected plan's button and of the other two in one host form.
struct FormScales {
  int id;
  float selected, unselected;
};
const FormScales kForms[] = {{VYQVipForm::FormId, 1.0f, 0.8f}, {VYQVipPopupForm::FormId, 0.88f, 0.72f}};

TEST_F(VipPlans, EachFormOpensOnTheHeldTiersPlanAtItsOwnScales) {
  const struct {
    const char* what;
    Tier tier;
    int plan;
    bool countdown;
    // Either the label itself or, when it begins with "VIP", the key of a localized text. Empty
    // where no countdown is shown.
    std::string time;
  } cases[] = {
      {"no VIP", Tier::None, 3, false, ""},
      {"timed tier 1 bought now", Tier::Timed1, 1, true, "6d23h"},
      {"timed tier 2 bought now", Tier::Timed2, 2, true, "29d23h"},
      {"permanent tier", Tier::Permanent, 3, true, "VIP1009"},
      {"the VIP pack", Tier::Pack, 3, true, "VIP1009"},
  };
  for (const FormScales& f : kForms)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(f.id) + " " + c.what);
      Hold(c.tier);
      VYQVipContentNode* panel = OpenPanel(f.id);
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(panel->SelectedPlan(), c.plan);
      // One button has the selected scale and two the other. With timed tier 2 in the popup, plans
      // 1 to 3 read 0.72, 0.88, 0.72.
      for (int plan = 1; plan <= 3; ++plan)
        EXPECT_NEAR(Scale(f.id, plan), plan == c.plan ? f.selected : f.unselected, 1e-3) << plan;
      // The countdown and the buy button exclude each other: the held plan shows its time, a plan
      // on offer shows its price.
      EXPECT_EQ(Active(f.id, "Content/TimeBtn"), c.countdown);
      EXPECT_EQ(Active(f.id, "Content/ButtonBuy"), !c.countdown);
      if (c.countdown) {
        // rfind with position 0 is a prefix test: "VIP1009" is looked up as a key, "29d23h" is
        // compared as it stands.
        EXPECT_EQ(Text(f.id, "Content/TimeBtn/TextTime"), c.time.rfind("VIP", 0) == 0 ? Localized(c.time.c_str()) : c.time);
      }
      // The tip follows the selected plan, not the tier held: without VIP the panel opens on plan
      // 3 and already shows the permanent plan's tip.
      const bool permanentPlan = c.plan == 3;
      EXPECT_EQ(Text(f.id, "Content/TipsText"), Localized(permanentPlan ? "VIP1020" : "VIP1014"));
      EXPECT_EQ(Text(f.id, "Content/BtnNode/VIPBtn3/Title"), Localized("VIP1009"));
      CloseForm(f.id);
    }
}

TEST_F(VipPlans, ATapSelectsAPlanAndTheRulesItGivesAndTheSelectedOneIsDrawnOnTop) {
  const auto* row1 = VYQVipService::FindInfo(1);
  const auto* row3 = VYQVipService::FindInfo(3);
  ASSERT_TRUE(row1 && row3);
  // If plans 1 and 3 gave equally many rules, the loop below could not notice a panel that keeps
  // the old plan's rules.
  ASSERT_LT(row1->RuleCount(), row3->RuleCount()) << "the table no longer tells the plans apart by their rules";
  for (const FormScales& f : kForms) {
    SCOPED_TRACE(f.id);
    VYQVipContentNode* panel = OpenPanel(f.id);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->Rules().size(), 4u);
    // A panel without a tier opens on plan 3, so the first tap changes the plan, the second must
    // not, and the last one goes back.
    for (int plan : {1, 1, 3}) {  // the second tap on the selected plan keeps it
      TapPart(f.id, "Content/BtnNode/VIPBtn" + std::to_string(plan));
      Frames(15);  // the scale tween has ended
      EXPECT_EQ(panel->SelectedPlan(), plan);
      for (int p = 1; p <= 3; ++p) EXPECT_NEAR(Scale(f.id, p), p == plan ? f.selected : f.unselected, 1e-3) << p;
      // Later siblings are drawn over earlier ones, so the selected button has to be the last
      // child. Selection therefore reorders the children, and the buttons must be looked up by
      // name, not by position.
      eng::Transform* node = FormRoot(f.id)->Find("Content/BtnNode")->transform();
      EXPECT_EQ(node->GetChild(node->childCount() - 1)->gameObject()->name(), "VIPBtn" + std::to_string(plan));
      // The first RuleCount rows are on and the rest off: a plan with 2 rules would light rows 0
      // and 1 and leave 2 and 3 dark.
      const int rules = VYQVipService::FindInfo(plan)->RuleCount();
      for (size_t i = 0; i < panel->Rules().size(); ++i) {
        EXPECT_EQ(panel->Rules()[i].IsEnabled, int(i) < rules) << i;
        EXPECT_EQ(panel->Rules()[i].Object()->Find("Icon1")->activeSelf(), int(i) < rules) << i;
      }
      EXPECT_TRUE(Active(f.id, "Content/ButtonBuy"));
      EXPECT_EQ(Text(f.id, "Content/ButtonBuy/TextPrice"),
                VYQVipService::Instance()->GetVipPriceText(VYQVipService::FindInfo(plan)));
    }
    CloseForm(f.id);
  }
}

TEST_F(VipPlans, ThePopupBuysAPlanThroughTheStoreAndOnlyAPaidOneCounts) {
  auto* component = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
  ASSERT_NE(component, nullptr);
  auto* store = dynamic_cast<VYQPlatformInterface*>(component->Platform());
  ASSERT_NE(store, nullptr);
  constexpr int kPopup = VYQVipPopupForm::FormId;
  VYQVipContentNode* panel = OpenPanel(kPopup);
  // The popup opens on plan 3 when no tier is held, so plan 1 has to be tapped before buying.
  TapPart(kPopup, "Content/BtnNode/VIPBtn1");
  Frames(15);
  const struct {
    const char* what;
    int status;
  } cases[] = {{"cancelled", CALL_CANCEL}, {"failed", CALL_FALIED}, {"paid", CALL_SUCCESS}};
  // The paid case must come last: it leaves a tier held, which replaces the buy button with the
  // countdown, and the running pay_vip total has to be 0 in the two cases before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    home.clear();
    // Set before the tap, because the tap starts the purchase that the store answers with this
    // status.
    store->SimulatedPayStatus = c.status;
    TapPart(kPopup, "Content/ButtonBuy");
    // The "ToPay" callback stays registered while the purchase is pending, so its absence means
    // that the store has answered. The frames after it let the grant and the reload reach the
    // panel.
    ASSERT_TRUE(ScriptedAds::Until([component] { return !component->HasCallBack("ToPay"); }, [this] { Frames(); }));
    Frames(3);
    const bool paid = c.status == CALL_SUCCESS;
    EXPECT_EQ(VYQVipService::Instance()->GetActiveVipId(), paid ? 1 : 0);
    EXPECT_EQ(Count("pay_vip"), paid ? 1 : 0);
    EXPECT_EQ(std::count(home.begin(), home.end(), "RefreshLevelSelect_"), paid ? 1 : 0);
    EXPECT_EQ(panel->ShowsCountdown(), paid) << "the tier's reload shows its time left";
  }
  // This loop would pass with no pay_vip event at all; the count checked in the paid case proves
  // that there is one.
  for (const auto& [id, json] : tracked)
    if (id == "pay_vip") {
      EXPECT_NE(json.find(R"("vip_channel":"2")"), std::string::npos) << json;
      EXPECT_NE(json.find("\"good_id\":\"" + std::to_string(VYQVipService::FindInfo(1)->ShopId()) + "\""), std::string::npos)
          << json;
    }
  EXPECT_EQ(Text(kPopup, "Content/TimeBtn/TextTime"), "6d23h");
}

TEST_F(VipPlans, APlanAtOrBelowTheHeldTierIsNotSoldAgain) {
  auto* component = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
  ASSERT_NE(component, nullptr);
  const struct {
    const char* what;
    Tier tier;
    int plan;
  } cases[] = {{"plan 1 while plan 2 runs", Tier::Timed2, 1},
               {"plan 2 with the permanent tier", Tier::Permanent, 2},
               {"plan 1 with the VIP pack", Tier::Pack, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Hold(c.tier);
    // Kept from the service rather than written into the table, so the last check holds for
    // whichever id each tier reports.
    const int before = VYQVipService::Instance()->GetActiveVipId();
    OpenPanel(VYQVipForm::FormId);
    // The form opens on the held plan, where the countdown hides the buy button; tapping a lower
    // plan brings the button back.
    TapPart(VYQVipForm::FormId, "Content/BtnNode/VIPBtn" + std::to_string(c.plan));
    Frames(15);
    ASSERT_TRUE(Active(VYQVipForm::FormId, "Content/ButtonBuy"));
    TapPart(VYQVipForm::FormId, "Content/ButtonBuy");
    EXPECT_EQ(TipText(), Localized("VIP1018"));
    // Read straight after the tap, since an answered purchase also leaves no callback and waiting
    // would hide the difference.
    EXPECT_FALSE(component->HasCallBack("ToPay"));
    EXPECT_EQ(VYQVipService::Instance()->GetActiveVipId(), before);
    // A dialog left open would carry over into the next case.
    if (Open(VYQMsgDialog::kFormId)) UIExtension::CloseUIForm(UI(), VYQMsgDialog::kFormId);
    CloseForm(VYQVipForm::FormId);
  }
}

TEST_F(VipPlans, TheCountdownRunsToZerosUntilTheTiersReloadOffersThePlansAgain) {
  Hold(Tier::Timed1);
  const int64_t end = VYQVipService::Instance()->GetVipEndTime();
  ASSERT_GT(end, 0);
  VYQVipContentNode* panel = OpenPanel(VYQVipForm::FormId);
  const std::string kTime = "Content/TimeBtn/TextTime";
  // Puts the clock 3,599,000 ms, or 59m59s, before the end. The seconds go on running during the
  // frames below, so the check compares just the leading "59m".
  VYQTimeUtils::SetNetTimeMillis(end - (59 * 60 + 59) * 1000);
  Frames(62);  // a little over a second of frames: the label follows once a second
  EXPECT_EQ(Text(VYQVipForm::FormId, kTime).substr(0, 3), "59m");
  // One second past the end the time left is negative, and the label has to stop at zeros.
  VYQTimeUtils::SetNetTimeMillis(end + 1000);
  Frames(62);
  EXPECT_EQ(Text(VYQVipForm::FormId, kTime), "00:00:00");
  EXPECT_EQ(panel->SelectedPlan(), 1) << "nothing moves before the tier is reloaded";
  // The panel goes back to the plans on this event, not on the clock. The tier has run out by
  // then, so plan 3 is selected as for a player without VIP.
  VYQNotification::PushNow(this, VYQVipService::kChannel, VYQVipService::kReloadEvent);
  Frames(2);
  EXPECT_EQ(panel->SelectedPlan(), 3);
  EXPECT_TRUE(Active(VYQVipForm::FormId, "Content/ButtonBuy"));
  EXPECT_FALSE(panel->ShowsCountdown());
  // The net clock is shared with later tests. The checks since it was set are not fatal, so a
  // failed one still gets here.
  VYQTimeUtils::SetIsNetTime(false);
}

TEST_F(VipPlans, ThePrivacyAndTermsButtonsOpenTheirPages) {
  auto* desktop = dynamic_cast<DesktopPlatform*>(VYQGameEntryBase::Platform()->platform());
  ASSERT_NE(desktop, nullptr);
  const std::string action = VYQConstant::ActionName::PrivacyPolicy;
  for (const FormScales& f : kForms) {
    SCOPED_TRACE(f.id);
    OpenPanel(f.id);
    TapPart(f.id, "Content/PPButton");
    // Both buttons make the same custom call and differ in the argument after the bar. The
    // platform keeps the last call, so each is read before the next tap.
    EXPECT_EQ(desktop->lastCustomCall(), action + "|privacy");
    TapPart(f.id, "Content/TSButton");
    EXPECT_EQ(desktop->lastCustomCall(), action + "|subscribe");
    CloseForm(f.id);
  }
}

}  // namespace
}  // namespace playtest
