#include "core/entry/register_core_types.h"

#include "core/data/vyq_data.h"
#include "core/entry/platform_component_base.h"
#include "engine/scene/reflect.h"

void RegisterCoreTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = eng::TypeRegistry::Get();
  r.RegisterComponent<VYQGamePlayerData>("VYQGamePlayerData");
  r.RegisterComponent<PlatformComponentBase>("PlatformComponentBase");
}
