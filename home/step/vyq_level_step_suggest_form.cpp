/*
 * Puts up a one-time invitation and passes the player on from it. OpenOnce checks the saved flag
 * and the step list, then asks the UI layer for the form, and OnOpen takes the picture from the
 * front of that same list. Close and Continue both go through Close, so OnClose is the one place
 * that pushes RefreshSuggest_ to the home channel.
 */
#include "home/step/vyq_level_step_suggest_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "framework/setting/setting_component.h"
#include "home/step/vyq_level_step_form.h"
#include "home/step/vyq_level_step_service.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_node.h"
#include "ui/widgets/register_ui_widgets.h"

void VYQLevelStepSuggestForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQLevelStepSuggestForm>("VYQLevelStepSuggestForm");
}

bool VYQLevelStepSuggestForm::OpenOnce(fw::UIComponent* ui) {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  // A player with no saved flag reads as false, meaning not shown yet. A null ui returns here,
  // before the flag is touched, so such a call does not use up the invitation.
  if (!ui || !setting || setting->GetBool(kShownKey, false)) return false;
  // An invitation to an empty ladder would show no picture; wait until it has steps.
  if (VYQLevelStepService::Instance()->List().empty()) return false;
  // Marked and saved before the form is requested, so a repeated call, even after a restart, stops
  // at the first check.
  setting->SetBool(kShownKey, true);
  setting->Save();
  UIExtension::OpenUIForm(ui, FormId);
  return true;
}

void VYQLevelStepSuggestForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  AddButtonListener("ContentBase/ImagBigBg/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener("ContentBase/Center/ButtonContinue", [this] { OnContinueClick(); });
  AddButtonListener("ContentBase/Center/ButtonBuy", [] {});
}

void VYQLevelStepSuggestForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  const auto& steps = VYQLevelStepService::Instance()->List();
  // With no steps row stays null and the image is left as it is.
  const VYQImageInfo* row = steps.empty() ? nullptr : steps.front().GetImageInfo();
  eng::GameObject* go = gameObject()->Find("ContentBase/Center/Mask/Image");
  VYQImageNode* image = go ? go->GetComponent<VYQImageNode>() : nullptr;
  if (row && image) image->SetImage(row, row->ImageName, /*isSmall*/ false, /*placeholder*/ true);
}

void VYQLevelStepSuggestForm::OnContinueClick() {
  Close(true);
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, VYQLevelStepForm::FormId);
}

void VYQLevelStepSuggestForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  // Skipped on shutdown, when there is no next popup to ask for.
  if (!isShutdown) VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}
