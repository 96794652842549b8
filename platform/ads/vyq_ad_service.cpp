#include "platform/ads/vyq_ad_service.h"

#include "core/log/vyq_debug.h"
#include "engine/tween/tween.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "progression/vip/vyq_vip_service.h"
#include "ui/forms/ui_extension.h"

namespace {
// The desktop has no ad network: the "ad" completes with its reward in the next frame, so every
// flow that waits for an ad can be played here.
class DesktopAdPlayer : public IVYQAdPlayer {
 public:
  void ShowRewardedAd(int adId, std::function<void(const VYQAdData&)> done) override {
    VYQDebug::Log("VYQAdService: desktop stand-in shows ad " + std::to_string(adId));
    eng::Tweens::DelayedCall(0, [done] {
      VYQAdData r;
      r.mStatus = CALL_SUCCESS;
      if (done) done(r);
    });
  }
};
}  // namespace

bool VYQAdService::IsAdSkippedByVip(int adId) {
  VYQVipService* vip = VYQVipService::Instance();
  if (!vip->IsVipActive()) return false;
  switch (adId) {
    case 1: case 2: case 3: case 5: case 13: return true;
    case 14: return vip->IsPermanentVip();
    default: return false;
  }
}

void VYQAdService::ShowAd(int adId, std::function<void(const VYQAdData&)> continuation, bool ignoreVip) {
  if ((ignoreVip || !IsAdSkippedByVip(adId)) && !IsAdsFree) {
    if (!player_) player_ = std::make_shared<DesktopAdPlayer>();
    player_->ShowRewardedAd(adId, std::move(continuation));
    return;
  }
  VYQAdData r;
  r.mStatus = CALL_SUCCESS;
  if (continuation) continuation(r);
}

void VYQAdService::ShowAd(int adId, std::function<void(int)> onResult, bool ignoreVip) {
  ShowAd(adId, [onResult](const VYQAdData& r) {
    if (onResult) onResult(r.mStatus);
  }, ignoreVip);
}

void VYQAdService::CloseBannerIfVip() {
  VYQVipService* vip = VYQVipService::Instance();
  if (vip->GetActiveVipId() <= 1) return;
  if (!UIExtension::HasUIForm(VYQGameEntryBase::UI(), 12001)) return;
  VYQNotification::Push(this, 10000, "CloseBanner");
}
