#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/video/video_player.h"

namespace eng {

// Components and data classes of this module that prefabs may name.
void RegisterVideoTypes() { TypeRegistry::Get().RegisterComponent<VideoPlayer>("VideoPlayer"); }

}  // namespace eng
