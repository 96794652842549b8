#include "progression/pack/vyq_pack_service.h"

void VYQPackService::OnLevelPassed(const VYQLevelData& level) {
  if (level.Level > 0 || level.InfoId > 0) ++mPendingLevels;
}
