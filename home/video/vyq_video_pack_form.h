// VYQVideoPackForm (form 11036): the offer that opens every paid video at once, showing the clips
// of the first paid video. A purchase opens the album on the newly opened videos.
#pragma once

#include "engine/core/object.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng
namespace VYQLogic {
class VYQShopInfo;
}

class VYQVideoPackForm : public UGuiForm {
  ENG_COMPONENT(VYQVideoPackForm)
 public:
  static constexpr int FormId = 11036;
  static constexpr int kHomeChannel = 2000;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnBuyClick();
  void OnCloseClick();
  const VYQLogic::VYQShopInfo* Row() const { return mRow; }

  /// The shop row sold here.
  int ShopId = 602;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
    b.Field("ShopId", &VYQVideoPackForm::ShopId);
  }

 private:
  const VYQLogic::VYQShopInfo* mRow = nullptr;
  eng::Ref<eng::GameObject> mBuy;
  eng::Ref<eng::Text> mPrice;
};
