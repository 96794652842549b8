/*
 * Carries a question and its two actions from the caller to the dialog's buttons. Show packs them
 * into a VYQConfirmData that travels as the open request's user data, and OnOpen copies that into
 * m_Data and fills the texts. A click takes its action out of m_Data, closes the form and then
 * runs the action. OnClose clears both actions, so the order inside the click handlers matters.
 */
#include "ui/forms/vyq_confirm_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "ui/forms/ui_extension.h"

namespace {

// Logs a missing object or component by its path and returns null. The form keeps working without
// that part, as its users here test the pointer first.
template <class T>
T* Part(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  T* c = go ? go->GetComponent<T>() : nullptr;
  if (!c) VYQDebug::Error(std::string("VYQConfirmForm: the form has no part at '") + path + "'");
  return c;
}

// Without a localization component the key itself becomes the label, so the button still shows
// something.
std::string Localized(const std::string& key) {
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  return localization ? localization->GetString(key) : key;
}

}  // namespace

void VYQConfirmForm::Show(const std::string& text, const std::string& confirmKey, const std::string& cancelKey,
                          std::function<void()> onCancel, std::function<void()> onConfirm) {
  VYQConfirmData data;
  data.Text = text;
  data.TextConfirmKey = confirmKey;
  data.TextCancelKey = cancelKey;
  data.CallBackCancel = std::move(onCancel);
  data.CallBackComfirm = std::move(onConfirm);
  UIExtension::OpenUIForm(VYQGameEntryBase::UI(), kFormId, fw::UserData(std::move(data)));
}

void VYQConfirmForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* go = gameObject();
  m_BtnCancel = Part<eng::Button>(go, "Main/ButtonArea/ButtonCancel");
  m_BtnConfirm = Part<eng::Button>(go, "Main/ButtonArea/ButtonConfirm");
  m_TextMsg = Part<eng::Text>(go, "Main/Content/Text");
  m_TextConfirm = Part<eng::Text>(go, "Main/ButtonArea/ButtonConfirm/Text");
  m_TextCancel = Part<eng::Text>(go, "Main/ButtonArea/ButtonCancel/Text");
  m_Title = Part<eng::Text>(go, "Main/Title");
  // Listeners are added here and not in OnOpen, which would add one more each time the form is
  // opened again.
  if (m_BtnCancel) m_BtnCancel->onClick.AddListener(this, &VYQConfirmForm::OnClickCancel);
  if (m_BtnConfirm) m_BtnConfirm->onClick.AddListener(this, &VYQConfirmForm::OnClickConfirm);
}

void VYQConfirmForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  if (!userData) return;  // the texts of the previous open stay
  const VYQConfirmData* data = userData.Get<VYQConfirmData>();
  if (!data) {
    VYQDebug::Error("VYQConfirmForm: opened with user data that is not a VYQConfirmData");
    return;
  }
  // The whole struct is replaced, so an action the caller left empty also overwrites the old one.
  m_Data = *data;
  if (m_TextMsg) m_TextMsg->set_text(m_Data.Text);
  if (m_TextCancel) m_TextCancel->set_text(Localized(m_Data.TextCancelKey));
  if (m_TextConfirm) m_TextConfirm->set_text(Localized(m_Data.TextConfirmKey));
}

void VYQConfirmForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  m_Data.CallBackCancel = nullptr;
  m_Data.CallBackComfirm = nullptr;
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQConfirmForm::OnClickCancel() {
  // Taken out before Close, because OnClose empties m_Data's actions; the local copy survives
  // that.
  std::function<void()> action = std::move(m_Data.CallBackCancel);
  // A moved-from std::function has no specified content, so it is emptied explicitly and a second
  // click finds nothing to run.
  m_Data.CallBackCancel = nullptr;
  Close(true);
  if (action) action();
}

void VYQConfirmForm::OnClickConfirm() {
  std::function<void()> action = std::move(m_Data.CallBackComfirm);
  m_Data.CallBackComfirm = nullptr;
  Close(true);
  // Runs last and from the local copy: if it opens the dialog again, nothing after it here can
  // disturb the new open's data.
  if (action) action();
}
