// VYQPlayerService: the player's own counters. For now: the current level number as the level
// service keeps it, and the count of levels won in this run.
#pragma once

#include "core/entry/vyq_instance.h"

class VYQPlayerService : public VYQInstance<VYQPlayerService> {
  friend class VYQInstance<VYQPlayerService>;

 public:
  /// The level service's current level number, -1 without play data.
  int GetCurrentLevel() const;

  /// Levels won since the game started (the level flow counts them; the home form reads them).
  int FinishedLevelCount = 0;
  /// Set by the main procedure when the game starts straight in level 1.
  bool StartInFirstLevel = false;

 private:
  VYQPlayerService() = default;
};
