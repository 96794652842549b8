/*
 * Turns picture rows and saved records into objects, and the records back into JSON. Both
 * ParseDataRow forms hand a small reader to the one Read list in the row class, so text and binary
 * share a column order, and the first bad field ends the row with an exception. Saved JSON is read
 * more leniently: Take checks one member and leaves the field alone when the value is absent or
 * unusable. The json and ordered_json conversions pass through the same templates.
 */
#include "ui/images/vyq_image_records.h"

#include <limits>
#include <stdexcept>
#include <vector>

#include "core/data/vyq_data_table_extension.h"
#include "core/math/number_text.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/render/material.h"
#include "engine/core/log.h"
#include "framework/datatable/data_table_component.h"
#include "framework/setting/saved_number.h"
#include "framework/utility/text.h"

namespace {

// The picture row sits below the game's table readers, so it carries the little of the cell format
// its columns need: integers and strings, in the text form and the 7-bit binary form.
struct ImageTextReader {
  std::vector<std::string_view> cells;
  size_t next = 1;  // cell 0 is never read
  std::string_view Next(const char* column) {
    if (next >= cells.size())
      throw std::runtime_error(std::string("too few cells: ") + column + " is cell " + std::to_string(next) +
                               " but the line has " + std::to_string(cells.size()));
    return DataTableCells::TrimCell(cells[next++]);
  }
  int Int(const char* column) {
    std::string_view cell = Next(column);
    int32_t v = 0;
    // Next has already moved on, so the message names next - 1: a bad SourceType is reported as
    // cell 4.
    if (!NumberText::TryParseInt32(cell, NumberStyles::Integer, v))
      throw std::runtime_error("cell " + std::to_string(next - 1) + " (" + column + ") '" +
                               std::string(cell.substr(0, 40)) + "' is not an integer");
    return v;
  }
  std::string String(const char* column) { return std::string(Next(column)); }
  // Steps over the remark cell; without it ImageName would receive the remark.
  void Remark() { Next("remark"); }
};

struct ImageBytesReader {
  std::span<const uint8_t> row;
  size_t pos = 0;
  [[noreturn]] void Bad(const char* column, size_t at, const char* why) const {
    throw std::runtime_error(std::string("field ") + column + " at byte " + std::to_string(at) + ": " + why);
  }
  // Reads a little-endian base-128 number, seven bits per byte, where a set top bit says that more
  // follows: AC 02 gives 0x2C + (2 << 7) = 300. Errors name the byte where the number began, not
  // where it broke off.
  uint32_t Read7Bit(const char* column) {
    size_t start = pos;
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
      if (pos >= row.size()) Bad(column, start, "the row ends inside a 7-bit number");
      uint8_t b = row[pos++];
      value |= uint32_t(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) return value;
    }
    Bad(column, start, "a 7-bit number runs past 5 bytes");
  }
  // A negative value takes all five bytes: FF FF FF FF 0F reads as 0xFFFFFFFF and becomes -1.
  int Int(const char* column) { return int32_t(Read7Bit(column)); }
  std::string String(const char* column) {
    size_t start = pos;
    uint32_t n = Read7Bit(column);
    // Read7Bit never moves pos past the end, so the subtraction cannot wrap, and the length is
    // checked before any byte is copied.
    if (n > row.size() - pos) Bad(column, start, "the text runs past the row's end");
    std::string s(reinterpret_cast<const char*>(row.data() + pos), n);
    pos += n;
    return s;
  }
  void Remark() {}
};

}  // namespace

// Returns true or throws; a throw leaves the columns before the bad one already assigned.
bool VYQImageInfo::ParseDataRow(std::string_view rowText, const fw::UserData&) {
  ImageTextReader r{DataTableCells::SplitRow(rowText)};
  Read(r);
  return true;
}

bool VYQImageInfo::ParseDataRow(std::span<const uint8_t> rowBytes, const fw::UserData&) {
  ImageBytesReader r{rowBytes};
  Read(r);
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
// Assignment order matters for ordered_json, which keeps it in the saved text; plain json sorts
// its keys.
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
template <class J>
void Take(const J& j, const char* key, std::string& out) {
  // An absent or null member passes silently; a value of another kind is noted.
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (it->is_string()) out = it->template get<std::string>();
  else fw::SavedRecordCheck::Note(key, fw::SavedValueText(*it), "has the wrong kind");  // named with its record
}
// Numbers also keep the default when out of range (noted by the checked read).
template <class J, class T>
void Take(const J& j, const char* key, T& out, T min, T max = std::numeric_limits<T>::max()) {
  if (fw::TakeWhole(j, key, out, min, max) == fw::SavedNumber::WrongKind)
    fw::SavedRecordCheck::Note(key, fw::SavedValueText(j.at(key)), "has the wrong kind");
}
template <class J>
void ReadImage(const J& j, VYQImageData& d) {
  if (!j.is_object()) return;
  Take(j, "Id", d.Id);
  Take(j, "Type", d.Type, 0);
  Take(j, "InfoId", d.InfoId, 0);
  Take(j, "ImageName", d.ImageName);
  // T is deduced from the field and the limit together, so a plain int 0 would not compile beside
  // an int64_t field.
  Take(j, "GetTime", d.GetTime, int64_t{0});
  Take(j, "PassTime", d.PassTime, int64_t{0});
  Take(j, "LikedTime", d.LikedTime, int64_t{0});
  Take(j, "IsDown", d.IsDown, 0, 1);
  Take(j, "AdNum", d.AdNum, 0);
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
  Take(j, "Level", d.Level, 0, VYQLevelData::kMaxLevel);
  Take(j, "InfoId", d.InfoId, 0);
  Take(j, "ImageName", d.ImageName);
  // Out-of-range values are not clamped: a StarNum of 4 leaves the field as it was instead of
  // becoming 3.
  Take(j, "StarNum", d.StarNum, 0, VYQLevelData::kMaxStars);
  Take(j, "IsPass", d.IsPass, 0, 1);
}
}  // namespace

// nlohmann/json finds these by argument-dependent lookup, so they have to stay in the namespace of
// the records.
void to_json(nlohmann::ordered_json& j, const VYQImageData& d) { WriteImage(j, d); }
void from_json(const nlohmann::ordered_json& j, VYQImageData& d) { ReadImage(j, d); }
void to_json(nlohmann::json& j, const VYQImageData& d) { WriteImage(j, d); }
void from_json(const nlohmann::json& j, VYQImageData& d) { ReadImage(j, d); }
void to_json(nlohmann::ordered_json& j, const VYQLevelData& d) { WriteLevel(j, d); }
void from_json(const nlohmann::ordered_json& j, VYQLevelData& d) { ReadLevel(j, d); }
void to_json(nlohmann::json& j, const VYQLevelData& d) { WriteLevel(j, d); }
void from_json(const nlohmann::json& j, VYQLevelData& d) { ReadLevel(j, d); }
