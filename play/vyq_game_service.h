// VYQGameService: the level flow around the board. For now it keeps the play state, the armed prop
// and the freeze time that the board pieces read, and applies the hammer and the cleaner when a
// block is touched while they are armed. Main thread only.
#pragma once

#include <cstdint>

#include "core/entry/vyq_instance.h"
#include "engine/math/math.h"
#include "play/vyq_game_types.h"

/// Play state of the level flow.
enum class GameStatus : int32_t { None = 0, Loading = 1, Playing = 2, Paused = 3, WinShown = 4, Finished = 5 };

class VYQGameService : public VYQInstance<VYQGameService> {
  friend class VYQInstance<VYQGameService>;

 public:
  void InitData() override;

  GameStatus PlayState() const { return mPlayState; }
  void SetPlayState(GameStatus s) { mPlayState = s; }

  /// 110 freezes, 111 arms the hammer, 112 arms the cleaner; other ids do nothing.
  void SelectProp(int propId);
  /// The touched block broke under the hammer.
  void UseHammerOnBlock();
  /// The touched block's colour goes with the cleaner.
  void UseCleanerOnBlock(BlockColor color);
  void EndFreeze();
  bool HasFreezeTime() const { return mFreezeTimeLeft > 0; }

  /// 111 or 112 while the hammer or the cleaner waits for a touch on a block, else 0.
  int ArmedProp() const { return mArmedProp; }
  /// No prop waits for a block any more.
  void DisarmProp() { mArmedProp = 0; }
  float FreezeLength() const { return mFreezeLength; }
  float FreezeTimeLeft() const { return mFreezeTimeLeft; }
  void SetFreezeTimeLeft(float t) { mFreezeTimeLeft = t; }
  eng::Vector3 CleanerStartPoint() const { return mCleanerStart; }
  void SetCleanerStartPoint(eng::Vector3 p) { mCleanerStart = p; }
  eng::Vector3 CleanerEndPoint() const { return mCleanerEnd; }
  void SetCleanerEndPoint(eng::Vector3 p) { mCleanerEnd = p; }

  void ResetForTests();

 private:
  VYQGameService() = default;
  /// Spends one unit of the prop and pushes "Game_UseProp".
  void UseProp(const PropUseData& data);

  GameStatus mPlayState = GameStatus::None;
  int mArmedProp = 0;
  float mFreezeLength = 5;
  float mFreezeTimeLeft = 0;
  eng::Vector3 mCleanerStart, mCleanerEnd;
};
