// VYQHomeHubForm (form 11006): the bar of five tabs at the bottom of the home screen (career, store,
// home, VIP, album). Selecting a tab closes the form of the old tab and opens the new tab's form;
// the home tab has no form of its own (the home form lies underneath) and asks the home form for
// its next suggestion instead. On opening it turns the home service's return target into a tab
// and, for some targets, a follow-up form. It lives in the "Default" group above the home form and
// keeps itself on top of the tab form it opened, so the bar stays visible over every tab; pop-ups
// of the higher groups still draw over it. Main thread only.
#pragma once

#include <array>
#include <string>

#include "engine/scene/game_object.h"
#include "home/hub/vyq_home_enum.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class RectTransform;
}

class VYQHomeHubForm : public UGuiForm {
  ENG_COMPONENT(VYQHomeHubForm)
 public:
  static constexpr int FormId = 11006;
  static constexpr int kHomeChannel = 2000;
  static constexpr const char* kSelectHubTag = "SelectHubTag_";
  static constexpr const char* kRefreshUI = "RefreshUI_";
  static constexpr const char* kRefreshSuggest = "RefreshSuggest_";
  /// Seconds of the highlight's move and of the delay before the selected mark shows.
  static constexpr float kMoveSeconds = 0.2f;
  static constexpr float kMarkDelay = 0.1f;
  /// Follow-up forms of the return targets.
  static constexpr int kLevelStepFormId = 11027;
  static constexpr int kVideoFormId = 11029;
  static constexpr int kLevelStepVideoFormId = 11034;

  /// Makes the form and the least tab forms known to prefabs (idempotent).
  static void RegisterTypes();
  /// The open tab bar, or null.
  static VYQHomeHubForm* Current();

  /// The form a tab opens (0: none) and its analytics event on a tap (empty: none).
  static int FormOf(VYQHomeEnum tab);
  static const char* EventOf(VYQHomeEnum tab);

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  /// A tap on tab button i: its analytics event, then SelectTab.
  void OnTabClick(VYQHomeEnum tab);
  /// Leaves the old tab (closing its form) and enters the new one; the same tab again does nothing.
  void SelectTab(VYQHomeEnum tab);
  /// Moves the highlight under the selected tab and shows only its mark (after a short delay).
  void RefreshTabs();

  VYQHomeEnum CurTab() const { return mCurTab; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  struct Tab {
    eng::Ref<eng::GameObject> button;
    eng::Ref<eng::GameObject> mark;
  };
  void KeepOnTop();
  void LiftOverBottomInset();
  std::array<Tab, 5> mTabs{};
  eng::Ref<eng::RectTransform> mHighlight;
  VYQHomeEnum mCurTab = VYQHomeEnum::None;
  bool mSubscribed = false;
  int mRefreshSerial = 0;
  static inline eng::Ref<VYQHomeHubForm> s_current;
};
