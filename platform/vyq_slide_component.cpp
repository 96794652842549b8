/*
 * Applies this game's own rules to ads, payments, deep links and the return to the foreground
 * before passing the work to the base component or the game's services. Native messages come in as
 * a method name plus text, and most handlers first parse that text into a record. Waiting callers
 * are answered through TakeResult under a key: "AD_" plus the place id for ads, "ToPay" for
 * purchases. The flag mIsShowingAd links two of the paths: ShowAd refuses while it is set, and
 * OnVideoAdReward clears it.
 */
#include "platform/vyq_slide_component.h"

#include <optional>

#include "core/data/vyq_dictionary_data.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_deep_data.h"
#include "platform/vyq_platform_interface.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "ui/forms/vyq_msg_dialog.h"

// A name matched here does not reach the base; for the rest, the base's return value is passed on.
// The word DeepLinkData returns is dropped on this route.
bool VYQSlideComponent::HandleNativeMessage(const std::string& method, const std::string& text) {
  if (method == "DeepLinkData") DeepLinkData(text);
  else if (method == "DeepLinkAttributionData") DeepLinkAttributionData(text);
  else if (method == "OnVideoDownCallback") OnVideoDownCallback(text);
  else return VYQPlatformComponent::HandleNativeMessage(method, text);
  return true;
}

// ---- ads ----

void VYQSlideComponent::ShowAd(int type, const std::string& placeId, ResultCallBack callBack, int x, int y) {
  // Tested before the spacing, so a request refused here leaves the saved time alone.
  if (mIsShowingAd) {
    VYQDebug::Log2("Ad is playing!");
    AnswerRefusedAd(callBack, type, {});
    return;
  }
  // Both types share one saved time, so either holds back the other. The limit itself still
  // refuses: 60000 ms after the last one is too early, 60001 ms passes.
  if (type == 3 || type == 6) {
    VYQDictionaryData* dic = VYQDictionaryData::Instance();
    const int64_t now = VYQTimeUtils::CurrentTimeMillis();
    if (now - dic->GetLong(kShowInterstitialKey, 0) <= kInterstitialSpacingMs) {
      VYQDebug::Log2("Time is not up");
      AnswerRefusedAd(callBack, type, {});
      return;
    }
    // A refused request does not get this far, so repeated tries do not lengthen the wait.
    dic->SetValue(kShowInterstitialKey, now);  // written before the ad shows, kept across restarts
  }
  VYQPlatformComponent::ShowAd(type, placeId, std::move(callBack), x, y);
}

void VYQSlideComponent::AdStatusListen(const std::string& data) {
  // Banner states are not followed in this game; the record is only read.
  (void)VYQModelBase::Create<VYQAdData>(data);
}

void VYQSlideComponent::OnVideoAdReward(const std::string& data) {
  std::shared_ptr<VYQAdData> record = VYQModelBase::Create<VYQAdData>(data);
  if (!record) {
    VYQDebug::LogWarning("VYQSlideComponent: an ad answer does not read: " + data);
    return;
  }
  if (record->mStatus == CALL_AD_SHOW || record->mStatus == CALL_AD_CLICK) return;
  // Cleared before the result is handed over, so a callback run by TakeResult can ask for the next
  // ad without meeting the lock.
  mIsShowingAd = false;  // any result ends the ad, whatever its kind
  TakeResult("AD_" + record->mPlaceId, record);
}

// Leaves mIsShowingAd as it is; the lock waits for an ad result.
void VYQSlideComponent::CloseAd(int type) { Platform()->CloseAd(type); }

// ---- life of the app ----

void VYQSlideComponent::EnterForeground() {
  VYQPlatformComponent::EnterForeground();
  VYQDebug::Log2("EnterForeground");
  VYQPlayerService::Instance()->RefreshShopIfNeeded();
}

// ---- payments ----

void VYQSlideComponent::ToPay(int payId, ResultCallBack callBack) {
  VYQPlatformComponent::ToPay(payId, VYQPayType::InApp, std::move(callBack));
}

void VYQSlideComponent::PaymentDataList(const std::string& data) {
  std::shared_ptr<VYQPayList> list = VYQModelBase::Create<VYQPayList>(data);
  if (!list) {
    VYQDebug::LogWarning("VYQSlideComponent: a product list does not read: " + data);
    return;
  }
  VYQPayService::Instance()->OnPayListLoaded(*list);
}

void VYQSlideComponent::PaymentReturnData(const std::string& data) {
  VYQDebug::Log2("Pay Callback PaymentReturnData " + data);
  // With no purchase waiting, the answer is logged but not parsed.
  if (!HasCallBack("ToPay")) return;
  std::shared_ptr<VYQPayData> record = VYQModelBase::Create<VYQPayData>(data);
  if (!record) VYQDebug::LogWarning("VYQSlideComponent: a payment answer does not read: " + data);
  // An unreadable answer arrives here as null, so AnswersWaitingPurchase has to decide about null
  // as well.
  if (AnswersWaitingPurchase(record.get())) TakeResult("ToPay", record);
}

// Leaves any waiting "ToPay" callback alone; the purchase goes to the services only.
void VYQSlideComponent::RecheckReturnData(const std::string& data) {
  std::shared_ptr<VYQPayData> record = VYQModelBase::Create<VYQPayData>(data);
  if (!record) {
    VYQDebug::LogWarning("VYQSlideComponent: a re-checked purchase does not read: " + data);
    return;
  }
  // The store found this purchase again: each service decides itself whether it grants anything.
  VYQPayService::Instance()->OnPayCallback(*record);
  VYQVipService::Instance()->OnPaySuccess(*record);
  VYQPackService::Instance()->OnPaySuccess(*record);
}

// ---- native messages ----

void VYQSlideComponent::OnVideoDownCallback(const std::string& text) {
  VYQDebug::Log2("OnVideoDownCallback " + text);
  VYQMsgDialog::ShowLocalizedTip("SaveVideo");
}

std::string VYQSlideComponent::DeepLinkData(const std::string& text) {
  VYQDebug::LogD("DeepLinkData {0}", text);
  std::string result = "none";
  if (!text.empty()) {
    // Set before parsing, so an unreadable text and a record without a link both keep this word.
    result = "err";
    if (std::optional<VYQDeepData> record = VYQDeepData::FromJson(text)) {
      VYQDebug::LogD("DeepLink {0}", record->mDeeplink);
      // No link leaves the channel as it was: a flag once set stays set.
      if (record->HasLink()) {
        VYQPlayerService::Instance()->SetSinChannel(1);
        result = "link";
      }
    } else {
      VYQDebug::LogWarning("DeepLinkData: the text is not a deep-link record");
    }
  }
  // Every path gets here, so each call reports exactly one word, for an empty text too.
  VYQAnalysService::Instance()->TrackSinCall(result);
  return result;
}

void VYQSlideComponent::DeepLinkAttributionData(const std::string& text) {
  VYQDebug::Log2("DeepLinkAttributionData " + text);
}
