// VYQDailySigninService: the one-time seven-day sign-in calendar.
//
// The home form lays the seven days out the first time it finds the feature unlocked, dated today
// and the six following days of the game clock (VYQTimeUtils; the time of day is the moment of the
// layout). A day is claimable on its own date; one whose date passed unclaimed is missed and can
// still be claimed later (the form asks for an advert). When all seven are claimed the feature is
// over: there is no second week. Saved under "VYQDailySigninData_" as
// {"IsInitData":..,"IsFirstPopup":..,"Days":[{"Id":..,"Date":..,"IsGet":..},..]}; a damaged text is
// logged and read as no record, and stays stored until the next change writes a sound one.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"

namespace VYQLogic {
class VYQDailySigninInfo;
}

struct VYQDailySigninDayData {
  int Id = 0;
  int64_t Date = 0;
  bool IsGet = false;
  /// The day's DailySigninInfo row (looked up on first use; null when the table lacks it).
  const VYQLogic::VYQDailySigninInfo* Info() const;

 private:
  mutable const VYQLogic::VYQDailySigninInfo* mInfo = nullptr;
};

struct VYQDailySigninUserData {
  bool IsInitData = false;
  bool IsFirstPopup = false;
  std::vector<VYQDailySigninDayData> Days;
};

class VYQDailySigninService : public VYQInstance<VYQDailySigninService> {
  friend class VYQInstance<VYQDailySigninService>;

 public:
  static constexpr const char* kDataKey = "VYQDailySigninData_";
  static constexpr int kChannel = 6000;
  static constexpr const char* kRefreshEvent = "DailyRewardRefreshUI";
  static constexpr int kFeature = 6;
  static constexpr int kFormId = 11016;
  static constexpr int kDayCount = 7;

  /// Reads the record when the service is first made (a new record when there is none).
  void InitData() override;
  void SaveData();
  /// Lays the seven days out from now; does nothing once they are.
  void InitDays();

  const std::vector<VYQDailySigninDayData>& GetDays() const;
  /// The time (Unix ms) falls on today's game date.
  static bool IsToday(int64_t millis);
  static bool IsClaimable(const VYQDailySigninDayData& day);
  static bool IsMissed(const VYQDailySigninDayData& day);
  /// The first claimable day in day order; when none, the first missed one; else null.
  const VYQDailySigninDayData* GetClaimableDay() const;
  bool HasClaimableDay() const { return GetClaimableDay() != nullptr; }
  /// Every day is claimed (false before the layout: the feature has not begun).
  bool IsAllClaimed() const;
  bool NeedsFirstPopup() const { return !UserData().IsFirstPopup; }
  void SetFirstPopup(bool value);
  /// Grants the claimable (or first missed) day's reward, doubled when asked, with the reward
  /// form; marks it claimed, saves and pushes 6000 "DailyRewardRefreshUI". Nothing to claim: no-op.
  void ClaimToday(bool doubled);

  const VYQDailySigninUserData& UserData() const;

  // ---- tests ----
  void ResetForTests();

 private:
  void LoadData();
  VYQDailySigninUserData data_;
  bool loaded_ = false;
};
