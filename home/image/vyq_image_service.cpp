#include "home/image/vyq_image_service.h"

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "engine/core/paths.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

#include <filesystem>

void VYQImageService::Init() {
  if (loaded_) return;
  loaded_ = true;
  LoadData();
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
  imageLists_.clear();
  homeImage_.reset();
  loadCache_.clear();
  pending_.clear();
}

// ---- picture records ----

void VYQImageService::LoadData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (const std::string home = setting ? setting->GetString(HomeImageKey, "") : std::string(); !home.empty()) {
    auto j = nlohmann::ordered_json::parse(home, nullptr, false);
    if (j.is_object()) {
      homeImage_ = std::make_shared<VYQImageData>();
      from_json(j, *homeImage_);
    } else {
      VYQDebug::Error(std::string("VYQImageService: '") + HomeImageKey + "' is damaged; there is no home picture");
    }
  }
  const std::string text = setting ? setting->GetString(ImageDataKey, "") : std::string();
  if (text.empty()) return;
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  auto keys = j.is_object() ? j.find("mKeys") : j.end();
  auto values = j.is_object() ? j.find("mValues") : j.end();
  if (!j.is_object() || keys == j.end() || values == j.end() || !keys->is_array() || !values->is_array()) {
    VYQDebug::Error(std::string("VYQImageService: '") + ImageDataKey + "' is damaged; the picture records start empty");
    return;
  }
  imageLists_.clear();
  for (size_t i = 0; i < keys->size() && i < values->size(); ++i) {
    if (!(*keys)[i].is_number_integer()) continue;
    const int type = (*keys)[i].get<int>();
    auto& list = imageLists_[type];
    const auto& v = (*values)[i];
    auto items = v.is_object() ? v.find("List") : v.end();
    if (items == v.end() || !items->is_array()) continue;
    for (const auto& r : *items) {
      if (!r.is_object()) continue;
      auto rec = std::make_shared<VYQImageData>();
      from_json(r, *rec);
      list.push_back(rec);
    }
  }
}

void VYQImageService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  nlohmann::ordered_json keys = nlohmann::ordered_json::array(), values = nlohmann::ordered_json::array();
  for (auto& [type, list] : imageLists_) {
    keys.push_back(type);
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (auto& r : list) {
      nlohmann::ordered_json one;
      to_json(one, *r);
      items.push_back(one);
    }
    values.push_back(nlohmann::ordered_json{{"List", items}});
  }
  setting->SetString(ImageDataKey, nlohmann::ordered_json{{"mKeys", keys}, {"mValues", values}}.dump());
  setting->Save();
}

void VYQImageService::AddRecord(std::shared_ptr<VYQImageData> record) {
  if (!record) return;
  imageLists_[record->Type].push_back(std::move(record));
}

std::shared_ptr<VYQImageData> VYQImageService::FindImageData(const VYQImageInfo* row, const std::string& name) const {
  if (!row) return nullptr;
  auto it = imageLists_.find(row->Type);
  if (it == imageLists_.end()) return nullptr;
  const std::string& want = name.empty() ? row->ImageName : name;
  for (auto& r : it->second)
    if (r->InfoId == row->Id() && r->ImageName == want) return r;
  return nullptr;
}

void VYQImageService::OnLevelPassed(const VYQLevelData& level) {
  const VYQImageInfo* row = level.GetImageInfo();
  if (!row) return;
  const std::string& name = level.ImageName.empty() ? row->ImageName : level.ImageName;
  const int64_t now = VYQTimeUtils::CurrentTimeMillis();
  std::shared_ptr<VYQImageData> record = FindImageData(row, name);
  if (!record) {
    record = std::make_shared<VYQImageData>();
    record->Id = std::to_string(row->Id()) + "_" + name;
    record->Type = row->Type;
    record->InfoId = row->Id();
    record->ImageName = name;
    record->GetTime = now;
    AddRecord(record);
  }
  record->PassTime = now;
  SaveData();
}

// ---- picture loads ----

namespace {
std::string SafePart(const std::string& s) {
  std::string out;
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.') out += c;
  while (out.find("..") != std::string::npos) out.erase(out.find(".."), 2);
  return out.empty() ? "_" : out;
}
}  // namespace

std::string VYQImageService::GetLocalTexturePath(const VYQImageInfo* row, const std::string& name, bool isSmall) {
  if (!row) {
    VYQDebug::Error("Image info null ");
    return "";
  }
  return "Assets/GameMain/VYQResources/Texture/" + row->Category + "/" + (isSmall ? "S" : "L") + "/" + name + ".jpg";
}

std::string VYQImageService::GetRemotePath(const VYQImageInfo& row, const std::string& name, bool isSmall) {
  return eng::Paths::Cache() + "/ResourcesLoader/" + SafePart(row.Category) + "/" + (isSmall ? "S" : "L") + "/" +
         SafePart(name.empty() ? row.ImageName : name) + ".jpg";
}

void VYQImageService::LoadImageInto(eng::Image* image, const VYQImageInfo* row, bool isSmall, const std::string& name,
                                    std::function<void(int, const std::string&)> callback) {
  if (!row) {
    VYQDebug::Error("Image info null ");
    return;
  }
  const std::string path = GetRemotePath(*row, name, isSmall);
  const int id = ++nextLoad_;
  pending_[path] = id;
  eng::Ref<eng::Image> target = image;
  eng::Tweens::DelayedCall(0, [this, target, path, id, callback] {
    auto it = pending_.find(path);
    if (it == pending_.end() || it->second != id) return;  // cancelled or superseded
    pending_.erase(it);
    std::shared_ptr<eng::Texture> tex;
    auto cached = loadCache_.find(path);
    if (cached != loadCache_.end()) tex = cached->second;
    else if (std::filesystem::exists(path)) tex = eng::Texture::LoadFile(path);
    if (!tex) {
      if (callback) callback(CALL_FALIED, path);
      return;
    }
    loadCache_[path] = tex;
    if (eng::Image* img = target.get()) {
      img->set_sprite(eng::Sprite::FromTexture(tex));
      img->set_enabled(true);
    }
    if (callback) callback(CALL_SUCCESS, path);
  });
}

void VYQImageService::CancelImageLoad(const VYQImageInfo* row, bool isSmall, const std::string& name) {
  if (!row) return;
  pending_.erase(GetRemotePath(*row, name, isSmall));
}

void VYQImageService::ReleaseLoadedImage(const VYQImageInfo* row, bool isSmall, const std::string& name) {
  if (!row) return;
  loadCache_.erase(GetRemotePath(*row, name, isSmall));
}

void VYQImageService::SetHomeImage(std::shared_ptr<VYQImageData> record) {
  if (record) {
    homeImage_ = std::move(record);
  } else if (auto it = imageLists_.find(1); it != imageLists_.end() && !it->second.empty()) {
    homeImage_ = it->second.back();
  }
  SaveHomeImage();
}

void VYQImageService::SaveHomeImage() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  nlohmann::ordered_json j;
  if (homeImage_) to_json(j, *homeImage_);
  setting->SetString(HomeImageKey, homeImage_ ? j.dump() : std::string());
  setting->Save();
}
