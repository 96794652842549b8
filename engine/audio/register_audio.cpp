#include "engine/scene/reflect.h"

namespace eng {

// Components and data classes of this module that prefabs may name.
void RegisterAudioTypes() {}

}  // namespace eng
