// The plain platform facade's ads, banners and payments over a scripted native side: the ad lock
// that admits one full-screen ad at a time and breaks after 30 s, results to the continuation of
// their place, the bottom-banner stack, and purchase and restore answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/vyq_group.h"
#include "platform/vyq_platform_component.h"
#include "tests/game/support/platform_probe.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {
namespace {


struct PlatformComponentTest : TablesFixture {
  BaseProbe* p = nullptr;
  void SetUp() override {
    TablesFixture::SetUp();
    VYQGroup all;
    all.SetType(VYQGroup::DataType::Bool);
    all.SetBool(true);
    config->CustomDic()["ShowAllLog"] = all;
    p = framework->AddComponent<BaseProbe>();
    p->Platform();
    VYQGameEntryBase::SetPlatform(p);  // the log gate asks the platform
    SetNowMillis(kT0);
  }
  void TearDown() override {
    VYQGameEntryBase::SetPlatform(nullptr);
    eng::Clock::SetSource(nullptr);
    TablesFixture::TearDown();
  }
  /// A continuation that notes "<status> <type> <place>" of each ad record it gets.
  VYQPlatformComponent::ResultCallBack AdNotes(Strings& out) {
    return [&out](std::shared_ptr<VYQModelBase> r) {
      auto ad = std::dynamic_pointer_cast<VYQAdData>(r);
      out.push_back(ad ? std::to_string(int(ad->mStatus)) + " " + std::to_string(ad->mType) + " " + ad->mPlaceId
                       : "null");
    };
  }
  static std::string Result(int type, int status, const std::string& place) {
    return nlohmann::json{{"mType", type}, {"mStatus", status}, {"mPlaceId", place}}.dump();
  }
};

TEST_F(PlatformComponentTest, OneFullScreenAdAtATimeUntilItsResultOrThirtySeconds) {
  Strings reward, refused, inter;
  p->ShowConfigAd(4, "r1", AdNotes(reward), 0, 0, 0, 0);
  EXPECT_EQ(p->sim->Take(), Strings{"ShowConfigAd 4 r1"});
  EXPECT_TRUE(p->mIsShowingAd);

  // Ten seconds on, a second locking ad is refused at once with its kind and place; a banner is not
  // held up by the lock.
  SetNowMillis(kT0 + 10000);
  gametest::LogCapture log;
  p->ShowConfigAd(3, "i1", AdNotes(refused), 0, 0, 0, 0);
  EXPECT_EQ(refused, Strings{"2 3 i1"});
  EXPECT_TRUE(log.Contains("Ad has been locked! Locked duration: 10"));
  p->ShowConfigAd(2, "b1", nullptr, 0, 0, 0, 0);
  EXPECT_EQ(p->sim->Take(), Strings{"ShowConfigAd 2 b1"});

  // "Shown" and "clicked" complete nothing.
  p->OnVideoAdReward(Result(4, CALL_AD_SHOW, "r1"));
  p->OnVideoAdReward(Result(4, CALL_AD_CLICK, "r1"));
  EXPECT_TRUE(reward.empty());
  EXPECT_TRUE(p->mIsShowingAd);

  // A result that never comes does not block ads for good: 31 s on, the next locking ad breaks the
  // lock and takes it anew.
  SetNowMillis(kT0 + 31000);
  p->ShowConfigAd(3, "i1", AdNotes(inter), 0, 0, 0, 0);
  EXPECT_TRUE(log.Contains("More than 30  seconds have passed, forcing unlock! Locked duration: 31"));
  EXPECT_EQ(p->sim->Take(), Strings{"ShowConfigAd 3 i1"});
  EXPECT_EQ(p->mShowAdTime, kT0 + 31000);

  // Each result reaches its own place's continuation once and frees the lock of kinds 3, 4 and 6.
  p->OnVideoAdReward(Result(3, CALL_SUCCESS, "i1"));
  p->OnVideoAdReward(Result(3, CALL_SUCCESS, "i1"));
  EXPECT_EQ(inter, Strings{"1 3 i1"});
  EXPECT_FALSE(p->mIsShowingAd);
  p->OnVideoAdReward(Result(4, CALL_FALIED, "r1"));
  EXPECT_EQ(reward, Strings{"2 4 r1"});
  EXPECT_EQ(refused, Strings{"2 3 i1"}) << "a refused request never waits for a result";

  // Two requests for one place before its result: only the newer one is answered. A reward
  // interstitial's result leaves the lock held here.
  Strings first, second;
  p->ShowConfigAd(12, "ri", AdNotes(first), 0, 0, 0, 0);
  p->mIsShowingAd = false;
  p->ShowConfigAd(12, "ri", AdNotes(second), 0, 0, 0, 0);
  p->OnVideoAdReward(Result(12, CALL_SUCCESS, "ri"));
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, Strings{"1 12 ri"});
  EXPECT_TRUE(p->mIsShowingAd);

  // Text that is no record reaches nobody.
  p->OnVideoAdReward("not json");
}

