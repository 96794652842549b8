// The form bases. Every form's logic derives from UGuiForm, which derives from VYQUGuiFormBase,
// which derives from the framework's form logic. The bases give every form the same behaviour
// before its own code runs:
//   - the form's rectangle is stretched over its UI group; on a portrait phone with a notch its top
//     edge moves 64 units down, while its "BgImage" child is stretched back up under the notch;
//   - the form owns a canvas whose sorting order follows its depth (authored order + group depth x
//     10000 + place in the group x 100), and every canvas and renderer inside moves with it;
//   - while open it listens on the UI channel 90000 and re-localizes its texts on "Language";
//   - it closes at once, after a wait, or with a 0.4 s fade and the close 1 s later;
//   - a click lock with an automatic release.
// Forms are recycled by the UI component: OnInit runs once per instance, OnOpen on every open.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "framework/event/game_event_args.h"
#include "framework/localization/language.h"
#include "framework/ui/ui_form_logic.h"

namespace eng {
class Button;
class Canvas;
class CanvasGroup;
class Font;
class RectTransform;
class Slider;
class Toggle;
}  // namespace eng

class VYQUILocalization;
class UIEntity;

class VYQUGuiFormBase : public fw::UIFormLogic {
  ENG_COMPONENT(VYQUGuiFormBase)
 public:
  /// The UI channel every open form listens on ("Language", "Orientation").
  static constexpr int kUIChannel = 90000;
  /// Inset of the form's top edge, in canvas units, on a phone that reports a notch but no
  /// safe-area inset; with an inset the form follows the inset itself.
  static constexpr float kBangsHeight = 64.0f;

  VYQUGuiFormBase();
  ~VYQUGuiFormBase() override;

  /// Sounds of a form that pops over the screen, played as it opens and closes.
  static constexpr int kPopupOpenSound = 25;
  static constexpr int kPopupCloseSound = 6;
  /// Whether the form pops over the screen: by default the forms of the groups "Dialog" and
  /// "Third"; a form of those groups that covers the screen or only points at it says no.
  virtual bool PopsUp() const;

  // ---- framework hooks ----
  void OnInit(const fw::UserData& userData) override;
  void OnRecycle() override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnPause() override;
  void OnResume() override;
  void OnCover() override;
  void OnReveal() override;
  void OnRefocus(const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;
  /// Moves the own canvas to OriginalDepth + group depth x 10000 + place x 100, and every canvas and
  /// renderer inside by the same amount.
  void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override;
  virtual void OnOrientationChanged(int orientation);

  /// The layout set-up of OnInit, run by hand: the notch step only while IsBangsHeight, the
  /// background looked up as "bgImage" first.
  virtual void InitForm();
  /// Portrait only: with a top safe-area inset (or a notch the platform reports) the rect's top
  /// edge sits mBangsHeight below its parent's top: the inset in canvas units, else kBangsHeight.
  virtual void OpeniPhoneX(eng::RectTransform* rect);
  /// On a notch device raises the rect's top edge by mBangsHeight (adds: each call raises again).
  virtual void SetiPhoneXBg(eng::RectTransform* rect);
  /// "Language" re-localizes, "Orientation" calls OnOrientationChanged with the boxed int code.
  virtual void OnEventHandle(const void* sender, const fw::GameEventArgs& e);
  /// Localizes every text of the form when the language changed since the last time.
  virtual void Localization();
  /// Gathers the form's texts again and has each set its text.
  virtual void ReLocalization();
  /// Adds the text to the form's list if absent and has it set its text.
  virtual void ReLocalization(VYQUILocalization* text);
  /// Closes the form: at once, or with a 0.4 s fade and the close 1 s after the call.
  virtual void Close(bool ignoreFade);

  /// Stops the form's routines; closes at once when waitTime <= 0 (without the action), else after
  /// waitTime seconds of game time, running the action first.
  void WaitClose(float waitTime, std::function<void()> action);
  eng::Routine CloseWait(float waitTime, std::function<void()> action);

  bool IsPortrait() const;
  eng::Button* AddButtonListener(const std::string& path, std::function<void()> callback, bool isAutoAdd = false);
  eng::Slider* AddSliderListener(const std::string& path, std::function<void(float)> callback, bool isAutoAdd = false);
  eng::Toggle* AddToggleListener(const std::string& path, std::function<void(bool)> callback, bool isAutoAdd = false);

  /// Sets the click lock; it releases itself after lockTime seconds of game time. A later Lock does
  /// not cancel an earlier pending release.
  void Lock(float lockTime);
  /// Cancels the pending releases and unlocks at once.
  void UnlockUI();

  // ---- state ----
  bool IsBangsHeight() const { return m_IsBangsHeight; }
  void set_IsBangsHeight(bool v) { m_IsBangsHeight = v; }
  float BangsHeight() const { return mBangsHeight; }
  bool IsLeave() const { return m_IsLeave; }
  void set_IsLeave(bool v) { m_IsLeave = v; }
  bool IsIphoneXDevice() const { return m_IsIphoneXDevice; }
  void set_IsIphoneXDevice(bool v) { m_IsIphoneXDevice = v; }
  int OriginalDepth() const { return m_OriginalDepth; }
  void set_OriginalDepth(int v) { m_OriginalDepth = v; }
  bool IsLock() const { return m_IsLock; }
  void set_IsLock(bool v) { m_IsLock = v; }
  float CoolTime() const { return m_CoolTime; }
  /// The own canvas's sorting order (0 before OnInit).
  int Depth() const;
  eng::Canvas* CachedCanvas() const { return m_CachedCanvas.get(); }
  eng::CanvasGroup* CachedCanvasGroup() const { return m_CanvasGroup.get(); }
  const std::vector<eng::Ref<VYQUILocalization>>& TextsLocalization() const { return textsLocalization; }
  fw::Language LocalizedLanguage() const { return m_Language; }

  /// A font shared by all forms (none unless set).
  static std::shared_ptr<eng::Font> MainFont() { return s_MainFont; }
  static void SetMainFont(std::shared_ptr<eng::Font> font) { s_MainFont = std::move(font); }

  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    UIFormLogic::Reflect(b);
    b.Field("IsBangsHeight", &VYQUGuiFormBase::m_IsBangsHeight);
    b.Field("mBangsHeight", &VYQUGuiFormBase::mBangsHeight);
  }

