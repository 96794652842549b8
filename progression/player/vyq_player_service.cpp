#include "progression/player/vyq_player_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "core/time/vyq_time_utils.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "platform/analytics/vyq_analys_service.h"

void to_json(nlohmann::ordered_json& j, const VYQPlayerData& d) {
  j = nlohmann::ordered_json{{"Id", d.Id},     {"CreateTime", d.CreateTime}, {"LoginTime", d.LoginTime},
                             {"Sin", d.Sin},   {"IsPayItem", d.IsPayItem},   {"LifeTime", d.LifeTime},
                             {"IsSetBg", d.IsSetBg}};
}

void from_json(const nlohmann::ordered_json& j, VYQPlayerData& d) {
  auto take = [&](const char* k, auto& out) {
    auto it = j.find(k);
    if (it == j.end() || it->is_null()) return;
    try {
      out = it->template get<std::decay_t<decltype(out)>>();
    } catch (const std::exception&) {
      VYQDebug::Error(std::string("VYQPlayerData: member ") + k + " has the wrong kind; kept its default");
    }
  };
  take("Id", d.Id);
  take("CreateTime", d.CreateTime);
  take("LoginTime", d.LoginTime);
  take("Sin", d.Sin);
  take("IsPayItem", d.IsPayItem);
  take("LifeTime", d.LifeTime);
  take("IsSetBg", d.IsSetBg);
}

int VYQPlayerService::GetCurrentLevel() const {
  const VYQLevelService* levels = VYQLevelService::Instance();
  return levels->HasPlayData() ? levels->PlayData().CurLevel : -1;
}

void VYQPlayerService::Init() {
  if (loaded_) return;
  loaded_ = true;
  LoadData();
}

void VYQPlayerService::LoadData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) {
    VYQDebug::Error("VYQPlayerService: no settings store; the player record is not loaded");
    return;
  }
  const int64_t now = VYQTimeUtils::CurrentTimeMillis();
  const std::string text = setting->GetString(kDataKey, "");
  VYQPlayerData d;
  d.CreateTime = d.LoginTime = now;
  if (!text.empty()) {
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_object()) {
      d = j.get<VYQPlayerData>();
    } else {
      VYQDebug::Error(std::string("VYQPlayerService: '") + kDataKey + "' is damaged; a new record starts");
    }
  }
  data_ = d;
  SaveData();
}

void VYQPlayerService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting || !data_) return;
  setting->SetString(kDataKey, nlohmann::ordered_json(*data_).dump());
  setting->Save();
}

float VYQPlayerService::GetLifeTime() { return data_ ? data_->LifeTime : 0.0f; }

void VYQPlayerService::UpdateLifeTime(float total) {
  if (!data_) return;
  const float stored = data_->LifeTime;
  for (int m : kLifeTimeMilestones) {
    const float at = float(m) * 60;
    if (total >= at && at > stored) {
      data_->LifeTime = total;
      VYQAnalysService::Instance()->TrackEvent(VYQString::Format("lifetime_{0}min", m));
      SaveData();
      return;
    }
  }
  data_->LifeTime = total;
  SaveData();
}

void VYQPlayerService::ResetForTests() {
  data_.reset();
  loaded_ = false;
  FinishedLevelCount = 0;
  StartInFirstLevel = false;
}
