// VYQLevelService: the player's progress through the main levels: the current level number, the
// next map id to hand to a new picture, and the map loop that the level state service sets at its
// start. Saved under "VYQLevelPlayData_" after every change. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_instance.h"
#include "ui/images/vyq_image_records.h"  // VYQLevelData

struct VYQLevelList {
  std::vector<VYQLevelData> List;
};
void to_json(nlohmann::ordered_json& j, const VYQLevelList& d);
void from_json(const nlohmann::ordered_json& j, VYQLevelList& d);

/// The saved play state.
struct VYQLevelPlayData {
  int CurLevel = 1;
  int MapInfo = 1;
  int IsSin = 0;
  int IsRefreshed = 0;
  /// The chosen record of the current level; Level 0 means none.
  VYQLevelData CurLevelData;
  std::vector<VYQLevelData> SkipLevelDatas;
  std::vector<VYQLevelData> SkipADLevelDatas;
};
void to_json(nlohmann::ordered_json& j, const VYQLevelPlayData& d);
void from_json(const nlohmann::ordered_json& j, VYQLevelPlayData& d);

class VYQLevelService : public VYQInstance<VYQLevelService> {
  friend class VYQInstance<VYQLevelService>;

 public:
  static constexpr const char* PlayDataKey = "VYQLevelPlayData_";

  /// Loads the play data once per run.
  void Init();
  /// Reads "VYQLevelPlayData_"; no text makes new play data, and so does damaged text (logged),
  /// which is then replaced in the store.
  void LoadData();
  /// New play data at level 1, map 1, with its current level record; saved.
  void CreatePlayData();
  void SavePlayData();
  /// A new record for the current level number (no picture until the picture catalogue picks one).
  VYQLevelData CreateNextLevelData(bool ad);
  /// A fresh level record for a picture row: {level, the row's id and name, no stars, not passed}.
  static VYQLevelData MakeLevelData(const VYQImageInfo& row, int level);

  /// The level number of the first known level record with that picture; 0 when there is none.
  int GetLevelByInfoId(int infoId) const;
  /// A level was won: the current level moves on (its record passed with its stars), saved.
  void OnLevelPassed(const VYQLevelData& level, int rating);
  /// Keeps the level record and the completion action and opens the level load form (12006) with
  /// them; the action runs when the form has finished loading.
  void OpenGameLoad(const VYQLevelData& level, std::function<void()> done);
  /// The level record handed to the last OpenGameLoad (Level 0: none) and its action.
  const VYQLevelData& PendingLoadLevel() const { return pendingLoadLevel_; }
  const std::function<void()>& PendingLoadAction() const { return pendingLoadAction_; }

  /// MapInfo + 1, back to LoopBegin past MaxMapId; saved.
  void AdvanceMapInfo();
  /// MapInfo := LoopBegin; saved. The level state service calls it for a map id without a row.
  void ApplyPendingMapInfo();

  bool HasPlayData() const { return hasPlayData_; }
  /// The play data exists and its current record has a level above 0.
  bool HasCurrentLevel() const { return hasPlayData_ && playData_.CurLevelData.Level > 0; }
  /// The current record is level 1.
  bool IsFirstLevel() const { return hasPlayData_ && playData_.CurLevelData.Level == 1; }
  VYQLevelPlayData& PlayData() { return playData_; }
  const VYQLevelPlayData& PlayData() const { return playData_; }

  /// The map loop ("Common" Loop1_Begin / Loop1_End) and the last map id; the level state service
  /// writes them at its start.
  int LoopBegin = 0;
  int LoopEnd = 0;
  int MaxMapId = 0;

  bool IsLoaded() const { return loaded_; }
  /// Forgets everything (tests).
  void ResetForTests();

 private:
  VYQLevelService() = default;
  VYQLevelPlayData playData_;
  bool hasPlayData_ = false;
  bool loaded_ = false;
  VYQLevelData pendingLoadLevel_;
  std::function<void()> pendingLoadAction_;
};
