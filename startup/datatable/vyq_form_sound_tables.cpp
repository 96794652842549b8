#include "startup/datatable/vyq_form_sound_tables.h"

#include <cstdlib>
#include <vector>

#include "core/data/vyq_data_table_extension.h"
#include "engine/core/log.h"

namespace VYQLogic {

namespace {

// One text row split into its cells, with typed reads that log what they refuse.
struct Cells {
  std::vector<std::string_view> cells;
  std::string_view row;
  const char* table;

  bool Has(size_t n) const {
    if (cells.size() >= n) return true;
    eng::Log::Warning(std::string(table) + " row has " + std::to_string(cells.size()) + " cells, " +
                      std::to_string(n) + " are needed: '" + std::string(row.substr(0, 120)) + "'");
    return false;
  }
  std::string Text(size_t i) const { return std::string(VYQDataTableCells::TrimCell(cells[i])); }
  bool Int(size_t i, int& out) const {
    std::string t = Text(i);
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    if (t.empty() || *end != '\0') return Bad(i, "an integer");
    out = int(v);
    return true;
  }
  bool Float(size_t i, float& out) const {
    std::string t = Text(i);
    char* end = nullptr;
    float v = std::strtof(t.c_str(), &end);
    if (t.empty() || *end != '\0') return Bad(i, "a number");
    out = v;
    return true;
  }
  bool Bool(size_t i, bool& out) const {
    std::string t = Text(i);
    if (t == "True" || t == "true") out = true;
    else if (t == "False" || t == "false") out = false;
    else return Bad(i, "True or False");
    return true;
  }
  bool Bad(size_t i, const char* what) const {
    eng::Log::Warning(std::string(table) + " cell " + std::to_string(i) + " is not " + what + ": '" + Text(i) + "'");
    return false;
  }
};

bool RefuseBytes(const char* table) {
  eng::Log::Warning(std::string(table) + ": the binary row form is not supported; ship the text table");
  return false;
}

}  // namespace

bool VYQUIFormInfo::ParseDataRow(std::string_view rowText, const fw::UserData& userData) {
  return VYQUIFormBaseInfo::ParseDataRow(rowText, userData);
}

bool VYQUIFormInfo::ParseDataRow(std::span<const uint8_t> /*rowBytes*/, const fw::UserData& /*userData*/) {
  return RefuseBytes("UIFormInfo");
}

bool VYQSoundInfo::ParseDataRow(std::string_view rowText, const fw::UserData& /*userData*/) {
  Cells c{VYQDataTableCells::SplitRow(rowText), rowText, "SoundInfo"};
  if (!c.Has(8)) return false;
  int unread = 0;
  if (!c.Int(1, m_Id)) return false;
  m_AssetName = c.Text(3);
  return c.Float(4, m_Volume) && c.Int(5, m_Type) && c.Int(6, unread) && c.Bool(7, m_Loop);
}

bool VYQSoundInfo::ParseDataRow(std::span<const uint8_t> /*rowBytes*/, const fw::UserData& /*userData*/) {
  return RefuseBytes("SoundInfo");
}

void RegisterFormAndSoundRows() {
  static bool done = false;
  if (done) return;
  done = true;
  VYQLogic::DataTableExtension::RegisterRowClass<VYQUIFormInfo>("VYQLogic.VYQUIFormInfo");
  VYQLogic::DataTableExtension::RegisterRowClass<VYQSoundInfo>("VYQLogic.VYQSoundInfo");
  UIExtension::UseFormTable<VYQUIFormInfo>();
}

}  // namespace VYQLogic
