#include "progression/props/vyq_props_service.h"

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/setting_component.h"

void VYQPropsService::Init() {
  if (loaded_) return;
  loaded_ = true;
  LoadData();
}

void VYQPropsService::LoadData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) {
    VYQDebug::Error("VYQPropsService: no settings store; prop counts start empty");
    return;
  }
  std::string text = setting->GetString(PropDataKey, "");
  if (text.empty()) return;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    VYQDebug::Error("VYQPropsService: '" + std::string(PropDataKey) + "' is damaged; prop counts start empty");
    return;
  }
  std::map<int, int> counts;
  for (auto& [key, value] : j.items()) {
    size_t used = 0;
    int id = 0;
    try {
      id = std::stoi(key, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != key.size() || !value.is_number_integer()) {
      VYQDebug::Error("VYQPropsService: skipped the damaged entry '" + key + "' of '" + PropDataKey + "'");
      continue;
    }
    counts[id] = value.get<int>();
  }
  counts_ = std::move(counts);
}

void VYQPropsService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [id, count] : counts_) j[std::to_string(id)] = count;
  setting->SetString(PropDataKey, j.dump());
  setting->Save();
}

int VYQPropsService::GetPropNum(int propId) const {
  auto it = counts_.find(propId);
  return it == counts_.end() ? 0 : it->second;
}

bool VYQPropsService::HasEnoughProp(int propId, int amount) const {
  auto it = counts_.find(propId);
  return it != counts_.end() && it->second >= amount;
}

void VYQPropsService::AddProp(int propId, int delta, bool notify) {
  int& count = counts_[propId];
  count += delta;
  if (count < 0) {
    VYQDebug::LogWarning(">>>> prop num -1 : " + std::to_string(propId));
    count = 0;
  }
  if (notify) VYQNotification::Push(this, RefreshChannel, RefreshEvent, static_cast<VYQPropEnum>(propId));
  SaveData();
}

bool VYQPropsService::TryUseProp(int propId, int amount) {
  if (!HasEnoughProp(propId, amount)) return false;
  AddProp(propId, -amount, true);
  return true;
}

void VYQPropsService::ResetForTests() {
  counts_.clear();
  loaded_ = false;
}
