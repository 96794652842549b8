// VYQPropsService: the counts of everything the player owns in units (gold, stars, boosters, the
// level entry prop), saved under "PropDataKey_" as {"<prop id>": count, ...} after every change.
// Spending never goes below zero; a direct negative add is clamped to 0 with a warning. Every
// notified change pushes channel 5000 "PropRefreshUI" with the prop id (next frame).
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/entry/vyq_instance.h"

/// Prop ids; below 10000 wherever a reward names an item.
enum class VYQPropEnum : int32_t {
  None = 0,
  Entry = 3,  // one unit is spent when a level turns from ready to playing
  Gold = 101,
  Star = 102,
  Freeze = 110,
  Hammer = 111,
  Cleaner = 112,
};

class VYQPropsService : public VYQInstance<VYQPropsService> {
  friend class VYQInstance<VYQPropsService>;

 public:
  static constexpr const char* PropDataKey = "PropDataKey_";
  static constexpr int RefreshChannel = 5000;
  static constexpr const char* RefreshEvent = "PropRefreshUI";

  /// Loads the saved counts once per run.
  void Init();
  /// Reads "PropDataKey_"; damaged text is logged and leaves the counts empty (the store keeps
  /// the damaged text until the next change rewrites it).
  void LoadData();
  /// Writes every count to "PropDataKey_" and saves the store.
  void SaveData();

  /// 0 when the prop has no entry.
  int GetPropNum(int propId) const;
  /// The prop has an entry and at least `amount` of it.
  bool HasEnoughProp(int propId, int amount) const;
  /// Adds `delta` (may be negative; the result is clamped at 0), notifies when asked, saves.
  void AddProp(int propId, int delta, bool notify);
  /// Spends `amount` when the player has it (notified and saved) and answers true; otherwise
  /// changes nothing and answers false.
  bool TryUseProp(int propId, int amount);

  bool IsLoaded() const { return loaded_; }
  /// Forgets the counts and the loaded flag (tests).
  void ResetForTests();

 private:
  VYQPropsService() = default;
  std::map<int, int> counts_;
  bool loaded_ = false;
};
