#include "startup/entry/start_jump.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/core/log.h"
#include "engine/runtime/time.h"
#include "framework/event/event_component.h"
#include "framework/localization/localization_component.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/level_launcher.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_msg_dialog.h"

namespace game {

bool EnterMapLevel(int mapId) {
  if (!VYQLogic::DataTables::Row<VYQLogic::VYQMapLevelInfo>(mapId)) return false;
  // Only the first level is guided: a later map is played as by a player who has won before,
  // with its clock and props, even on a new profile.
  if (mapId != 1) VYQJGameService::Instance()->GameData().SetIsGuide(false);
  VYQGameLoadData data;
  data.LevelData = VYQGameLoadForm::LevelDataForMap(mapId);
  return VYQGameLoadForm::OpenGameLoad(data);
}

bool MapLevelFailed() {
  LevelLauncher* launcher = LevelLauncher::Current();
  return (launcher && launcher->state() == LevelLauncher::State::Failed) || VYQGameForm::LevelStartFailed();
}

bool OpenFormById(int formId) {
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  if (formId == VYQConfirmForm::kFormId) {
    VYQConfirmForm::Show(localization ? localization->GetString("LOAD101") : "LOAD101", "LOAD103", "LOAD102",
                         nullptr, nullptr);
    return true;
  }
  if (formId == VYQMsgDialog::kFormId) {
    VYQMsgDialog::ShowLocalizedTip("SaveImage");
    return true;
  }
  return UIExtension::OpenUIForm(VYQGameEntryBase::UI(), formId).has_value();
}

}  // namespace game

void StartJump::Awake() { s_current = this; }

bool StartJump::TakeFirstScreen() {
  StartJump* jump = Current();
  if (!jump || !jump->asked() || jump->state_ != State::None) return false;
  jump->state_ = jump->Jump() ? State::Entered : State::Failed;
  // The loading layer goes as it does when the first screen is level 1's load form.
  if (fw::EventComponent* events = VYQGameEntryBase::Event())
    events->Fire(jump, UpdateResourceEventArgs::Create(UpdateResourceEventType::LoadingDone));
  return true;
}

bool StartJump::Jump() {
  if (level >= 0) {
    if (!VYQLogic::DataTables::Row<VYQLogic::VYQMapLevelInfo>(level)) {
      std::string ids;
      if (auto* t = VYQLogic::DataTables::Table<VYQLogic::VYQMapLevelInfo>())
        for (const auto& row : *t) ids += (ids.empty() ? "" : " ") + std::to_string(row.Id());
      eng::Log::Error("--level " + std::to_string(level) + ": no such map level (the maps are: " + ids + ")");
      return false;
    }
    if (!game::EnterMapLevel(level)) {
      eng::Log::Error("--level " + std::to_string(level) + ": level play did not start");
      return false;
    }
    return true;
  }
  if (!game::OpenFormById(form)) {
    eng::Log::Error("--form: form " + std::to_string(form) + " was not opened");
    return false;
  }
  return true;
}

void StartJump::Update() {
  if (state_ != State::Entered) return;
  if (level >= 0) {
    if (game::MapLevelFailed()) {
      eng::Log::Error("--level " + std::to_string(level) + ": level play gave up on the map");
      state_ = State::Failed;
      return;
    }
    const bool ready = VYQMapEntity::Current() && VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady &&
                       !UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQGameLoadForm::FormId);
    if (ready) Land();
    return;
  }
  UGuiForm* shown = UIExtension::GetUIForm(VYQGameEntryBase::UI(), form);
  if (shown && shown->available()) Land();
}

void StartJump::Land() {
  state_ = State::Landed;
  landedFrame_ = eng::Time::frameCount();
  if (onLanded) onLanded();
}
