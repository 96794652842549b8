// Rows of the economy tables: props, reward lists, shop offers, ad places, VIP tiers and picture
// surprise packs. Column order is the file order of both forms; cell 2 of a text row is a remark.
// Columns no part of the game reads are parsed and kept.
#pragma once

#include <string>
#include <vector>

#include "progression/props/vyq_prop_reward_data.h"
#include "startup/datatable/data_row.h"

namespace VYQLogic {

/// One prop kind (table "PropInfo").
class VYQPropInfo : public DataRow<VYQPropInfo> {
  SV_MODEL(VYQPropInfo)
 public:
  const std::string& Icon() const { return m_Icon; }
  /// Gold for one unit in the prop purchase form.
  int Price() const { return m_Price; }
  const std::string& AtlasPath() const { return m_AtlasPath; }
  /// Dictionary key of the prop's description in the level's prop pop-up.
  const std::string& DescKey() const { return m_DescKey; }

  void Read(DataRowReader& r);

 private:
  std::string m_Icon;
  int m_Price = 0;
  int m_Column5 = 0;
  std::string m_AtlasPath, m_DescKey;
};

/// One reward list (table "RewardInfo"). The cells hold JSON arrays with every double quote
/// doubled; the reader halves them.
class VYQRewardInfo : public DataRow<VYQRewardInfo> {
  SV_MODEL(VYQRewardInfo)
 public:
  const std::vector<VYQPropRewardData>& Rewards() const { return m_Rewards; }
  /// Used instead of Rewards for players who came by link, when not empty.
  const std::vector<VYQPropRewardData>& SinRewards() const { return m_SinRewards; }
  /// The list a player gets: SinRewards for a linked player when there is one, else Rewards.
  const std::vector<VYQPropRewardData>& RewardsFor(bool linkedPlayer) const {
    return linkedPlayer && !m_SinRewards.empty() ? m_SinRewards : m_Rewards;
  }

  void Read(DataRowReader& r);
  /// A reward cell's list: doubled quotes halved, then JSON; an empty cell is an empty list.
  /// Throws DataRowException naming the column for anything else.
  static std::vector<VYQPropRewardData> ParseRewards(const std::string& cell, const char* column);

 private:
  std::vector<VYQPropRewardData> m_Rewards, m_SinRewards;
};

/// One shop offer (table "ShopInfo"); the id is the product number handed to the payment.
class VYQShopInfo : public DataRow<VYQShopInfo> {
  SV_MODEL(VYQShopInfo)
 public:
  /// Purchases allowed; 0 or less: no limit and no counting.
  int LimitNum() const { return m_LimitNum; }
  /// 1 over the whole game, 2 per day; other values are not counted.
  int LimitType() const { return m_LimitType; }
  int RewardId() const { return m_RewardId; }
  /// Gold offers: 1 bought with money, 2 free gold claimed through ads.
  int PayType() const { return m_PayType; }
  /// 1 packs, 2 gold, 3 props.
  int ShopType() const { return m_ShopType; }
  int UnlockLevel() const { return m_UnlockLevel; }
  float Price() const { return m_Price; }
  const std::string& ProductId() const { return m_ProductId; }
  const std::string& Icon() const { return m_Icon; }
  const std::string& Image() const { return m_Image; }

  void Read(DataRowReader& r);

 private:
  int m_LimitNum = 0, m_LimitType = 0, m_RewardId = 0, m_PayType = 0, m_ShopType = 0, m_UnlockLevel = 0;
  float m_Price = 0;
  std::string m_ProductId, m_Icon, m_Image;
};

/// One ad place (table "AdsInfo").
class VYQAdsInfo : public DataRow<VYQAdsInfo> {
  SV_MODEL(VYQAdsInfo)
 public:
  const std::string& PlaceId() const { return m_PlaceId; }
  /// A value of AdsType (0 None, 1 top banner, 2 bottom banner, 3 interstitial, 4 rewarded video).
  int AdType() const { return m_AdType; }

  void Read(DataRowReader& r);

 private:
  std::string m_PlaceId;
  int m_AdType = 0;
};

/// One VIP tier (table "VIPInfo"): 1 and 2 are timed, above 2 permanent.
class VYQVIPInfo : public DataRow<VYQVIPInfo> {
  SV_MODEL(VYQVIPInfo)
 public:
  float Price() const { return m_Price; }
  int ShopId() const { return m_ShopId; }
  const std::string& ProductId() const { return m_ProductId; }
  /// Benefit lines the VIP form lights for this tier.
  int RuleCount() const { return m_RuleCount; }
  /// Days a timed tier lasts.
  int Days() const { return m_Days; }

  void Read(DataRowReader& r);

 private:
  float m_Price = 0;
  int m_ShopId = 0;
  std::string m_ProductId;
  int m_RuleCount = 0, m_Days = 0;
};

/// One picture surprise pack (table "PackSupriseInfo").
class VYQPackSupriseInfo : public DataRow<VYQPackSupriseInfo> {
  SV_MODEL(VYQPackSupriseInfo)
 public:
  /// The pack's picture category; also the dictionary key of its title.
  const std::string& RootName() const { return m_RootName; }
  int ShopId() const { return m_ShopId; }
  int Sort() const { return m_Sort; }
  int CoverImageId() const { return m_CoverImageId; }
  int Total() const { return m_Total; }
  int UnlockLevel() const { return m_UnlockLevel; }
  /// Offered but locked while the current level is below UnlockLevel.
  bool IsLockedAt(int currentLevel) const { return currentLevel < m_UnlockLevel; }

  void Read(DataRowReader& r);

 private:
  std::string m_RootName;
  int m_ShopId = 0, m_Sort = 0, m_CoverImageId = 0, m_Total = 0, m_UnlockLevel = 0;
};

/// Makes the economy rows loadable by their table names (part of DataTables::RegisterRowClasses).
void RegisterEconomyRows();

}  // namespace VYQLogic
