#include "platform/analytics/vyq_analytics_base.h"

#include "core/log/vyq_debug.h"

std::shared_ptr<VYQAnalyticsBase> VYQAnalyticsBase::Create() { return std::make_shared<VYQAnalyticsBase>(); }

void VYQAnalyticsBase::Track(const std::string& eventId, nlohmann::ordered_json param, TrackType trackType) {
  if (!param.is_object()) param = nlohmann::ordered_json::object();
  param["TrackType"] = int(trackType);
  std::string text = param.dump();
  VYQDebug::LogD("VYQAnalyticsData->{0}={1}", eventId, text);
  if (OnTracked) OnTracked(eventId, text);
}

void VYQAnalyticsBase::TrackLevelStart(const std::string& eventId) {
  Track("level_start", nlohmann::ordered_json{{"level_name", eventId}}, TrackType::FB_SS_DT);
}
