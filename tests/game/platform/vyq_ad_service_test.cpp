// The ad service over the game's platform component and the shipped ad table: the rows a VIP
// skips by tier, the immediate answers (skipped, ads off, not ready), an ad the platform shows and
// answers, and a row missing from the table.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/ui/text.h"
#include "home/level/vyq_level_select_item.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_lose_forms.h"
#include "play/forms/vyq_win_forms.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/play_fixture.h"
#include "tests/game/support/scripted_ads.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"

namespace playtest {
namespace {

// Request drives one ad from ShowAd to the platform's answer and records both stages. The VIP
// state and IsAdsFree belong to shared service instances that outlive a test, so they are put back
// to "no VIP, ads on" before and after each one.
class AdService : public PlayFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the table load and the service
    // resets happen while it is in place.
    PlayFixture::SetUp();
    LoadTables({"AdsInfo"});
    VYQVipService::Instance()->SetVipState(false, false);
    Service()->IsAdsFree = false;
  }
  void TearDown() override {
    VYQVipService::Instance()->SetVipState(false, false);
    Service()->IsAdsFree = false;
    PlayFixture::TearDown();
  }
  static VYQAdService* Service() { return VYQAdService::Instance(); }
  // The cast gives null when the platform is some other component, and Waiting uses the result
  // unchecked, so these tests need the slide component as the platform.
  static VYQSlideComponent* Component() { return dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform()); }
  /// Whether the platform was asked for the row's ad and its answer is awaited.
  static bool Waiting(const std::string& placeId) { return Component()->HasCallBack("AD_" + placeId); }

  /// The statuses one request answered, and whether the platform was left showing the ad.
  struct Outcome {
    // The first list is a copy taken before the platform answers; the second goes on growing, so
    // it also holds whatever came later.
    std::vector<int> atOnce, statuses;
    bool asked = false;
  };
  // The callback writes into the local outcome by reference, so the request has to be settled
  // before this returns. placeId must be the one in the table row of adId, since it is only used
  // to look up the waiting callback.
  Outcome Request(int adId, bool ignoreVip, const std::string& placeId) {
    Outcome o;
    Service()->ShowAd(adId, VYQAdService::AdCallBack([&o](const VYQAdData& r) { o.statuses.push_back(r.mStatus); }),
                      ignoreVip);
    // Copied before any frame runs here, so it holds only what ShowAd answered from inside the
    // call. For "skipped by VIP" that is one CALL_SUCCESS; for "forced past VIP" it is empty.
    o.atOnce = o.statuses;
    // Read before the scripted answer below, while a request that reached the platform is still
    // waiting.
    o.asked = Waiting(placeId);
    ScriptedAds().Answer([this] { Frames(); });  // leaves no request behind for the next case
    return o;
  }
};

// A timed VIP skips ads 1, 3, 5 and 13 but still sees 14, which takes a permanent VIP to skip. Ad
// 4 is shown to both tiers.
TEST_F(AdService, VipSkipsItsRowsByTier) {
  enum Vip { None, Timed, Permanent };
  struct Case {
    Vip vip;
    int adId;
    bool skipped;
  } cases[] = {
      {None, 1, false},      {None, 5, false},      {None, 14, false},     {Timed, 1, true},
      {Timed, 3, true},      {Timed, 5, true},      {Timed, 13, true},     {Timed, 14, false},
      {Timed, 4, false},     {Timed, 10, false},    {Timed, 12, false},    {Permanent, 14, true},
      {Permanent, 4, false}, {Permanent, 5, true},
  };
  for (const Case& c : cases) {
    // The first flag means VIP of either kind and the second means permanent: Timed becomes (true,
    // false) and Permanent (true, true).
    VYQVipService::Instance()->SetVipState(c.vip != None, c.vip == Permanent);
    EXPECT_EQ(Service()->IsAdSkippedByVip(c.adId), c.skipped) << "vip " << c.vip << " ad " << c.adId;
  }
}

