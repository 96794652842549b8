#include "platform/analytics/vyq_analys_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "home/level/vyq_level_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "progression/player/vyq_player_service.h"
#include "ui/forms/ui_extension.h"

VYQAnalyticsData* VYQAnalysService::GetEventData() {
  if (!pending_) pending_ = std::make_unique<VYQAnalyticsData>();
  return pending_.get();
}

void VYQAnalysService::TrackEvent(const std::string& eventName) {
  VYQAnalyticsData* data = GetEventData();
  VYQDebug::Log("VYQAnalysService", eventName + " " + data->Values().dump());
  VYQAnalyticsBase::Track(eventName, data->Values(), TrackType::DT);
  pending_.reset();
}

void VYQAnalysService::TrackLevelQuit(int level) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("level_id", level);
  d->SetValue("result", "quit");
  TrackEvent("level_end");
}

void VYQAnalysService::TrackLevelStart(int level, int pictureId) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("level_id", level);
  d->SetValue("pic_id", pictureId);
  TrackEvent("level_start");
}

void VYQAnalysService::TrackLevelEnd(bool won, int level, int pictureId, int reviveCount, int combo) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("level_id", level);
  d->SetValue("pic_id", pictureId);
  d->SetValue("result", won ? "win" : "fail");
  d->SetValue("level_relive_count", reviveCount);
  d->SetValue("combo", combo);
  TrackEvent("level_end");
}

void VYQAnalysService::TrackRefresh(const VYQLevelData& choice) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("level_id", std::to_string(choice.Level));
  d->SetValue("pic_id", choice.ImageName);
  TrackEvent("refresh");
}

std::string VYQAnalysService::DownloadScene() {
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  if (ui && UIExtension::HasUIForm(ui, 12005)) return "1";
  if (ui && UIExtension::HasUIForm(ui, 11019)) return "3";
  return "2";
}

void VYQAnalysService::TrackDownloadClick(const std::string& imageName, int method, int downloadLevel) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("pic_id", imageName);
  d->SetValue("download_level", std::to_string(downloadLevel));
  d->SetValue("scene", DownloadScene());
  d->SetValue("method", std::to_string(method));
  TrackEvent("download_click");
}

void VYQAnalysService::TrackDownloadSuccess(const std::string& imageName, int method) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("pic_id", imageName);
  d->SetValue("level_id", std::to_string(VYQPlayerService::Instance()->GetCurrentLevel()));
  d->SetValue("scene", DownloadScene());
  d->SetValue("method", std::to_string(method));
  TrackEvent("download_success");
}

int VYQAnalysService::GetCurrentLevelId() const { return VYQLevelService::Instance()->PlayData().CurLevel; }

void VYQAnalysService::TrackCoinGet(int amount, int channel, int level) {
  VYQAnalyticsData* d = GetEventData();
  d->SetValue("coin_get_amount", amount);
  d->SetValue("coin_get_channel", channel);
  if (level > 0) d->SetValue("level_id", level);
  TrackEvent("coin_get");
}

void VYQAnalysService::AddUserProperty(const std::string& name, int64_t value, int kind) {
  properties_[name] = value;
  VYQDebug::Log("VYQAnalysService", "user property " + name + "=" + std::to_string(value) + " (" + std::to_string(kind) + ")");
}

std::optional<int64_t> VYQAnalysService::UserProperty(const std::string& name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) return std::nullopt;
  return it->second;
}
