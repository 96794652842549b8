#include "engine/particles/particle_system.h"
#include "engine/particles/ui_particle.h"
#include "engine/scene/reflect.h"

namespace eng {

// Components and data classes of this module that prefabs may name.
void RegisterParticleTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterComponent<ParticleSystem>("ParticleSystem");
  r.RegisterComponent<ParticleSystemRenderer>("ParticleSystemRenderer");
  r.RegisterComponent<UIParticle>("UIParticle");
}

}  // namespace eng
