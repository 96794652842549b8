// The pay service: how store lists merge and what the price labels say before and after them,
// and purchases through the simulated store, as the time-up form's pack offer makes them: paid,
// failed and cancelled.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_notification.h"
#include "engine/ui/text.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "platform/vyq_pay_list.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "progression/player/vyq_player_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "home/level/vyq_level_service.h"
#include "tests/game/support/result_forms_fixture.h"

namespace playtest {
namespace {

// Drives the pay service from both ends: JSON goes in as native messages, while purchases go out
// to the simulated store and are answered on later frames. The fixture listens on two global
// outlets, the analytics callback and the pay channel, and gathers what they emit in its event
// list and reload counter. The services are singletons, so they are reset before a test hooks in
// and the hooks are undone after it. Purchase tests wait for the pending continuation to go before
// they check the outcome.
nlohmann::ordered_json Product(int id, const std::string& price) { return {{"mPayId", id}, {"mPrice", price}}; }

// Wraps the records as the array under mValue. In these tests type 1 is the in-app list and type 2
// the subscription one.
std::string List(int type, std::vector<nlohmann::ordered_json> products) {
  return nlohmann::ordered_json{{"mValue", products}, {"mType", type}}.dump();
}

class PayService : public ResultForms {
 protected:
  std::vector<std::string> events;
  int reloads = 0;

  void SetUp() override {
    ResultForms::SetUp();
    VYQPayService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->ResetForTests();  // a player who never paid
    VYQPlayerService::Instance()->Init();
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string&) { events.push_back(id); };
    VYQNotification::AddNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&PayService::OnPay>(this));
  }
  void TearDown() override {
    // The handler is built from the same method and object as in SetUp, so it names the same
    // subscription. Both hooks hold this fixture's pointer and would dangle if they outlived it.
    VYQNotification::RemoveNotification(VYQPayService::kPayChannel, fw::EventHandler::Of<&PayService::OnPay>(this));
    VYQAnalyticsBase::OnTracked = nullptr;
    VYQPayService::Instance()->ResetForTests();
    ResultForms::TearDown();
  }
  void OnPay(const void*, const fw::GameEventArgs& e) {
    // Arguments of another class cast to null and are skipped, so only the reload event counts.
    auto* a = dynamic_cast<const VYQEventArgs*>(&e);
    if (a && a->EventType == VYQPayService::kPayReload) ++reloads;
  }
  static VYQSlideComponent* Component() { return dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform()); }
  /// A store list as the native side sends it.
  static void SendList(const std::string& json) { Component()->HandleNativeMessage("PaymentDataList", json); }
  static std::string Price(int id) { return VYQPayService::Instance()->GetPriceTextById(id); }
  /// Runs frames until no purchase waits for the store.
  bool StoreAnswered() {
    // Waiting is judged by the registered ToPay continuation, so this holds at once when no
    // purchase is pending.
    return ScriptedAds::Until([] { return !Component()->HasCallBack("ToPay"); }, [this] { Frames(); });
  }
};

TEST_F(PayService, ListsKeepTheFirstRecordOfAProductAndPriceLabelsFollowThem) {
  auto* pay = VYQPayService::Instance();
  // Before any list: the configured dollar price in its shortest form; no row, no price.
  EXPECT_EQ(Price(2001), "$0.99");
  EXPECT_EQ(Price(3003), "$19.99");
  EXPECT_EQ(Price(2002), "$0");
  EXPECT_EQ(Price(424242), "---");
  EXPECT_EQ(pay->GetPriceText(nullptr), "---");
  EXPECT_EQ(VYQPayService::DollarText(10), "$10");

  SendList(List(1, {Product(2001, "0,99 €"), Product(3001, "2,99 €")}));
  SendList(List(1, {Product(2001, "1,09 €")}));  // the first record stays
  // Product 3001 is in both lists and keeps its type 1 price, while 3002 comes only from this list
  // and takes its price here.
  SendList(List(2, {Product(3001, "3,49 € / week"), Product(3002, "8,99 € / month")}));
  SendList(List(3, {Product(3003, "19,99 €")}));  // not a list the game knows: merges nothing
  Frames(2);
  // Four lists give four reloads, counting the one that only repeats 2001 and the type 3 one that
  // merges nothing.
  EXPECT_EQ(reloads, 4) << "every list redraws the labels";
  EXPECT_EQ(Price(2001), "0,99 €");
  EXPECT_EQ(Price(3001), "2,99 €") << "the in-app record before the subscription one";
  EXPECT_EQ(Price(3002), "8,99 € / month");
  // Still the configured price, because the type 3 list left no record for 3003.
  EXPECT_EQ(Price(3003), "$19.99");
  ASSERT_NE(pay->GetPayData(3002), nullptr);
  EXPECT_EQ(pay->GetPayData(3003), nullptr);
}

TEST_F(PayService, ThePackLabelTakesTheStorePriceWhenTheListArrives) {
  VYQLevelService::Instance()->PlayData().CurLevel = 5;
  LoseMap2(GameRestartType::None);
  eng::GameObject* label = FormRoot(VYQGameTimeForm::FormId)->Find("Content/ContentBase/PayNode/PackItem/ButtonBuy/Text");
  ASSERT_NE(label, nullptr);
  // Held across the list's arrival, so the second check reads the label of the form already open,
  // not of one opened afterwards.
  auto* text = label->GetComponent<eng::Text>();
  EXPECT_EQ(text->text(), "$4.99");
  SendList(List(1, {Product(1001, "4,99 €")}));
  Frames(2);
  EXPECT_EQ(text->text(), "4,99 €");
}

