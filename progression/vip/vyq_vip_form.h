// VYQVipForm (form 11018): the VIP tab of the home tab bar. The VIP plan panel (three plans with
// their prices, the rules the selected plan gives, the buy button or the time left on the held tier,
// the privacy and terms pages) under the star and gold counters of its top bar; the content ends
// above the tab bar. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "progression/vip/vyq_vip_content_node.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQVipForm : public HVYQDOUGuiForm {
  ENG_COMPONENT(VYQVipForm)
 public:
  static constexpr int FormId = 11018;
  static constexpr float kSelectedScale = 1.0f;
  static constexpr float kUnselectedScale = 0.8f;

  /// Makes the form known to prefabs (idempotent).
  static void RegisterTypes();
  static std::string FormatRemaining(int64_t ms) { return VYQVipContentNode::FormatRemaining(ms); }

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  VYQVipContentNode* Panel() const { return mPanel.get(); }
  int SelectedPlan() const { return mPanel ? mPanel->SelectedPlan() : 0; }
  bool ShowsCountdown() const { return mPanel && mPanel->ShowsCountdown(); }

  template <class B>
  static void Reflect(B& b) {
    HVYQDOUGuiForm::Reflect(b);
  }

 private:
  std::unique_ptr<VYQVipContentNode> mPanel;
  bool mSubscribed = false;
};
