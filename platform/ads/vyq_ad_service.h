// VYQAdService: the game's ads by ad-table ("AdsInfo") row id. VIP players skip the rows VIP
// removes with an immediate success; otherwise the game platform component shows the row's ad
// under its one-at-a-time lock and the result reaches the caller on the main thread. The UI
// widgets reach it through IVYQAdService.
#pragma once

#include <functional>
#include <memory>

#include "core/entry/vyq_instance.h"
#include "platform/vyq_ad_data.h"
#include "ui/widgets/vyq_ui_services.h"

class VYQAdService : public VYQInstance<VYQAdService>, public IVYQAdService {
  friend class VYQInstance<VYQAdService>;

 public:
  using AdCallBack = std::function<void(const VYQAdData&)>;

  /// While set, no ad is shown and every request succeeds at once (developer panel; not saved).
  bool IsAdsFree = false;

  /// Shows the ad of the ad-table row. A VIP who may skip the row (unless `ignoreVip`), or any
  /// player while IsAdsFree, gets CALL_SUCCESS at once; an ad that is not ready CALL_FALIED at
  /// once; a shown ad whatever the platform reports (CALL_FALIED at once when another full-screen
  /// ad holds the lock). A row missing from the table shows the tip "Error ad config null" and
  /// never answers. `continuation` may be empty.
  void ShowAd(int adId, AdCallBack continuation, bool ignoreVip);
  /// The UI layer's form of ShowAd: the status only.
  void ShowAd(int adId, std::function<void(int status)> onResult, bool ignoreVip) override;
  /// An active VIP skips ids 1, 2, 3, 5 and 13, and 14 when the tier is permanent.
  bool IsAdSkippedByVip(int adId) override;
  /// The row exists and the platform has its ad ready; banners and interstitials never for a VIP
  /// without ads.
  bool CanShowAd(int adId);
  /// Takes the row's ad down (a banner); nothing for a row that is not in the table.
  void CloseAd(int adId);
  /// A VIP without ads while the in-level form is loaded: pushes channel 10000 "CloseBanner" for
  /// the next frame so the form takes its banner down. Runs on every "VIPReloadData".
  void CloseBannerIfVip();
  /// The win-down form closed: nothing to do.
  void OnWinDown() {}

 private:
  VYQAdService() = default;
};
