/*
 * Keeps a single VIP record in memory, backed by a JSON text in the settings store, and answers
 * the tier questions from it. Reads go through UserData, which loads the record on first use if
 * the store was not there before. The timed tiers are then judged by the start time, the day count
 * of their table row and the current time. A purchase is matched to a row by product id, weighed
 * against the active tier, written to the record, saved and announced.
 */
#include "progression/vip/vyq_vip_service.h"

#include <climits>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "home/unlock/vyq_unlock_service.h"
#include "platform/vyq_pay_data.h"
#include "platform/pay/vyq_pay_service.h"
#include "progression/player/vyq_player_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"

using VYQLogic::VYQVIPInfo;

// The key names must stay the same as those ReadRecord looks up, or records already saved would
// read as having no tier.
void to_json(nlohmann::ordered_json& j, const VYQVipUserData& d) {
  j = nlohmann::ordered_json{{"Id", d.Id}, {"StartTime", d.StartTime}, {"ShowPopup", d.ShowPopup}};
}

namespace {

// A record whose numbers do not read is no record: a tier read from half a record could hand out
// (or take away) a tier the player never had. The game writes table ids and Unix times only, so a
// negative one is damage too.
bool ReadRecord(const std::string& text, VYQVipUserData& out) {
  // With exceptions off, bad JSON gives a discarded value, which is not an object either, so one
  // test refuses both broken text and text such as "5".
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  fw::SavedRecordCheck check(VYQVipService::kDataKey);
  VYQVipUserData d;
  const fw::SavedNumber id = fw::TakeWhole(j, "Id", d.Id, int32_t(0), INT32_MAX);
  const fw::SavedNumber start = fw::TakeWhole(j, "StartTime", d.StartTime, int64_t(0), INT64_MAX);
  // A missing number is accepted, but one that is there and cannot be taken rejects the whole
  // record.
  for (fw::SavedNumber r : {id, start})
    if (r != fw::SavedNumber::Taken && r != fw::SavedNumber::Absent) {
      check.Dismiss();
      return false;
    }
  // This flag is less strict than the numbers: a missing or non-boolean value just leaves it
  // false.
  auto popup = j.find("ShowPopup");
  if (popup != j.end() && popup->is_boolean()) d.ShowPopup = popup->get<bool>();
  out = d;
  return true;
}

}  // namespace

void VYQVipService::InitData() {
  VYQInstance::InitData();
  LoadData();
}

void VYQVipService::LoadData() {
  userData_ = VYQVipUserData();
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  // Set only once the store exists, so an earlier call leaves UserData free to try again. It is
  // set before the text is read, so an empty or damaged record is not parsed anew on every query.
  loaded_ = true;
  const std::string text = setting->GetString(kDataKey, "");
  if (text.empty()) return;
  if (!ReadRecord(text, userData_)) {
    userData_ = VYQVipUserData();
    VYQDebug::Error(std::string("VYQVipService: '") + kDataKey + "' is damaged; read as no VIP record");
  }
}

void VYQVipService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  nlohmann::ordered_json j;
  to_json(j, userData_);
  setting->SetString(kDataKey, j.dump());
  setting->Save();
}

const VYQVipUserData& VYQVipService::UserData() const {
  // The queries are const, yet the first one may have to fill the record.
  if (!loaded_) const_cast<VYQVipService*>(this)->LoadData();
  return userData_;
}

const VYQVIPInfo* VYQVipService::FindInfo(int id) { return VYQLogic::DataTables::Row<VYQVIPInfo>(id); }

bool VYQVipService::IsVipActive() const {
  const VYQVipUserData& d = UserData();
  const int id = d.Id;
  if (id == 0) return false;
  if (id > 2) return true;
  const VYQVIPInfo* row = FindInfo(id);
  if (!row) return false;
  // The end moment itself still counts as active. With a StartTime of 1000 and 7 days the tier
  // lasts through 604801000. The sum is 64-bit because 25 days in milliseconds already pass the
  // int32 range.
  return d.StartTime + int64_t(row->Days()) * kDayMillis >= VYQTimeUtils::CurrentTimeMillis();
}

int64_t VYQVipService::GetVipEndTime() const {
  const VYQVipUserData& d = UserData();
  const int id = d.Id;
  if (id == 0) return 0;
  if (id > 2) return -1;
  const VYQVIPInfo* row = FindInfo(id);
  if (!row) return 0;
  const int64_t end = d.StartTime + int64_t(row->Days()) * kDayMillis;
  // The strict comparison agrees with IsVipActive: at the exact end both still treat the tier as
  // running.
  return end < VYQTimeUtils::CurrentTimeMillis() ? 0 : end;
}

bool VYQVipService::CanShowVipPopup() const {
  return PopupPending && VYQPlayerService::Instance()->IsSinChannel() &&
         VYQUnlockService::Instance()->IsUnlocked(kPopupFeature) && UserData().Id < 3;
}

std::string VYQVipService::GetVipPriceText(const VYQVIPInfo* row) const {
  if (!row) return "---";
  std::string text = VYQPayService::Instance()->GetPriceTextById(row->ShopId());
  return text.empty() ? "---" : text;
}

void VYQVipService::ApplyVipPurchase(const std::string& productId, int64_t purchaseTime) {
  if (productId.empty()) return;
  const fw::DataTable<VYQVIPInfo>* table = VYQLogic::DataTables::Table<VYQVIPInfo>();
  const VYQVIPInfo* row = table ? table->GetDataRow([&](const VYQVIPInfo& r) { return r.ProductId() == productId; }) : nullptr;
  if (!row) return;  // not a VIP product
  // This has to run before the record is written: were the record not loaded yet, a later UserData
  // call would read the old text over the purchase.
  const int active = GetActiveVipId();  // reads the record first
  // With tier 2 active, buying 1 changes nothing and buying 2 restarts it. Once tier 2 has run
  // out, active is 0 and tier 1 is accepted.
  if (active != 0 && row->Id() < active) return;
  userData_.Id = row->Id();
  userData_.StartTime = purchaseTime;
  SaveData();
  VYQNotification::Push(this, kChannel, kReloadEvent);
}

void VYQVipService::ApplyVipPurchase(const VYQPayData& pay) { ApplyVipPurchase(pay.mProductId, pay.mPurchaseTime); }

// Re-checked purchases arrive whatever the store says of them: only a paid one gives the tier.
void VYQVipService::OnPaySuccess(const VYQPayData& pay) {
  if (pay.mStatus == CALL_SUCCESS) ApplyVipPurchase(pay);
}

void VYQVipService::SetVipState(bool active, bool permanent) {
  // Marks the record as loaded so that the next query does not replace this state with the stored
  // one.
  loaded_ = true;
  userData_ = VYQVipUserData();
  if (!active) return;
  userData_.Id = permanent ? 3 : 2;
  userData_.StartTime = VYQTimeUtils::CurrentTimeMillis();
}

void VYQVipService::SetVipTier(int tier) {
  if (UserData().Id != 0) userData_.Id = tier;
}

void VYQVipService::ResetForTests() {
  loaded_ = false;
  userData_ = VYQVipUserData();
  PopupPending = true;
}
