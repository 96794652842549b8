/*
 * Shows a short message and closes itself after a fixed wait. Both static functions send a
 * finished string as user data, so OnOpen needs no localization of its own. OnOpen fills the text
 * and starts the CloseLater coroutine, which ends by closing the form.
 */
#include "ui/forms/vyq_msg_dialog.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "ui/forms/ui_extension.h"

void VYQMsgDialog::ShowTip(const std::string& text) {
  if (text.empty()) return;
  UIExtension::OpenUIForm(VYQGameEntryBase::UI(), kFormId, fw::UserData(text));
}

void VYQMsgDialog::ShowLocalizedTip(const std::string& key) {
  if (key.empty()) return;
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  // No fallback to the raw key here: the error is logged and no form is opened.
  if (!localization) {
    VYQDebug::Error("VYQMsgDialog.ShowLocalizedTip: no localization component; tip '" + key + "' is not shown");
    return;
  }
  UIExtension::OpenUIForm(VYQGameEntryBase::UI(), kFormId, fw::UserData(localization->GetString(key)));
}

void VYQMsgDialog::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  // The image may be missing without a log entry; only the text part is reported.
  if (eng::GameObject* image = gameObject()->Find("Image")) m_Image = image->GetComponent<eng::Image>();
  if (eng::GameObject* text = gameObject()->Find("Image/MessageTxt")) m_MessageTxt = text->GetComponent<eng::Text>();
  if (!m_MessageTxt) VYQDebug::Error("VYQMsgDialog: the form has no text at 'Image/MessageTxt'");
}

void VYQMsgDialog::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  const std::string* text = userData.Get<std::string>();
  // User data of another type clears the text, so a message from an earlier open does not
  // reappear.
  if (m_MessageTxt) m_MessageTxt->set_text(text ? *text : std::string());
  // Started on every open, since one run of the routine closes the form once.
  StartCoroutine(CloseLater());
}

void VYQMsgDialog::OnClose(bool isShutdown, const fw::UserData& userData) { UGuiForm::OnClose(isShutdown, userData); }

void VYQMsgDialog::OnEventHandle(const void* /*sender*/, const fw::GameEventArgs& /*e*/) {}

eng::Routine VYQMsgDialog::CloseLater() {
  co_await eng::WaitForSeconds(kShowSeconds);
  Close(true);
}
