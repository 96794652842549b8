// The game's data tables: the list the preload loads, the atlases it loads beside them, the row
// classes by their registered names, and typed access to a loaded table.
#pragma once

#include <array>
#include <string_view>

#include "core/entry/vyq_game_entry_base.h"
#include "framework/datatable/data_table_component.h"

namespace VYQLogic {

/// Every table, in load order; the row class of "X" is "VYQLogic.VYQX".
inline constexpr std::array<std::string_view, 26> VYQDataTableNameList = {
    "AdsInfo",      "CommonInfo",   "DailySigninInfo", "EntityInfo",  "GameElementInfo", "GameLevelInfo",
    "GoldStepInfo", "GoldStepPayInfo", "GuideInfo",    "ImageInfo",   "ImageRewardInfo", "LanguageInfo",
    "LongCollect",  "MapLevelInfo", "PackSupriseInfo", "PropInfo",    "RewardInfo",      "SceneInfo",
    "ShopInfo",     "SoundInfo",    "StepInfo",        "StepVideoInfo", "UIFormInfo",    "UnlockInfo",
    "VideoInfo",    "VIPInfo"};

/// What the preload loads beside the tables.
struct VYQPreloadingData {
  static constexpr std::array<std::string_view, 5> Atlases = {"Avator", "Common", "Game_ui", "Home", "Props"};
  /// Entity templates loaded at start: none.
  static constexpr std::array<std::string_view, 0> Entities = {};
};

namespace DataTables {
/// Makes the row classes written so far loadable by name (idempotent).
void RegisterRowClasses();
/// Whether the row class of a table name is registered.
bool HasRowClass(std::string_view tableName);

/// The loaded table of a row class, or null.
template <class T>
const fw::DataTable<T>* Table() {
  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  return tables ? tables->GetDataTable<T>() : nullptr;
}
/// One row by id, or null (no table, or no such row).
template <class T>
const T* Row(int id) {
  const fw::DataTable<T>* t = Table<T>();
  return t ? t->GetDataRow(id) : nullptr;
}
}  // namespace DataTables

}  // namespace VYQLogic
