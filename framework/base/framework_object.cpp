/*
 * Puts the framework together on one scene object. CreateFrameworkObject registers the component
 * types, then adds the modules one by one; each enters Framework's list from its
 * FrameworkComponent constructor, which is how Framework::Get finds it and Framework::Update ticks
 * it. RegisterFrameworkTypes can also run alone, for modules that come from a prefab. A new
 * built-in module belongs in both functions.
 */
#include "framework/base/framework_object.h"

#include "engine/scene/reflect.h"
#include "framework/base/base_component.h"
#include "framework/config/config_component.h"
#include "framework/datanode/data_node.h"
#include "framework/datatable/data_table_component.h"
#include "framework/debugger/debugger_component.h"
#include "framework/download/download_component.h"
#include "framework/entity/entity_component.h"
#include "framework/event/event_component.h"
#include "framework/fsm/fsm_component.h"
#include "framework/localization/localization_component.h"
#include "framework/network/network_component.h"
#include "framework/pool/object_pool.h"
#include "framework/procedure/procedure.h"
#include "framework/resource/resource_component.h"
#include "framework/scene/scene_component.h"
#include "framework/setting/setting_component.h"
#include "framework/sound/sound_component.h"
#include "framework/ui/ui_component.h"
#include "framework/webrequest/web_request_component.h"

namespace fw {

void RegisterFrameworkTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = eng::TypeRegistry::Get();
  r.RegisterComponent<BaseComponent>("BaseComponent");
  r.RegisterComponent<EventComponent>("EventComponent");
  r.RegisterComponent<ResourceComponent>("ResourceComponent");
  r.RegisterComponent<WebRequestComponent>("WebRequestComponent");
  r.RegisterComponent<DownloadComponent>("DownloadComponent");
  r.RegisterComponent<DataTableComponent>("DataTableComponent");
  r.RegisterComponent<LocalizationComponent>("LocalizationComponent");
  r.RegisterComponent<ConfigComponent>("ConfigComponent");
  r.RegisterComponent<SceneComponent>("SceneComponent");
  r.RegisterComponent<SoundComponent>("SoundComponent");
  r.RegisterComponent<ObjectPoolComponent>("ObjectPoolComponent");
  r.RegisterComponent<EntityComponent>("EntityComponent");
  r.RegisterComponent<UIComponent>("UIComponent");
  r.RegisterComponent<FsmComponent>("FsmComponent");
  r.RegisterComponent<ProcedureComponent>("ProcedureComponent");
  r.RegisterComponent<DataNodeComponent>("DataNodeComponent");
  r.RegisterComponent<SettingComponent>("SettingComponent");
  r.RegisterComponent<NetworkComponent>("NetworkComponent");
  r.RegisterComponent<DebuggerComponent>("DebuggerComponent");
  // Not a module: it is registered so that prefabs can name it, and CreateFrameworkObject does not
  // add it.
  r.RegisterComponent<UIGroupHelperBase>("UIGroupHelperBase");
}

eng::GameObject* CreateFrameworkObject(const char* name) {
  RegisterFrameworkTypes();
  eng::GameObject* go = eng::GameObject::Create(name);
  // If a scene change destroyed this object, FrameworkComponent::OnDestroy would shut down every
  // module on it.
  eng::DontDestroyOnLoad(go);
  // The order of these calls follows the ModulePriority values, from Base (0) and Event (10) to
  // Debugger (120). Framework::Update sorts the list only at its first tick, and OnDestroy walks
  // the list backwards as it stands, so an object destroyed before that tick still releases its
  // modules in reverse tick order. The first constructor also hooks the framework into the
  // engine's update, if an engine is running.
  go->AddComponent<BaseComponent>();
  go->AddComponent<EventComponent>();
  go->AddComponent<ResourceComponent>();
  go->AddComponent<WebRequestComponent>();
  go->AddComponent<DownloadComponent>();
  go->AddComponent<DataTableComponent>();
  go->AddComponent<LocalizationComponent>();
  go->AddComponent<ConfigComponent>();
  go->AddComponent<SceneComponent>();
  go->AddComponent<SoundComponent>();
  go->AddComponent<ObjectPoolComponent>();
  go->AddComponent<EntityComponent>();
  go->AddComponent<UIComponent>();
  go->AddComponent<FsmComponent>();
  go->AddComponent<ProcedureComponent>();
  go->AddComponent<DataNodeComponent>();
  go->AddComponent<SettingComponent>();
  go->AddComponent<NetworkComponent>();
  go->AddComponent<DebuggerComponent>();
  return go;
}

}  // namespace fw
