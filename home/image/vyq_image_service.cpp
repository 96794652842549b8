#include "home/image/vyq_image_service.h"

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"

void VYQImageService::Init() {
  if (loaded_) return;
  loaded_ = true;
  LoadImageMapIds();
}

void VYQImageService::LoadImageMapIds() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  std::string text = setting ? setting->GetString(ImageMapKey, "") : std::string();
  if (text.empty()) return;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    VYQDebug::Error("VYQImageService: '" + std::string(ImageMapKey) + "' is damaged; pictures get new maps");
    return;
  }
  for (auto& [key, value] : j.items()) {
    size_t used = 0;
    int id = 0;
    try {
      id = std::stoi(key, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != key.size() || !value.is_number_integer()) {
      VYQDebug::Error("VYQImageService: skipped the damaged pair '" + key + "' of '" + ImageMapKey + "'");
      continue;
    }
    imageMapIds_[id] = value.get<int>();
  }
}

void VYQImageService::SaveImageMapIds() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [picture, map] : imageMapIds_) j[std::to_string(picture)] = map;
  setting->SetString(ImageMapKey, j.dump());
  setting->Save();
}

int VYQImageService::GetMapIdForLevel(int pictureId, bool save) {
  auto it = imageMapIds_.find(pictureId);
  if (it != imageMapIds_.end()) {
    VYQDebug::LogD("VYQImageService: picture {0} plays map {1}", pictureId, it->second);
    return it->second;
  }
  VYQLevelService* levels = VYQLevelService::Instance();
  int map = levels->PlayData().MapInfo;
  VYQDebug::LogD("VYQImageService: picture {0} has no map; takes map {1} (save {2})", pictureId, map, save);
  if (save) {
    levels->AdvanceMapInfo();
    SetImageMapId(pictureId, map);
  }
  return map;
}

void VYQImageService::SetImageMapId(int pictureId, int mapId) {
  VYQLevelService* levels = VYQLevelService::Instance();
  if (mapId > levels->MaxMapId) levels->LoopBegin = mapId;
  imageMapIds_[pictureId] = mapId;
  VYQDebug::LogD("VYQImageService: picture {0} bound to map {1}", pictureId, mapId);
  SaveImageMapIds();
}

void VYQImageService::ResetForTests() {
  imageMapIds_.clear();
  loaded_ = false;
}
