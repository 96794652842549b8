// VYQPlayerService: the player's own record and counters: the current level number as the level
// service keeps it, the count of levels won in this run, and the play time saved in the player
// record under "VYQPlayerData_" (advanced in 10-second steps by the life-time node, which reaches
// it through the UI layer's IVYQPlayerLifeTime).
#pragma once

#include <cstdint>
#include <optional>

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
  std::optional<VYQPlayerData> data_;
  bool loaded_ = false;
};
