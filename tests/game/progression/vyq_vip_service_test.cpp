// The VIP record on the game clock: timed tiers end on their last millisecond, permanent ids need
// no table row, purchases never lower an active tier and restart a timed one, the record survives
// a restart, a damaged record reads as none (and stays stored), and the VIP pack offer's gates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "core/time/vyq_time_utils.h"
#include "engine/runtime/time.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/player/vyq_player_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {
namespace {

constexpr int64_t kVipDay = VYQVipService::kDayMillis;
// 2026-03-10 00:00 UTC.
constexpr int64_t kT0 = 1773100800000;

// The tests share one fixed clock, starting at kT0, and one stored record. They either write the
// record's text with Store and call LoadData, or go through a purchase, and then read the
// service's answers. Events on the service's channel end up in reloads.
struct VipTest : TablesFixture {
  std::vector<std::string> reloads;
  void SetUp() override {
    TablesFixture::SetUp();
    for (const char* t : {"VIPInfo", "UnlockInfo", "ShopInfo"}) ASSERT_TRUE(Load(t).ok) << t;
    SetNow(kT0);
    VYQNotification::AddNotification(VYQVipService::kChannel, fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
                                       // The cast is unchecked, so whatever is sent on this
                                       // channel must be a VYQEventArgs.
                                       reloads.push_back(static_cast<const VYQEventArgs&>(e).EventType);
                                     }));
    // The service is a singleton, so a record loaded by an earlier test has to be dropped here.
    vip()->ResetForTests();
  }
  // Fixing the clock comes first, because CheckNowTime then takes the new time over into
  // VYQTimeUtils. Without the second call the service could still work with the earlier time.
  static void SetNow(int64_t ms) {
    eng::Clock::SetFixed(ms);
    VYQTimeUtils::CheckNowTime();
  }
  VYQVipService* vip() { return VYQVipService::Instance(); }
  // The fallback text tells a record that was never stored from one stored with some other text.
  std::string Stored() { return VYQGameEntryBase::Setting()->GetString(VYQVipService::kDataKey, "<none>"); }
  void Store(const std::string& text) { VYQGameEntryBase::Setting()->SetString(VYQVipService::kDataKey, text); }
  // The row is used without a null check, so VIPInfo must be loaded and hold this id.
  static int Days(int id) { return VYQVipService::FindInfo(id)->Days(); }
};

TEST_F(VipTest, TimedTiersEndOnTheirLastMillisecondAndPermanentOnesNever) {
  ASSERT_GT(Days(1), 0);
  // The case of tier 2 one millisecond after tier 1's length expects it to be active, which holds
  // only when tier 2 lasts longer.
  ASSERT_GT(Days(2), Days(1));
  // The end is inclusive: with now equal to start plus the tier's days the tier still counts, and
  // one millisecond later it reads as id 0 with end time 0. Only tier 1 is active without removing
  // ads.
  struct Case {
    int id;
    int64_t now;  // relative to the purchase
    bool active;
    int64_t end;  // -1 permanent, 0 none, else relative to the purchase
    bool noAds;
  } cases[] = {
      {0, 0, false, 0, false},
      {1, 0, true, Days(1) * kVipDay, false},
      {1, Days(1) * kVipDay, true, Days(1) * kVipDay, false},
      {1, Days(1) * kVipDay + 1, false, 0, false},
      {2, Days(1) * kVipDay + 1, true, Days(2) * kVipDay, true},
      {2, Days(2) * kVipDay, true, Days(2) * kVipDay, true},
      {2, Days(2) * kVipDay + 1, false, 0, false},
      {3, 400 * kVipDay, true, -1, true},
      {4, 4000 * kVipDay, true, -1, true},
  };
  for (const Case& c : cases) {
    Store(R"({"Id":)" + std::to_string(c.id) + R"(,"StartTime":)" + std::to_string(kT0) + R"(,"ShowPopup":false})");
    // Store writes past the service, so the record must be loaded again before its answers reflect
    // the new text.
    vip()->LoadData();
    SetNow(kT0 + c.now);
    const std::string at = "id " + std::to_string(c.id) + " at +" + std::to_string(c.now);
    EXPECT_EQ(vip()->IsVipActive(), c.active) << at;
    EXPECT_EQ(vip()->HasVip(), c.active) << at;
    EXPECT_EQ(vip()->GetActiveVipId(), c.active ? c.id : 0) << at;
    // Only a positive end is an offset from the purchase; -1 and 0 are markers and must not have
    // kT0 added.
    EXPECT_EQ(vip()->GetVipEndTime(), c.end > 0 ? kT0 + c.end : c.end) << at;
    EXPECT_EQ(vip()->IsVipNoAds(), c.noAds) << at;
    // Permanence follows from the id alone, so an expired tier 2 and a running one both answer
    // false.
    EXPECT_EQ(vip()->IsPermanentVip(), c.id > 2) << at;
    EXPECT_EQ(vip()->IsFreeReviveVip(), c.id > 2) << at;
  }
}

