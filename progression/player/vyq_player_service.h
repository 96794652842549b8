// VYQPlayerService: the player's own record and counters, saved under "VYQPlayerData_": when the
// player started, the last day the game ran (login days), the SIN channel flag, the home
// background flag and the play time (advanced in 10-second steps by the life-time node, which
// reaches it through the UI layer's IVYQPlayerLifeTime). Days are UTC calendar dates of the
// device clock, which tests replace (NowMillis).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_instance.h"
#include "ui/widgets/vyq_ui_services.h"

/// The saved player record; members in this order.
struct VYQPlayerData {
  int Id = 0;
  int64_t CreateTime = 0;
  int64_t LoginTime = 0;
  int Sin = 0;
  bool IsPayItem = false;
  float LifeTime = 0;
  int IsSetBg = 0;
};
void to_json(nlohmann::ordered_json& j, const VYQPlayerData& d);
void from_json(const nlohmann::ordered_json& j, VYQPlayerData& d);

class VYQPlayerService : public VYQInstance<VYQPlayerService>, public IVYQPlayerLifeTime {
  friend class VYQInstance<VYQPlayerService>;

 public:
  static constexpr const char* kDataKey = "VYQPlayerData_";
  /// Play-time milestones in minutes, reported once each as "lifetime_{0}min".
  static constexpr int kLifeTimeMilestones[] = {15, 30, 45, 60};

  /// Loads the record once per run.
  void Init();
  /// Reads the record (a new one when none is stored; a damaged one is logged and replaced) and saves it.
  void LoadData();
  void SaveData();
  bool HasRecord() const { return data_.has_value(); }
  const VYQPlayerData* Data() const { return data_ ? &*data_ : nullptr; }

  /// The level service's current level number, -1 without play data.
  int GetCurrentLevel() const;

  /// A record exists and its Sin is 1.
  bool IsSinChannel() const { return data_ && data_->Sin == 1; }
  /// Stores the channel flag (loading the record first when it never was); a value other than 0
  /// moves the level service to the SIN pictures.
  void SetSinChannel(int value);
  void SetPayItem(bool paid);
  void SetHomeBgFlag(int value);
  bool IsHomeBgSet() const { return data_ && data_->IsSetBg == 1; }
  /// Calendar days from the creation to the last recorded day; -1 without a record.
  int GetPlayDays() const;
  /// The UTC calendar dates of the two Unix-millisecond times differ.
  static bool IsNewDay(int64_t a, int64_t b);
  /// Whole calendar days between the UTC dates of two times (never negative).
  static int DaysBetween(int64_t a, int64_t b);
  /// On a new calendar day since the last recorded one: records today, saves, true.
  bool UpdateLoginDay();
  /// UpdateLoginDay, and on a new day the shop's daily counters are cleared.
  void RefreshShopIfNeeded();
  /// The content server's base address ("ResourceUrl" of the build's net configuration), cached.
  const std::string& GetResourceUrl();
  /// Replaces the cached base address until the game ends (the developer panel); not saved.
  void SetResourceUrl(const std::string& url) { resourceUrl_ = url; }

  /// The device clock in Unix milliseconds (UTC); tests replace it.
  std::function<int64_t()> NowMillis;

  /// Stored play time in seconds; 0 without a record.
  float GetLifeTime() override;
  /// Stores the new play time, reports the first milestone it crosses and saves; nothing without a record.
  void UpdateLifeTime(float total) override;

  /// Levels won since the game started (the level flow counts them; the home form reads them).
  int FinishedLevelCount = 0;
  /// Set by the main procedure when the game starts straight in level 1.
  bool StartInFirstLevel = false;

  void ResetForTests();

 private:
  VYQPlayerService() = default;
  int64_t Now() const;
  void ReportProfile();
  std::optional<VYQPlayerData> data_;
  bool loaded_ = false;
  std::string resourceUrl_;
};
