// VYQLevelService: the player's progress through the main levels and the choice of what the next
// level shows.
//
// - Play data (current level number, next map id, SIN mode, refresh flag, the current level record
//   and the two skip lists) under "VYQLevelPlayData_", the passed levels under
//   "VYQLevelPassData_", the four level choices (free at 0 and 1, ad at 2 and 3) under
//   "VYQLevelSelectData_". Damaged text is logged and replaced by defaults for that record only.
// - New level records take the next unowned picture of the catalogue: free main pictures, then
//   SIN pictures once those run out; in SIN mode a random one when everything was met. A category
//   with no picture at all gives a record without a picture, played as a normal level.
// - Starting a level closes the menus and opens the level load form (12006).
// - SIN-channel players meet a VIP video level at every tenth level.
// Main thread only.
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
  static constexpr const char* PassDataKey = "VYQLevelPassData_";
  static constexpr const char* SelectDataKey = "VYQLevelSelectData_";
  static constexpr const char* VipDataKey = "VYQLevelVipData_";
  static constexpr int kGameLoadFormId = 12006;
  static constexpr int kVipLevelFormId = 11037;
  static constexpr int kLevelSelectFormId = 11007;

  /// Loads the saved data once per run.
  void Init();
  /// Reads the play data (none or damaged: new play data, stored at once), the passed levels and
  /// the choices; reports the user property "Level_id".
  void LoadData();
  /// New play data at level 1, map 1, with the first free main picture as the current record; saved.
  void CreatePlayData();
  void SavePlayData();
  void SavePassList();
  /// Writes the choices and hands them to SelectListSaved.
  void SaveSelectList();
  /// Told the choices each time they are saved; the game's wiring makes the preload service queue
  /// their pictures and videos. Kept across ResetForTests.
  std::function<void(const std::vector<VYQLevelData>& choices)> SelectListSaved;

  /// A new record for the current level number with the next picture (see the header note).
  VYQLevelData CreateNextLevelData(bool ad);
  /// A new record of a picture row at a level (IsPass 0); every call gives its own record.
  static VYQLevelData MakeLevelData(const VYQImageInfo* row, int level);
  static VYQLevelData MakeLevelData(const VYQImageInfo& row, int level) { return MakeLevelData(&row, level); }

  // ---- level choices ----
  /// Fills an empty choice list with two free and two ad choices (saved); a filled one takes the
  /// current level number.
  void EnsureSelectList();
  /// The level select form opens: choices of another level number are logged and corrected.
  void CheckSelectList();
  /// The chosen record becomes the current one; it and the unchosen ad choices (which are skipped)
  /// are replaced by new choices of their kind; saved.
  void CommitLevelSelection(const VYQLevelData& chosen);
  /// Once per level number: the choice is skipped and replaced; pushes 2000 "RefreshLevelSelect_".
  void RefreshLevelChoice(const VYQLevelData* choice);
  bool CanRefreshLevel() const { return hasPlayData_ && playData_.IsRefreshed == 0; }
  /// The record's picture is of an ad category.
  static bool IsAdLevel(const VYQLevelData* record);

  // ---- playing ----
  /// Starts a level: with commit the choice is committed first; the menus close and the level load
  /// form opens with the record. Nothing without a record.
  void StartLevel(const VYQLevelData* record, bool commit);
  /// The home form's Play: the VIP level form at a VIP level, the current level when there is
  /// one, else the level select form.
  void PlayCurrent();
  /// Keeps the level record and the completion action and opens the level load form (12006) with
  /// them; the action runs when the form has finished loading. False when the form did not open.
  bool OpenGameLoad(const VYQLevelData& level, std::function<void()> done);
  /// The developer's way into a level (`--level N`): the record that plays `level` as the player's
  /// own, with its picture bound to map `mapId`; saved.
  /// - Below it: `level` becomes the current level (the levels between are not passed), the
  ///   current record, if any, moves up with its picture, and the choices take the new number.
  /// - At it: the current record, else the first free choice, committed as a tap on it would.
  /// - Past it: a replay (`IsPass` 1) of the passed record of that level, or Level 0 when the
  ///   passed levels hold none.
  VYQLevelData ReachLevel(int level, int mapId);
  /// The level record handed to the last OpenGameLoad (Level 0: none) and its action.
  const VYQLevelData& PendingLoadLevel() const { return pendingLoadLevel_; }
  const std::function<void()>& PendingLoadAction() const { return pendingLoadAction_; }
  /// A level was won (stars: the time rating 1 to 3; the record carries the awarded stars).
  void OnLevelPassed(const VYQLevelData& record, int stars);
  /// Sets up (and with start, starts) the VIP video level. With no VIP picture left the level
  /// number stays and nothing starts: the level is then played as a normal one.
  void StartVipVideoLevel(int pictureId, bool start);
  /// 0 when the coming level is a VIP video level (SIN channel, a positive multiple of 10), else -1.
  int GetVipLevelIndex() const;

  /// The level number of the first passed record of the picture (else of the current or a skipped
  /// record); 0 when there is none.
  int GetLevelByInfoId(int infoId) const;
  /// Enters SIN mode once: both skip lists are emptied; saved.
  void SwitchToSinLevels();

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
  const VYQLevelList& PassList() const { return passList_; }
  VYQLevelList& SelectList() { return selectList_; }
  const VYQLevelList& SelectList() const { return selectList_; }
  /// The small pictures queued for download, by remote path, in order.
  const std::vector<std::string>& QueuedPictures() const { return queued_; }

  /// The map loop ("Common" Loop1_Begin / Loop1_End) and the last map id; the level state service
  /// writes them at its start.
  int LoopBegin = 0;
  int LoopEnd = 0;
  int MaxMapId = 0;

  /// Random index in [0, count) (tests replace it).
  std::function<int(int count)> RandomIndex;

  bool IsLoaded() const { return loaded_; }
  /// Forgets everything (tests).
  void ResetForTests();

 private:
  VYQLevelService() = default;
  template <class T>
  bool ReadKey(const char* key, T& out);
  VYQLevelPlayData playData_;
  VYQLevelList passList_;
  VYQLevelList selectList_;
  bool hasPlayData_ = false;
  bool loaded_ = false;
  VYQLevelData pendingLoadLevel_;
  std::function<void()> pendingLoadAction_;
  std::vector<std::string> queued_;
};
