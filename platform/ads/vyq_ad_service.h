// VYQAdService: the game's rewarded ads by ad-table row id. VIP players skip the rows VIP removes
// with an immediate success; otherwise the platform shows the ad and the result reaches the caller
// on the main thread. The UI widgets reach it through IVYQAdService.
//
// For now the platform's ad layer is the desktop stand-in: it "shows" every ad and reports success
// in the next frame; the native layer replaces it through SetAdPlayer.
#pragma once

#include <functional>
#include <memory>

#include "core/entry/vyq_instance.h"
#include "platform/vyq_ad_data.h"
#include "ui/widgets/vyq_ui_services.h"

/// The platform layer that shows a rewarded ad and answers once.
class IVYQAdPlayer {
 public:
  virtual ~IVYQAdPlayer() = default;
  virtual void ShowRewardedAd(int adId, std::function<void(const VYQAdData&)> done) = 0;
};

class VYQAdService : public VYQInstance<VYQAdService>, public IVYQAdService {
  friend class VYQInstance<VYQAdService>;

 public:
  /// While set, no ad is shown and every request succeeds at once (developer panel).
  bool IsAdsFree = false;

  /// Shows the ad; `continuation` gets the platform's result (status CALL_SUCCESS is the reward).
  void ShowAd(int adId, std::function<void(const VYQAdData&)> continuation, bool ignoreVip);
  /// The UI layer's form of ShowAd: the status only.
  void ShowAd(int adId, std::function<void(int status)> onResult, bool ignoreVip) override;
  /// VIP skips ids 1, 2, 3, 5 and 13, and 14 for a permanent VIP.
  bool IsAdSkippedByVip(int adId) override;

  /// Whether an ad of the row can be shown now (never while ads are off).
  bool CanShowAd(int adId) const { return !IsAdsFree && adId > 0; }
  /// Shows a banner row; the platform keeps it up until CloseAd. The desktop layer only records it.
  void ShowBanner(int adId) { bannerId_ = adId; }
  /// Takes the row's banner down.
  void CloseAd(int adId) {
    if (bannerId_ == adId) bannerId_ = 0;
  }
  /// A VIP without ads (active, tier above 1) while the in-game form is loaded: pushes channel
  /// 10000 "CloseBanner" so the form takes its banner down.
  void CloseBannerIfVip();
  /// The banner row on screen, 0 for none.
  int BannerShown() const { return bannerId_; }

  /// Replaces the platform's ad layer (null: the desktop stand-in).
  void SetAdPlayer(std::shared_ptr<IVYQAdPlayer> player) { player_ = std::move(player); }

 private:
  VYQAdService() = default;
  std::shared_ptr<IVYQAdPlayer> player_;
  int bannerId_ = 0;
};
