/*
 * Gives the engine's type registry one entry per core component, all in a single function; a
 * static flag set before the first entry makes a repeated call return at once.
 */
#include "core/entry/register_core_types.h"

#include "core/config/vyq_common_service.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data.h"
#include "core/data/vyq_entity.h"
#include "core/entry/platform_component_base.h"
#include "core/math/vyq_grow_chance.h"
#include "engine/scene/reflect.h"

void RegisterCoreTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = eng::TypeRegistry::Get();
  // Each string is written by hand, so renaming a class leaves its registered name as it was.
  r.RegisterComponent<VYQGamePlayerData>("VYQGamePlayerData");
  r.RegisterComponent<PlatformComponentBase>("PlatformComponentBase");
  r.RegisterComponent<VYQConfigComponent>("VYQConfigComponent");
  r.RegisterComponent<VYQCommonTimeManager>("VYQCommonTimeManager");
  r.RegisterComponent<Entity>("Entity");
  r.RegisterComponent<HVYQEntityLogic>("HVYQEntityLogic");
  r.RegisterComponent<HVYQMono>("HVYQMono");
  r.RegisterComponent<VYQGrowChanceExpectationCalculater>("VYQGrowChanceExpectationCalculater");
}
