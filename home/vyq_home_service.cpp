/*
 * Chooses between opening the rate-us form and leaving the level, from one saved flag and the form
 * table.
 */
#include "home/vyq_home_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/setting_component.h"
#include "play/level/vyq_game_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_form_sound_tables.h"
#include "ui/forms/ui_extension.h"

void VYQHomeService::ShowEvaluateOrExit() {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  // Without a settings component the flag reads as false, so the form counts as not yet shown. The
  // flag is only read here, never set.
  const bool shown = settings && settings->GetBool(EvaluateShownKey, false);
  if (!shown && VYQLogic::DataTables::Row<VYQLogic::VYQUIFormInfo>(kEvaluateForm)) {
    if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, kEvaluateForm);
    return;
  }
  if (!shown) VYQDebug::LogWarning0("VYQHomeService: the rate-us form is not yet available; leaving the level");
  VYQGameService::Instance()->ExitGame();
}
