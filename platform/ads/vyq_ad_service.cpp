/*
 * Decides for each ad request whether it succeeds without an ad, fails at once or goes to the
 * platform component. Both ShowAd forms share one path: table row, VIP and IsAdsFree checks,
 * CanShowAd, then ShowConfigAd with a callback that turns the platform's record into VYQAdData.
 * The table row supplies the type and place id the platform needs, so calls start by looking it
 * up.
 */
#include "platform/ads/vyq_ad_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "play/guide/vyq_guide_service.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/vyq_msg_dialog.h"

namespace {
const VYQLogic::VYQAdsInfo* AdRow(int adId) { return VYQLogic::DataTables::Row<VYQLogic::VYQAdsInfo>(adId); }

// The cast gives null both when there is no platform component and when it is of another kind;
// callers must test the result.
VYQSlideComponent* Component() {
  auto* component = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
  if (!component) VYQDebug::LogWarning("VYQAdService: no game platform component; the ad is not shown");
  return component;
}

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

bool VYQAdService::CanShowAd(int adId) {
  const VYQLogic::VYQAdsInfo* row = AdRow(adId);
  if (!row) return false;
  const int type = row->AdType();
  // Tested before the platform is asked, so for such a VIP a ready banner or interstitial still
  // counts as unavailable. Other ad types are not affected.
  if ((type == int(AdsType::AT_Banner_Bottom) || type == int(AdsType::AT_Interstitial)) &&
      VYQVipService::Instance()->IsVipNoAds())
    return false;
  VYQSlideComponent* component = Component();
  return component && component->CheckConfigAd(type, row->PlaceId());
}

void VYQAdService::ShowAd(int adId, AdCallBack continuation, bool ignoreVip) {
  const VYQLogic::VYQAdsInfo* row = AdRow(adId);
  if (!row) {
    VYQDebug::LogWarning("VYQAdService: no AdsInfo row " + std::to_string(adId));
    VYQMsgDialog::ShowTip("Error ad config null");
    return;
  }
  CallBackStatus status = CALL_SUCCESS;
  // ignoreVip lifts only the VIP skip, not IsAdsFree. For an active VIP, id 1 succeeds at once,
  // but with ignoreVip it goes on to CanShowAd; while IsAdsFree is set, both succeed without an
  // ad.
  if ((ignoreVip || !IsAdSkippedByVip(adId)) && !IsAdsFree) {
    if (CanShowAd(adId)) {
      if (VYQSlideComponent* component = Component()) {
        component->ShowConfigAd(
            row->AdType(), row->PlaceId(),
            [continuation](std::shared_ptr<VYQModelBase> record) {
              if (!continuation) return;
              // A result that is not an ad record rewards nothing.
              auto* result = dynamic_cast<VYQAdData*>(record.get());
              continuation(result ? *result : VYQAdData());
            },
            0, 0, 0, 0);
        // From here the platform's callback gives the answer; without this return the continuation
        // would run twice.
        return;
      }
    }
    status = CALL_FALIED;
  }
  if (continuation) {
    VYQAdData r;
    r.mStatus = status;
    continuation(r);
  }
}

void VYQAdService::ShowAd(int adId, std::function<void(int)> onResult, bool ignoreVip) {
  // The wrapper is never empty, even when onResult is, so onResult has to be tested inside it.
  ShowAd(adId, AdCallBack([onResult](const VYQAdData& r) {
           if (onResult) onResult(r.mStatus);
         }),
         ignoreVip);
}

void VYQAdService::CloseAd(int adId) {
  const VYQLogic::VYQAdsInfo* row = AdRow(adId);
  if (!row) return;
  if (VYQSlideComponent* component = Component()) component->CloseConfigAd(row->AdType(), row->PlaceId());
}

// The message is pushed only while form 12001 is loaded.
void VYQAdService::CloseBannerIfVip() {
  if (!VYQVipService::Instance()->IsVipNoAds()) return;
  if (!VYQGuideService::Instance()->FindLoadedFormLogic(12001)) return;
  VYQNotification::Push(this, 10000, "CloseBanner");
}
