#include "engine/scene/game_object.h"

namespace eng {

// Every engine component and data-asset class that prefabs may name. Registration is explicit so
// nothing can be created from an unknown name.
void RegisterEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = TypeRegistry::Get();
  r.RegisterComponent<Transform>("Transform");
}

}  // namespace eng
