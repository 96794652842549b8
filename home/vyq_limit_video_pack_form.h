// VYQLimitVideoPackForm (form 11033): the limited video pack of the day, its videos playing (one at
// a time in turn on a low-memory device) under the window's countdown. The form closes itself when
// the window ends; a purchase grants the pack, moves the offer on and ends the day's window.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/object.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng
namespace VYQLogic {
class VYQShopInfo;
}
class VYQPayData;
class VYQVideoNode;

class VYQLimitVideoPackForm : public UGuiForm {
  ENG_COMPONENT(VYQLimitVideoPackForm)
 public:
  static constexpr int FormId = 11033;
  static constexpr int kHomeChannel = 2000;
  static constexpr const char* kWindowKey = "VYQLimitVideoTime_";
  static constexpr int kSlots = 6;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;
  void OnEventHandle(const void*, const fw::GameEventArgs&) override {}

  /// The countdown text, or the form closes when the window is over.
  void UpdateCountdown();
  /// Row, videos and price.
  void RefreshUI();
  /// Low-memory rotation: the next slot's video plays.
  void PlayNextVideo();
  void OnBuyClick();
  void OnPayResult(const VYQPayData& record);
  void OnCloseClick();

  const VYQLogic::VYQShopInfo* Row() const { return mRow; }
  bool LowMemory() const { return mLowMemory; }
  int PlayingSlot() const { return mRotation; }
  /// The end of the window, -1 when none is stored or it is not a number.
  static int64_t WindowEnd();

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  struct Slot {
    eng::Ref<eng::GameObject> item;
    eng::Ref<VYQVideoNode> video;
  };
  std::array<Slot, kSlots> mSlots;
  eng::Ref<eng::Text> mPrice, mTime;
  const VYQLogic::VYQShopInfo* mRow = nullptr;
  bool mLowMemory = true;
  int mRotation = 0;
  int mFilled = 0;
};
