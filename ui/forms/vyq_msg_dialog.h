// The toast (form 10003): a one-line message near the bottom of the screen that closes itself
// 2.5 seconds of game time after it opens. It ignores language changes while shown (its text is
// whatever the caller passed).
//
//   VYQMsgDialog::ShowLocalizedTip("SaveImage");
//   VYQMsgDialog::ShowTip(readyText);
#pragma once

#include <string>

#include "engine/core/object.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class VYQMsgDialog : public UGuiForm {
  ENG_COMPONENT(VYQMsgDialog)
 public:
  static constexpr int kFormId = 10003;
  static constexpr float kShowSeconds = 2.5f;

  /// Opens the toast with the text; nothing for an empty text.
  static void ShowTip(const std::string& text);
  /// Opens the toast with the current language's string of the key; nothing for an empty key.
  static void ShowLocalizedTip(const std::string& key);

  void OnInit(const fw::UserData& userData) override;
  /// Shows the user data when it is a text (else nothing) and starts the 2.5 s close.
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  /// Ignores every UI event ("Language" included).
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  eng::Image* MessageImage() const { return m_Image.get(); }
  eng::Text* MessageText() const { return m_MessageTxt.get(); }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  eng::Routine CloseLater();
  eng::Ref<eng::Image> m_Image;
  eng::Ref<eng::Text> m_MessageTxt;
};
