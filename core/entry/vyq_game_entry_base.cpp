/*
 * Fills and empties the static slots that the rest of the game reads, and turns the entry
 * component's enable, disable and destroy calls into work on the framework, the UI image cache and
 * the timers. A count of enabled entries is shared by OnEnable, OnDisable and SetUIImageCache, so
 * the cache's atlas handler gets registered whether the cache or the entry comes first.
 * Destruction raises the destroyed flag before anything is torn down.
 */
#include "core/entry/vyq_game_entry_base.h"

#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_resource_loader_base.h"
#include "core/entry/vyq_ui_image_cache.h"
#include "core/log/vyq_debug.h"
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

#include "core/config/vyq_config_component.h"
#include "core/entry/vyq_timer.h"

// Platform is emptied here too, yet BindFrameworkComponents does not fill it, so it reads null
// until SetPlatform is called separately.
void VYQGameEntryBase::Init() {
  SetBase(nullptr);
  SetDataNode(nullptr);
  SetDataTable(nullptr);
  SetDebugger(nullptr);
  SetDownload(nullptr);
  SetEntity(nullptr);
  SetEvent(nullptr);
  SetFsm(nullptr);
  SetLocalization(nullptr);
  SetNetwork(nullptr);
  SetObjectPool(nullptr);
  SetProcedure(nullptr);
  SetResource(nullptr);
  SetScene(nullptr);
  SetSetting(nullptr);
  SetSound(nullptr);
  SetUI(nullptr);
  SetWebRequest(nullptr);
  SetConfig(nullptr);
  SetPlatform(nullptr);
}

void VYQGameEntryBase::BindFrameworkComponents() {
  using fw::Framework;
  // Binding converts the pointer to eng::Object to take its life token, so each component's full
  // class must be included here; a forward declaration does not compile.
  SetBase(Framework::Get<fw::BaseComponent>());
  SetDataNode(Framework::Get<fw::DataNodeComponent>());
  SetDataTable(Framework::Get<fw::DataTableComponent>());
  SetDebugger(Framework::Get<fw::DebuggerComponent>());
  SetDownload(Framework::Get<fw::DownloadComponent>());
  SetEntity(Framework::Get<fw::EntityComponent>());
  SetEvent(Framework::Get<fw::EventComponent>());
  SetFsm(Framework::Get<fw::FsmComponent>());
  SetLocalization(Framework::Get<fw::LocalizationComponent>());
  SetNetwork(Framework::Get<fw::NetworkComponent>());
  SetObjectPool(Framework::Get<fw::ObjectPoolComponent>());
  SetProcedure(Framework::Get<fw::ProcedureComponent>());
  SetResource(Framework::Get<fw::ResourceComponent>());
  SetScene(Framework::Get<fw::SceneComponent>());
  SetSetting(Framework::Get<fw::SettingComponent>());
  SetSound(Framework::Get<fw::SoundComponent>());
  SetUI(Framework::Get<fw::UIComponent>());
  SetWebRequest(Framework::Get<fw::WebRequestComponent>());
  SetConfig(Framework::Get<fw::ConfigComponent>());
}

void VYQGameEntryBase::Shutdown(fw::ShutdownType type) {
  if (type == fw::ShutdownType::Restart || type == fw::ShutdownType::Quit) {
    if (s_uiImageCache) s_uiImageCache->CleanCache();
  }
  fw::Framework::Shutdown(type);
}

void VYQGameEntryBase::SetLanguage(fw::Language language) {
  fw::LocalizationComponent* localization = Localization();
  if (!localization) {
    VYQDebug::Error("VYQGameEntryBase.SetLanguage: no localization component");
    return;
  }
  // The dictionary's asset path is built from the language, so the language goes first.
  localization->set_language(language);
  // With no configuration component the new language stays set and only the error is logged; no
  // dictionary is loaded.
  if (VYQConfigComponent* config = VYQConfig()) config->LoadDictionary("Default");
  else VYQDebug::Error("VYQGameEntryBase.SetLanguage: no configuration component");
}

void VYQGameEntryBase::SetUIImageCache(IVYQUIImageCache* cache) {
  // Installing the same cache again must not register its handler twice. With one entry enabled,
  // going from cache A to B unregisters A, then registers B; with none enabled only the pointer
  // changes and OnEnable registers B later.
  if (cache == s_uiImageCache) return;
  if (s_enabledEntries > 0 && s_uiImageCache) s_uiImageCache->UnregisterAtlasHandler();
  s_uiImageCache = cache;
  if (s_enabledEntries > 0 && s_uiImageCache) s_uiImageCache->RegisterAtlasHandler();
}

void VYQGameEntryBase::OnEnable() {
  ++s_enabledEntries;
  if (s_uiImageCache) s_uiImageCache->RegisterAtlasHandler();
}

void VYQGameEntryBase::OnDisable() {
  // Held at zero: a count of -1 would come back to 0 on the next OnEnable, and SetUIImageCache
  // would then take the enabled entry for a disabled one.
  if (s_enabledEntries > 0) --s_enabledEntries;
  if (s_uiImageCache) s_uiImageCache->UnregisterAtlasHandler();
}

void VYQGameEntryBase::OnDestroy() {
  // Set first, so that a timer registered by anything that runs during the tear-down below is
  // refused.
  s_isDestroy = true;
  fw::Framework::Shutdown(fw::ShutdownType::None);
  if (VYQResourceLoaderComponentBase* loader = ResourceLoader()) loader->UnspawnAllCacheData();
  VYQDebug::LogWarning0("GameEntry OnDestroy");
  Timer::CancelAll();
}

void IVYQUIImageCache::UnloadDependencyObjFromAsset(const std::string& ownerName) {
  if (fw::ResourceComponent* resource = VYQGameEntryBase::Resource()) resource->UnspawnAssetObject(ownerName);
}

void IVYQUIImageCache::ReleaseOwner(const std::string& ownerName) {
  // Without an installed cache the resource component is asked directly; with neither, nothing is
  // released.
  if (IVYQUIImageCache* cache = VYQGameEntryBase::UIImageCache()) {
    cache->UnloadDependencyObjFromAsset(ownerName);
  } else if (fw::ResourceComponent* resource = VYQGameEntryBase::Resource()) {
    resource->UnspawnAssetObject(ownerName);
  }
}
