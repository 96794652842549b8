/*
 * Keeps the calendar as one record in memory, loaded on first use and written whole to the
 * settings store as JSON. InitDays fills it once, the static tests sort a day into claimable or
 * missed by its date and flag, and GetClaimableDay picks the day that ClaimToday grants, marks and
 * saves. Reads go through UserData, which loads when needed; code that changes data_ has to call
 * it first, or the change would be made over a record not yet read.
 */
#include "progression/daily/vyq_daily_signin_service.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/one_store_write.h"
#include "framework/setting/setting_component.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_ladder_tables.h"

using VYQLogic::VYQDailySigninInfo;

// Only a found row is cached; after a miss the pointer is still null and the next call looks
// again.
const VYQDailySigninInfo* VYQDailySigninDayData::Info() const {
  if (!mInfo) mInfo = VYQLogic::DataTables::Row<VYQDailySigninInfo>(Id);
  return mInfo;
}

namespace {

// A record is all or nothing: half a calendar could grant a day twice or skip one. Day ids are
// 1..7 and dates Unix milliseconds, so anything else is damage.
bool ReadRecord(const std::string& text, VYQDailySigninUserData& out) {
  // Parsing runs with exceptions off: malformed text gives a discarded value, which is not an
  // object and so fails the next test.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  fw::SavedRecordCheck check(VYQDailySigninService::kDataKey);
  // Filled on the side and moved to the caller only at the end, so a failed read leaves the
  // caller's record untouched.
  VYQDailySigninUserData d;
  // An absent flag keeps its default of false, while one of the wrong type rejects the whole
  // record.
  for (auto [name, field] : {std::pair{"IsInitData", &d.IsInitData}, std::pair{"IsFirstPopup", &d.IsFirstPopup}}) {
    auto it = j.find(name);
    if (it == j.end()) continue;
    if (!it->is_boolean()) return false;
    *field = it->get<bool>();
  }
  if (auto days = j.find("Days"); days != j.end()) {
    if (!days->is_array() || days->size() > size_t(VYQDailySigninService::kDayCount)) return false;
    for (const auto& jd : *days) {
      VYQDailySigninDayData day;
      // Both numbers must be taken within their ranges: an Id of 0 or 8, or a Date of -1, rejects
      // the record.
      if (fw::TakeWhole(jd, "Id", day.Id, 1, VYQDailySigninService::kDayCount) != fw::SavedNumber::Taken ||
          fw::TakeWhole(jd, "Date", day.Date, int64_t(0), INT64_MAX) != fw::SavedNumber::Taken) {
        check.Dismiss();
        return false;
      }
      auto get = jd.find("IsGet");
      if (get != jd.end() && !get->is_boolean()) return false;
      day.IsGet = get != jd.end() && get->get<bool>();
      d.Days.push_back(day);
    }
  }
  // Laid out means seven days; anything else would leave the feature half open for ever.
  if (d.IsInitData && d.Days.size() != size_t(VYQDailySigninService::kDayCount)) return false;
  out = std::move(d);
  return true;
}

}  // namespace

void VYQDailySigninService::InitData() {
  VYQInstance::InitData();
  LoadData();
}

void VYQDailySigninService::LoadData() {
  data_ = VYQDailySigninUserData();
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  // Without the settings component loaded_ stays false, so the next UserData call tries to load
  // again.
  if (!setting) return;
  loaded_ = true;
  const std::string text = setting->GetString(kDataKey, "");
  if (text.empty()) {
    SaveData();
    return;
  }
  if (!ReadRecord(text, data_)) {
    data_ = VYQDailySigninUserData();
    VYQDebug::Error(std::string("VYQDailySigninService: '") + kDataKey + "' is damaged; read as no sign-in record");
  }
}

void VYQDailySigninService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  // The ordered type keeps the keys in the order written here; ReadRecord finds them by name, so
  // loading does not depend on it.
  nlohmann::ordered_json days = nlohmann::ordered_json::array();
  for (const VYQDailySigninDayData& d : data_.Days)
    days.push_back(nlohmann::ordered_json{{"Id", d.Id}, {"Date", d.Date}, {"IsGet", d.IsGet}});
  const nlohmann::ordered_json j{{"IsInitData", data_.IsInitData}, {"IsFirstPopup", data_.IsFirstPopup}, {"Days", days}};
  setting->SetString(kDataKey, j.dump());
  setting->Save();
}

