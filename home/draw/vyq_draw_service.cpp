#include "home/draw/vyq_draw_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/setting_component.h"

void to_json(nlohmann::ordered_json& j, const VYQDrawData& d) {
  j = nlohmann::ordered_json{{"Id", d.Id},
                             {"InfoId", d.InfoId},
                             {"ImageName", d.ImageName},
                             {"Progress", d.Progress},
                             {"PassTime", d.PassTime}};
}

void from_json(const nlohmann::ordered_json& j, VYQDrawData& d) {
  d = VYQDrawData{};
  d.Id = j.value("Id", std::string());
  d.InfoId = j.value("InfoId", 0);
  d.ImageName = j.value("ImageName", std::string());
  d.Progress = j.value("Progress", 0);
  d.PassTime = j.value("PassTime", int64_t{0});
}

void VYQDrawService::LoadData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  const std::string text = setting->GetString(kDataKey, "");
  if (text.empty()) return;
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  auto list = j.is_object() ? j.find("List") : j.end();
  if (!j.is_object() || list == j.end() || !list->is_array()) {
    VYQDebug::Error(std::string("VYQDrawService: '") + kDataKey + "' is damaged; no drawings are read");
    return;
  }
  VYQDrawDataList read;
  try {
    for (const auto& item : *list) read.List.push_back(item.get<VYQDrawData>());
  } catch (const std::exception& e) {
    VYQDebug::Error(std::string("VYQDrawService: '") + kDataKey + "' is damaged (" + e.what() +
                    "); no drawings are read");
    return;
  }
  drawList_ = std::move(read);
}

void VYQDrawService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting || !drawList_) return;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const VYQDrawData& d : drawList_->List) list.push_back(d);
  setting->SetObjectJson(kDataKey, nlohmann::ordered_json{{"List", list}});
  setting->Save();
}

const VYQDrawData* VYQDrawService::GetCurrentDrawData() const {
  return drawList_ && !drawList_->List.empty() ? &drawList_->List.back() : nullptr;
}
