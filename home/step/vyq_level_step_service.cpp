#include "home/step/vyq_level_step_service.h"

namespace {
bool PictureOf(const VYQLevelData& level, const char* category) {
  const VYQImageInfo* row = level.GetImageInfo();
  return row && row->Category == category;
}
}  // namespace

void VYQLevelStepService::OnLevelPassed(const VYQLevelData& level) {
  if (PictureOf(level, "STEP")) ++mStep;
}

void VYQLevelStepVideoService::OnLevelPassed(const VYQLevelData& level) {
  if (PictureOf(level, "STEPVIDEO")) ++mStep;
}
