// VYQLevelSelectItem: one card of the level select form: the picture of one offered level and the
// ways to take it. By its place: the first two are taken freely, the third after an ad (ad id 10,
// shown to VIP players too), the fourth with VIP; a non-VIP player's VIP button opens the VIP offer
// instead. Once per level one choice can be swapped for a new one. The card's layout puts the ad and
// VIP buttons over the main button, so a covered main button cannot take the choice. Main thread.
#pragma once

#include <optional>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "framework/event/game_event_args.h"
#include "ui/images/vyq_image_records.h"

class VYQImageNode;

class VYQLevelSelectItem : public eng::Component {
  ENG_COMPONENT(VYQLevelSelectItem)
 public:
  static constexpr int kAdIndex = 2;
  static constexpr int kVipIndex = 3;
  static constexpr int kAdId = 10;
  static constexpr int kVipChannel = 9000;
  static constexpr int kVipPopupFormId = 11025;
  static constexpr int kWinPictureFormId = 12005;
  static constexpr int kGameFormId = 12001;
  /// Tip of an ad that gave no reward.
  static constexpr const char* kNoAdTip = "20022";

  /// Place in the form (0 to 3) and the choice there (null: none), then Refresh.
  void SetData(int index, const VYQLevelData* level);
  /// Picture and buttons for the place, the choice and the player's VIP state.
  void Refresh();

  /// "Button": takes the choice.
  void OnTakeClick();
  /// "ButtonAd": the ad first; only a rewarded one takes the choice.
  void OnAdClick();
  /// "ButtonVip": the VIP offer while the button is shown; else the choice is taken.
  void OnVipClick();
  /// "ButtonRefresh": swaps the choice for a new one (once per level).
  void OnRefreshClick();

  int Index() const { return mIndex; }
  const std::optional<VYQLevelData>& LevelData() const { return mLevelData; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Bind();
  void TakeChoice();
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e);

  bool mBound = false;
  bool mSubscribed = false;
  int mIndex = 0;
  std::optional<VYQLevelData> mLevelData;
  eng::Ref<eng::GameObject> mButtonAd, mButtonAdBadge, mButtonVip, mButtonVipBadge, mButtonRefresh, mPicture;
  eng::Ref<VYQImageNode> mImage;
};