TEST_F(VipTest, PermanentIdsNeedNoTableRowButTimedOnesDo) {
  // A timed tier takes its length from its row, so without the table ids 1 and 2 are inactive with
  // end time 0, while 3 and 4 still give -1. Days must not be called from here on, as it needs the
  // row.
  VYQGameEntryBase::DataTable()->DestroyDataTable<VYQLogic::VYQVIPInfo>();
  for (int id : {1, 2, 3, 4}) {
    Store(R"({"Id":)" + std::to_string(id) + R"(,"StartTime":)" + std::to_string(kT0) + "}");
    vip()->LoadData();
    EXPECT_EQ(vip()->IsVipActive(), id > 2) << id;
    EXPECT_EQ(vip()->GetVipEndTime(), id > 2 ? -1 : 0) << id;
  }
}

TEST_F(VipTest, PurchasesNeverLowerAnActiveTierAndRestartATimedOne) {
  auto product = [](int id) { return VYQVipService::FindInfo(id)->ProductId(); };
  // The steps build on each other, so their order matters. The month bought on day 10 must be over
  // on day 41, which holds for a month row of at most 30 days: 10 + 30 = 40. With 31 days it would
  // end exactly on day 41 and still count, and the week would be refused.
  struct Step {
    std::string product;
    int64_t at;  // purchase time and now, relative to kT0
    int id;      // the stored id after it
    int64_t start;
    bool pushed;
  } steps[] = {
      {"sorvane.gold.50", 0, 0, 0, false},                       // no VIP product
      {product(2), 0, 2, 0, true},                               // month
      {product(1), kVipDay, 2, 0, false},                           // an old week re-checked while the month runs
      {product(2), 10 * kVipDay, 2, 10 * kVipDay, true},               // the month again restarts, time left is not added
      {product(1), 41 * kVipDay, 1, 41 * kVipDay, true},               // the month ran out: the week applies
      {product(3), 42 * kVipDay, 3, 42 * kVipDay, true},               // permanent
      {product(2), 43 * kVipDay, 3, 42 * kVipDay, false},              // lower than permanent
      {product(4), 44 * kVipDay, 4, 44 * kVipDay, true},               // the VIP pack raises 3 to 4
      {product(3), 45 * kVipDay, 4, 44 * kVipDay, false},              // permanent while 4 is held
  };
  // This holds the text after the last accepted purchase. It moves on only in pushed steps, so a
  // refused purchase that rewrites the record in any way is noticed.
  std::string stored = Stored();
  for (const Step& s : steps) {
    SetNow(kT0 + s.at);
    // Cleared for each step, so the comparison below sees this purchase's events alone and also
    // catches a second one.
    reloads.clear();
    vip()->ApplyVipPurchase(s.product, kT0 + s.at);
    // The frames let the reload event arrive before it is compared.
    Frames(2);
    const std::string what = s.product + " at day " + std::to_string(s.at / kVipDay);
    EXPECT_EQ(vip()->UserData().Id, s.id) << what;
    // With no tier held the start is a plain 0, not kT0 plus 0.
    EXPECT_EQ(vip()->UserData().StartTime, s.id ? kT0 + s.start : 0) << what;
    EXPECT_EQ(reloads, s.pushed ? std::vector<std::string>{"VIPReloadData"} : std::vector<std::string>{}) << what;
    if (s.pushed) {
      EXPECT_EQ(Stored(), R"({"Id":)" + std::to_string(s.id) + R"(,"StartTime":)" + std::to_string(kT0 + s.start) +
                              R"(,"ShowPopup":false})")
          << what;
      stored = Stored();
    } else {
      EXPECT_EQ(Stored(), stored) << what << ": nothing saved";
    }
  }
}

TEST_F(VipTest, TheRecordComesBackAfterARestart) {
  VYQPayData pay;  // as the store's later check reports it
  pay.mProductId = VYQVipService::FindInfo(1)->ProductId();
  // Bought a day before now, so the end time checked below shows that the tier runs from the
  // purchase and not from when it was reported. Even a tier of one day would still be active, as
  // it would end exactly at kT0.
  pay.mPurchaseTime = kT0 - kVipDay;
  pay.mStatus = CALL_CANCEL;
  vip()->OnPaySuccess(pay);
  EXPECT_EQ(vip()->GetActiveVipId(), 0) << "a purchase the store did not take gives no tier";
  pay.mStatus = CALL_SUCCESS;
  vip()->OnPaySuccess(pay);
  ASSERT_EQ(vip()->GetActiveVipId(), 1);
  ASSERT_TRUE(VYQGameEntryBase::Setting()->Save());
  // Dropping the loaded record stands in for a restart: the next question has to be answered from
  // the setting.
  vip()->ResetForTests();
  EXPECT_EQ(vip()->GetActiveVipId(), 1) << "read from the store on first use";
  EXPECT_EQ(vip()->GetVipEndTime(), kT0 - kVipDay + Days(1) * kVipDay);
}

