// VYQGameForm (form 12001): the screen over the board while a level is played. The level number,
// the clock with its pulse, the star bar and the gold counter at the top; the three prop buttons,
// the prop tip and the pause button at the bottom; the freeze indicator, the guide finger and the
// win show in the middle. It runs the level clock every frame, starts the level it is opened with
// (picture, layout preload, downloads of missing resource groups), and reacts to the level's events
// (channel 40001) and the level flow's (channel 10000). While it is open VYQGameForm::Current
// points to it; the status machine calls OnGameStatusChanged on every change.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/base/user_data.h"
#include "play/level/vyq_game_types.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/images/vyq_image_records.h"

namespace eng {
class Slider;
class RectTransform;
}  // namespace eng
class VYQPropUseItem;
class VYQPropItem;
class VYQNodeEffect;
class VYQMapEntity;

/// What the star marks show.
enum class StarProgressType : int32_t { None = 0, OneStar = 1, TwoStars = 2, ThreeStars = 3 };

/// How a lost level goes on (user data of "GameOver").
enum class ReviveEnum : int32_t { None = 0, Revived = 1, GaveUp = 2 };

class VYQGameForm : public UGuiForm {
  ENG_COMPONENT(VYQGameForm)
 public:
  static constexpr int FormId = 12001;
  static constexpr const char* FormAsset = "VYQGameForm";
  /// Download passes of one level start.
  static constexpr int kMaxDownloadPasses = 5;
  /// Level from which the banner shows.
  static constexpr int kBannerFromLevel = 3;
  static constexpr int kBannerAdId = 12;

  static VYQGameForm* Current() { return s_current.get(); }
  /// The last level start on an in-game form could not prepare its level.
  static bool LevelStartFailed() { return s_startFailed; }

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  // ---- what other parts call ----
  void OnGameStatusChanged(GameEnumStatus status);
  void UpdateTimeBar(float timeLeft, float levelTime);
  void ShowTime(float timeLeft, float levelTime);
  void OnGameWin();
  void ShowGuideFinger();
  void HideGuideFinger();
  void ReportLevelQuit();
  /// The level number shown at the top.
  void SetLevelNumber(int level);
  /// A result form over the level that has its own gold counter hides the HUD's while it is open,
  /// so one gold counter shows: the one its coins fly to. Each form counts once.
  void CoverGoldCounter(const void* form, bool covered);
  bool GoldCounterShown() const;

  // ---- level start and win show ----
  /// Starts a level on this form (as an opening with the level record does).
  void OpenLevel(const VYQLevelData& level);
  void LoadLevel(bool animate);
  /// Asks for the level's picture a frame before this form opens for it (the load form, as it
  /// opens the form): the form's level start then takes that picture instead of asking again.
  static void ShowLevelImageAhead(const VYQLevelData& level);
  /// Gives up on a picture asked for ahead that no level start took (the load form closed first).
  static void DropLevelImageAhead();
  /// Told by the board once its pieces are in. True when this form makes it ready itself: a board
  /// made under the load form waits for the level's picture and is ready as the form uncovers it.
  bool OnBoardMade(VYQMapEntity* board);
  void ReplayLevel();
  void ResetWinDisplay();
  void ResetHud();
  void SetButtonsInteractable(bool on);
  void EnableButtons() { SetButtonsInteractable(true); }
  void ShowPropUseGuides();
  void OnPropActivated(const PropActive& active);
  void PlayPropPopFly(int prop);
  void DownloadLevelResources(std::vector<std::string> groups);
  /// The groups a level start downloads when its layout is missing from `group`: for a video level
  /// the groups of every segment's map first, then `group`; each group once.
  std::vector<std::string> LevelResourceGroups(const std::string& group);

