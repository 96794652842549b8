// An ad layer for tests: every rewarded ad answers at once with the status it is given, and the
// ids asked for are kept.
#pragma once

#include <functional>
#include <vector>

#include "platform/ads/vyq_ad_service.h"

namespace playtest {

struct ScriptedAds : IVYQAdPlayer {
  int status = CALL_SUCCESS;
  std::vector<int> shown;
  void ShowRewardedAd(int adId, std::function<void(const VYQAdData&)> done) override {
    shown.push_back(adId);
    VYQAdData r;
    r.mStatus = CallBackStatus(status);
    done(r);
  }
};

}  // namespace playtest
