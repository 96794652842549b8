/*
 * Enters the UI form, adapter, localization and group helper components into the engine's type
 * registry, each under a text name, with a flag that makes repeat calls do nothing.
 */
#include "ui/forms/register_ui_forms.h"

#include "engine/scene/reflect.h"
#include "ui/forms/ui_entity.h"
#include "ui/forms/vyq_clip_animation.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/forms/vyq_screen_adapters.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/forms/vyq_ugui_group_helper.h"
#include "ui/forms/vyq_ui_localization.h"

void RegisterUIFormTypes() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so a call made while they run returns at once instead of
  // starting the list again.
  done = true;
  auto& r = eng::TypeRegistry::Get();
  // The text name is a separate literal, so renaming the C++ class leaves it unchanged.
  r.RegisterComponent<VYQUGuiFormBase>("VYQUGuiFormBase");
  r.RegisterComponent<UGuiForm>("UGuiForm");
  r.RegisterComponent<HVYQDOUGuiForm>("HVYQDOUGuiForm");
  r.RegisterComponent<VYQUGuiFormHBase>("VYQUGuiFormHBase");
  r.RegisterComponent<AttachEntityUI>("AttachEntityUI");
  r.RegisterComponent<VYQMsgDialog>("VYQMsgDialog");
  r.RegisterComponent<VYQConfirmForm>("VYQConfirmForm");
  r.RegisterComponent<VYQUILocalization>("VYQUILocalization");
  r.RegisterComponent<VYQUITextMeshLocalization>("VYQUITextMeshLocalization");
  r.RegisterComponent<AdapterFullImage>("AdapterFullImage");
  r.RegisterComponent<VYQBgResAdaptation>("VYQBgResAdaptation");
  r.RegisterComponent<AdapterUi>("AdapterUi");
  r.RegisterComponent<SafeIphonex>("SafeIphonex");
  r.RegisterComponent<VYQBgComponent>("VYQBgComponent");
  r.RegisterComponent<VYQClipAnimation>("VYQClipAnimation");
  r.RegisterComponent<UIEntity>("UIEntity");
  // Two classes are called VYQUGuiGroupHelper; the namespace prefix, joined by a dot instead of
  // "::", keeps their registered names distinct.
  r.RegisterComponent<VYQFramework::VYQUGuiGroupHelper>("VYQFramework.VYQUGuiGroupHelper");
  r.RegisterComponent<VYQLogic::VYQUGuiGroupHelper>("VYQLogic.VYQUGuiGroupHelper");
  r.RegisterComponent<VYQFGUIGroupHelper>("VYQFGUIGroupHelper");
}
