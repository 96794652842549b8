// The deep-link entry point of the platform component: the native side reports the link the game
// was opened with; a record with a link puts the player on the link channel.
#include "core/log/vyq_debug.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/vyq_slide_component.h"
#include "progression/player/vyq_player_service.h"
#include "startup/datatable/vyq_deep_data.h"

std::string VYQSlideComponent::DeepLinkData(const std::string& text) {
  VYQDebug::LogD("DeepLinkData {0}", text);
  std::string result = "none";
  if (!text.empty()) {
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
  VYQAnalysService* analys = VYQAnalysService::Instance();
  analys->GetEventData()->SetValue("link", result);
  analys->GetEventData()->SetValue("level_id", VYQPlayerService::Instance()->GetCurrentLevel());
  analys->TrackEvent("sin_call");
  return result;
}
