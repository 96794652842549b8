// VYQHomeForm (form 10001): the main menu. Over the home picture (its clip, or the still picture)
// it shows the top bar (avatar, gold and star counters, settings), the Play button with the current
// level and its difficulty, and a column of feature buttons on each side, each shown only while its
// feature applies to the player. Every open also opens the tab bar over it.
//
// When the entrance slide of the side columns ends (an animation event) the form either lets the
// tab bar handle a pending return from a level, or starts at most one guide and walks a fixed queue
// of offers: the first one that applies opens, and each popup that closes pushes 2000
// "RefreshSuggest_", which walks the queue again. One popup at a time: after one opened the queue
// stays busy for half a second.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQBgComponent;
class VYQVideoBgComponent;

class VYQHomeForm : public UGuiForm {
  ENG_COMPONENT(VYQHomeForm)
 public:
  static constexpr int FormId = 10001;
  static constexpr int kGameLoadFormId = 12006;
  static constexpr int kHubFormId = 11006;
  static constexpr int kHomeChannel = 2000;
  static constexpr int kDailyChannel = 6000;
  static constexpr int kPayChannel = 8000;
  static constexpr int kVipChannel = 9000;
  /// Text key of the level on the Play button ({0}: the current level).
  static constexpr const char* kLevelTextKey = "20002";
  static constexpr const char* kLimitVideoTimeKey = "VYQLimitVideoTime_";
  static constexpr const char* kOpenNewbeeKey = "OpenNewbee";
  static constexpr const char* kShowGoldStepKey = "ShowGoldStepForm";
  /// Length of one limited video pack window.
  static constexpr int64_t kLimitWindowMillis = 600000;
  /// The beginner pack's shop row.
  static constexpr int kNewbeeShopId = 901;
  static constexpr float kSuggestBusySeconds = 0.5f;
  static constexpr float kGoldStepGuardSeconds = 1.5f;

  /// Makes the form and the widgets its prefab uses known to prefabs (idempotent).
  static void RegisterTypes();
  /// The open home form, or null.
  static VYQHomeForm* Current();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;
  void Localization() override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  /// The level text, the difficulty and which feature buttons show.
  void RefreshUI();
  /// Shows the home picture's clip or still picture. `ready` runs at once and again when the
  /// background is in place (also when there is no home picture).
  void RefreshBackground(std::function<void()> ready = nullptr);
  /// The limited video pack button and its countdown, from the saved end of the window.
  void RefreshLimitVideoPackButton();
  /// End of the entrance animation: a pending return, else a guide and the offer queue.
  void OnAniLeftCompleted();
  /// Opens the first offer of the queue that applies, unless skipped, busy, empty, a guide is
  /// running or the drawing form is open.
  void ShowNextSuggestion(bool skip);
  /// The queue counts as busy for half a second of real time.
  void SetSuggestBusy();
  /// Play: the VIP level form at a VIP level, the current level when there is one, else the level
  /// select form.
  void OnPlayClick();

  const std::string& LevelText() const;
  bool SuggestBusy() const { return mSuggestBusy; }
  int Difficulty() const { return mDifficulty; }
  /// Entries left in the queue of this entrance.
  size_t SuggestCount() const { return mSuggestList.size(); }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  eng::GameObject* Node(const std::string& path) const;
  void SetShown(eng::GameObject* go, bool shown);
  bool Shown(eng::GameObject* go) const;
  void OpenForm(int formId);
  /// The beginner pack row is reached and not bought up.
  bool NewbeePackApplies() const;
  /// Daily sign-in button and red dot; answers whether all days are still not claimed.
  bool RefreshDailyButton();
  void RefreshVipPackButton();
  void RefreshAvatar();
  void BuildSuggestList();
  void OnGoldStepClick();
  /// A guide step is on screen: its hole must stay uncovered, so no popup opens.
  bool GuideRunning() const;
  /// A popup may open now: no guide runs, no other popup is up and the drawing is not open.
  bool PopupFree() const;
  /// The entrance has tried its guide and built the queue.
  bool EntranceDone() const { return !mSuggestList.empty(); }

  eng::Ref<eng::Text> mTextLevel;
  eng::Ref<eng::Text> mTextDiff;
  eng::Ref<eng::Image> mImageLevelBg;
  eng::Ref<eng::Image> mImageDiff;
  eng::Ref<eng::Text> mLimitText;
  eng::Ref<eng::Image> mAvatarIcon;
  eng::Ref<VYQBgComponent> mBgImage;
  eng::Ref<VYQVideoBgComponent> mBgVideo;
  eng::Ref<eng::GameObject> mDifficultNode, mBtnLevel, mBtnBeauty, mBtnVideo, mBtnVideoPack, mBtnVipPack,
      mBtnGoldStep, mBtnDaily, mDailyRed, mBtnNewbee, mBtnLimit, mBtnSteps;

  std::vector<std::function<bool()>> mSuggestList;
  bool mSuggestBusy = false;
  /// Held back by a guide or another popup: the entrance, the first sign-in popup, and a queue walk.
  bool mEntranceHeld = false;
  bool mDailyHeld = false;
  bool mWalkWhenFree = false;
  int mDifficulty = 0;
  bool mGoldStepGuard = false;
  eng::Tween mBusyTimer;
  eng::Tween mGoldStepTimer;
  bool mFirstSetUpDone = false;
  static inline eng::Ref<VYQHomeForm> s_current;
};
