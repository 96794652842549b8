// The forms of a won level. 12004 (no stars: a replay or a picture without stars) and 12014
// (stars) show the 6 to 9 gold (twice for VIP) and the stars (prop 102) the win paid with its pass
// (they pay the gold themselves only when opened without a win), pay the gold again for a watched
// ad and continue to 12005, which shows the level's picture or clip with save, like and ad
// buttons. 12007 ends a video level with the video's pictures in a carousel. Forms are reused, so
// every opening sets everything an earlier one changed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/game_object.h"
#include "progression/props/vyq_prop_reward_data.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/images/vyq_image_records.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
namespace VYQLogic {
class VYQVideoInfo;
}
class VYQAdData;
class VYQButtonAd;
class VYQButtonLike;
class VYQFlyCoinNode;
class VYQImageNode;
class VYQPropItem;
class VYQRewardItem;
class VYQVideoNode;
class VYQVideoSlideNode;

namespace WinForms {
/// The gold of a won level: 6 to 9, doubled for VIP.
int RollGold();
/// The video record (VideoInfo row) whose pictures include the level's picture, or null.
const VYQLogic::VYQVideoInfo* FindVideoOfLevel(const VYQLevelData* level);
/// The level choice form that follows a first win of levels 1-5.
inline constexpr int kLevelChoiceForm = 11007;
}  // namespace WinForms

/// Shared by both reward forms: the gold paid, the ad that pays it again, the opening animation.
class WinRewardFormBase : public UGuiForm {
  ENG_COMPONENT(WinRewardFormBase)
 public:
  static constexpr int kGold = 101;
  static constexpr int kStars = 102;
  static constexpr int kDoubleAdId = 4;
  static constexpr int kNextForm = 12005;

  /// Gives the level's gold counter back (the form's own stands in for it while it is open).
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnDoubleClick();
  void OnDoubleAdResult(const VYQAdData& result);
  void OnContinue();
  void OnAniStarShow(int i);
  virtual void OnAniCompleted() {}
  void OnCoinsLanded();
  void ExitLevel();
  int GoldAmount() const { return mGold; }
  const std::optional<VYQLevelData>& Level() const { return mLevel; }
  /// Finishes the opening animation at once (tests and a tap on the form).
  void CompleteAnimation();

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 protected:
  /// The amount, when none yet: what the win paid, else drawn (doubled for VIP).
  void RollAmount();
  /// Pays the amount unless the win paid it already.
  void GrantFirstReward();
  void GrantReward(bool refresh);
  void PlayOpenAnimation(const std::vector<eng::GameObject*>& stars, eng::GameObject* panel);
  void FlyCoins(eng::GameObject* from);
  void BeginOpen(const fw::UserData& userData);

  std::optional<VYQLevelData> mLevel;
  int mGold = 0;
  bool mPaidWithWin = false;  // the level's win paid mGold (VYQGameService::TakeWinGold)
  int mOpens = 0;
  bool mAnimationDone = false;
  eng::Ref<VYQPropItem> mGoldItem;
  eng::Ref<VYQFlyCoinNode> mFlyCoins;
  eng::Ref<eng::GameObject> mAdButton;
};

class VYQWinForm : public WinRewardFormBase {
  ENG_COMPONENT(VYQWinForm)
 public:
  static constexpr int FormId = 12004;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnAniCompleted() override;
  void SetupRewards();
  const std::vector<VYQPropRewardData>& Rewards() const { return mRewards; }
  size_t ShownCells() const;

  template <class B>
  static void Reflect(B& b) {
    WinRewardFormBase::Reflect(b);
  }

 private:
  std::vector<VYQPropRewardData> mRewards;
  std::vector<eng::Ref<VYQRewardItem>> mCells;
  eng::Ref<eng::GameObject> mRewardList, mTemplate, mTipNode, mPanel;
};

class VYQWinStarForm : public WinRewardFormBase {
  ENG_COMPONENT(VYQWinStarForm)
 public:
  static constexpr int FormId = 12014;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnAniCompleted() override;
  void SetupRewards();
  /// Lit star slots (tests).
  int LitStars() const;

  template <class B>
  static void Reflect(B& b) {
    WinRewardFormBase::Reflect(b);
  }

 private:
  eng::Ref<VYQPropItem> mStarItem;
  int mHeldStars = 0;  // the win's stars the counter does not show yet
  std::vector<eng::Ref<eng::GameObject>> mStars, mStarLights;
  eng::Ref<eng::Text> mTextCombo, mTextTime, mTextGold;
  eng::Ref<eng::GameObject> mPanel;
};

/// A small prop cell (icon "Image", count "TextNum"); no form fills it yet.
class VYQWinPropItem : public eng::Component {
  ENG_COMPONENT(VYQWinPropItem)
 public:
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;

 private:
  eng::Ref<eng::Image> mIcon;
  eng::Ref<eng::Text> mNum;
};

class VYQWinDownForm : public UGuiForm {
  ENG_COMPONENT(VYQWinDownForm)
 public:
  static constexpr int FormId = 12005;
  static constexpr int kVipChannel = 9000;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;
  void OnSaveClick();
  void OnContinue();
  void OnHome();
  void OnAdUnlocked();
  bool SaveShown() const;
  bool AdShown() const;
  bool VideoShown() const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void Save();
  std::optional<VYQLevelData> mLevel;
  const VYQImageInfo* mRow = nullptr;
  std::shared_ptr<VYQImageData> mPicture;
  eng::Ref<eng::GameObject> mSave, mAd, mVideoObject;
  eng::Ref<VYQButtonAd> mButtonAd;
  eng::Ref<VYQButtonLike> mLike;
  eng::Ref<VYQImageNode> mImage;
  eng::Ref<VYQVideoNode> mVideo;
  eng::Ref<VYQPropItem> mGoldItem;
  bool mSubscribed = false;
};

class VYQWinVideoForm : public UGuiForm {
  ENG_COMPONENT(VYQWinVideoForm)
 public:
  static constexpr int FormId = 12007;
  static constexpr int kAdId = 13;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnSaveClick();
  void OnContinue();
  void OnHome();
  void OnAdUnlocked();
  void RefreshUI();
  void RefreshButtons();
  const VYQLogic::VYQVideoInfo* Video() const { return mVideo; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void SaveCurrent();
  const VYQLogic::VYQVideoInfo* mVideo = nullptr;
  eng::Ref<eng::GameObject> mSave, mAd;
  eng::Ref<VYQButtonAd> mButtonAd;
  eng::Ref<VYQVideoSlideNode> mSlide;
  eng::Ref<VYQPropItem> mGoldItem;
};
