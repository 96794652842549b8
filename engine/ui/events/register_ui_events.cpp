/*
 * Enters the event system, input module, trigger and raycaster components in the type registry,
 * each under its class name as a string; abstract bases such as BaseInputModule and BaseRaycaster
 * are left out.
 */
#include "engine/scene/reflect.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/input_module.h"
#include "engine/ui/events/physics2d_raycaster.h"

namespace eng {

void RegisterUiEventTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterComponent<EventSystem>("EventSystem");
  r.RegisterComponent<StandaloneInputModule>("StandaloneInputModule");
  r.RegisterComponent<EventTrigger>("EventTrigger");
  r.RegisterComponent<Physics2DRaycaster>("Physics2DRaycaster");
  r.RegisterComponent<GraphicRaycaster>("GraphicRaycaster");
}

}  // namespace eng
