// The prop widgets: VYQPropItem is a prop counter of a top bar (the gold counter leads to the
// store where it shows its plus sign), VYQPropNumItem one reward entry of a cell, VYQPropUseItem a
// booster button of the level with its count badge, its lock until the booster's feature opens,
// and its use effect. The counters follow "PropRefreshUI" on channel 5000. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/props/vyq_prop_reward_data.h"

namespace eng {
class Button;
class CanvasGroup;
}  // namespace eng
namespace fw {
class GameEventArgs;
}

/// A count of one prop: children "ImageAdd", "ImageBg", "ImageIcon", "TextNum"; a tap on its own
/// button leads to the store while the plus sign shows.
class VYQPropItem : public eng::Component {
  ENG_COMPONENT(VYQPropItem)
 public:
  static constexpr int kHubChannel = 2000;
  static constexpr const char* kSelectHubTag = "SelectHubTag_";
  static constexpr int kStoreTab = 2;

  void SetProp(int propId, bool showAdd);
  /// Shows `amount` less than the count until the prop's next refresh: a reward already saved
  /// counts up on screen when its animation lands.
  void HoldBack(int amount);
  void RefreshUI();
  void Refresh() { RefreshUI(); }
  int PropId() const { return propId_; }
  bool ShowAdd() const { return showAdd_; }
  /// The tap (also from tests).
  void OnClick();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void InitView();
  void OnRefresh(const void* sender, const fw::GameEventArgs& e);
  int propId_ = 0;
  int heldBack_ = 0;
  bool showAdd_ = false;
  bool bound_ = false;
  eng::Ref<eng::Text> text_;
  eng::Ref<eng::Image> icon_;
  eng::Ref<eng::GameObject> add_;
  bool subscribed_ = false;
};

/// One reward entry: the image on its own object, the count in "TextNum".
class VYQPropNumItem : public eng::Component {
  ENG_COMPONENT(VYQPropNumItem)
 public:
  void SetData(const VYQPropRewardData& entry);
  /// The sprite a gold entry of `count` shows: bigger piles for bigger amounts.
  static std::string GoldSprite(int count);

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 private:
  void InitView();
  bool bound_ = false;
  eng::Ref<eng::Image> image_;
  eng::Ref<eng::Text> text_;
};

/// A booster button of the level (props 110, 111, 112).
class VYQPropUseItem : public eng::Component {
  ENG_COMPONENT(VYQPropUseItem)
 public:
  /// Setting key of a booster whose first-use guide has been shown, "{0}" the prop id.
  static constexpr const char* GuideKey = "UserPropGuide";
  /// The key installs before this one kept the same flag under; still honoured.
  static constexpr const char* OldGuideKey = "VYQPropUseGuide_";
  static constexpr int PopFormId = 12012;
  static constexpr int BuyFormId = 11004;

  void SetProp(int propId);
  int PropId() const { return propId_; }
  /// The booster's feature is open (freeze 16, hammer 17, cleaner 18); no other prop ever is.
  bool IsUnlocked() const;
  /// The feature a booster opens with; 0 for none.
  static int FeatureOf(int propId);
  void SetInteractable(bool on);
  bool Interactable() const;
  /// Opens the booster's first-use guide once per installation, only once it is unlocked; true
  /// when it opened it now.
  bool TryShowUseGuide();
  /// Shows the effect for 0.5 s, then calls `done`; nothing without an effect object.
  void PlayUseEffect(std::function<void()> done);
  void RefreshUI();
  void Refresh() { RefreshUI(); }
  /// The tap (also from tests).
  void OnClick();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void InitView();
  void OnRefresh(const void* sender, const fw::GameEventArgs& e);
  int propId_ = 0;
  eng::Ref<eng::Button> button_;
  eng::Ref<eng::CanvasGroup> group_;
  eng::Ref<eng::Text> count_, name_, lockText_;
  eng::Ref<eng::Image> icon_;
  eng::Ref<eng::GameObject> numBg_, lock_, add_, effect_;
  bool bound_ = false;
  bool subscribed_ = false;
};