 protected:
  /// Closes through this class's close function (VYQUIExtensionBase::CloseUIForm here).
  virtual void CloseNow();
  /// Layout set-up steps; `lowerFirst` looks for "bgImage" before "BgImage"; `notch` runs the
  /// notch step.
  void SetUpLayout(bool lowerFirst, bool notch);
  eng::RectTransform* OwnRect();
  void Subscribe();
  void Unsubscribe();
  eng::Routine LockRelease(float seconds);

  bool m_IsBangsHeight = true;
  float mBangsHeight = kBangsHeight;
  bool m_IsLeave = false;
  eng::Ref<eng::Canvas> m_CachedCanvas;
  eng::Ref<eng::CanvasGroup> m_CanvasGroup;
  bool m_IsIphoneXDevice = false;
  int m_OriginalDepth = 0;
  bool m_IsLock = false;
  float m_CoolTime = 0.5f;
  std::vector<eng::Ref<VYQUILocalization>> textsLocalization;
  bool isFristLocalization = false;
  fw::Language m_Language = fw::Language::Unspecified;
  std::vector<eng::RoutineHandle> m_LockReleases;
  bool m_Subscribed = false;

 private:
  static inline std::shared_ptr<eng::Font> s_MainFont;
};

class UGuiForm : public VYQUGuiFormBase {
  ENG_COMPONENT(UGuiForm)
 public:
  /// The base's set-up, then the same once more with "bgImage" looked up first (so a notch device
  /// raises the background twice).
  void OnInit(const fw::UserData& userData) override;
  void OnRecycle() override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnPause() override;
  void OnResume() override;
  void OnCover() override;
  void OnReveal() override;
  void OnRefocus(const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;
  void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override;

  /// Waits the seconds of game time, then runs the action.
  eng::Routine OpenWait(float waitTime, std::function<void()> action);

  template <class B>
  static void Reflect(B& b) {
    VYQUGuiFormBase::Reflect(b);
  }

 protected:
  /// UIExtension::CloseForm.
  void CloseNow() override;
};

/// Base of three forms of the progression screens; adds nothing to UGuiForm.
class HVYQDOUGuiForm : public UGuiForm {
  ENG_COMPONENT(HVYQDOUGuiForm)
 public:
  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }
};

/// Base for forms whose logic would live in a script module. No script runtime exists: the base
/// only keeps the names and never has an instance.
class VYQUGuiFormHBase : public VYQUGuiFormBase {
  ENG_COMPONENT(VYQUGuiFormHBase)
 public:
  /// Once per instance: stores the name, runs OnInit and OnOpen with the user data and refocuses
  /// the form. Ignored when a name is already stored.
  void OnHotfixInit(const std::string& hotfixUGuiFormName, const fw::UserData& userData);
  void OnInit(const fw::UserData& userData) override;
  /// Always null: there is no script runtime.
  void* GetHotfixInstance() const { return nullptr; }
  const std::string& HotfixUGuiFormName() const { return m_HotfixUGuiFormName; }
  /// "{CustomHNameSpace}.{name}", formed in OnInit.
  const std::string& HotfixClassName() const { return m_HotfixClassName; }

  template <class B>
  static void Reflect(B& b) {
    VYQUGuiFormBase::Reflect(b);
  }

 private:
  std::string m_HotfixUGuiFormName;
  std::string m_HotfixClassName;
};

/// A form that hosts UI entities (entities shown inside the form).
class AttachEntityUI : public UGuiForm {
  ENG_COMPONENT(AttachEntityUI)
 public:
  void OnInit(const fw::UserData& userData) override;
  std::vector<UIEntity*>& GetEntityList() { return m_EntityList; }
  void SetEntityList(std::vector<UIEntity*> list) { m_EntityList = std::move(list); }
  eng::RectTransform* GetRectTransform() const;
  void SetRectTransform(eng::RectTransform* rect);

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  std::vector<UIEntity*> m_EntityList;
  eng::Ref<eng::RectTransform> m_RectTransform;
};
