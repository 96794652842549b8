// VYQGameService: the level flow around the board. It binds the level record being played, keeps
// the play state the level forms share, arms and applies the three in-level props (freeze 110,
// hammer 111, colour cleaner 112), starts a replay, a revive or the way out of a level on the
// level flow channel (10000: "GameReplay", "GameExit", "GameRevive"), and turns the end of a level
// into its result: the stars (from the time left, by the "Game_Star" thresholds), the services
// told of a first pass, and the result form. A win's gold and stars are paid with its pass in one
// write; the result forms only show them. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "core/entry/vyq_instance.h"
#include "engine/math/math.h"
#include "play/level/vyq_game_types.h"
#include "ui/images/vyq_image_records.h"

enum class ReviveEnum : int32_t;

/// Play state of the level flow.
enum class GameStatus : int32_t { None = 0, Loading = 1, Playing = 2, Paused = 3, WinShown = 4, Finished = 5 };

class VYQGameService : public VYQInstance<VYQGameService> {
  friend class VYQInstance<VYQGameService>;

 public:
  void InitData() override;

  /// Form ids of the results.
  static constexpr int kReviveForm = 12003;
  static constexpr int kWinNoStarForm = 12004;
  static constexpr int kWinVideoForm = 12007;
  static constexpr int kElementForm = 12011;
  static constexpr int kWinStarForm = 12014;
  /// Channel of "GameReplay", "GameExit" and "GameRevive".
  static constexpr int kFlowChannel = 10000;

  GameStatus PlayState() const { return mPlayState; }
  void SetPlayState(GameStatus s) { mPlayState = s; }

  /// Binds the level record (its level number looked up by its picture when it has none) and
  /// clears the revive and combo counts.
  void StartLevel(const VYQLevelData& level);
  /// The level being played (null before StartLevel).
  const VYQLevelData* CurrentLevel() const { return mCurrentLevel ? &*mCurrentLevel : nullptr; }
  int ReviveCount() const { return mReviveCount; }
  /// The best combo of the level: the longest run of blocks that left by a door with at most
  /// kComboWindow seconds of game time between one and the next.
  int ComboCount() const { return mComboCount; }
  void SetComboCount(int n) { mComboCount = n; }
  static constexpr float kComboWindow = 3.0f;
  /// A block left by a door at game time `now`: the run goes on, or a new one starts.
  void CountDoorExit(float now);

  /// Play state None and "GameReplay" at once.
  void ReplayGame();
  /// Play state None; the level load form opens, and "GameExit" follows once it has finished.
  void ExitGame();
  /// Only when the level is finished: one more revive and "GameRevive" at once.
  void ReviveGame(ReviveEnum choice);
  /// The end of a level, once: the revive form for a loss; for a win the stars, the services told
  /// of the pass and the win form (after the element introduction when the level brings one).
  void FinishGame(bool won, ReviveEnum choice);
  /// 0 unless the level's picture gives stars (source type 1 or 8) and it was not passed before;
  /// else GetTimeRating.
  int GetStarCount() const;
  /// 3 with at least the upper threshold of the level time left, 2 with the lower one, else 1.
  int GetTimeRating() const;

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
  /// The gold the last won level paid with its win (0 once taken, or when it paid none): the
  /// win form shows it rather than paying again.
  int TakeWinGold() { return std::exchange(mWinGold, 0); }
  /// The stars (prop 102) the last won level gave with its win, likewise: the star form counts
  /// them up on screen and gives none itself.
  int TakeWinStars() { return std::exchange(mWinStars, 0); }

 private:
  VYQGameService() = default;
  /// Spends one unit of the prop and pushes "Game_UseProp".
  void UseProp(const PropUseData& data);

  /// The win form for the stars, after the element introduction when there is one.
  void ShowWinForm(int stars);
  void TellLevelPassed(int rating);

  GameStatus mPlayState = GameStatus::None;
  std::optional<VYQLevelData> mCurrentLevel;
  int mReviveCount = 0;
  int mWinGold = 0;
  int mWinStars = 0;
  int mComboCount = 0;
  int mComboRun = 0;
  float mLastExitTime = 0;
  int mArmedProp = 0;
  float mFreezeLength = 5;
  float mFreezeTimeLeft = 0;
  eng::Vector3 mCleanerStart, mCleanerEnd;
};
