/*
 * Keeps the list of owned packs beside a sorted copy of the pack rows, and turns VIP status or a
 * reported purchase into ownership. The methods that change ownership or pass counts call Init
 * first, so the saved list is in memory before anything is written over it. Both unlock routes
 * check IsOwned and then meet in UnlockPack, which saves the record and then adds the pictures of
 * the pack's category to the collection.
 */
#include "progression/pack/vyq_pack_service.h"

#include <algorithm>
#include <climits>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/runtime/time.h"
#include "framework/datatable/data_table_component.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "platform/vyq_pay_data.h"
#include "progression/player/vyq_player_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"

using VYQLogic::VYQPackSupriseInfo;
using VYQLogic::VYQShopInfo;

void to_json(nlohmann::ordered_json& j, const VYQPackData& d) {
  j = nlohmann::ordered_json{{"Id", d.Id}, {"State", d.State}, {"Time", d.Time}, {"Total", d.Total}, {"PassNum", d.PassNum}};
}

namespace {

// One saved pack; false when a number of it does not read or is negative, which the game never
// writes (the entry is then skipped).
bool ReadPack(const nlohmann::ordered_json& j, VYQPackData& out) {
  if (!j.is_object()) return false;
  // Reading goes into a local record, so out stays untouched when an entry is rejected.
  VYQPackData d;
  const fw::SavedNumber reads[] = {
      fw::TakeWhole(j, "Id", d.Id, int32_t(0), INT32_MAX),
      fw::TakeWhole(j, "State", d.State, int32_t(0), INT32_MAX),
      fw::TakeWhole(j, "Time", d.Time, int64_t(0), INT64_MAX),
      fw::TakeWhole(j, "Total", d.Total, int32_t(0), INT32_MAX),
      fw::TakeWhole(j, "PassNum", d.PassNum, int32_t(0), INT32_MAX),
  };
  // An absent member is accepted and keeps its default: an entry without PassNum loads with 0. A
  // PassNum of -1 is below the range and rejects the whole entry.
  for (fw::SavedNumber r : reads)
    if (r != fw::SavedNumber::Taken && r != fw::SavedNumber::Absent) return false;
  out = d;
  return true;
}

}  // namespace

void VYQPackService::Init() {
  if (loaded_) return;
  // With the flag set, later calls return at once. UnlockPacksForVip relies on this: UnlockPack
  // calls Init again while a row of packInfos_ is in use, and a reload there would invalidate that
  // row.
  loaded_ = true;
  LoadData();
}

void VYQPackService::LoadData() {
  packDatas_.clear();
  packInfos_.clear();
  if (fw::SettingComponent* setting = VYQGameEntryBase::Setting()) {
    const std::string text = setting->GetString(kDataKey, "");
    if (!text.empty()) {
      auto j = nlohmann::ordered_json::parse(text, nullptr, false);
      auto keys = j.is_object() ? j.find("mKeys") : j.end();
      auto values = j.is_object() ? j.find("mValues") : j.end();
      if (!j.is_object() || keys == j.end() || values == j.end() || !keys->is_array() || !values->is_array()) {
        VYQDebug::Error(std::string("VYQPackService: '") + kDataKey + "' is damaged; read as no packs");
      } else {
        fw::SavedRecordCheck check(kDataKey);
        // Keys and values belong together by index, and the shorter array sets the end: three keys
        // with two values give at most two packs.
        for (size_t i = 0; i < keys->size() && i < values->size(); ++i) {
          int id = 0;
          VYQPackData d;
          // Comparing the count before and after shows whether this entry was already noted as a
          // refused number, so it is not reported twice.
          const int refusedBefore = check.Refused();
          if (fw::ReadWhole((*keys)[i], "a pack id", id, 0, INT_MAX) != fw::SavedNumber::Taken ||
              !ReadPack((*values)[i], d)) {
            // A refused number is already in the check's one line; a member of the wrong kind joins it.
            if (check.Refused() == refusedBefore)
              fw::SavedRecordCheck::Note("a pack", fw::SavedValueText((*values)[i]), "is not a pack record; it is skipped");
            continue;
          }
          // For a repeated id the first entry wins. The id tested is the one from mKeys, which is
          // also the one later lookups use.
          if (IsOwned(id)) continue;  // one record a pack
          packDatas_.emplace_back(id, d);
        }
      }
    }
  }
  // The rows are copied so that they can be sorted without touching the table. This also runs when
  // the saved text was empty or damaged.
  if (const fw::DataTable<VYQPackSupriseInfo>* table = VYQLogic::DataTables::Table<VYQPackSupriseInfo>())
    for (const VYQPackSupriseInfo* row : table->GetAllDataRows()) packInfos_.push_back(*row);
  // The stable sort leaves rows with equal Sort values in table order.
  std::stable_sort(packInfos_.begin(), packInfos_.end(),
                   [](const VYQPackSupriseInfo& a, const VYQPackSupriseInfo& b) { return a.Sort() < b.Sort(); });
}

void VYQPackService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  nlohmann::ordered_json keys = nlohmann::ordered_json::array(), values = nlohmann::ordered_json::array();
  // Both arrays are filled in the same pass, so that index i names the same pack in each, as
  // LoadData expects.
  for (const auto& [id, d] : packDatas_) {
    keys.push_back(id);
    nlohmann::ordered_json one;
    to_json(one, d);
    values.push_back(one);
  }
  setting->SetString(kDataKey, nlohmann::ordered_json{{"mKeys", keys}, {"mValues", values}}.dump());
  setting->Save();
}

