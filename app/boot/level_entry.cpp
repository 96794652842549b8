// The app's way into level play.
#include "app/boot/level_boot.h"
#include "engine/core/log.h"

namespace app {

bool EnterMapLevel(int mapId) {
  eng::Log::Error("--level " + std::to_string(mapId) + ": this build has no level play to enter");
  return false;
}

bool MapLevelFailed() { return false; }

}  // namespace app
