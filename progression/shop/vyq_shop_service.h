// VYQShopService: how often the player bought each limited shop row, kept under a setting so a
// pack with a limit is not offered again once it is reached, and which pack rows are on offer.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"

namespace VYQLogic {
class VYQShopInfo;
}

class VYQShopService : public VYQInstance<VYQShopService> {
  friend class VYQInstance<VYQShopService>;

 public:
  static constexpr const char* DailyKey = "ShopDailyKey_";
  static constexpr const char* TotalKey = "ShopTotalKey_";
  /// The one map the counts were kept in before: read once into the two, then dropped.
  static constexpr const char* OldBuyCountKey = "VYQShopBuyCount_";

  /// Start-up: the saved purchase counters.
  void Init() { LoadData(); }
  /// Replaces each map by its saved form, when there is one.
  void LoadData();
  /// Writes both maps, always together.
  void SaveData();
  /// Bought count of the row under its limit type; 0 for a missing row or a row without a limit.
  int GetBuyCount(const VYQLogic::VYQShopInfo* row);
  /// Counts one purchase of a limited row (daily or lifetime, by its limit type) and saves.
  void AddBuyCount(const VYQLogic::VYQShopInfo* row);
  /// A new UTC day: the daily counts start from none; lifetime counts stay. Saved.
  void ResetDailyCounts();
  /// A pack row the player may be offered now: a pack, unlocked by the current level, under its limit.
  bool IsPackOnOffer(const VYQLogic::VYQShopInfo* row);
  /// Every pack row on offer now, by id.
  std::vector<const VYQLogic::VYQShopInfo*> PacksOnOffer();
  const std::map<int, int>& DailyCounts() const { return daily_; }
  const std::map<int, int>& TotalCounts() const { return total_; }
  /// Days reset in this run.
  int ResetCount() const { return resets_; }
  void ResetForTests();

 private:
  VYQShopService() = default;
  /// The row's map: daily for limit type 2, lifetime for 1, none otherwise or without a limit.
  std::map<int, int>* MapOf(const VYQLogic::VYQShopInfo* row);
  void MoveOldCounts();
  std::map<int, int> daily_, total_;
  bool loaded_ = false;
  int resets_ = 0;
};
