// VYQVipForm (form 11018): the VIP tab of the home tab bar. Three plans from VIPInfo (1, 2, 3) with
// their prices; the selected plan shows its rules and either the buy button (a purchase through the
// pay service) or, when it is the tier the player holds, the time left. The star and gold counters
// sit in its top bar; the content ends above the tab bar. Main thread only.
#pragma once

#include <array>
#include <string>

#include "engine/scene/game_object.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class Text;
}
struct VYQPayData;
namespace VYQLogic {
class VYQVIPInfo;
}

class VYQVipForm : public HVYQDOUGuiForm {
  ENG_COMPONENT(VYQVipForm)
 public:
  static constexpr int FormId = 11018;
  static constexpr int kPlanCount = 3;
  static constexpr float kSelectedScale = 1.0f;
  static constexpr float kUnselectedScale = 0.8f;
  static constexpr int kToastFormId = 10003;

  /// Makes the form known to prefabs (idempotent).
  static void RegisterTypes();
  /// "3d5h", "5h12m", "12m30s" for a time span in milliseconds (negative: 0).
  static std::string FormatRemaining(int64_t ms);

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  /// Selects the plan of the held tier (plan 3 without one) and shows it.
  void RefreshPlanButtons();
  /// Plan 1 to 3.
  void SelectPlan(int plan);
  int SelectedPlan() const { return mSelected; }
  void OnBuyClick();
  void OnPlanPaid(const VYQPayData* pay);
  /// The countdown label as shown now.
  void RefreshCountdown();
  bool ShowsCountdown() const;

  template <class B>
  static void Reflect(B& b) {
    HVYQDOUGuiForm::Reflect(b);
  }

 private:
  void ShowPlan();
  struct Plan {
    eng::Ref<eng::GameObject> button;
    eng::Ref<eng::Text> title, price;
  };
  std::array<Plan, kPlanCount> mPlans{};
  std::array<eng::Ref<eng::GameObject>, 4> mRules{};
  eng::Ref<eng::GameObject> mBuy, mTime;
  eng::Ref<eng::Text> mBuyPrice, mBuyTips, mTimeText, mTimeTips, mTips;
  int mSelected = 3;
  float mAccum = 0;
  bool mSubscribed = false;
};
