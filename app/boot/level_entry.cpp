// The app's way into level play.
#include "app/boot/level_boot.h"
#include "play/vyq_level_launcher.h"

namespace app {

bool EnterMapLevel(int mapId) { return VYQLevelLauncher::Play(mapId); }

bool MapLevelFailed() {
  VYQLevelLauncher* launcher = VYQLevelLauncher::Current();
  return launcher && launcher->state() == VYQLevelLauncher::State::Failed;
}

}  // namespace app