const VYQDailySigninUserData& VYQDailySigninService::UserData() const {
  // Loading here lets the const getters work before InitData has run or after ResetForTests.
  if (!loaded_) const_cast<VYQDailySigninService*>(this)->LoadData();
  return data_;
}

const std::vector<VYQDailySigninDayData>& VYQDailySigninService::GetDays() const { return UserData().Days; }

void VYQDailySigninService::InitDays() {
  UserData();
  if (data_.IsInitData) return;
  // The clock is read once and then moved on by whole days, so all dates share one time of day. A
  // layout on the 10th at 15:00 dates day 1 the 10th at 15:00 and day 7 the 16th at 15:00.
  DateTime time = VYQTimeUtils::CurrentNetTime();
  data_.IsInitData = true;
  data_.IsFirstPopup = false;
  // A stored record not marked as laid out may still carry days; they are dropped here.
  data_.Days.clear();
  for (int id = 1; id <= kDayCount; ++id) {
    VYQDailySigninDayData day;
    day.Id = id;
    day.Date = VYQTimeUtils::DateTimeToMillis(time);
    data_.Days.push_back(day);
    time = time.AddDays(1);
  }
  SaveData();
}

bool VYQDailySigninService::IsToday(int64_t millis) { return VYQTimeUtils::IsToday(VYQTimeUtils::MillisToDateTime(millis)); }

bool VYQDailySigninService::IsClaimable(const VYQDailySigninDayData& day) { return !day.IsGet && IsToday(day.Date); }

// The IsToday test must come with the time comparison. For a date of today at 15:00, the
// comparison alone would call the day missed from 15:00 on; a future date fails the comparison and
// is neither claimable nor missed.
bool VYQDailySigninService::IsMissed(const VYQDailySigninDayData& day) {
  return !day.IsGet && !IsToday(day.Date) && day.Date < VYQTimeUtils::CurrentTimeMillis();
}

// The result points into data_.Days, so it must not be kept across a layout, a load or a reset.
const VYQDailySigninDayData* VYQDailySigninService::GetClaimableDay() const {
  for (const VYQDailySigninDayData& d : GetDays())
    if (IsClaimable(d)) return &d;
  for (const VYQDailySigninDayData& d : GetDays())
    if (IsMissed(d)) return &d;
  return nullptr;
}

bool VYQDailySigninService::IsAllClaimed() const {
  const VYQDailySigninUserData& d = UserData();
  // An empty list would pass the loop below and count as finished.
  if (!d.IsInitData || d.Days.empty()) return false;
  for (const VYQDailySigninDayData& day : d.Days)
    if (!day.IsGet) return false;
  return true;
}

void VYQDailySigninService::SetFirstPopup(bool value) {
  UserData();
  data_.IsFirstPopup = value;
  SaveData();
}

void VYQDailySigninService::ClaimToday(bool doubled) {
  const VYQDailySigninDayData* found = GetClaimableDay();
  if (!found) return;
  // GetClaimableDay returns a const pointer; its offset in the vector gives the same entry as a
  // writable one.
  VYQDailySigninDayData& day = data_.Days[size_t(found - data_.Days.data())];
  const VYQDailySigninInfo* row = day.Info();
  if (!row) {
    // Without its row the day cannot say what it grants; granting nothing but marking it would
    // take the reward away for good, so it stays open.
    VYQDebug::Error("VYQDailySigninService: no DailySigninInfo row " + std::to_string(day.Id) + "; nothing claimed");
    return;
  }
  const int rewardId = row->RewardIdFor(VYQPlayerService::Instance()->IsSinChannel());
  // The reward and the claimed day reach the disk in one write: a kill between them would leave
  // the day open to be claimed again.
  fw::OneStoreWrite oneWrite(VYQGameEntryBase::Setting());
  VYQPropsService::Instance()->GrantRewardById(rewardId, doubled, true);
  if (IsToday(day.Date))
    VYQAnalysService::Instance()->TrackSignin(day.Id, doubled);
  else
    VYQAnalysService::Instance()->TrackSigninReclaim(day.Id);
  day.IsGet = true;
  SaveData();
  // Sent after the flag is set, so a listener that asks the service again finds the day claimed.
  VYQNotification::Push(this, kChannel, kRefreshEvent);
}

// Clears memory only: the stored text remains, and the next read loads it again.
void VYQDailySigninService::ResetForTests() {
  data_ = VYQDailySigninUserData();
  loaded_ = false;
}
