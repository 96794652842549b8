// The app's way into level play: the level load form with the map's level record, which opens the
// in-game form and stays up until the board's layout is there.
#include "startup/entry/level_boot.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/vyq_level_launcher.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"

namespace app {

bool EnterMapLevel(int mapId) {
  if (!VYQLogic::VYQDataTables::Row<VYQLogic::VYQMapLevelInfo>(mapId)) return false;
  // Only the first level is guided: a later map is played as by a player who has won before,
  // with its clock and props, even on a new profile.
  if (mapId != 1) VYQJGameService::Instance()->GameData().SetIsGuide(false);
  VYQGameLoadData data;
  data.LevelData = VYQGameLoadForm::LevelDataForMap(mapId);
  return VYQGameLoadForm::OpenGameLoad(data);
}

bool MapLevelFailed() {
  VYQLevelLauncher* launcher = VYQLevelLauncher::Current();
  return (launcher && launcher->state() == VYQLevelLauncher::State::Failed) || VYQGameForm::LevelStartFailed();
}

}  // namespace app
