// The beginner pack form: it shows shop row 901's rewards and price, and buys through the
// simulated store; only a paid purchase is counted, granted through the reward form and closes the
// form, which then asks the home screen to look for its next suggestion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "progression/pack/vyq_newbee_pack_form.h"
#include "progression/props/vyq_props_service.h"
#include "progression/props/vyq_reward_form.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/result_forms_fixture.h"
#include "tests/game/support/tap.h"

namespace playtest {
namespace {

// Runs the beginner pack form against the loaded tables with two recorders attached: events
// collects the ids of tracked analytics and home the EventType of notification 2000. A test opens
// the form with OpenPack, taps a button, lets StoreAnswered run frames until the store has
// replied, then compares the recorders, the shop count, the props and the open forms. Both
// recorders hold a pointer to the fixture, so TearDown unhooks them before the base fixture goes.
struct NewbeePack : ResultForms {
  std::vector<std::string> events, home;
  void SetUp() override {
    ResultForms::SetUp();
    LoadTables({"ImageInfo", "ImageRewardInfo"});
    VYQPayService::Instance()->ResetForTests();
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string&) { events.push_back(id); };
    VYQNotification::AddNotification(2000, fw::EventHandler::Of<&NewbeePack::OnHome>(this));
  }
  void TearDown() override {
    // Removal is given a freshly built handler, so it has to name the same method and object as
    // the one added in SetUp.
    VYQNotification::RemoveNotification(2000, fw::EventHandler::Of<&NewbeePack::OnHome>(this));
    VYQAnalyticsBase::OnTracked = nullptr;
    ResultForms::TearDown();
  }
  void OnHome(const void*, const fw::GameEventArgs& e) {
    // Arguments of another type are skipped, so home holds nothing but the event names carried by
    // VYQEventArgs.
    if (auto* a = dynamic_cast<const VYQEventArgs*>(&e)) home.push_back(a->EventType);
  }
  static VYQSlideComponent* Component() { return dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform()); }
  static VYQPlatformInterface* Store() { return dynamic_cast<VYQPlatformInterface*>(Component()->Platform()); }
  // The store counts as having answered once its "ToPay" callback is gone. Call this after the tap
  // that starts a purchase: with no callback pending the condition already holds.
  bool StoreAnswered() {
    return ScriptedAds::Until([] { return !Component()->HasCallBack("ToPay"); }, [this] { Frames(); });
  }
  static const VYQLogic::VYQShopInfo* Row() { return VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(901); }
  std::string TextAt(const char* path) {
    eng::GameObject* go = FormRoot(VYQNewbeePackForm::FormId)->Find(path);
    return go ? go->GetComponent<eng::Text>()->text() : "<none>";
  }
  // A function that returns a value cannot use ASSERT, so a failed wait is noted and the code
  // still goes on to fetch the form.
  VYQNewbeePackForm* OpenPack() {
    UIExtension::OpenUIForm(UI(), VYQNewbeePackForm::FormId);
    EXPECT_TRUE(WaitOpen(VYQNewbeePackForm::FormId));
    return Logic<VYQNewbeePackForm>(VYQNewbeePackForm::FormId);
  }
};

