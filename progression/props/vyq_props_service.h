// VYQPropsService: the counts of everything the player owns in units (gold, stars, boosters, the
// level entry prop), saved under "PropDataKey_" as {"<prop id>": count, ...} after every change.
// Spending never goes below zero; a direct negative add is clamped to 0 with a warning. Every
// notified change pushes channel 5000 "PropRefreshUI" with the prop id (next frame).
// Rewards (lists of item id and count) are granted here too: ids below 10000 are props, from
// 10000 a row of the picture reward table. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "progression/props/vyq_prop_reward_data.h"

namespace VYQLogic {
class VYQPropInfo;
class VYQRewardInfo;
}  // namespace VYQLogic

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

/// What the reward form is opened with: one entry (RewardId 0) or a whole reward list by id.
struct VYQRewardData {
  int RewardId = 0;
  std::optional<VYQPropRewardData> RwdData;
  bool IsDouble = false;
  std::function<void()> CallBack;

  static VYQRewardData Create(const VYQPropRewardData& entry, bool isDouble, std::function<void()> callBack);
  static VYQRewardData Create(int rewardId, bool isDouble, std::function<void()> callBack);
};

class VYQPropsService : public VYQInstance<VYQPropsService> {
  friend class VYQInstance<VYQPropsService>;

 public:
  static constexpr const char* PropDataKey = "PropDataKey_";
  static constexpr int RefreshChannel = 5000;
  static constexpr const char* RefreshEvent = "PropRefreshUI";
  /// Item ids from here on are picture rewards.
  static constexpr int kFirstImageRewardId = 10000;
  static constexpr int kRewardFormId = 11015;

  /// Loads the saved counts once per run.
  void Init();
  /// Reads "PropDataKey_" (damaged text is logged and the counts start from the defaults; a damaged
  /// entry alone is skipped), then gives every prop of the prop table without a count its default.
  /// Nothing is saved here.
  void LoadData();
  /// Writes every count to "PropDataKey_" and saves the store.
  void SaveData();
  /// The count a new player starts with.
  static int DefaultCount(int propId);

  /// 0 when the prop has no entry.
  int GetPropNum(int propId) const;
  /// The prop has an entry and at least `amount` of it.
  bool HasEnoughProp(int propId, int amount) const;
  /// Adds `delta` (may be negative; the result is clamped at 0), notifies when asked, saves.
  void AddProp(int propId, int delta, bool notify);
  /// Spends `amount` when the player has it (notified and saved) and answers true; otherwise
  /// changes nothing and answers false.
  bool TryUseProp(int propId, int amount);
  /// The prop table's row, or null.
  const VYQLogic::VYQPropInfo* GetPropInfo(int propId) const;
  /// The row's icon name, "" without a row.
  std::string GetPropName(int propId);

  // ---- rewards ----
  /// A reward list as the tables write it (every double quote doubled): the pairs are halved, then
  /// the JSON array is read. Empty text is an empty list; anything else that is not a list of
  /// {"gid","nums"} is logged and gives no list.
  static std::optional<std::vector<VYQPropRewardData>> ParseRewardJson(const std::string& text);
  /// The SIN list for a player on the SIN channel when the row has one, else the normal list.
  const std::vector<VYQPropRewardData>& GetRewardJson(const VYQLogic::VYQRewardInfo& row) const;
  /// The list of a reward id; none without its row.
  std::optional<std::vector<VYQPropRewardData>> GetRewardList(int rewardId) const;
  /// `nums` of the first entry of the prop; 0 when there is none.
  int GetRewardPropNum(int rewardId, int propId) const;
  /// Grants one entry (doubled when asked); with `showForm` the reward form opens with it.
  void GrantReward(const VYQPropRewardData* entry, bool isDouble, bool showForm);
  /// Grants every entry of a reward id in order; nothing (and no form) without its row.
  void GrantRewardById(int rewardId, bool isDouble, bool showForm);
  void GrantRewardById(int rewardId, bool showForm) { GrantRewardById(rewardId, false, showForm); }
  /// Grants pictures of a picture reward row the player does not have yet, in the row's order.
  void GrantImageReward(int id, int count, bool isDouble);
  /// Grants a reward list given as table text; a damaged text grants nothing and answers false.
  bool GrantRewardText(const std::string& text, bool isDouble);

  bool IsLoaded() const { return loaded_; }
  /// Forgets the counts and the loaded flag (tests).
  void ResetForTests();

 private:
  VYQPropsService() = default;
  void GrantEntry(const VYQPropRewardData& entry, bool isDouble);
  std::map<int, int> counts_;
  bool loaded_ = false;
};
