// The VIP plan panel shared by the VIP tab (form 11018) and the VIP popup (form 11025): three plan
// buttons (VIPInfo 1, 2, 3), the rule rows the selected plan enables, and either the buy button or,
// for the tier the player holds, the time left. Plain classes wrapping children of the hosting form's
// "Content"; built once when the form object is made. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace eng {
class Text;
}
struct VYQPayData;
namespace VYQLogic {
class VYQVIPInfo;
}

/// One plan button.
class VYQVipSelectBtn {
 public:
  VYQVipSelectBtn(eng::GameObject* go, int vipId);

  /// "VIP1007" with the plan's days, or "VIP1009" for a plan without an end.
  void RefreshTitle();
  /// The plan's price label ("---" while the store has not named it).
  void RefreshPrice();

  eng::GameObject* Object() const { return mObject.get(); }
  int VipId() const { return mVipId; }

  const VYQLogic::VYQVIPInfo* Info = nullptr;
  bool IsSelected = false;

 private:
  int mVipId = 0;
  eng::Ref<eng::GameObject> mObject;
  eng::Ref<eng::Text> mTitle, mPrice;
};

/// One rule row: "Icon1" when the plan gives it, "Icon2" when not.
class VYQVipRuleNode {
 public:
  explicit VYQVipRuleNode(eng::GameObject* go);
  void SetEnabled(bool enabled);
  bool IsEnabled = false;
  eng::GameObject* Object() const { return mObject.get(); }

 private:
  eng::Ref<eng::GameObject> mObject, mIcon1, mIcon2;
};

class VYQVipContentNode {
 public:
  static constexpr int kPlanCount = 3;
  static constexpr float kTweenSeconds = 0.15f;

  /// Binds the children of `content` and wires the buy, privacy and terms buttons.
  explicit VYQVipContentNode(eng::GameObject* content);

  /// "3d5h", "5h12m", "12m30s" for a time span in milliseconds (negative: 0).
  static std::string FormatRemaining(int64_t ms);

  /// Selects the plan of the held tier (plan 3 without one or with a permanent tier) at once.
  void RefreshPlanButtons();
  /// Makes `button` the selected plan with a scale tween; the selected one is drawn on top.
  void SelectPlanButton(VYQVipSelectBtn* button);
  void ShowPlan(VYQVipSelectBtn* button);
  void RefreshCountdown();
  /// Called by the hosting form every frame; the label changes about once a second.
  void TickCountdown(float elapsed);
  void OnBuyClick();
  void OnPlanPaid(const VYQPayData* pay);
  void OnPrivacyClick();
  void OnTermsClick();

  /// Plan button 1 to 3 (null outside).
  VYQVipSelectBtn* PlanButton(int plan);
  VYQVipSelectBtn* Selected() const { return mSelected; }
  int SelectedPlan() const { return mSelected ? mSelected->VipId() : 0; }
  const std::vector<VYQVipRuleNode>& Rules() const { return mRules; }
  bool ShowsCountdown() const;

  float SelectedScale = 1.0f;
  float UnselectedScale = 0.7f;

 private:
  std::vector<VYQVipRuleNode> mRules;
  std::vector<VYQVipSelectBtn> mPlans;
  VYQVipSelectBtn* mSelected = nullptr;
  eng::Ref<eng::GameObject> mBuy, mTime;
  eng::Ref<eng::Text> mBuyPrice, mBuyTips, mTimeText, mTimeTips, mTips;
  float mAccum = 0;
  /// Lets a store answer that comes after the panel is gone know it.
  std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};
