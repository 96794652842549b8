/*
 * Fills the gold ladder and sign-in rows column by column in file order, for both the text and
 * binary forms, and registers their classes by name.
 */
#include "startup/datatable/vyq_ladder_tables.h"

#include "core/data/vyq_data_table_extension.h"

namespace VYQLogic {

void VYQGoldStepInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  // Moves a text row past cell 2, so that Level comes from cell 3; for a binary row it does
  // nothing.
  r.Remark();
  m_Level = r.Int("Level");
  m_Gold0 = r.Int("Gold0");
  m_Gold1 = r.Int("Gold1");
  m_Gold2 = r.Int("Gold2");
}

void VYQGoldStepPayInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_ShopId = r.Int("ShopId");
}

void VYQDailySigninInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_RewardId = r.Int("RewardId");
  m_SinRewardId = r.Int("SinRewardId");
  m_Column5 = r.Int("Column5");
}

void RegisterLadderRows() {
  DataTableExtension::RegisterRowClass<VYQGoldStepInfo>("VYQLogic.VYQGoldStepInfo");
  DataTableExtension::RegisterRowClass<VYQGoldStepPayInfo>("VYQLogic.VYQGoldStepPayInfo");
  DataTableExtension::RegisterRowClass<VYQDailySigninInfo>("VYQLogic.VYQDailySigninInfo");
}

}  // namespace VYQLogic
