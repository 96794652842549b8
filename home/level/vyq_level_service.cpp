#include "home/level/vyq_level_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/setting_component.h"
#include "play/forms/vyq_game_load_form.h"

// Records read like the engine's JSON reader: missing members keep their defaults.
namespace {
template <class T>
void Get(const nlohmann::ordered_json& j, const char* name, T& out) {
  auto it = j.find(name);
  if (it != j.end() && !it->is_null()) it->get_to(out);
}
}  // namespace

void to_json(nlohmann::ordered_json& j, const VYQLevelList& d) { j = nlohmann::ordered_json{{"List", d.List}}; }
void from_json(const nlohmann::ordered_json& j, VYQLevelList& d) { Get(j, "List", d.List); }

void to_json(nlohmann::ordered_json& j, const VYQLevelPlayData& d) {
  j = nlohmann::ordered_json{{"CurLevel", d.CurLevel},
                             {"MapInfo", d.MapInfo},
                             {"IsSin", d.IsSin},
                             {"IsRefreshed", d.IsRefreshed},
                             {"CurLevelData", d.CurLevelData},
                             {"SkipLevelDatas", d.SkipLevelDatas},
                             {"SkipADLevelDatas", d.SkipADLevelDatas}};
}
void from_json(const nlohmann::ordered_json& j, VYQLevelPlayData& d) {
  Get(j, "CurLevel", d.CurLevel);
  Get(j, "MapInfo", d.MapInfo);
  Get(j, "IsSin", d.IsSin);
  Get(j, "IsRefreshed", d.IsRefreshed);
  Get(j, "CurLevelData", d.CurLevelData);
  Get(j, "SkipLevelDatas", d.SkipLevelDatas);
  Get(j, "SkipADLevelDatas", d.SkipADLevelDatas);
}

void VYQLevelService::Init() {
  if (loaded_) return;
  loaded_ = true;
  LoadData();
}

void VYQLevelService::LoadData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  std::string text = setting ? setting->GetString(PlayDataKey, "") : std::string();
  if (text.empty()) {
    CreatePlayData();
    return;
  }
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
  try {
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    VYQLevelPlayData data;
    j.get_to(data);
    playData_ = std::move(data);
    hasPlayData_ = true;
  } catch (const std::exception& e) {
    VYQDebug::Error("VYQLevelService: '" + std::string(PlayDataKey) + "' is damaged (" + e.what() +
                    "); the level progress starts again");
    CreatePlayData();
  }
}

void VYQLevelService::CreatePlayData() {
  playData_ = VYQLevelPlayData{};
  hasPlayData_ = true;
  playData_.CurLevelData = CreateNextLevelData(false);
  SavePlayData();
}

void VYQLevelService::SavePlayData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting || !hasPlayData_) return;
  setting->SetObject(PlayDataKey, playData_);
  setting->Save();
}

VYQLevelData VYQLevelService::CreateNextLevelData(bool /*ad*/) {
  VYQLevelData d;
  d.Level = playData_.CurLevel;
  return d;
}

int VYQLevelService::GetLevelByInfoId(int infoId) const {
  if (!hasPlayData_) return 0;
  if (playData_.CurLevelData.InfoId == infoId) return playData_.CurLevelData.Level;
  for (const auto* list : {&playData_.SkipLevelDatas, &playData_.SkipADLevelDatas})
    for (const VYQLevelData& d : *list)
      if (d.InfoId == infoId) return d.Level;
  return 0;
}

void VYQLevelService::OnLevelPassed(const VYQLevelData& level, int rating) {
  if (!hasPlayData_) CreatePlayData();
  // Only the current level moves the player on; a replayed level changes nothing here.
  if (level.Level != playData_.CurLevel || rating < 1) return;
  playData_.CurLevel += 1;
  playData_.CurLevelData = CreateNextLevelData(false);
  AdvanceMapInfo();
}

void VYQLevelService::OpenGameLoad(const VYQLevelData& level, std::function<void()> done) {
  pendingLoadLevel_ = level;
  pendingLoadAction_ = std::move(done);
  VYQGameLoadData data;
  data.CallBack = pendingLoadAction_;
  data.LevelData = level;
  VYQGameLoadForm::OpenGameLoad(data);
}

void VYQLevelService::AdvanceMapInfo() {
  playData_.MapInfo += 1;
  if (playData_.MapInfo > MaxMapId) playData_.MapInfo = LoopBegin;
  SavePlayData();
}

void VYQLevelService::ApplyPendingMapInfo() {
  playData_.MapInfo = LoopBegin;
  SavePlayData();
}

void VYQLevelService::ResetForTests() {
  playData_ = VYQLevelPlayData{};
  hasPlayData_ = false;
  loaded_ = false;
  LoopBegin = LoopEnd = MaxMapId = 0;
  pendingLoadLevel_ = VYQLevelData();
  pendingLoadAction_ = nullptr;
}

VYQLevelData VYQLevelService::MakeLevelData(const VYQImageInfo& row, int level) {
  VYQLevelData d;
  d.Level = level;
  d.InfoId = row.Id();
  d.ImageName = row.ImageName;
  return d;
}
