// VYQVipPopupForm (form 11025): the VIP plans over a screen that met a VIP-only choice (a VIP level
// of level select, the VIP button of the VIP video level form). The same plan panel as the VIP tab,
// a little smaller; "Content/ButtonClose" closes it, and closing asks the home screen for its next
// suggestion. Main thread only.
#pragma once

#include <memory>

#include "progression/vip/vyq_vip_content_node.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQVipPopupForm : public HVYQDOUGuiForm {
  ENG_COMPONENT(VYQVipPopupForm)
 public:
  static constexpr int FormId = 11025;
  static constexpr int kHomeChannel = 2000;
  static constexpr float kSelectedScale = 0.88f;
  static constexpr float kUnselectedScale = 0.72f;

  /// Makes the form known to prefabs (idempotent).
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;
  /// "Content/ButtonClose".
  void OnCloseClick();

  VYQVipContentNode* Panel() const { return mPanel.get(); }

  template <class B>
  static void Reflect(B& b) {
    HVYQDOUGuiForm::Reflect(b);
  }

 private:
  std::unique_ptr<VYQVipContentNode> mPanel;
  bool mSubscribed = false;
};
