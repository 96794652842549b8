/*
 * Compares the player's current level with the feature's row, inclusively: a row with level 10 is
 * closed at 9 and open at 10.
 */
#include "home/unlock/vyq_unlock_service.h"

#include "home/level/vyq_level_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_picture_tables.h"

bool VYQUnlockService::IsUnlocked(int featureId) const {
  const VYQLevelService* levels = VYQLevelService::Instance();
  if (!levels->HasPlayData()) return false;
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQUnlockInfo>(featureId);
  if (!row) return false;
  return levels->PlayData().CurLevel >= row->Level();
}
