/*
 * Keeps the ordered list of drawings, decides which picture comes next and saves the list as JSON
 * in the settings. Init reads the saved list; StartDrawing creates one only when none is there,
 * and CompleteDraw closes a record and appends the next. Both take new records from
 * CreateNextDrawData, which looks at the last record's category and at the pictures already used,
 * so the order of the list carries meaning. StartDrawing and CompleteDraw save by themselves; a
 * caller that changes a record through GetCurrentDrawData must call SaveData.
 */
#include "home/draw/vyq_draw_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "progression/player/vyq_player_service.h"
#include "startup/media/vyq_preload_service.h"
#include "ui/images/vyq_image_records.h"

#include <algorithm>
#include <chrono>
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
    // Progress 140 is out of range and leaves the default 0; Progress "40" as text is the wrong
    // kind and throws, which makes LoadData drop the whole list.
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
  // Parsing without exceptions gives a discarded value for bad text; that is no object, so it ends
  // in the damage branch below.
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  auto list = j.is_object() ? j.find("List") : j.end();
  if (!j.is_object() || list == j.end() || !list->is_array()) {
    VYQDebug::Error(std::string("VYQDrawService: '") + kDataKey + "' is damaged; no drawings are read");
    return;
  }
  // Read into a local list first, so a record that throws halfway leaves drawList_ as it was.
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

// The pointer goes into the vector: appending a drawing may move the records, so it must not be
// kept across CompleteDraw.
const VYQDrawData* VYQDrawService::GetCurrentDrawData() const {
  return drawList_ && !drawList_->List.empty() ? &drawList_->List.back() : nullptr;
}

VYQDrawData* VYQDrawService::GetCurrentDrawData() {
  return drawList_ && !drawList_->List.empty() ? &drawList_->List.back() : nullptr;
}

const VYQImageInfo* VYQDrawData::GetImageInfo() const { return FindImageInfo(InfoId); }

int64_t VYQDrawService::Now() const {
  if (NowMillis) return NowMillis();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void VYQDrawService::StartDrawing() {
  if (drawList_) return;
  // The empty list comes first and is saved even when no picture is found; from then on the
  // feature counts as started and later calls return at once.
  drawList_ = VYQDrawDataList{};
  if (auto first = CreateNextDrawData()) drawList_->List.push_back(std::move(*first));
  else VYQDebug::Error("VYQDrawService: the picture table has no drawing to start with");
  SaveData();
}

const VYQImageInfo* VYQDrawService::FindUnusedImage(const std::string& category) {
  VYQImageService* images = VYQImageService::Instance();
  const auto& rows = category == "DRAW" ? images->GetDrawImageInfos() : images->GetDrawSinImageInfos();
  for (const VYQImageInfo* row : rows) {
    // Used pictures are matched by name, not by row id, so two rows with the same picture count as
    // one.
    const bool used = drawList_ && std::any_of(drawList_->List.begin(), drawList_->List.end(),
                                                [&](const VYQDrawData& d) { return d.ImageName == row->ImageName; });
    if (!used) return row;
  }
  return nullptr;
}

std::optional<VYQDrawData> VYQDrawService::CreateNextDrawData() {
  VYQImageService* images = VYQImageService::Instance();
  const bool sin = VYQPlayerService::Instance()->IsSinChannel();
  const VYQImageInfo* row = nullptr;
  if (!drawList_ || drawList_->List.empty()) {
    const auto& rows = sin ? images->GetDrawSinImageInfos() : images->GetDrawImageInfos();
    if (!rows.empty()) row = rows.front();
  } else {
    // After a "DRAW" record the next unused "DRAW" row is taken, but a SIN player, or anyone once
    // "DRAW" is used up, gets a "DRAWSIN" row or nothing. A last record whose row is gone counts
    // like a "DRAWSIN" one.
    const VYQImageInfo* last = drawList_->List.back().GetImageInfo();
    if (last && last->Category == "DRAW") {
      row = FindUnusedImage("DRAW");
      if (!row || sin) row = FindUnusedImage("DRAWSIN");
    } else {
      row = FindUnusedImage("DRAWSIN");
    }
  }
  if (!row) return std::nullopt;
  VYQDrawData d;
  d.Id = std::to_string(row->Id()) + "_" + row->ImageName;
  d.InfoId = row->Id();
  d.ImageName = row->ImageName;
  return d;
}

void VYQDrawService::CompleteDraw(VYQDrawData* record) {
  if (!record) return;
  // The record is closed before the next one is built and appended behind it, which keeps the rule
  // that only the last record may be open.
  record->Progress = 100;
  record->PassTime = Now();
  // Copies: appending the next drawing may move the record.
  const int infoId = record->InfoId;
  const std::string name = record->ImageName;
  VYQImageService::Instance()->AddImageData(infoId, true, name, true, false, false);
  if (auto next = CreateNextDrawData()) {
    // Read before the move below, because the preload call needs the row afterwards.
    const int nextId = next->InfoId;
    if (!drawList_) drawList_ = VYQDrawDataList{};
    drawList_->List.push_back(std::move(*next));
    VYQPreloadService::Instance()->QueueWipeVideo(FindImageInfo(nextId));
  }
  SaveData();
}

int VYQDrawService::GetDrawCount() {
  if (!drawList_) return 0;
  const int records = int(drawList_->List.size());
  const VYQDrawData* last = GetCurrentDrawData();
  const VYQImageInfo* row = last ? last->GetImageInfo() : nullptr;
  VYQImageService* images = VYQImageService::Instance();
  int later = 0;
  if (!last) {
    // An empty list: nothing was left to start with.
  } else if (row && row->Category == "DRAW") {
    // With 3 records, 4 later "DRAW" rows and 5 "DRAWSIN" rows the list has 3 + 4 + 5 = 12 cells.
    later = images->CountImagesAfter("DRAW", row->Id()) + images->CountImagesAfter("DRAWSIN", 0);
  } else {
    later = images->CountImagesAfter("DRAWSIN", row ? row->Id() : 0);
  }
  return records + later;
}