  // ---- state, for the level flow and tests ----
  const VYQLevelData& LevelData() const { return mLevelData; }
  bool HasLevelData() const { return mHasLevelData; }
  StarProgressType StarProgress() const { return mStarProgress; }
  bool InfiniteTime() const { return mInfiniteTime; }
  int DownloadRetries() const { return mDownloadRetries; }
  const std::string& ClockText() const;
  const std::string& LevelText() const;
  /// Alpha of star mark i (0..2).
  float MarkAlpha(int i) const;
  /// Local x of star item i (0..2) on the star bar.
  float StarItemX(int i) const;
  /// How many times the clock text started a pulse.
  int PulseCount() const { return mPulseCount; }
  eng::GameObject* Node(const char* path) const;
  VYQPropUseItem* PropButton(int propId) const;
  eng::Vector2 FingerStart() const { return mFingerStart; }
  eng::Vector2 FingerEnd() const { return mFingerEnd; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void BindElements();
  void PlaceStarMarks();
  void UpdateStarMarks(float value);
  void PulseTimeText();
  void ApplyBanner();
  void SetAreas(eng::Vector2 bottom, eng::Vector2 center);
  void OnLevelShown(bool animate);
  void PreloadLayout(bool afterDownload);
  void OnLayoutLoaded(bool ok);
  void ContinueStart();
  bool TakeLevelImageAhead(bool animate, std::function<void(bool)> onShown);
  void CloseLoadForm();
  void LevelCannotStart(const std::string& why);
  void PlayWinShow();
  void ContinueVideoLevel();
  /// Stands in for the result forms: the key's text, or `fallback` without a dictionary.
  void FlyPropIcon(eng::GameObject* source, eng::GameObject* target, std::function<void()> done);
  eng::Routine StartLoopAnimation();
  const VYQImageInfo* ImageRow() const;

  // Elements.
  eng::Ref<eng::GameObject> mTop, mSliderNode, mIceNode, mNodeBtns, mPropTipNode, mGuideNode;
  eng::Ref<eng::GameObject> mTimeInfinite, mWinLogo, mSpinePass, mTextAddTime, mAniLayer;
  eng::Ref<eng::Text> mTextTime, mTextLevel, mPropTipText;
  eng::Ref<eng::Image> mPropTipIcon, mFlyProp;
  eng::Ref<eng::Slider> mSlider;
  eng::Ref<eng::RectTransform> mBottom, mCenter;
  eng::Ref<eng::CanvasGroup> mPauseGroup, mGuideGroup, mFingerGroup;
  eng::Ref<eng::GameObject> mPauseButton;
  eng::Ref<VYQNodeEffect> mNodeEffect;
  eng::Ref<VYQPropItem> mGold;
  std::vector<const void*> mGoldCovers;
  std::array<eng::Ref<VYQPropUseItem>, 3> mPropButtons;
  std::vector<eng::Ref<eng::GameObject>> mStarItems;
  std::vector<eng::Ref<eng::Image>> mStarMarks;

  // State.
  VYQLevelData mLevelData;
  bool mHasLevelData = false;
  bool mInfiniteTime = false;
  StarProgressType mStarProgress = StarProgressType::ThreeStars;
  float mLastShownSecond = -1;
  int mPulseCount = 0;
  eng::Vector2 mFingerStart, mFingerEnd;
  float mFingerScaleTime = 0.5f;
  float mFingerMoveTime = 0.3f;
  eng::RoutineHandle mFingerRoutine;
  bool mFingerRunning = false;
  int mDownloadRetries = 0;
  bool mAnimateStart = false;
  // The level start waits for two things at once, its picture and its layout; under the load form
  // the board is made meanwhile and uncovered with the picture.
  bool mLevelShown = false;
  bool mLayoutLoaded = false;
  bool mBoardAsked = false;
  bool mBoardUnderCover = false;
  bool mBoardMade = false;
  std::vector<std::string> mDownloadGroups;
  /// Bumped at every level start, so answers for an earlier start are dropped.
  int mStart = 0;
  bool mNextDownloadRunning = false;
  static inline eng::Ref<VYQGameForm> s_current;
  static inline bool s_startFailed = false;
};