TEST_F(NewbeePack, ShowsThePackRewardsAndPrice) {
  ASSERT_NE(Row(), nullptr);
  auto rewards = VYQPropsService::Instance()->GetRewardList(Row()->RewardId());
  ASSERT_TRUE(rewards.has_value());
  std::vector<VYQPropRewardData> propsOnly;
  const VYQPropRewardData* picture = nullptr;
  for (const VYQPropRewardData& e : *rewards) {
    // A gid above 10000 marks a picture reward, shown by its own icon; the others are props and
    // get a node. With several pictures the last one would be kept.
    if (e.gid > 10000) picture = &e;
    else propsOnly.push_back(e);
  }
  VYQNewbeePackForm* form = OpenPack();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TextAt("Content/ButtonBuy/TextPrice"), "$1.99");
  eng::GameObject* pictureIcon = FormRoot(VYQNewbeePackForm::FormId)->Find("Content/RewardBg/RewardNodes/ImageIcon");
  EXPECT_EQ(pictureIcon->activeSelf(), picture != nullptr) << "the picture icon only for a pack with pictures";
  if (picture) {
    EXPECT_EQ(TextAt("Content/RewardBg/RewardNodes/ImageIcon/TextNum"), "x" + std::to_string(picture->nums));
  }
  std::vector<std::string> counts;
  for (const auto& node : form->Nodes())
    if (node->View()->activeSelf()) counts.push_back(node->View()->Find("TextNum")->GetComponent<eng::Text>()->text());
  ASSERT_EQ(counts.size(), propsOnly.size()) << "one node a prop reward, in order";
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], "x" + std::to_string(propsOnly[i].nums));

  // Shown again: the same nodes, not more.
  UIExtension::CloseUIForm(UI(), VYQNewbeePackForm::FormId);
  // These frames let the close finish, so that the next OpenPack really shows the form a second
  // time.
  Frames(30);
  form = OpenPack();
  // Counts hidden nodes too, so leftovers from the first showing would be noticed even when
  // inactive.
  EXPECT_EQ(form->Nodes().size(), propsOnly.size());

  // A gold node's pile grows with the amount.
  struct Case {
    // The amounts sit on both sides of a step: 5000 still shows ui_common_icon_3 while 5001 shows
    // ui_common_icon_5. The smallest pile, 100, uses the icon of prop 101 itself.
    int gold;
    std::string sprite;
  } cases[] = {{100, VYQPropsService::Instance()->GetPropInfo(101)->Icon()},
               {500, "ui_common_icon_2"},
               {1000, "ui_common_icon_2"},
               {5000, "ui_common_icon_3"},
               {5001, "ui_common_icon_5"}};
  VYQNewbeeItemNode& node = *form->Nodes()[0];
  for (const Case& c : cases) {
    // One node is refilled for all five amounts, so SetData has to replace both the sprite and the
    // number left by the amount before.
    node.SetData({101, c.gold});
    auto* image = node.View()->GetComponent<eng::Image>();
    EXPECT_EQ(image->sprite() ? image->sprite()->name() : "", c.sprite) << c.gold;
    EXPECT_EQ(node.View()->Find("TextNum")->GetComponent<eng::Text>()->text(), "x" + std::to_string(c.gold));
  }
}

TEST_F(NewbeePack, OnlyAPaidPurchaseIsCountedGrantedAndClosesTheForm) {
  // The paid case stays last because it closes the form that the other two cases need open for
  // their tap.
  struct Case {
    const char* what;
    int status;
    bool paid;
  } cases[] = {{"failed", CALL_FALIED, false}, {"cancelled", CALL_CANCEL, false}, {"paid", CALL_SUCCESS, true}};
  OpenPack();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store()->SimulatedPayStatus = c.status;
    // Taken anew for each case, so the expected amounts are this purchase's gain and nothing
    // carried over.
    const int gold = Gold(), hammers = VYQPropsService::Instance()->GetPropNum(111);
    home.clear();
    gametest::Tap(*engine, FormRoot(VYQNewbeePackForm::FormId)->Find("Content/ButtonBuy"));
    ASSERT_TRUE(StoreAnswered());
    Frames(30);
    EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(Row()), c.paid ? 1 : 0);
    EXPECT_EQ(Gold(), c.paid ? gold + VYQPropsService::Instance()->GetRewardPropNum(Row()->RewardId(), 101) : gold);
    EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(111),
              c.paid ? hammers + VYQPropsService::Instance()->GetRewardPropNum(Row()->RewardId(), 111) : hammers);
    EXPECT_EQ(Open(VYQNewbeePackForm::FormId), !c.paid);
    EXPECT_EQ(Open(VYQRewardForm::FormId), c.paid) << "the rewards are shown";
    // Unlike home, events is not cleared between cases, so this is a running total: still 0 after
    // the failed and cancelled purchases, exactly 1 after the paid one.
    EXPECT_EQ(std::count(events.begin(), events.end(), "beginner_pac_buy_success"), c.paid ? 1 : 0);
    EXPECT_EQ(std::count(home.begin(), home.end(), "RefreshSuggest_"), c.paid ? 1 : 0);
  }
}

TEST_F(NewbeePack, ClosingAsksTheHomeScreenForItsNextSuggestion) {
  OpenPack();
  gametest::Tap(*engine, FormRoot(VYQNewbeePackForm::FormId)->Find("Content/ButtonClose"));
  ASSERT_TRUE(FramesUntil([&] { return !Open(VYQNewbeePackForm::FormId); }, 30));
  Frames(2);
  // Comparing the whole list also fails on a second request or on another event.
  EXPECT_EQ(home, std::vector<std::string>{"RefreshSuggest_"});
  EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(Row()), 0);
}

}  // namespace
}  // namespace playtest
