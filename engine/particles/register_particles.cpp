#include "engine/scene/reflect.h"

namespace eng {

// Components and data classes of this module that prefabs may name.
void RegisterParticleTypes() {}

}  // namespace eng
