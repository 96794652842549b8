// The confirm dialog (form 10002): a message with a cancel and a confirm button; the chosen
// button closes the dialog at once and then runs its action, so an action may open the dialog
// again.
//
//   VYQConfirmForm::Show(localization->GetString("LOAD101"), "LOAD103", "LOAD102",
//                        [] { /* back home */ }, [] { /* try again */ });
//
// The dialog forgets the actions when it closes: an open without user data shows the texts of the
// previous open, but its buttons then only close the dialog.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

/// What the confirm dialog opens with.
struct VYQConfirmData {
  /// The message, shown as given.
  std::string Text;
  /// Dictionary keys of the two button labels.
  std::string TextConfirmKey;
  std::string TextCancelKey;
  std::function<void()> CallBackComfirm;
  std::function<void()> CallBackCancel;
};

class VYQConfirmForm : public UGuiForm {
  ENG_COMPONENT(VYQConfirmForm)
 public:
  static constexpr int kFormId = 10002;

  /// Opens the dialog with these texts and actions.
  static void Show(const std::string& text, const std::string& confirmKey, const std::string& cancelKey,
                   std::function<void()> onCancel, std::function<void()> onConfirm);

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  /// Drops the actions of this open (the texts stay for an open without data).
  void OnClose(bool isShutdown, const fw::UserData& userData) override;

  /// The buttons' steps: close at once, then run the action of this open, if any.
  void OnClickCancel();
  void OnClickConfirm();

  eng::Button* CancelButton() const { return m_BtnCancel.get(); }
  eng::Button* ConfirmButton() const { return m_BtnConfirm.get(); }
  eng::Text* MessageText() const { return m_TextMsg.get(); }
  eng::Text* ConfirmLabel() const { return m_TextConfirm.get(); }
  eng::Text* CancelLabel() const { return m_TextCancel.get(); }
  eng::Text* TitleText() const { return m_Title.get(); }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  eng::Ref<eng::Button> m_BtnCancel;
  eng::Ref<eng::Button> m_BtnConfirm;
  eng::Ref<eng::Text> m_TextMsg;
  eng::Ref<eng::Text> m_TextConfirm;
  eng::Ref<eng::Text> m_TextCancel;
  eng::Ref<eng::Text> m_Title;
  VYQConfirmData m_Data;
};
