// Rows of the gold ladder and the seven-day sign-in: the ladder's steps, the shop rows of its two
// paid tiers and the reward lists of the sign-in days. Cell 2 of a text row is a remark; columns
// nothing reads are parsed and kept.
#pragma once

#include "startup/datatable/data_row.h"

namespace VYQLogic {

/// One step of the gold ladder (table "GoldStepInfo"); rows stand in ascending Level.
class VYQGoldStepInfo : public DataRow<VYQGoldStepInfo> {
  SV_MODEL(VYQGoldStepInfo)
 public:
  /// The step can be claimed once the current level is at least this.
  int Level() const { return m_Level; }
  /// Gold of the free tier and of the two paid tiers.
  int Gold0() const { return m_Gold0; }
  int Gold1() const { return m_Gold1; }
  int Gold2() const { return m_Gold2; }
  /// Gold of a tier (0, 1, 2); 0 for any other tier.
  int GoldOf(int tier) const { return tier == 0 ? m_Gold0 : tier == 1 ? m_Gold1 : tier == 2 ? m_Gold2 : 0; }

  void Read(DataRowReader& r);

 private:
  int m_Level = 0, m_Gold0 = 0, m_Gold1 = 0, m_Gold2 = 0;
};

/// The pass of a paid ladder tier (table "GoldStepPayInfo"): row 1 sells tier 1, row 2 tier 2.
class VYQGoldStepPayInfo : public DataRow<VYQGoldStepPayInfo> {
  SV_MODEL(VYQGoldStepPayInfo)
 public:
  /// The ShopInfo row bought to open the tier.
  int ShopId() const { return m_ShopId; }

  void Read(DataRowReader& r);

 private:
  int m_ShopId = 0;
};

/// One day of the sign-in (table "DailySigninInfo"), Id 1 to 7.
class VYQDailySigninInfo : public DataRow<VYQDailySigninInfo> {
  SV_MODEL(VYQDailySigninInfo)
 public:
  /// RewardInfo row shown in the day's cell and granted.
  int RewardId() const { return m_RewardId; }
  /// RewardInfo row granted instead to players who came by link.
  int SinRewardId() const { return m_SinRewardId; }
  /// The row a player is granted.
  int RewardIdFor(bool linkedPlayer) const { return linkedPlayer ? m_SinRewardId : m_RewardId; }

  void Read(DataRowReader& r);

 private:
  int m_RewardId = 0, m_SinRewardId = 0, m_Column5 = 0;
};

/// Makes the ladder and sign-in rows loadable (part of DataTables::RegisterRowClasses).
void RegisterLadderRows();

}  // namespace VYQLogic
