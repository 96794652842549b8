/*
 * Keeps two maps of shop row id to bought count, a daily and a lifetime one, and uses them to
 * decide which pack rows are still on offer. They are read from the settings once, at start-up or
 * on first use, and a save in the older single-map form is moved over then. Counting a purchase
 * and resetting the day both load first, change the map in memory and write both maps back.
 */
#include "progression/shop/vyq_shop_service.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "framework/utility/text.h"
#include "home/level/vyq_level_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/images/ui_utils.h"

using VYQLogic::VYQShopInfo;

namespace {
/// Reads one saved map of row id -> count; a damaged text or entry is named and left out.
std::map<int, int> ParseCounts(const std::string& key, const std::string& text) {
  std::map<int, int> out;
  // Parsing without exceptions gives a discarded value for broken text, which is not an object and
  // so ends in the branch below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    VYQDebug::LogWarning0("VYQShopService: damaged buy counts under " + key + ", starting from none: " +
                          text.substr(0, 80));
    return out;
  }
  fw::SavedRecordCheck check(key);
  for (const auto& [k, v] : j.items()) {
    int id = 0, n = 0;
    if (!fw::text::TryParseInt(k, id) || id < 0) {
      fw::SavedRecordCheck::Note("'" + k + "'", fw::SavedValueText(v), "is not under a shop row id");
      continue;
    }
    // Any result other than these two leaves the entry out without a note from here.
    const fw::SavedNumber read = fw::ReadWhole(v, "'" + k + "'", n);
    if (read == fw::SavedNumber::Taken) out[id] = n;
    else if (read == fw::SavedNumber::WrongKind)
      fw::SavedRecordCheck::Note("'" + k + "'", fw::SavedValueText(v), "is not a whole number");
  }
  return out;
}

// JSON object keys are strings, so a count of 2 for row 901 is written as {"901":2}, the form
// ParseCounts reads. An empty map gives "{}", which loads as no counts.
std::string CountsText(const std::map<int, int>& counts) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [id, n] : counts) j[std::to_string(id)] = n;
  return j.dump();
}
}  // namespace

void VYQShopService::LoadData() {
  if (loaded_) return;
  loaded_ = true;
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  if (!settings) return;
  const std::string daily = settings->GetString(DailyKey);
  const std::string total = settings->GetString(TotalKey);
  if (!daily.empty()) daily_ = ParseCounts(DailyKey, daily);
  if (!total.empty()) total_ = ParseCounts(TotalKey, total);
  // Runs after both maps are read, so that a count already saved in the new form wins over the old
  // one.
  MoveOldCounts();
}

// A save from before the split holds every count under one key: each goes to its row's map
// (a row no longer limited drops out), the two keys are written and the old one is removed.
void VYQShopService::MoveOldCounts() {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  if (!settings || !settings->HasSetting(OldBuyCountKey)) return;
  const std::string text = settings->GetString(OldBuyCountKey);
  for (const auto& [id, n] : text.empty() ? std::map<int, int>() : ParseCounts(OldBuyCountKey, text))
    if (std::map<int, int>* map = MapOf(VYQLogic::DataTables::Row<VYQShopInfo>(id)))
      if (!map->count(id)) (*map)[id] = n;
  // With the key gone the move cannot run again; the save that follows stores this removal
  // together with the moved counts.
  settings->RemoveSetting(OldBuyCountKey);
  SaveData();
}

void VYQShopService::SaveData() {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  if (!settings) return;
  settings->SetString(DailyKey, CountsText(daily_));
  settings->SetString(TotalKey, CountsText(total_));
  settings->Save();
}

std::map<int, int>* VYQShopService::MapOf(const VYQShopInfo* row) {
  // A limit below 1 means no limit, and such a row has no map and is never counted.
  if (!row || row->LimitNum() < 1) return nullptr;
  if (row->LimitType() == 2) return &daily_;
  if (row->LimitType() == 1) return &total_;
  return nullptr;
}

int VYQShopService::GetBuyCount(const VYQShopInfo* row) {
  LoadData();
  const std::map<int, int>* map = MapOf(row);
  if (!map) return 0;
  auto it = map->find(row->Id());
  return it == map->end() ? 0 : it->second;
}

void VYQShopService::AddBuyCount(const VYQShopInfo* row) {
  if (!row || row->LimitNum() < 1) return;
  // Loading first matters because the save writes both maps whole and would otherwise replace
  // stored counts by nearly empty ones.
  LoadData();
  if (std::map<int, int>* map = MapOf(row)) {
    // A missing entry starts at 0, so the first purchase makes it 1; the check below stops at the
    // largest int instead of overflowing.
    int& n = (*map)[row->Id()];
    if (n < INT_MAX) ++n;
  }
  SaveData();
}

void VYQShopService::ResetDailyCounts() {
  // Without this load, a reset as the first call would save an empty lifetime map over the stored
  // one.
  LoadData();
  ++resets_;
  daily_.clear();
  SaveData();
}

bool VYQShopService::IsPackOnOffer(const VYQShopInfo* row) {
  if (!row || row->ShopType() != 1) return false;
  if (VYQLevelService::Instance()->PlayData().CurLevel < row->UnlockLevel()) return false;
  // With a limit of 1 the pack is offered at count 0 and gone at count 1.
  return row->LimitNum() < 1 || GetBuyCount(row) < row->LimitNum();
}

std::vector<const VYQShopInfo*> VYQShopService::PacksOnOffer() {
  std::vector<const VYQShopInfo*> rows;
  if (const auto* table = VYQLogic::DataTables::Table<VYQShopInfo>())
    for (const auto& row : *table)
      if (IsPackOnOffer(&row)) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->Id() < b->Id(); });
  return rows;
}

// Clears the memory only; the settings keep their texts, and the next LoadData reads them again.
void VYQShopService::ResetForTests() {
  daily_.clear();
  total_.clear();
  loaded_ = false;
  resets_ = 0;
}
