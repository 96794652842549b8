#include "home/draw/vyq_draw_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"

#include <climits>
#include <cstdint>
#include <stdexcept>

void to_json(nlohmann::ordered_json& j, const VYQDrawData& d) {
  j = nlohmann::ordered_json{{"Id", d.Id},
                             {"InfoId", d.InfoId},
                             {"ImageName", d.ImageName},
                             {"Progress", d.Progress},
                             {"PassTime", d.PassTime}};
}

void from_json(const nlohmann::ordered_json& j, VYQDrawData& d) {
  // A member of the wrong kind damages the list; a number out of range keeps its default (noted).
  auto whole = [&](const char* k, auto& out, auto min, auto max) {
    using T = std::decay_t<decltype(out)>;
    if (fw::TakeWhole(j, k, out, T(min), T(max)) == fw::SavedNumber::WrongKind)
      throw std::runtime_error(std::string(k) + " is not a whole number");
  };
  d = VYQDrawData{};
  d.Id = j.value("Id", std::string());
  whole("InfoId", d.InfoId, 0, INT_MAX);
  d.ImageName = j.value("ImageName", std::string());
  whole("Progress", d.Progress, 0, 100);
  whole("PassTime", d.PassTime, 0, INT64_MAX);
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
  fw::SavedRecordCheck check(kDataKey);
  try {
    for (const auto& item : *list) read.List.push_back(item.get<VYQDrawData>());
  } catch (const std::exception& e) {
    check.Dismiss();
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
