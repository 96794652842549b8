/*
 * Applies the editor's start settings on entry and leaves for the preload on the first update. The
 * preload reuses the whole loading path of ProcedurePreload and changes just where entity
 * templates are found and what follows the last load.
 */
#include "startup/procedure/procedure_map_editor.h"

#include "core/config/vyq_asset_utility.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "framework/base/base_component.h"
#include "framework/event/event_component.h"
#include "framework/localization/language.h"
#include "framework/localization/localization_component.h"
#include "framework/setting/setting_component.h"
#include "startup/entry/game_entry.h"

void ProcedureMapEditor::OnEnter(fw::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  // The component is looked up again for the dictionary below, and both steps are skipped when it
  // is absent. The dictionary comes last, when the language is already set.
  if (VYQBuiltinDataComponent* builtin = GameEntry::BuiltinData()) builtin->InitBuildInfo();
  InitLanguageSettings();
  InitCurrentVariant();
  InitQualitySettings();
  InitSoundSettings();
  if (VYQBuiltinDataComponent* builtin = GameEntry::BuiltinData()) builtin->InitDefaultDictionary();
}

void ProcedureMapEditor::OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) {
  ProcedureBase::OnUpdate(owner, elapsed, realElapsed);
  ChangeState<ProcedureMapEditorPreload>(owner);
}

void ProcedureMapEditor::InitLanguageSettings() {
  fw::BaseComponent* base = VYQGameEntryBase::Base();
  // Both conditions must hold to keep the editor's language; without a base component English is
  // applied.
  if (base && base->editorResourceMode() && base->editorLanguage() != fw::Language::Unspecified) return;
  const fw::Language language = fw::Language::English;
  if (fw::SettingComponent* settings = VYQGameEntryBase::Setting()) {
    settings->SetString("Setting.Language", fw::LanguageName(language));
    settings->Save();
  }
  if (fw::LocalizationComponent* localization = VYQGameEntryBase::Localization())
    localization->set_language(language);
  VYQDebug::Log("Init language settings complete, current language is '" +
                std::string(fw::LanguageName(language)) + "'.");
}

std::string ProcedureMapEditorPreload::EntityAsset(const std::string& name) const {
  return VYQAssetUtility::GetEntityAsset(name, true);
}

// Replaces the base version completely, so the step to ProcedureMain and the material load do not
// happen here.
void ProcedureMapEditorPreload::OnPreloadDone(fw::ProcedureOwner& owner) {
  ChangeState<ProcedureMapEditorMain>(owner);
  if (fw::EventComponent* events = VYQGameEntryBase::Event())
    events->Fire(this, UpdateResourceEventArgs::Create(UpdateResourceEventType::PreloadEnd));
}
