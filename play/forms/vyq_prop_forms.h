// The two popups around a level: the element introduction (form 12011), opened after a win that
// unlocks a new board element, and the prop first-use popup (form 12012), opened by a prop button
// the first time at a level start. While either is open the board takes no drags (popup flag).
#pragma once

#include <functional>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/forms/vyq_ugui_form_base.h"

/// User data of form 12011.
struct PropStruct {
  /// The element's GameElementInfo ElementType.
  int mType = 0;
  /// Run when the form closes.
  std::function<void()> mCallBack;
};

/// The opening animation both popups share: fade in 0.4 s, content 0.5 -> 1.1 -> 1.
void PlayPopupOpenAnimation(UGuiForm* form, eng::GameObject* content);

class VYQGamePropForm : public UGuiForm {
  ENG_COMPONENT(VYQGamePropForm)
 public:
  static constexpr int FormId = 12011;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void ShowElement();
  void OnContinueClick();

  const PropStruct& Data() const { return mData; }
  eng::Text* Statement() const { return mStatement.get(); }
  eng::Text* Description() const { return mDescription.get(); }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  PropStruct mData;
  eng::Ref<eng::GameObject> mContent;
  eng::Ref<eng::Image> mIcon;
  eng::Ref<eng::Text> mStatement, mDescription;
};

class VYQGamePropPopForm : public UGuiForm {
  ENG_COMPONENT(VYQGamePropPopForm)
 public:
  static constexpr int FormId = 12012;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void ShowProp();
  void OnOkClick();
  /// The title key of a prop.
  static const char* TitleKey(int propId);

  int Prop() const { return mProp; }
  eng::Text* Title() const { return mTitle.get(); }
  eng::Text* Description() const { return mDesc.get(); }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  int mProp = 0;
  eng::Ref<eng::GameObject> mContent;
  eng::Ref<eng::Image> mIcon;
  eng::Ref<eng::Text> mTitle, mDesc;
};