TEST_F(VipTest, ADamagedRecordIsLoggedReadAsNoneAndKept) {
  // The samples cover broken JSON, JSON that is no object, fields of the wrong type, a fractional
  // id, an id too large for an integer, and a negative id or start.
  const char* damaged[] = {
      "{\"Id\":3,", "not json", "[3]", R"({"Id":"3","StartTime":0})", R"({"Id":3.5,"StartTime":0})",
      R"({"Id":3,"StartTime":"yesterday"})", R"({"Id":1e30,"StartTime":0})", R"({"Id":-3,"StartTime":0})",
      R"({"Id":1,"StartTime":-5})",
  };
  for (const char* text : damaged) {
    Store(text);
    // A new capture for each text, so a line logged for an earlier one cannot satisfy this check.
    LogCapture log;
    vip()->LoadData();
    EXPECT_TRUE(log.Contains("'VIPKey_' is damaged")) << text;
    EXPECT_EQ(vip()->UserData().Id, 0) << text;
    EXPECT_FALSE(vip()->IsPermanentVip()) << text;
    EXPECT_EQ(Stored(), text) << "the stored text stays until a purchase replaces it";
  }
  // A record written by an older build without the popup flag still reads.
  Store(R"({"Id":3,"StartTime":5})");
  LogCapture log;
  vip()->LoadData();
  EXPECT_FALSE(log.Contains("damaged"));
  EXPECT_EQ(vip()->UserData().Id, 3);
}

TEST_F(VipTest, TheVipPackOfferNeedsTheChannelTheFeatureAndNoPermanentTier) {
  VYQLevelService* levels = VYQLevelService::Instance();
  levels->Init();
  VYQPlayerService* player = VYQPlayerService::Instance();
  player->Init();
  // The first row meets every condition, and the refused rows each break just one: a permanent id,
  // level 19 instead of 20, no channel, or nothing pending.
  struct Case {
    bool pending, sin;
    int level, id;
    bool offered;
  } cases[] = {
      {true, true, 20, 0, true},  {true, true, 20, 1, true},  {true, true, 20, 2, true}, {true, true, 20, 3, false},
      {true, true, 20, 4, false}, {true, true, 19, 0, false}, {true, false, 20, 0, false}, {false, true, 20, 0, false},
  };
  for (const Case& c : cases) {
    player->SetSinChannel(c.sin ? 1 : 0);
    levels->PlayData().CurLevel = c.level;
    Store(R"({"Id":)" + std::to_string(c.id) + R"(,"StartTime":0})");  // timed tiers long run out
    vip()->LoadData();
    // Set anew for every row, so the result of one row cannot carry over into the next.
    vip()->PopupPending = c.pending;
    EXPECT_EQ(vip()->CanShowVipPopup(), c.offered) << c.pending << c.sin << " level " << c.level << " id " << c.id;
  }
}

TEST_F(VipTest, PriceLabelsComeFromTheTiersShopRows) {
  EXPECT_EQ(vip()->GetVipPriceText(nullptr), "---");
  for (int id : {1, 2, 3, 4}) {
    const VYQLogic::VYQVIPInfo* row = VYQVipService::FindInfo(id);
    const auto* shop = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(row->ShopId());
    ASSERT_NE(shop, nullptr) << "tier " << id << " is sold by a shop row";
    // The product id stands in both tables and must agree, since a purchase is matched to its tier
    // by that id.
    EXPECT_EQ(shop->ProductId(), row->ProductId()) << "tier " << id;
    EXPECT_EQ(vip()->GetVipPriceText(row), VYQPayService::DollarText(shop->Price())) << "tier " << id;
  }
  // Dropped only after the loop, which needs the rows. VIPInfo stays loaded, so the last check
  // passes a real tier and not null.
  VYQGameEntryBase::DataTable()->DestroyDataTable<VYQLogic::VYQShopInfo>();
  EXPECT_EQ(vip()->GetVipPriceText(VYQVipService::FindInfo(1)), "---") << "a tier without its shop row";
}

}  // namespace
}  // namespace gametest
