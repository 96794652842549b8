// VYQPropBuyForm (form 11004): one unit of a booster for its gold price or for a rewarded ad,
// opened by a booster button with none left. Over a level it pauses the level and gives back the
// state the level had when it closes.
#pragma once

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace VYQLogic {
class VYQPropInfo;
}
class VYQPropItem;

class VYQPropBuyForm : public UGuiForm {
  ENG_COMPONENT(VYQPropBuyForm)
 public:
  static constexpr int FormId = 11004;
  /// The ad-table row of the booster ad.
  static constexpr int kAdId = 6;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;

  // The buttons (also from tests).
  void OnGoldClick();
  void OnAdClick();
  void OnCloseClick() { Close(true); }

  int PropId() const { return propId_; }
  /// The buy choices show (false once the unit is the player's).
  bool Buying() const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void Granted();
  int propId_ = 0;
  const VYQLogic::VYQPropInfo* row_ = nullptr;
  eng::Ref<VYQPropItem> gold_;
  eng::Ref<eng::Image> icon_;
  eng::Ref<eng::Text> count_, desc_, price_, title_;
  eng::Ref<eng::GameObject> buyNode_, getNode_;
  bool pausedLevel_ = false;
  bool popupWasOpen_ = false;
};
