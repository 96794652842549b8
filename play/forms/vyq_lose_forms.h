// The forms of a lost level. The time-up form (12013) sells 60 more seconds for gold, an ad or a
// pack; its close leads to the final lose form (12009: replay or leave). The revive form (12003)
// is the lose screen of the level flow's result step (a "GameOver"), and the resurrection form
// (12008) revives for gold or an ad, or goes home. A revive always restarts what lost the level:
// the doors' locks after a closed-door loss, the bomb after an explosion, the clock otherwise.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/game_object.h"
#include "play/level/vyq_game_types.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class RectTransform;
class Text;
}  // namespace eng
namespace VYQLogic {
class VYQShopInfo;
}
class VYQAdData;
class VYQUILocalization;
class VYQPropItem;
class VYQShopPackItem;

enum class ReviveEnum : int32_t;

namespace LoseForms {
/// The restart type a paid revive must use after a loss of `lost` (None: the level status
/// machine's last loss): the lock flip or the bomb reset for those losses, else the 60 s clock.
GameRestartType ReviveTypeFor(GameRestartType lost);
}  // namespace LoseForms

class VYQGameTimeForm : public UGuiForm {
  ENG_COMPONENT(VYQGameTimeForm)
 public:
  static constexpr int FormId = 12013;
  static constexpr int kGoldPrice = 120;
  static constexpr float kExtraSeconds = 60;
  static constexpr float kNoPackShift = 130;
  static constexpr int kAdId = 14;
  VYQGameTimeForm();
  ~VYQGameTimeForm() override;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;

  /// Fills the pack cell with a random eligible pack; false (and no after-purchase action) when none.
  bool PickPackOffer();
  void OnGoldClick();
  void OnAdClick();
  void OnPackBought();
  void OnCloseClick();

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void ReviveAndClose();
  eng::Ref<eng::RectTransform> mBigBg;
  float mBigBgY = 0;
  eng::Ref<eng::GameObject> mPayNode;
  eng::Ref<eng::Text> mTextTime, mTextPrice;
  eng::Ref<VYQUILocalization> mTitle;
  std::unique_ptr<VYQShopPackItem> mPackItem;
  eng::Ref<VYQPropItem> mGold;
  std::vector<const VYQLogic::VYQShopInfo*> mPacks;
  int mOpens = 0;  // an ad answer for an earlier opening is dropped
};

class VYQGameDeadForm : public UGuiForm {
  ENG_COMPONENT(VYQGameDeadForm)
 public:
  static constexpr int FormId = 12009;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnReplayClick();
  void OnCloseClick();

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }
};

class VYQReviveForm : public UGuiForm {
  ENG_COMPONENT(VYQReviveForm)
 public:
  static constexpr int FormId = 12003;
  static constexpr int kAdId = 5;
  static constexpr int kVipChannel = 9000;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  void RefreshAdIcon();
  void OnReviveClick();
  void OnReplayClick();
  void OnCloseClick();
  ReviveEnum Choice() const { return mChoice; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void Revive();
  ReviveEnum mChoice{};
  eng::Ref<eng::GameObject> mAdIcon;
  eng::Ref<eng::Text> mTextDesc;
  bool mSubscribed = false;
  int mOpens = 0;
};

class VYQResurrectionForm : public UGuiForm {
  ENG_COMPONENT(VYQResurrectionForm)
 public:
  static constexpr int FormId = 12008;
  static constexpr int kGoldPrice = 100;
  static constexpr int kAdId = 14;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnGoldClick();
  void OnAdClick();
  void OnHomeClick();
  GameRestartType RestartType() const { return mRestartType; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void ReviveAndClose();
  GameRestartType mRestartType = GameRestartType::Rivive;
  eng::Ref<VYQPropItem> mGold;
  int mOpens = 0;
};
