// VYQVipPopupForm (form 11025): the VIP offer shown over a screen that met a VIP-only choice. For now
// it tells what VIP gives and closes on "Content/ButtonClose"; the plans and their purchase come
// with the VIP shop. Closing asks the home screen to refresh its suggestions.
#pragma once

#include "ui/forms/vyq_ugui_form_base.h"

class VYQVipPopupForm : public HVYQDOUGuiForm {
  ENG_COMPONENT(VYQVipPopupForm)
 public:
  static constexpr int FormId = 11025;
  static constexpr int kHomeChannel = 2000;

  /// Makes the form known to prefabs (idempotent).
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  /// "Content/ButtonClose".
  void OnCloseClick();

  template <class B>
  static void Reflect(B& b) {
    HVYQDOUGuiForm::Reflect(b);
  }
};