TEST_F(PayService, APackIsGrantedOnlyWhenTheStoreSaysPaid) {
  const auto* pack = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(1001);
  ASSERT_NE(pack, nullptr);
  auto* store = dynamic_cast<VYQPlatformInterface*>(Component()->Platform());
  ASSERT_NE(store, nullptr);
  struct Case {
    const char* what;
    int status;
    bool paid;
    // Zero means no stray answer is sent.
    int strayPaid = 0;  // a paid answer for this other product reaches the waiting purchase first
  } cases[] = {{"failed", CALL_FALIED, false},
               {"cancelled", CALL_CANCEL, false},
               {"another product paid, then this one failed", CALL_FALIED, false, 2001},
               {"paid", CALL_SUCCESS, true}};
  VYQLevelService::Instance()->PlayData().CurLevel = 5;
  // The form is opened once for all the cases. The unpaid ones leave it open for the next click;
  // the paid one closes it, so it has to come last.
  LoseMap2(GameRestartType::None);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store->SimulatedPayStatus = c.status;
    events.clear();
    reloads = 0;
    // Read anew in each case, so the check measures this purchase alone: 500 more when paid, no
    // change otherwise.
    const int gold = Gold();
    Click(VYQGameTimeForm::FormId, "Content/ContentBase/PayNode/PackItem/ButtonBuy");
    // Sent between the click and the store's own answer, while 1001 is still waiting. The success
    // for 2001 must not grant the pack: gold and buy count stay put, and only the click event is
    // recorded.
    if (c.strayPaid)
      Component()->HandleNativeMessage("PaymentReturnData",
                                       nlohmann::json{{"mPayId", c.strayPaid}, {"mStatus", CALL_SUCCESS}}.dump());
    ASSERT_TRUE(StoreAnswered()) << "the store answers a moment later";
    Frames(2);  // the labels' redraw is pushed for the next frame
    EXPECT_EQ(Gold(), c.paid ? gold + 500 : gold);
    EXPECT_EQ(VYQShopService::Instance()->GetBuyCount(pack), c.paid ? 1 : 0);
    EXPECT_EQ(Open(VYQGameTimeForm::FormId), !c.paid) << "a paid pack revives";
    ASSERT_NE(VYQPlayerService::Instance()->Data(), nullptr);
    // SetUp reset the player, so the flag stays false through the three unpaid cases and turns
    // true with the paid one.
    EXPECT_EQ(VYQPlayerService::Instance()->Data()->IsPayItem, c.paid);
    EXPECT_EQ(reloads, c.paid ? 1 : 0);
    const std::vector<std::string> expected =
        c.paid ? std::vector<std::string>{"goods_buy_click", "goods_buy_success"} : std::vector<std::string>{"goods_buy_click"};
    std::vector<std::string> goods;
    // Other events may be tracked along the way; only those with the goods_ prefix are compared,
    // in order.
    for (const std::string& e : events)
      if (e.rfind("goods_", 0) == 0) goods.push_back(e);
    EXPECT_EQ(goods, expected);
  }
}

TEST_F(PayService, ANewerPurchaseReplacesTheOneStillWaiting) {
  std::vector<std::pair<int, int>> answers;  // (which call, product answered)
  VYQPayService::Instance()->ToPay(2001, [&](const VYQPayData& r) { answers.push_back({1, r.mPayId}); });
  VYQPayService::Instance()->ToPay(1001, [&](const VYQPayData& r) { answers.push_back({2, r.mPayId}); });
  ASSERT_TRUE(StoreAnswered());
  // The extra frames give a late answer time to arrive, so a wrongly kept first continuation would
  // show up as a second entry.
  Frames(5);  // the first purchase's answer comes too, to no one
  ASSERT_EQ(answers.size(), 1u) << "only the newer purchase is answered";
  EXPECT_EQ(answers[0].first, 2);
  EXPECT_EQ(answers[0].second, 1001) << "by its own answer, not the first one's";
}

TEST_F(PayService, ABoughtVipTierTakesTheAdsAway) {
  // As the VIP panel buys: the store's answer names the product, which grants its tier.
  auto* vip = VYQVipService::Instance();
  vip->ResetForTests();
  const auto* week = VYQVipService::FindInfo(1);
  ASSERT_NE(week, nullptr);
  bool answered = false;
  // The tier is applied only on a success status; answered is set for any status, so it tells a
  // missing answer from a failed one.
  VYQPayService::Instance()->ToPay(week->ShopId(), [&](const VYQPayData& r) {
    answered = true;
    if (r.mStatus == CALL_SUCCESS) vip->ApplyVipPurchase(r);
  });
  // Checked before any frame runs: the purchase has been requested but not answered, so it must
  // not skip ads yet.
  EXPECT_FALSE(VYQAdService::Instance()->IsAdSkippedByVip(5));
  ASSERT_TRUE(StoreAnswered());
  EXPECT_TRUE(answered);
  EXPECT_EQ(vip->GetActiveVipId(), 1);
  EXPECT_TRUE(VYQAdService::Instance()->IsAdSkippedByVip(5));
  EXPECT_FALSE(VYQAdService::Instance()->IsAdSkippedByVip(14)) << "a timed tier still sees 14";
}

}  // namespace
}  // namespace playtest
