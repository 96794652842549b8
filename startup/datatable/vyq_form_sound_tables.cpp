/*
 * Parses the form and sound rows, stores a chosen language and registers the three row classes.
 * Sound text rows go through Cells, which logs a bad cell and answers false, while the binary rows
 * use BytesRowReader, which throws instead. Both ways end as a failed table once the table helper
 * sees them. Registration also points the UI's form functions at the form table.
 */
#include "startup/datatable/vyq_form_sound_tables.h"

#include <cstdlib>
#include <vector>

#include "core/data/vyq_data_table_extension.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/log.h"
#include "framework/localization/language.h"
#include "framework/setting/setting_component.h"

namespace VYQLogic {

namespace {

// One text row split into its cells, with typed reads that log what they refuse.
struct Cells {
  // These are views, so the row text must outlive this struct; here it lives only for one
  // ParseDataRow call.
  std::vector<std::string_view> cells;
  std::string_view row;
  const char* table;

  // Takes a count, not an index. The reads below do not check their index, so this has to pass
  // first.
  bool Has(size_t n) const {
    if (cells.size() >= n) return true;
    eng::Log::Warning(std::string(table) + " row has " + std::to_string(cells.size()) + " cells, " +
                      std::to_string(n) + " are needed: '" + std::string(row.substr(0, 120)) + "'");
    return false;
  }
  std::string Text(size_t i) const { return std::string(DataTableCells::TrimCell(cells[i])); }
  bool Int(size_t i, int& out) const {
    std::string t = Text(i);
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    // The number must fill the whole cell: "12x" stops at the x and is refused. An empty cell
    // needs its own test, because there the end pointer already stands on the terminator.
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
    // Only these four spellings pass; "TRUE" is refused.
    if (t == "True" || t == "true") out = true;
    else if (t == "False" || t == "false") out = false;
    else return Bad(i, "True or False");
    return true;
  }
  // Returns false in every case, so a typed read can log and fail in one statement, leaving its
  // out value untouched.
  bool Bad(size_t i, const char* what) const {
    eng::Log::Warning(std::string(table) + " cell " + std::to_string(i) + " is not " + what + ": '" + Text(i) + "'");
    return false;
  }
};

}  // namespace

bool VYQUIFormInfo::ParseDataRow(std::string_view rowText, const fw::UserData& userData) {
  return VYQUIFormBaseInfo::ParseDataRow(rowText, userData);
}

bool VYQUIFormInfo::ParseDataRow(std::span<const uint8_t> rowBytes, const fw::UserData& /*userData*/) {
  // There is no Remark call because the binary form has no such field.
  BytesRowReader r(rowBytes);
  m_Id = r.Int("Id");
  m_RootName = r.String("RootName");
  m_ModuleName = r.String("ModuleName");
  m_AssetName = r.String("AssetName");
  m_UIGroupName = r.String("UIGroupName");
  m_AllowMultiInstance = r.Bool("AllowMultiInstance");
  m_PauseCoveredUIForm = r.Bool("PauseCoveredUIForm");
  return true;
}

bool VYQSoundInfo::ParseDataRow(std::string_view rowText, const fw::UserData& /*userData*/) {
  Cells c{DataTableCells::SplitRow(rowText), rowText, "SoundInfo"};
  // Cell 7 is the highest one read, hence eight cells.
  if (!c.Has(8)) return false;
  int unread = 0;
  if (!c.Int(1, m_Id)) return false;
  m_AssetName = c.Text(3);
  // The chain stops at the first bad cell, so one warning is logged per row. Cell 6 must still be
  // an integer although its value is dropped.
  return c.Float(4, m_Volume) && c.Int(5, m_Type) && c.Int(6, unread) && c.Bool(7, m_Loop);
}

bool VYQSoundInfo::ParseDataRow(std::span<const uint8_t> rowBytes, const fw::UserData& /*userData*/) {
  BytesRowReader r(rowBytes);
  m_Id = r.Int("Id");
  m_AssetName = r.String("AssetName");
  m_Volume = r.Float("Volume");
  m_Type = r.Int("Type");
  // The value is discarded, but the read moves the position on to Loop.
  r.Int("Unused");
  m_Loop = r.Bool("Loop");
  return true;
}

bool VYQLanguageInfo::Choose() const {
  // The cast takes whatever integer the table holds; a null or empty name is what marks a code as
  // unknown.
  const char* name = fw::LanguageName(fw::Language(m_Language));
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  if (!name || !*name || !settings) {
    eng::Log::Warning("LanguageInfo row " + std::to_string(Id()) + ": unknown language code " + std::to_string(m_Language));
    return false;
  }
  settings->SetString("Setting.Language", name);
  return true;
}

void RegisterFormAndSoundRows() {
  // Later calls return at once, so the classes and the form table are set up a single time.
  static bool done = false;
  if (done) return;
  done = true;
  VYQLogic::DataTableExtension::RegisterRowClass<VYQUIFormInfo>("VYQLogic.VYQUIFormInfo");
  VYQLogic::DataTableExtension::RegisterRowClass<VYQSoundInfo>("VYQLogic.VYQSoundInfo");
  VYQLogic::DataTableExtension::RegisterRowClass<VYQLanguageInfo>("VYQLogic.VYQLanguageInfo");
  UIExtension::UseFormTable<VYQUIFormInfo>();
}

}  // namespace VYQLogic
