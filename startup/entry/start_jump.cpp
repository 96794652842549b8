/*
 * Replaces the first screen of a start with a level or a single form and watches until it is
 * there. TakeFirstScreen runs Jump, which goes through EnterLevel or OpenFormById, and stores the
 * outcome as Entered or Failed. From Entered, Update polls the game each frame and moves on to
 * Landed, or to Failed if level play gives up. The state carries the whole sequence: a jump that
 * has left None is not taken again.
 */
#include "startup/entry/start_jump.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/core/log.h"
#include "engine/runtime/time.h"
#include "framework/event/event_component.h"
#include "framework/localization/localization_component.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_win_forms.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/level_launcher.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_msg_dialog.h"

namespace game {

bool EnterLevel(int level) {
  if (!VYQLogic::DataTables::Row<VYQLogic::VYQMapLevelInfo>(level)) return false;
  // The map catalogue as the tables now have it gives the level service the range of the maps
  // before the picture is bound to one.
  VYQJGameService* game = VYQJGameService::Instance();
  game->ReloadCatalogues();
  // Only the first level is guided: a later one is played as by a player who has won before, with
  // its clock and props, even on a new profile.
  if (level != 1) game->GameData().SetIsGuide(false);
  VYQLevelService* levels = VYQLevelService::Instance();
  VYQLevelData record = levels->ReachLevel(level, level);
  // A Level of 0 or less means no record came back, for example for level 2 when the player is at
  // 5 and has no passed record of 2. The record is then built from the map id alone, so the load
  // form can still be opened.
  if (record.Level <= 0) {
    eng::Log::Warning("--level " + std::to_string(level) + ": the player is at level " +
                      std::to_string(levels->PlayData().CurLevel) + " and has no passed record of it; it plays "
                      "without a picture and its win is not recorded");
    record = VYQGameLoadForm::LevelDataForMap(level);
  }
  return levels->OpenGameLoad(record, nullptr);
}

bool MapLevelFailed() {
  LevelLauncher* launcher = LevelLauncher::Current();
  return (launcher && launcher->state() == LevelLauncher::State::Failed) || VYQGameForm::LevelStartFailed();
}

bool OpenFormById(int formId) {
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  if (formId == VYQConfirmForm::kFormId) {
    // Without a localization module the key itself is passed as the text.
    VYQConfirmForm::Show(localization ? localization->GetString("LOAD101") : "LOAD101", "LOAD103", "LOAD102",
                         nullptr, nullptr);
    return true;
  }
  if (formId == VYQMsgDialog::kFormId) {
    VYQMsgDialog::ShowLocalizedTip("SaveImage");
    return true;
  }
  if (formId == VYQWinVideoForm::FormId) {
    // As after winning the last clip of the first video.
    const auto* video = VYQLogic::DataTables::Row<VYQLogic::VYQVideoInfo>(1);
    // Emptiness is tested before back(), which is undefined on an empty list. With ids 11, 12, 13
    // the clip is 13, and its own Level goes into the record. A missing row, an empty list or an
    // unknown id ends in false.
    const VYQImageInfo* last = video && !video->ImageIds().empty() ? FindImageInfo(video->ImageIds().back()) : nullptr;
    if (!last) return false;
    const VYQLevelData level = VYQLevelService::MakeLevelData(*last, last->Level);
    VYQVideoService::Instance()->UnlockVideoImages(level);
    return UIExtension::OpenUIForm(VYQGameEntryBase::UI(), formId, fw::UserData(level)).has_value();
  }
  return UIExtension::OpenUIForm(VYQGameEntryBase::UI(), formId).has_value();
}

}  // namespace game

void StartJump::Awake() { s_current = this; }

bool StartJump::TakeFirstScreen() {
  StartJump* jump = Current();
  // A second call finds the state changed and returns false, as does a start with level and form
  // both at -1.
  if (!jump || !jump->asked() || jump->state_ != State::None) return false;
  jump->state_ = jump->Jump() ? State::Entered : State::Failed;
  // The loading layer goes as it does when the first screen is level 1's load form.
  if (fw::EventComponent* events = VYQGameEntryBase::Event())
    events->Fire(jump, UpdateResourceEventArgs::Create(UpdateResourceEventType::LoadingDone));
  return true;
}

bool StartJump::Jump() {
  // A level wins over a form: with level 4 and form 10002 only the level is played. Level 0 counts
  // as asked, since -1 is the unset value.
  if (level >= 0) {
    // EnterLevel makes the same check; doing it here first lets the log tell a missing map from a
    // refused start.
    if (!VYQLogic::DataTables::Row<VYQLogic::VYQMapLevelInfo>(level)) {
      std::string ids;
      if (auto* t = VYQLogic::DataTables::Table<VYQLogic::VYQMapLevelInfo>())
        for (const auto& row : *t) ids += (ids.empty() ? "" : " ") + std::to_string(row.Id());
      eng::Log::Error("--level " + std::to_string(level) + ": no such map level (the maps are: " + ids + ")");
      return false;
    }
    if (!game::EnterLevel(level)) {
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
    // Failure is tested before readiness, so a map that was given up cannot land.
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
  // A form that is not there yet, or not available yet, is simply looked up again on the next
  // frame.
  UGuiForm* shown = UIExtension::GetUIForm(VYQGameEntryBase::UI(), form);
  if (shown && shown->available()) Land();
}

void StartJump::Land() {
  // State and frame are set before the callback, so onLanded already sees landed() and
  // landedFrame(). Leaving Entered also keeps Update from landing twice.
  state_ = State::Landed;
  landedFrame_ = eng::Time::frameCount();
  if (onLanded) onLanded();
}
