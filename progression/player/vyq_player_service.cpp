#include "progression/player/vyq_player_service.h"

#include "home/level/vyq_level_service.h"

int VYQPlayerService::GetCurrentLevel() const {
  const VYQLevelService* levels = VYQLevelService::Instance();
  return levels->HasPlayData() ? levels->PlayData().CurLevel : -1;
}
