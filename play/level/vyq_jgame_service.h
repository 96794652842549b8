// VYQJGameService: the state of the level in play.
//
// It owns the status machine of a level (guarded requests and unguarded changes with their entry
// steps), the level clock's two values, the star thresholds, the default bomb countdown, the
// map-level catalogue with its loop range, the element catalogue, the cache of preloaded level
// layouts, the colour materials, the player's saved level record (setting "GameDataKey") and the
// count of won levels (setting "GameStartCount"). It shows and hides the board and tells the rest
// of the game what happens in a level on channel 40001 of the event bus:
//
//   "Game_Start", "Game_End" (bool won), "Game_EnterDoor" (the block), "Game_ActiveProp"
//   (PropActive), "Game_UseProp" (PropUseData), "Game_UsePropEnd", "Game_BrokenKey_Fly" (the key
//   item), "Game_BrokenKey", "Game_DoorRevive", "Game_BombRevive", "Game_PropPopAni" (prop id).
//
// Level layouts are checked when they are preloaded: a layout that breaks the rules of
// docs/level-format.md is refused with an error that names it, and is never shown.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_instance.h"
#include "engine/ui/events/ui_event.h"
#include "framework/base/user_data.h"
#include "play/level/vyq_game_types.h"

namespace eng {
class Prefab;
}
namespace VYQLogic {
class VYQMapLevelInfo;
class VYQGameElementInfo;
}  // namespace VYQLogic
class VYQDragHandler;
class VYQGameMaterial;
class VYQLevelData;
class Timer;

/// The player's saved level record.
class VYQJGameData {
 public:
  bool IsGuide() const { return mIsGuide; }
  void SetIsGuide(bool v) { mIsGuide = v; }
  const std::vector<int>& LoopLevelsList() const { return mLoopLevelsList; }
  std::vector<int>& LoopLevelsList() { return mLoopLevelsList; }
  int LastLoopLevel() const { return mLastLoopLevel; }
  void SetLastLoopLevel(int v) { mLastLoopLevel = v; }
  const std::vector<int>& ElementGuides() const { return mElementGuides; }
  std::vector<int>& ElementGuides() { return mElementGuides; }

  friend void to_json(nlohmann::ordered_json& j, const VYQJGameData& d);
  /// Throws for a record whose members are missing or of the wrong kind.
  friend void from_json(const nlohmann::ordered_json& j, VYQJGameData& d);

 private:
  bool mIsGuide = true;
  std::vector<int> mLoopLevelsList;
  int mLastLoopLevel = 0;
  std::vector<int> mElementGuides;
};

class VYQJGameService : public VYQInstance<VYQJGameService> {
  friend class VYQInstance<VYQJGameService>;

 public:
  static constexpr const char* GameDataKey = "GameDataKey";
  static constexpr const char* GameStartCountKey = "GameStartCount";
  static constexpr const char* MaterialAsset = "Assets/GameMain/VYQResources/Modules/Game/Config/ColorConfigs_urp.asset";
  /// Entity id, type id and group of the win effect.
  static constexpr int WinEffectEntityId = 1001;

  /// Every bomb counts down with these seconds; the in-game form invokes it while its clock runs.
  static inline eng::UIEvent<float> BombTick;
  /// A block or linked group starts or ends a drag (colour gates listen).
  static inline eng::UIEvent<VYQDragHandler*> DragStarted;
  static inline eng::UIEvent<VYQDragHandler*> DragEnded;

  void InitData() override;

  // ---- status ----
  void RequestGameStatus(GameEnumStatus status, const fw::UserData& userData = {});
  void SetGameStatus(GameEnumStatus status, const fw::UserData& userData = {});
  bool IsPlaying() const { return mStatus == GameEnumStatus::GamePlaying; }
  bool IsPaused() const { return mStatus == GameEnumStatus::GamePause; }
  void Revive(GameRestartType type);
  /// Loses the level with BombLose 0.5 s of game time later unless it is won or lost by then.
  /// A replay, a revive or leaving the level in those 0.5 s cancels it: the loss belongs to the
  /// board that exploded, not to the next one.
  void LoseByBombDelayed();
  /// Drops the bomb losses still waiting (see LoseByBombDelayed).
  void CancelBombLoss();

  GameEnumStatus Status() const { return mStatus; }
  GameEnumStatus PrevStatus() const { return mPrevStatus; }
  GameEnumStatus PendingStatus() const { return mPendingStatus; }
  /// How the level was last lost (None after a loss by time).
  GameRestartType LastLoseType() const { return mLastLoseType; }
  void SetPendingStatus(GameEnumStatus s) { mPendingStatus = s; }

