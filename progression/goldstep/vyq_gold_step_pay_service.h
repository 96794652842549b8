// VYQGoldStepPayService: the gold ladder. Every GoldStepInfo row is a step tied to a level; each
// step pays gold on three tiers: tier 0 is open to everyone, tiers 1 and 2 are passes bought once.
// A step of an open tier can be claimed once the current level has reached the step's level, and
// once per tier. The record is saved under "VYQStepPayData" as {"mList": [{"VipType", "IsUnlock",
// "List"}, ...]}. Passes are bought through the pay service. Main thread only.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "core/entry/vyq_instance.h"

namespace VYQLogic {
class VYQGoldStepInfo;
}

/// One tier's record; members in this order.
struct VYQGoldStepPayData {
  int VipType = 0;
  bool IsUnlock = false;
  /// Ids of the steps claimed on this tier, in claim order.
  std::vector<int> List;
};
void to_json(nlohmann::ordered_json& j, const VYQGoldStepPayData& d);
void from_json(const nlohmann::ordered_json& j, VYQGoldStepPayData& d);

struct VYQGoldStepDataObs {
  std::vector<VYQGoldStepPayData> mList;
};

/// What a step button shows.
enum class GoldStepState : int { Locked = 0, Claimable = 1, LevelTooLow = 2, Claimed = 3 };

class VYQGoldStepPayService : public VYQInstance<VYQGoldStepPayService> {
  friend class VYQInstance<VYQGoldStepPayService>;

 public:
  static constexpr const char* kDataKey = "VYQStepPayData";

  /// Start-up: the record, then the red-dot count.
  void Init();
  /// Reads the record (a damaged or empty one is logged and replaced by the default record) and
  /// takes the step rows.
  void LoadData();
  void SaveData();
  /// Tier 0 open, tiers 1 and 2 closed, nothing claimed; saved.
  void CreateDefaultData();
  /// The tiers of a new player: the free one unlocked, the two passes locked.
  static std::vector<VYQGoldStepPayData> DefaultTiers();
  /// The first step row of that id, or null.
  const VYQLogic::VYQGoldStepInfo* GetStepInfo(int stepId) const;
  bool IsTierBought(int tier) const;
  /// 0 tier closed or no such step, 1 claimable, 2 level not reached, 3 claimed.
  int GetStepState(int stepId, int tier) const;
  /// Grants the tier's gold of a claimable step, records the claim and saves; false otherwise.
  bool ClaimStep(int stepId, int tier);
  /// Buys a closed tier's pass (the ShopInfo row `shopId`) through the pay service; a paid
  /// purchase opens the tier. An open tier buys nothing.
  void BuyTier(int shopId, int tier);
  /// Opens the tier after its pass was paid; saved. A tier without a record gets one.
  void OnTierBought(int tier);
  /// Counts the steps claimable on any tier and sets the ladder's red dot.
  void RefreshReddot();
  /// The step rows in table order, as taken at start-up.
  const std::vector<const VYQLogic::VYQGoldStepInfo*>& Steps() const { return steps_; }

  const std::vector<VYQGoldStepPayData>& Tiers() const { return data_.mList; }
  void ResetForTests() {
    data_ = {};
    steps_.clear();
  }

 private:
  VYQGoldStepPayService() = default;
  VYQGoldStepPayData* Tier(int tier);
  const VYQGoldStepPayData* Tier(int tier) const;

  VYQGoldStepDataObs data_;
  std::vector<const VYQLogic::VYQGoldStepInfo*> steps_;
};
