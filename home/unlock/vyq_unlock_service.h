// VYQUnlockService: whether a feature is open yet. Each feature id has a row of the "UnlockInfo"
// table naming the lowest current level at which it is open; a feature without a row, or asked
// before the level progress exists, is closed. No state of its own.
#pragma once

#include "core/entry/vyq_instance.h"

/// Feature ids (1 to 19); the ones the game gates.
enum class VYQUnlockEnum : int {
  DailySignin = 6,
  Drawing = 7,
  VideoAlbum = 10,
  VipPopup = 11,
  LimitVideoPack = 13,
  StepLadder = 14,
  VideoPack = 15,
  PropFreeze = 16,
  PropHammer = 17,
  PropCleaner = 18,
  GoldStep = 19,
};

class VYQUnlockService : public VYQInstance<VYQUnlockService> {
  friend class VYQInstance<VYQUnlockService>;

 public:
  bool IsUnlocked(int featureId) const;
  bool IsUnlocked(VYQUnlockEnum feature) const { return IsUnlocked(int(feature)); }

 private:
  VYQUnlockService() = default;
};