const VYQPackData* VYQPackService::Find(int packId) const {
  for (const auto& [id, d] : packDatas_)
    if (id == packId) return &d;
  return nullptr;
}

VYQPackData* VYQPackService::FindMutable(int packId) { return const_cast<VYQPackData*>(Find(packId)); }

// This appends a record without looking for an existing one, so callers check IsOwned first.
void VYQPackService::UnlockPack(const VYQPackSupriseInfo* row) {
  if (!row) return;
  Init();  // a save before the load would drop the packs already owned
  VYQPackData d;
  d.Id = row->Id();
  d.State = int32_t(VYQPackStateEnum::Owned);
  d.Time = eng::Clock::NowUnixMs();
  d.Total = row->Total();
  d.PassNum = 0;
  packDatas_.emplace_back(row->Id(), d);
  SaveData();
  // The pictures are gathered before any is added, because the loop below must know which one is
  // last.
  std::vector<const VYQImageInfo*> pictures;
  if (fw::DataTableComponent* tables = VYQGameEntryBase::DataTable())
    if (auto* table = tables->GetDataTable<VYQImageInfo>())
      for (const auto& image : *table)
        if (image.Category == row->RootName()) pictures.push_back(&image);
  VYQImageService* images = VYQImageService::Instance();
  // The flag from i + 1 == pictures.size() is true for the last picture only: with four pictures,
  // at i = 3. A category without pictures adds nothing, though the pack is still recorded.
  for (size_t i = 0; i < pictures.size(); ++i)
    images->AddImageData(pictures[i]->Id(), false, pictures[i]->ImageName, i + 1 == pictures.size(), false, false);
}

void VYQPackService::UnlockPacksForVip() {
  Init();
  if (VYQVipService::Instance()->GetActiveVipId() != kVipPackId) return;
  const int level = VYQPlayerService::Instance()->GetCurrentLevel();
  // The level limit is inclusive. At level 30, packs with unlock levels 10 and 30 are handed over
  // and one with 50 waits for a later call.
  for (const VYQPackSupriseInfo& row : packInfos_)
    if (!IsOwned(row.Id()) && level >= row.UnlockLevel()) UnlockPack(&row);
}

void VYQPackService::OnPaySuccess(const std::string& productId) {
  Init();
  // An empty id would otherwise match every shop row whose own product id is empty.
  if (productId.empty()) return;
  const fw::DataTable<VYQShopInfo>* shop = VYQLogic::DataTables::Table<VYQShopInfo>();
  if (!shop) return;
  // Several shop rows may share a product, so each match is followed to its pack. The IsOwned test
  // keeps a purchase reported twice from adding a second record.
  for (const VYQShopInfo* item : shop->GetDataRows([&](const VYQShopInfo& r) { return r.ProductId() == productId; })) {
    const VYQPackSupriseInfo* pack = GetPackInfoByShopId(item->Id());
    if (pack && !IsOwned(pack->Id())) UnlockPack(pack);
  }
}

// Re-checked purchases arrive whatever the store says of them: only a paid one unlocks the pack.
void VYQPackService::OnPaySuccess(const VYQPayData& pay) {
  if (pay.mStatus == CALL_SUCCESS) OnPaySuccess(pay.mProductId);
}

void VYQPackService::AddPassCount(const std::string& rootName) {
  Init();
  const fw::DataTable<VYQPackSupriseInfo>* table = VYQLogic::DataTables::Table<VYQPackSupriseInfo>();
  const VYQPackSupriseInfo* row =
      table ? table->GetDataRow([&](const VYQPackSupriseInfo& r) { return r.RootName() == rootName; }) : nullptr;
  if (!row) return;
  VYQPackData* d = FindMutable(row->Id());
  // Passes made before the pack is owned are not counted, and nothing is saved for them.
  if (!d) return;
  // The count stops at INT32_MAX, because a signed overflow is undefined and ReadPack accepts
  // nothing larger.
  if (d->PassNum < INT32_MAX) ++d->PassNum;
  SaveData();
}

// The pointer leads into packInfos_, so it is good only until the next LoadData or reset.
const VYQPackSupriseInfo* VYQPackService::GetPackInfoByShopId(int shopId) const {
  for (const VYQPackSupriseInfo& row : packInfos_)
    if (row.ShopId() == shopId) return &row;
  return nullptr;
}

// With no rows the answer is true. This does not load anything itself, so it has to be asked after
// Init.
bool VYQPackService::IsAllPacksOwned() const {
  return std::all_of(packInfos_.begin(), packInfos_.end(), [this](const VYQPackSupriseInfo& r) { return IsOwned(r.Id()); });
}

void VYQPackService::OnLevelPassed(const VYQLevelData& level) {
  // Either number being positive is enough: Level 0 with InfoId 7 counts, while a record with both
  // at 0 does not. The counter lives in memory only, since SaveData does not write it.
  if (level.Level > 0 || level.InfoId > 0) ++mPendingLevels;
}

void VYQPackService::ResetForTests() {
  // Clearing the flag makes the next Init read the store and the table again.
  loaded_ = false;
  packDatas_.clear();
  packInfos_.clear();
  mPendingLevels = 0;
}
