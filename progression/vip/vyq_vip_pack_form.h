// VYQVipPackForm (form 11026): the VIP pack, the permanent tier with every picture pack and every
// paid video. A purchase opens the album on the videos; the form stays until it is closed, which
// asks the home screen for its next popup.
#pragma once

#include "engine/core/object.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng
class VYQPayData;

class VYQVipPackForm : public UGuiForm {
  ENG_COMPONENT(VYQVipPackForm)
 public:
  static constexpr int FormId = 11026;
  static constexpr int kShopId = 701;
  static constexpr int kHomeChannel = 2000;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnBuyClick();
  void OnPaid(const VYQPayData& record);
  /// A paid purchase: the tier, the picture packs and the paid videos; false for any other answer.
  static bool Grant(const VYQPayData& record);
  void OnCloseClick() { Close(true); }
  bool Buying() const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  eng::Ref<eng::GameObject> mBuy;
  eng::Ref<eng::Text> mPrice;
};
