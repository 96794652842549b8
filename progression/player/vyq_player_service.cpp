/*
 * Loads the player record from the settings store as JSON text, holds it in data_ and writes the
 * whole record back after a change. Init or LoadData has to run first, except for SetSinChannel,
 * which loads the record itself; without a record the setters and the day and play-time updates do
 * nothing. Login days come from comparing the UTC day numbers of CreateTime and LoginTime, and
 * UpdateLoginDay is what moves LoginTime forward for a stored record.
 */
#include "progression/player/vyq_player_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "core/time/vyq_time_utils.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "core/config/vyq_config_component.h"

#include <cfloat>
#include <chrono>
#include <climits>
#include <cstdint>
#include <stdexcept>

void to_json(nlohmann::ordered_json& j, const VYQPlayerData& d) {
  j = nlohmann::ordered_json{{"Id", d.Id},     {"CreateTime", d.CreateTime}, {"LoginTime", d.LoginTime},
                             {"Sin", d.Sin},   {"IsPayItem", d.IsPayItem},   {"LifeTime", d.LifeTime},
                             {"IsSetBg", d.IsSetBg}};
}

void from_json(const nlohmann::ordered_json& j, VYQPlayerData& d) {
  // The caller tells the record apart: one member of the wrong kind makes the whole record
  // damaged; a number out of range keeps that member's default (noted by the checked read).
  auto wrong = [](const char* k) { throw std::runtime_error(std::string("member ") + k + " has the wrong kind"); };
  // T is the member's own type, so one lambda serves the int and int64_t members, with the limits
  // converted to match.
  auto whole = [&](const char* k, auto& out, auto min, auto max) {
    using T = std::decay_t<decltype(out)>;
    if (fw::TakeWhole(j, k, out, T(min), T(max)) == fw::SavedNumber::WrongKind) wrong(k);
  };
  whole("Id", d.Id, 0, INT_MAX);
  whole("CreateTime", d.CreateTime, 0, INT64_MAX);
  whole("LoginTime", d.LoginTime, 0, INT64_MAX);
  whole("Sin", d.Sin, 0, INT_MAX);
  // Null keeps the default like an absent member. A number is not taken for a flag: a stored 1
  // throws, and the whole record then counts as damaged.
  if (auto it = j.find("IsPayItem"); it != j.end() && !it->is_null()) {
    if (!it->is_boolean()) wrong("IsPayItem");
    d.IsPayItem = it->get<bool>();
  }
  if (auto it = j.find("LifeTime"); it != j.end() &&
                                    fw::ReadDecimal(*it, "LifeTime", d.LifeTime, 0.0f, FLT_MAX) == fw::SavedNumber::WrongKind)
    wrong("LifeTime");
  whole("IsSetBg", d.IsSetBg, 0, INT_MAX);
}

int VYQPlayerService::GetCurrentLevel() const {
  const VYQLevelService* levels = VYQLevelService::Instance();
  return levels->HasPlayData() ? levels->PlayData().CurLevel : -1;
}

void VYQPlayerService::Init() {
  if (loaded_) return;
  // Stays set even when LoadData finds no settings store, so neither Init nor SetSinChannel tries
  // a second time.
  loaded_ = true;
  LoadData();
}

void VYQPlayerService::LoadData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) {
    VYQDebug::Error("VYQPlayerService: no settings store; the player record is not loaded");
    return;
  }
  const int64_t now = Now();
  const std::string text = setting->GetString(kDataKey, "");
  VYQPlayerData d;
  // A new record starts with 0 play days. A stored one brings its own times, so LoginTime still
  // holds the earlier day that UpdateLoginDay compares with.
  d.CreateTime = d.LoginTime = now;
  if (!text.empty()) {
    // Parsing with exceptions off turns broken text into a discarded value, which fails
    // is_object() and leaves the default reason in place.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    std::string why = "not a JSON object";
    bool read = false;
    fw::SavedRecordCheck check(kDataKey);
    if (j.is_object()) {
      try {
        // Read into a copy: from_json can throw after filling some members, and d must then still
        // be the untouched new record.
        VYQPlayerData r = d;
        from_json(j, r);
        d = r;
        read = true;
      } catch (const std::exception& e) {
        why = e.what();
        check.Dismiss();
      }
    }
    if (!read) VYQDebug::Error(std::string("VYQPlayerService: '") + kDataKey + "' is damaged (" + why + "); a new record starts");
  }
  data_ = d;
  SaveData();
  ReportProfile();
}