// A skipped ad counts as watched: the caller gets CALL_SUCCESS at once. ignoreVip turns off only
// the VIP skip, so ad 4 with ads off still succeeds without the platform although ignoreVip is
// true. Banner 12 is not in the VIP skip set, yet a VIP's request for it fails at once.
TEST_F(AdService, AnswersAtOnceWhenNoAdIsShownAndOtherwiseWhatThePlatformReports) {
  struct Case {
    const char* what;
    bool vip, permanent, adsFree;
    int adId;
    bool ignoreVip;
    const char* placeId;
    std::vector<int> atOnce;  // answered before the platform says anything
    bool asked;
  } cases[] = {
      {"skipped by VIP", true, false, false, 5, false, "revive", {CALL_SUCCESS}, false},
      {"forced past VIP", true, false, false, 5, true, "revive", {}, true},
      {"timed VIP still sees 14", true, false, false, 14, false, "time_up", {}, true},
      {"permanent VIP skips 14", true, true, false, 14, false, "time_up", {CALL_SUCCESS}, false},
      {"ads off", false, false, true, 4, true, "win_double", {CALL_SUCCESS}, false},
      {"banner for a VIP without ads", true, false, false, 12, false, "game_banner", {CALL_FALIED}, false},
      {"a player's rewarded ad", false, false, false, 4, false, "win_double", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both settings are written for each row, so no row inherits the state of the one before.
    VYQVipService::Instance()->SetVipState(c.vip, c.permanent);
    Service()->IsAdsFree = c.adsFree;
    Outcome o = Request(c.adId, c.ignoreVip, c.placeId);
    EXPECT_EQ(o.atOnce, c.atOnce);
    if (c.asked) {
      EXPECT_TRUE(o.asked);
      // The platform's own answer reaches the caller once.
      EXPECT_EQ(o.statuses, std::vector<int>{CALL_SUCCESS});
    } else {
      EXPECT_FALSE(o.asked) << "the platform is not asked";
      // This list was filled up to the end of Request, past the scripted answer, so equality with
      // the early one rules out a late callback.
      EXPECT_EQ(o.statuses, c.atOnce) << "and nothing more arrives";
    }
  }
}

TEST_F(AdService, APlatformFailureReachesTheCallerAndAMissingRowAnswersOnlyWithATip) {
  std::vector<int> statuses;
  // One callback serves both outcomes and the missing row, and it refers to the list above, which
  // is therefore cleared before each use.
  auto keep = VYQAdService::AdCallBack([&statuses](const VYQAdData& r) { statuses.push_back(r.mStatus); });
  for (int outcome : {CALL_FALIED, CALL_SKIPPED}) {
    statuses.clear();
    ScriptedAds ads;
    // The outcome is chosen before the ad is requested, and a fresh script for each pass keeps the
    // first status out of the second.
    ads.status = outcome;
    ads.Prepare();
    Service()->ShowAd(14, keep, false);
    EXPECT_EQ(ads.Answer([this] { Frames(); }), 1);
    EXPECT_EQ(statuses, std::vector<int>{outcome});
  }
  // Extra frames give a repeated callback time to show. The list was cleared at the start of the
  // last pass, so the one entry is that of CALL_SKIPPED.
  Frames(5);
  EXPECT_EQ(statuses.size(), 1u) << "answered once";

  statuses.clear();
  Service()->ShowAd(99, keep, true);
  Frames(10);
  EXPECT_TRUE(statuses.empty()) << "no row: the caller never hears back";
  UGuiForm* tip = UIExtension::GetUIForm(VYQGameEntryBase::UI(), VYQMsgDialog::kFormId);
  // The cast below is unchecked, so the form has to be known to exist first; its text then proves
  // which tip was opened.
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(static_cast<VYQMsgDialog*>(tip)->MessageText()->text(), "Error ad config null");
  EXPECT_FALSE(Service()->CanShowAd(99));
}

// These checks tie ids held in code to the shipped tables, so a renumbered or removed row fails
// here with the name of the place that needs it.
TEST_F(AdService, EveryAdThePlayerIsAskedForHasARowOfItsKindAndEveryVipTierAProduct) {
  LoadTables({"ShopInfo"});  // the VIP tiers come with every play fixture
  struct Place {
    const char* who;
    // Places with a constant are followed through it. The plain numbers, such as 3 for the free
    // gold, are copies and must be changed here by hand when the place asks for another ad.
    int adId;
    int type;  // AdsType
  } places[] = {
      {"in-level banner", VYQGameForm::kBannerAdId, int(AdsType::AT_Banner_Bottom)},
      {"win form double gold", WinRewardFormBase::kDoubleAdId, int(AdsType::AT_RewardVideo)},
      {"win video save", VYQWinVideoForm::kAdId, int(AdsType::AT_RewardVideo)},
      {"time-up more time", VYQGameTimeForm::kAdId, int(AdsType::AT_RewardVideo)},
      {"revive", VYQReviveForm::kAdId, int(AdsType::AT_RewardVideo)},
      {"resurrection", VYQResurrectionForm::kAdId, int(AdsType::AT_RewardVideo)},
      {"level select choice", VYQLevelSelectItem::kAdId, int(AdsType::AT_RewardVideo)},
      {"win-down picture unlock", 1, int(AdsType::AT_RewardVideo)},
      {"win-down video unlock", 13, int(AdsType::AT_RewardVideo)},
      {"shop free gold", 3, int(AdsType::AT_RewardVideo)},
      {"prop purchase", 6, int(AdsType::AT_RewardVideo)},
      {"sign-in double", 7, int(AdsType::AT_RewardVideo)},
      {"sign-in make-up", 8, int(AdsType::AT_RewardVideo)},
  };
  for (const Place& p : places) {
    const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQAdsInfo>(p.adId);
    ASSERT_NE(row, nullptr) << p.who << " asks for ad " << p.adId;
    EXPECT_EQ(row->AdType(), p.type) << p.who;
    EXPECT_FALSE(row->PlaceId().empty()) << p.who;
  }
  // Place ids tell the answers apart: no two rows share one.
  const auto rows = VYQLogic::DataTables::Table<VYQLogic::VYQAdsInfo>()->GetAllDataRows();
  // Waiting finds a callback under "AD_" plus the place id, so two rows with "revive" would share
  // one key. Starting j at i + 1 compares each pair once and no row with itself.
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j) EXPECT_NE(rows[i]->PlaceId(), rows[j]->PlaceId()) << rows[i]->Id();

  const auto tiers = VYQLogic::DataTables::Table<VYQLogic::VYQVIPInfo>()->GetAllDataRows();
  // With an empty table the loop below would pass without checking anything.
  ASSERT_FALSE(tiers.empty());
  for (const VYQLogic::VYQVIPInfo* tier : tiers) {
    // Each tier names its shop row through ShopId, and both rows carry a product id that must
    // agree, or the product sold would not match the tier.
    const auto* product = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(tier->ShopId());
    ASSERT_NE(product, nullptr) << "VIP row " << tier->Id() << " sells shop row " << tier->ShopId();
    EXPECT_EQ(product->ProductId(), tier->ProductId()) << "VIP row " << tier->Id();
    EXPECT_EQ(product->PayType(), 1) << "bought with money";
  }
  // The loop follows whatever shop row a tier names; this pins the fixed pair, shop row 701 and
  // VIP row 4, to one product id.
  const auto* vipPack = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(701);
  const auto* vipRow4 = VYQLogic::DataTables::Row<VYQLogic::VYQVIPInfo>(4);
  ASSERT_NE(vipPack, nullptr);
  ASSERT_NE(vipRow4, nullptr);
  EXPECT_EQ(vipPack->ProductId(), vipRow4->ProductId()) << "the VIP pack grants VIP row 4";
}

}  // namespace
}  // namespace playtest
