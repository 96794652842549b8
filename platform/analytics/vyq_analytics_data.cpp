/*
 * Resets pooled event records to an empty JSON object both when they are taken and when they are
 * cleared, so no parameters carry over from earlier use.
 */
#include "platform/analytics/vyq_analytics_data.h"

#include "core/log/vyq_debug.h"
#include "framework/pool/reference_pool.h"

VYQAnalyticsData* VYQAnalyticsData::Create() {
  VYQAnalyticsData* d = fw::ReferencePool::Acquire<VYQAnalyticsData>();
  d->ParamData = nlohmann::ordered_json::object();
  return d;
}

void VYQAnalyticsData::Release() { fw::ReferencePool::Release(this); }

void VYQAnalyticsData::Clear() {
  // An empty object dumps as {}, whereas a default-constructed JSON value would dump as null.
  ParamData = nlohmann::ordered_json::object();
  EventId.clear();
}

std::string VYQAnalyticsData::ToString() const {
  std::string text = ParamData.dump();
  VYQDebug::LogD("VYQAnalyticsData->{0}={1}", EventId, text);
  return text;
}
