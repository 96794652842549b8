// VYQVipLevelForm (form 11037): the gate before a VIP video level. The player starts the level with
// an ad, with gold or with a tier that makes VIP videos free; closing skips the level.
#pragma once

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQImageInfo;
class VYQImageNode;
class VYQVideoNode;

class VYQVipLevelForm : public UGuiForm {
  ENG_COMPONENT(VYQVipLevelForm)
 public:
  static constexpr int FormId = 11037;
  static constexpr int kAdId = 10;
  static constexpr int kVipChannel = 9000;
  static constexpr int kHomeChannel = 2000;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;
  void OnUpdate(float elapse, float realElapse) override;

  void RefreshUI();
  void OnVideoReady();
  void OnAdClick();
  void OnGoldClick();
  void OnVipClick();
  /// Skips the level and closes.
  void OnCloseClick();
  const VYQImageInfo* Picture() const { return picture_; }
  int GoldPrice() const { return goldPrice_; }
  bool VideoReady() const { return videoReady_; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void StartVideoLevel();
  const VYQImageInfo* picture_ = nullptr;
  int goldPrice_ = 0;
  bool videoReady_ = false;
  /// Opened with no picture to offer: it closes on its first update the way a skip does.
  bool closePending_ = false;
  eng::Ref<eng::GameObject> goldButton_, lock_;
  eng::Ref<eng::Text> price_;
  eng::Ref<VYQVideoNode> video_;
  eng::Ref<VYQImageNode> image_;
};
