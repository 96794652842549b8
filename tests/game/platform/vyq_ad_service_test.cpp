// The ad service: the desktop ad rewarding a frame later, the ad ids a VIP skips, a refusing ad
// player and the ads-free state.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/ads/vyq_ad_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "tests/game/support/ui_services_fixture.h"

namespace gametest {
namespace {

TEST_F(UiServicesTest, VipSkipsItsAdIdsAndTheDesktopAdRewardsNextFrame) {
  auto* ads = VYQAdService::Instance();
  std::vector<int> results;
  ads->ShowAd(5, [&](int s) { results.push_back(s); }, false);
  EXPECT_TRUE(results.empty()) << "the desktop ad answers in a later frame";
  Frames(2);
  EXPECT_EQ(results, (std::vector<int>{CALL_SUCCESS}));

  VYQVipService::Instance()->SetVipState(true, false);
  EXPECT_TRUE(ads->IsAdSkippedByVip(5));
  EXPECT_TRUE(ads->IsAdSkippedByVip(13));
  EXPECT_FALSE(ads->IsAdSkippedByVip(14)) << "14 only for a permanent VIP";
  EXPECT_FALSE(ads->IsAdSkippedByVip(4));
  results.clear();
  ads->ShowAd(5, [&](int s) { results.push_back(s); }, false);
  EXPECT_EQ(results, (std::vector<int>{CALL_SUCCESS})) << "skipped: at once";
  VYQVipService::Instance()->SetVipState(true, true);
  EXPECT_TRUE(ads->IsAdSkippedByVip(14));

  struct Refusing : IVYQAdPlayer {
    void ShowRewardedAd(int, std::function<void(const VYQAdData&)> done) override {
      VYQAdData r;
      r.mStatus = CALL_FALIED;
      done(r);
    }
  };
  ads->SetAdPlayer(std::make_shared<Refusing>());
  results.clear();
  ads->ShowAd(5, [&](int s) { results.push_back(s); }, true);  // forced past VIP
  EXPECT_EQ(results, (std::vector<int>{CALL_FALIED}));
  ads->IsAdsFree = true;
  ads->ShowAd(4, [&](int s) { results.push_back(s); }, true);
  EXPECT_EQ(results.back(), CALL_SUCCESS);
}

}  // namespace
}  // namespace gametest
