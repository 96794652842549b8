// VYQPackService: the picture packs the player owns. A pack is a PackSupriseInfo row: the
// pictures of one category, sold as one product. Owning it puts every picture of the category in
// the collection as obtained, and the pack then counts the passes of its pictures.
//
// The owned packs are saved under "VYQPackData_" as {"mKeys": [pack ids], "mValues": [{"Id",
// "State", "Time", "Total", "PassNum"}]}, in the order they were unlocked. A damaged text is
// logged and read as no packs (it stays in the store until a pack changes); a damaged entry alone
// is skipped. A pack comes with the VIP pack (the packs the current level allows) or with a
// purchase of its product that the store reports again. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_instance.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/images/vyq_image_records.h"

class VYQPayData;

enum class VYQPackStateEnum : int32_t { None = 0, Owned = 1 };

/// The record of one owned pack; members in this order.
struct VYQPackData {
  int32_t Id = 0;
  int32_t State = int32_t(VYQPackStateEnum::Owned);
  /// Unlock time, Unix milliseconds of the device clock.
  int64_t Time = 0;
  /// The pack's picture count when it was unlocked.
  int32_t Total = 0;
  /// Passes of the pack's pictures since the unlock (a picture passed again counts again).
  int32_t PassNum = 0;
};
void to_json(nlohmann::ordered_json& j, const VYQPackData& d);

class VYQPackService : public VYQInstance<VYQPackService> {
  friend class VYQInstance<VYQPackService>;

 public:
  static constexpr const char* kDataKey = "VYQPackData_";
  /// The VIP id that hands over the packs.
  static constexpr int kVipPackId = 4;

  /// Start-up: LoadData once per run; every change runs it first, so none saves over unread packs.
  void Init();
  /// Reads the owned packs, then the pack rows sorted by Sort.
  void LoadData();
  void SaveData();

  /// Records the pack as owned now and its pictures as obtained (one catalogue save).
  void UnlockPack(const VYQLogic::VYQPackSupriseInfo* row);
  /// With the VIP pack: every pack not owned whose UnlockLevel the current level has reached.
  void UnlockPacksForVip();
  /// A purchase the store reported again: unlocks the packs its product sells (status not read).
  void OnPaySuccess(const VYQPayData& pay);
  void OnPaySuccess(const std::string& productId);
  /// One pass of a picture of that category, counted on its pack when owned.
  void AddPassCount(const std::string& rootName);
  /// The first pack row sold by that ShopInfo row, or null.
  const VYQLogic::VYQPackSupriseInfo* GetPackInfoByShopId(int shopId) const;
  /// Every pack row is owned (also with none).
  bool IsAllPacksOwned() const;
  bool IsOwned(int packId) const { return Find(packId) != nullptr; }
  /// The record of an owned pack, or null.
  const VYQPackData* Find(int packId) const;
  /// Owned packs by id, in unlock order.
  const std::vector<std::pair<int, VYQPackData>>& PackDatas() const { return packDatas_; }
  /// Every pack row (copies taken at load), by Sort.
  const std::vector<VYQLogic::VYQPackSupriseInfo>& PackInfos() const { return packInfos_; }

  /// A level was won; nothing saved or shown changes.
  void OnLevelPassed(const VYQLevelData& level);
  /// Levels won in this run.
  int PendingLevels() const { return mPendingLevels; }
  void ResetForTests();

 private:
  VYQPackService() = default;
  VYQPackData* FindMutable(int packId);

  bool loaded_ = false;
  std::vector<std::pair<int, VYQPackData>> packDatas_;
  std::vector<VYQLogic::VYQPackSupriseInfo> packInfos_;
  int mPendingLevels = 0;
};
