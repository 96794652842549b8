// VYQShopForm (form 11005): the store page of the home hub, one vertical scroll of three sections
// (gold, packs, props) under a top bar with the title, the gold counter and the close button.
// Sections that grow or shrink after a purchase are placed again a moment later.
#pragma once

#include <memory>

#include "engine/scene/game_object.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class RectTransform;
}
class Timer;
class VYQPropItem;
class VYQShopGold;
class VYQShopPack;
class VYQShopProp;

class VYQShopForm : public UGuiForm {
  ENG_COMPONENT(VYQShopForm)
 public:
  static constexpr int FormId = 11005;
  static constexpr float kRelayoutDelay = 0.1f;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  VYQShopGold* Gold() const { return gold_.get(); }
  VYQShopPack* Pack() const { return pack_.get(); }
  VYQShopProp* Prop() const { return prop_.get(); }
  /// Places the sections again after the short delay (one pending placement at a time).
  void ScheduleRelayout();
  /// Relayouts run so far (tests).
  int Relayouts() const { return relayouts_; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void Relayout();
  eng::Ref<eng::RectTransform> content_;
  eng::Ref<VYQShopGold> gold_;
  eng::Ref<VYQShopPack> pack_;
  eng::Ref<VYQShopProp> prop_;
  eng::Ref<VYQPropItem> goldCounter_;
  std::shared_ptr<Timer> relayout_;
  bool subscribed_ = false;
  int relayouts_ = 0;
};
