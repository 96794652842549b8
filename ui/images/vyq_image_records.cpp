#include "ui/images/vyq_image_records.h"

#include "core/data/vyq_data_table_extension.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/render/material.h"
#include "engine/core/log.h"
#include "framework/datatable/data_table_component.h"
#include "framework/utility/text.h"

bool VYQImageInfo::ParseDataRow(std::string_view rowText, const fw::UserData&) {
  auto cells = VYQDataTableCells::SplitRow(rowText);
  if (cells.size() < 8) return false;
  auto cell = [&](size_t i) { return VYQDataTableCells::TrimCell(cells[i]); };
  int id = 0, type = 0, level = 0, local = 0;
  if (!fw::text::TryParseInt(cell(1), id) || !fw::text::TryParseInt(cell(4), type) ||
      !fw::text::TryParseInt(cell(6), level) || !fw::text::TryParseInt(cell(7), local))
    return false;
  m_Id = id;
  ImageName = std::string(cell(3));
  Type = type;
  Category = std::string(cell(5));
  Level = level;
  IsLocal = local;
  return true;
}

VYQImageInfo VYQImageInfo::Make(int id, std::string name, std::string category, int isLocal, int type) {
  VYQImageInfo r;
  r.m_Id = id;
  r.ImageName = std::move(name);
  r.Category = std::move(category);
  r.IsLocal = isLocal;
  r.Type = type;
  return r;
}

const VYQImageInfo* FindImageInfo(int id) {
  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  if (!tables) return nullptr;
  auto* table = tables->GetDataTable<VYQImageInfo>();
  return table ? table->GetDataRow(id) : nullptr;
}

namespace {
template <class J>
void WriteImage(J& j, const VYQImageData& d) {
  j = J::object();
  j["Id"] = d.Id;
  j["Type"] = d.Type;
  j["InfoId"] = d.InfoId;
  j["ImageName"] = d.ImageName;
  j["GetTime"] = d.GetTime;
  j["PassTime"] = d.PassTime;
  j["LikedTime"] = d.LikedTime;
  j["IsDown"] = d.IsDown;
  j["AdNum"] = d.AdNum;
}
// A member of the wrong kind keeps the field's default, so one bad value never loses the record.
template <class J, class T>
void Take(const J& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  try {
    out = it->template get<T>();
  } catch (const std::exception&) {
    eng::Log::Warning(std::string("picture record: member ") + key + " has the wrong kind");
  }
}
template <class J>
void ReadImage(const J& j, VYQImageData& d) {
  if (!j.is_object()) return;
  Take(j, "Id", d.Id);
  Take(j, "Type", d.Type);
  Take(j, "InfoId", d.InfoId);
  Take(j, "ImageName", d.ImageName);
  Take(j, "GetTime", d.GetTime);
  Take(j, "PassTime", d.PassTime);
  Take(j, "LikedTime", d.LikedTime);
  Take(j, "IsDown", d.IsDown);
  Take(j, "AdNum", d.AdNum);
}
template <class J>
void WriteLevel(J& j, const VYQLevelData& d) {
  j = J::object();
  j["Level"] = d.Level;
  j["InfoId"] = d.InfoId;
  j["ImageName"] = d.ImageName;
  j["StarNum"] = d.StarNum;
  j["IsPass"] = d.IsPass;
}
template <class J>
void ReadLevel(const J& j, VYQLevelData& d) {
  if (!j.is_object()) return;
  Take(j, "Level", d.Level);
  Take(j, "InfoId", d.InfoId);
  Take(j, "ImageName", d.ImageName);
  Take(j, "StarNum", d.StarNum);
  Take(j, "IsPass", d.IsPass);
}
}  // namespace

void to_json(nlohmann::ordered_json& j, const VYQImageData& d) { WriteImage(j, d); }
void from_json(const nlohmann::ordered_json& j, VYQImageData& d) { ReadImage(j, d); }
void to_json(nlohmann::json& j, const VYQImageData& d) { WriteImage(j, d); }
void from_json(const nlohmann::json& j, VYQImageData& d) { ReadImage(j, d); }
void to_json(nlohmann::ordered_json& j, const VYQLevelData& d) { WriteLevel(j, d); }
void from_json(const nlohmann::ordered_json& j, VYQLevelData& d) { ReadLevel(j, d); }
void to_json(nlohmann::json& j, const VYQLevelData& d) { WriteLevel(j, d); }
void from_json(const nlohmann::json& j, VYQLevelData& d) { ReadLevel(j, d); }
