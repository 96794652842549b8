// VYQPackService: the picture packs. For now it only counts the levels won since the last pack
// was offered; the packs themselves (surprise packs, their pictures) come with the shop.
#pragma once

#include "core/entry/vyq_instance.h"
#include "ui/images/vyq_image_records.h"

class VYQPackService : public VYQInstance<VYQPackService> {
  friend class VYQInstance<VYQPackService>;

 public:
  /// Start-up. The pending-level count is not saved yet, so there is nothing to read.
  void Init() {}
  /// A level was won.
  void OnLevelPassed(const VYQLevelData& level);
  /// Levels won that no pack has counted yet.
  int PendingLevels() const { return mPendingLevels; }
  void ResetForTests() { mPendingLevels = 0; }

 private:
  VYQPackService() = default;
  int mPendingLevels = 0;
};
