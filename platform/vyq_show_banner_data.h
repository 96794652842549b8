// VYQShowBannerData: one form's bottom-banner request on the platform component's banner stack:
// the kind it asked for, the kind shown on its behalf now, and the counters the native side's ad
// rules may use.
#pragma once

#include <string>

struct VYQShowBannerData {
  int UIFormId = 0;
  /// AdsType values; 0 is none.
  int TargetAdsType = 0;
  int ShowAdsType = 0;
  std::string SceneId;
  int GameCount = 0;
  int RoundCount = 0;
  int Stage = 0;
  /// The form wants no banner under it.
  bool NotShowBanner = false;
};
