#include "progression/vip/vyq_vip_popup_form.h"

#include "core/entry/vyq_notification.h"
#include "engine/scene/reflect.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/widgets/register_ui_widgets.h"

void VYQVipPopupForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQVipPopupForm>("VYQVipPopupForm");
}

void VYQVipPopupForm::OnInit(const fw::UserData& userData) {
  HVYQDOUGuiForm::OnInit(userData);
  AddButtonListener("Content/ButtonClose", [this] { OnCloseClick(); });
}

void VYQVipPopupForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  HVYQDOUGuiForm::OnClose(isShutdown, userData);
  if (!isShutdown) VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}

void VYQVipPopupForm::OnCloseClick() { Close(true); }