  // ---- level life ----
  void PrepareLevel(const VYQLevelData& level, bool flag = false);
  /// PrepareLevel for a map level row that is already known (the level's map id resolved).
  void PrepareMapLevel(const VYQLogic::VYQMapLevelInfo& row);
  /// Loads the layout of the level's map into the cache. on-loaded(true) when it is there (or a
  /// load is in flight), on-loaded(false) when the layout was loaded but breaks the layout rules,
  /// on-missing(resource group) when it cannot be loaded.
  void PreloadLevelTemplate(const VYQLevelData& level, std::function<void(bool)> onLoaded,
                            std::function<void(const std::string&)> onMissing);
  /// The same for a map level row directly.
  void PreloadMapLayout(const VYQLogic::VYQMapLevelInfo& row, std::function<void(bool)> onLoaded,
                        std::function<void(const std::string&)> onMissing);
  /// Shows the board of the prepared map level; true when a board is on its way (false when one
  /// is already shown or loading, or its layout was refused).
  bool StartGame(bool animate);
  void RestartGame();
  void QuitGame();
  void ShowWinEffect();
  void ReleaseUnusedGameEntities();

  // ---- catalogues and records ----
  const VYQLogic::VYQMapLevelInfo* GetMapLevelInfo(int mapId);
  const VYQLogic::VYQMapLevelInfo* GetCurrentMapLevelInfo();
  const VYQLogic::VYQMapLevelInfo* GetLoopMapLevelInfo(int mapId);
  const VYQLogic::VYQGameElementInfo* GetElementInfo(int elementType) const;
  bool IsElementGuideNew(int elementType) const;
  void MarkElementGuideShown(int elementType);
  void SaveGameData();
  void LoadGameMaterial();
  /// Reads the map-level and element catalogues again (after the tables were loaded).
  void ReloadCatalogues();
  /// Reads them when they are still empty (the tables were not there at the last reading).
  void EnsureCatalogues();

  // ---- state ----
  float TimeLeft() const { return mTimeLeft; }
  void SetTimeLeft(float t) { mTimeLeft = t; }
  float LevelTime() const { return mLevelTime; }
  void SetLevelTime(float t) { mLevelTime = t; }
  float StartTime() const { return mStartTime; }
  void SetStartTime(float t) { mStartTime = t; }
  bool PopupOpen() const { return mPopupOpen; }
  void SetPopupOpen(bool v) { mPopupOpen = v; }
  int BoardEntityId() const { return mBoardEntityId; }
  const VYQLogic::VYQMapLevelInfo* MapLevel() const { return mMapLevel; }
  void SetMapLevel(const VYQLogic::VYQMapLevelInfo* row);
  const std::shared_ptr<VYQGameMaterial>& Material() const { return mMaterial; }
  void SetMaterial(std::shared_ptr<VYQGameMaterial> m) { mMaterial = std::move(m); }
  VYQJGameData& GameData() { return mGameData; }
  float StarLow() const { return mStarLow; }
  float StarHigh() const { return mStarHigh; }
  float BombTime() const { return mBombTime; }
  int LoopBegin() const { return mLoopBegin; }
  int LoopEnd() const { return mLoopEnd; }
  int WinCount() const { return mWinCount; }
  /// The layout cached for an entity id (null while its load is in flight or when it is absent).
  std::shared_ptr<eng::Prefab> PreloadedLayout(int entityId) const;
  bool IsLayoutRejected(int entityId) const { return mRejected.count(entityId) != 0; }
  /// Gives back the loaded layouts of every level but `keepEntityId` (0: all); a left level's
  /// layout is then freed by the resource module's next release pass.
  void ReleasePreloadedLayouts(int keepEntityId);

  /// Forgets every level state and reads the saved record and the catalogues again (tests).
  void ResetForTests();

 private:
  VYQJGameService() = default;
  void ShowGameSuccess();
  void ShowGameOver(const fw::UserData& userData);
  void LoadGameData();
  void LoadCommonValues();
  const VYQLogic::VYQMapLevelInfo* FindMap(int id) const;

  GameEnumStatus mStatus = GameEnumStatus::None;
  GameEnumStatus mPrevStatus = GameEnumStatus::None;
  GameEnumStatus mPendingStatus = GameEnumStatus::None;
  int mBoardEntityId = 0;
  float mTimeLeft = 0;
  float mLevelTime = 0;
  float mStartTime = 0;
  bool mPopupOpen = false;
  VYQJGameData mGameData;
  const VYQLogic::VYQMapLevelInfo* mMapLevel = nullptr;
  std::shared_ptr<VYQGameMaterial> mMaterial;
  float mStarLow = 0.2f;
  float mStarHigh = 0.6f;
  float mBombTime = 30;
  int mLoopBegin = 20;
  int mLoopEnd = 330;
  std::map<int, const VYQLogic::VYQMapLevelInfo*> mMapLevels;
  std::vector<const VYQLogic::VYQGameElementInfo*> mElements;
  std::map<int, std::shared_ptr<eng::Prefab>> mPreloaded;
  std::map<int, std::string> mRejected;  // entity id -> why its layout was refused
  int mWinCount = 0;
  GameRestartType mLastLoseType = GameRestartType::None;
  std::vector<std::shared_ptr<Timer>> mBombLossTimers;
  bool mWinCounted = false;  // the success step ran for the board on show
};