TEST_F(PlatformComponentTest, TheBannerStackKeepsTheWantedKindOfTheTopForm) {
  p->SetChangeBannerCpPlaceId("bottom", "native");
  constexpr int A = 11001, B = 11005, C = 11007;

  // A wants the bottom banner while only the native one is ready: the native one is shown.
  p->sim->ready = {8};
  p->ShowBottomBanner(A, 2, "", 0, 0, 0);
  EXPECT_EQ(p->sim->Take(), Strings{"ShowConfigAd 8 native"});
  // B wants the bottom banner once it is ready: the native one goes and the bottom one comes.
  p->sim->ready = {2, 8};
  p->ShowBottomBanner(B, 2, "", 0, 0, 0);
  EXPECT_EQ(p->sim->Take(), (Strings{"CloseConfigAd 8 native", "ShowConfigAd 2 bottom"}));
  EXPECT_TRUE(p->DoShowBanner);

  // Closing a form that is not on top changes nothing.
  p->CloseBottomBanner(A);
  EXPECT_EQ(p->ShowBannerFormList().size(), 2u);
  EXPECT_TRUE(p->sim->Take().empty());

  // Closing B leaves the bottom banner on screen, now for A, the kind A wanted.
  p->CloseBottomBanner(B);
  EXPECT_TRUE(p->sim->Take().empty());
  ASSERT_EQ(p->ShowBannerFormList().size(), 1u);
  EXPECT_EQ(p->ShowBannerFormList().back().ShowAdsType, 2);

  // A form without a banner over A closes A's; closing it shows A's wanted kind again, ready or not.
  p->sim->ready = {};
  p->NotShowBanner(C);
  EXPECT_EQ(p->sim->Take(), Strings{"CloseConfigAd 2 bottom"});
  p->CloseBottomBanner(C);
  EXPECT_EQ(p->sim->Take(), Strings{"ShowConfigAd 2 bottom"});
  EXPECT_EQ(p->ShowBannerFormList().back().ShowAdsType, 2);

  // The last form closes its banner; an empty stack ignores a close.
  p->CloseBottomBanner(A);
  EXPECT_EQ(p->sim->Take(), Strings{"CloseConfigAd 2 bottom"});
  p->CloseBottomBanner(A);
  EXPECT_TRUE(p->sim->Take().empty());

  // The native side's shown and closed states of the bottom banner.
  p->AdStatusListen(nlohmann::json{{"mType", 2}, {"mStatus", int(CALL_AD_SHOW)}}.dump());
  EXPECT_TRUE(p->BannerIsShowed);
  EXPECT_FALSE(p->DoShowBanner);
  p->AdStatusListen(nlohmann::json{{"mType", 2}, {"mStatus", int(CALL_CLOSE)}}.dump());
  EXPECT_FALSE(p->BannerIsShowed);
}

TEST_F(PlatformComponentTest, AStoreAnswerGoesToTheNewestPurchaseThenToTheRestore) {
  std::vector<std::string> got;
  auto note = [&got](const char* who) {
    return [&got, who](std::shared_ptr<VYQModelBase> r) {
      auto pay = std::dynamic_pointer_cast<VYQPayData>(r);
      got.push_back(std::string(who) + (pay ? " " + std::to_string(pay->mPayId) : " null"));
    };
  };
  // Nobody waits: the answer is dropped.
  p->PaymentReturnData(R"({"mPayId":1,"mStatus":1})");

  p->RestorePurchases(note("restore"));
  p->ToPay(5, note("old"));
  p->ToPay(6, VYQPayType::Sku, note("new"));
  EXPECT_EQ(p->sim->Take(), (Strings{"RestorePurchases", "ToPay 5 0", "ToPay 6 2"}));

  std::shared_ptr<VYQPayData> record;
  p->ToPay(7, VYQPayType::InApp, [&](std::shared_ptr<VYQModelBase> r) { record = std::dynamic_pointer_cast<VYQPayData>(r); });
  p->PaymentReturnData(R"({"mStatus":4,"mPayId":7,"mPayType":1,"mProductId":"gold_1","mPurchaseTime":1767225600123})");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->mStatus, CALL_CANCEL);
  EXPECT_EQ(record->mPayType, VYQPayType::InApp);
  EXPECT_EQ(record->mProductId, "gold_1");
  EXPECT_EQ(record->mPurchaseTime, 1767225600123);
  EXPECT_TRUE(got.empty()) << "the replaced purchases are never answered";

  p->PaymentReturnData(R"({"mPayId":9,"mStatus":1})");
  EXPECT_EQ(got, Strings{"restore 9"});
  p->PaymentReturnData(R"({"mPayId":9,"mStatus":1})");
  EXPECT_EQ(got, Strings{"restore 9"});
  EXPECT_FALSE(p->HasCallBack("ToPay"));
  EXPECT_FALSE(p->HasCallBack("RestorePurchases"));
}

}  // namespace
}  // namespace gametest