int64_t VYQPlayerService::Now() const {
  if (NowMillis) return NowMillis();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void VYQPlayerService::ReportProfile() {
  VYQAnalysService* analys = VYQAnalysService::Instance();
  const int days = GetPlayDays();
  analys->AddUserProperty("ifnew", days == 0 ? 1 : 0, true);
  analys->AddUserProperty("login_days", days, true);
  analys->AddUserProperty("DeeplinkId", data_ && data_->Sin == 1 ? 1 : 0, true);
}

namespace {
// Days since 1970-01-01 of the UTC date of a Unix-millisecond time (floor, also before 1970).
int64_t UtcDay(int64_t ms) {
  constexpr int64_t kDay = 86400000;
  // Integer division rounds towards zero, so negative times need the extra step: -1 ms gives -((1
  // + 86399999) / 86400000) = -1, the day before 1970, where plain division would give 0.
  return ms >= 0 ? ms / kDay : -((-ms + kDay - 1) / kDay);
}
}  // namespace

bool VYQPlayerService::IsNewDay(int64_t a, int64_t b) { return UtcDay(a) != UtcDay(b); }

// Counts date changes, not 24-hour spans: 23:59 and 00:01 two minutes later are 1 day apart, in
// either order of the arguments.
int VYQPlayerService::DaysBetween(int64_t a, int64_t b) {
  const int64_t d = UtcDay(a) - UtcDay(b);
  return int(d < 0 ? -d : d);
}

int VYQPlayerService::GetPlayDays() const {
  if (!data_) return -1;
  return DaysBetween(data_->CreateTime, data_->LoginTime);
}

bool VYQPlayerService::UpdateLoginDay() {
  if (!data_) return false;
  const int64_t now = Now();
  if (!IsNewDay(now, data_->LoginTime)) return false;
  data_->LoginTime = now;
  SaveData();
  return true;
}

void VYQPlayerService::RefreshShopIfNeeded() {
  // The true answer comes once per date change, so a direct call to UpdateLoginDay elsewhere uses
  // up that day's shop reset.
  if (UpdateLoginDay()) VYQShopService::Instance()->ResetDailyCounts();
}

void VYQPlayerService::SetSinChannel(int value) {
  if (!data_) {
    if (loaded_) return;
    loaded_ = true;
    LoadData();
    if (!data_) return;
  }
  data_->Sin = value;
  SaveData();
  if (value != 0) VYQLevelService::Instance()->SwitchToSinLevels();
  VYQAnalysService::Instance()->AddUserProperty("DeeplinkId", data_->Sin == 1 ? 1 : 0, true);
}

void VYQPlayerService::SetPayItem(bool paid) {
  if (!data_) return;
  data_->IsPayItem = paid;
  SaveData();
}

void VYQPlayerService::SetHomeBgFlag(int value) {
  if (!data_) return;
  data_->IsSetBg = value;
  SaveData();
}

const std::string& VYQPlayerService::GetResourceUrl() {
  // Empty means not found yet, so the lookup repeats on later calls until the configuration
  // supplies an address.
  if (resourceUrl_.empty()) {
    if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig()) {
      auto& net = config->NetConfigs();
      if (net.ContainsKey("ResourceUrl")) resourceUrl_ = net.Get("ResourceUrl");
    }
  }
  return resourceUrl_;
}

void VYQPlayerService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting || !data_) return;
  setting->SetString(kDataKey, nlohmann::ordered_json(*data_).dump());
  setting->Save();
}

float VYQPlayerService::GetLifeTime() { return data_ ? data_->LifeTime : 0.0f; }

void VYQPlayerService::UpdateLifeTime(float total) {
  if (!data_) return;
  const float stored = data_->LifeTime;
  for (int m : kLifeTimeMilestones) {
    const float at = float(m) * 60;
    // Fires on the step that reaches the mark: from 890 to 900 seconds reports 15 minutes (900 >=
    // 900 and 900 > 890), while from 900 to 910 reports nothing because 900 > 900 fails.
    if (total >= at && at > stored) {
      data_->LifeTime = total;
      VYQAnalysService::Instance()->TrackEvent(VYQString::Format("lifetime_{0}min", m));
      SaveData();
      return;
    }
  }
  data_->LifeTime = total;
  SaveData();
}

void VYQPlayerService::ResetForTests() {
  data_.reset();
  loaded_ = false;
  FinishedLevelCount = 0;
  StartInFirstLevel = false;
  resourceUrl_.clear();
  NowMillis = nullptr;
}
