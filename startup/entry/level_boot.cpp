/*
 * Starts a map level directly, without the procedure chain. BootLevel builds and binds the
 * framework and adds a LevelBoot; its Start requests the data tables, and the load events tick
 * them off in loaded_. Update polls until nothing is pending and then calls Enter once, which
 * starts the services, adds the prop pool and runs the enter hook. A failed table, a missing map
 * row or a refused entry sets failed_, which ends the polling for good.
 */
#include "startup/entry/level_boot.h"

#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_common_service.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/register_core_types.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/game_object.h"
#include "framework/base/framework_object.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/localization/localization_component.h"
#include "home/form/vyq_home_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_table_helper.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/procedure/procedure_main.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/ui_utils.h"
#include "ui/images/vyq_pool_prop_manager.h"
#include "platform/vyq_platform_component.h"

namespace app {

// Each unfinished entry adds 1, so with three assets and one loaded the result is 2. An empty map
// also gives 0, which is why Update tests for that separately.
int LevelBoot::pending() const {
  int n = 0;
  for (auto& [asset, done] : loaded_) n += !done;
  return n;
}

void LevelBoot::Start() {
  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  fw::EventComponent* events = VYQGameEntryBase::Event();
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  if (!tables || !events || !config) {
    eng::Log::Error("--level: the framework is not bound; the level cannot start");
    failed_ = true;
    return;
  }
  // Both handlers are in place before the first request, so a result raised during the request
  // itself still arrives.
  events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Of<&LevelBoot::OnTableLoaded>(this));
  events->Subscribe(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Of<&LevelBoot::OnTableFailed>(this));
  subscribed_ = true;
  tables->SetDataTableHelper(std::make_unique<VYQLogic::VYQDataTableHelper>());
  VYQLogic::VYQDataTables::RegisterRowClasses();
  for (std::string_view name : VYQLogic::VYQDataTableNameList) {
    // A name without a registered row class is skipped and gets no entry in loaded_, so it cannot
    // hold the level back. The test needs RegisterRowClasses to have run first.
    if (!VYQLogic::VYQDataTables::HasRowClass(name)) continue;
    std::string asset = VYQAssetUtility::GetDataTableAsset(name, config->GetLoadType());
    // The entry must exist as false before the request: written afterwards, it would wipe out a
    // success reported within the call. The success handler finds it again by the same asset
    // string.
    loaded_[asset] = false;
    VYQLogic::DataTableExtension::LoadDataTable(tables, std::string(name), asset, this);
  }
}

void LevelBoot::OnDestroy() {
  // subscribed_ stays false when Start gave up early; then there is nothing to remove.
  if (!subscribed_) return;
  if (fw::EventComponent* events = VYQGameEntryBase::Event()) {
    events->Unsubscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Of<&LevelBoot::OnTableLoaded>(this));
    events->Unsubscribe(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Of<&LevelBoot::OnTableFailed>(this));
  }
}

void LevelBoot::OnTableLoaded(const void*, const fw::GameEventArgs& e) {
  const auto& args = static_cast<const fw::LoadDataTableSuccessEventArgs&>(e);
  // Other code can raise the same event for its own tables; the user data passed with the request
  // picks out this component's loads.
  if (!args.userData.Is(this)) return;
  loaded_[args.assetName] = true;
  VYQDebug::Info("Load data table '" + args.assetName + "' OK.");
}

void LevelBoot::OnTableFailed(const void*, const fw::GameEventArgs& e) {
  const auto& args = static_cast<const fw::LoadDataTableFailureEventArgs&>(e);
  if (!args.userData.Is(this)) return;
  VYQDebug::Error("Can not load data table '" + args.assetName + "' from '" + args.assetName +
                  "' with error message '" + args.errorMessage + "'.");
  failed_ = true;
}

void LevelBoot::Update() {
  if (entered_ || failed_ || loaded_.empty() || pending() > 0) return;
  Enter();
}

// The level scene keeps the pooled prop effects (hammer, cleaner, key); without them props work but show nothing.
void LevelBoot::AddPropEffectPool() {
  if (eng::GameObject::FindObjectOfType<VYQPoolPropManager>(true)) return;
  auto prefab = eng::Assets::Load<eng::Prefab>(kPropEffectPool);
  if (!prefab) {
    eng::Log::Error(std::string("prop effect pool missing: ") + kPropEffectPool);
    return;
  }
  eng::Instantiate(prefab);
}

void LevelBoot::Enter() {
  const VYQLogic::VYQMapLevelInfo* map = VYQLogic::VYQDataTables::Row<VYQLogic::VYQMapLevelInfo>(mapId);
  if (!map) {
    // The ids are joined with single spaces, as in "1 2 3"; the list stays empty when the table
    // itself is absent.
    std::string ids;
    if (auto* t = VYQLogic::VYQDataTables::Table<VYQLogic::VYQMapLevelInfo>())
      for (const auto& row : *t) ids += (ids.empty() ? "" : " ") + std::to_string(row.Id());
    eng::Log::Error("--level " + std::to_string(mapId) + ": no such map level (the maps are: " + ids + ")");
    failed_ = true;
    return;
  }
  // The services exactly as the main procedure starts them.
  ProcedureMain::StartServices();
  AddPropEffectPool();
  // An empty hook counts as a refusal; calling an empty std::function would throw.
  entered_ = enter && enter(mapId);
  if (!entered_) {
    eng::Log::Error("--level " + std::to_string(mapId) + ": level play did not start");
    failed_ = true;
  }
}

LevelBoot* BootLevel(int mapId) {
  RegisterCoreTypes();
  // A level is left for the home form (after a win, from the pause form): its type must be known.
  VYQHomeForm::RegisterTypes();
  eng::GameObject* framework = fw::CreateFrameworkObject();
  auto* config = framework->AddComponent<VYQConfigComponent>();
  config->LoadType = VYQLoadType::Text;  // tables ship as text rows
  auto* platform = framework->AddComponent<VYQPlatformComponent>();
  VYQGameEntryBase::BindFrameworkComponents();
  VYQGameEntryBase::SetVYQConfig(config);
  VYQGameEntryBase::SetPlatform(platform);
  VYQGameEntryBase::SetUIImageCache(UIUtils::ImageCache());
  // The level's forms show texts of the device's language.
  auto helper = std::make_unique<VYQLocalizationJsonHelper>();
  // The language is read before the move, since helper is null afterwards.
  const fw::Language language = helper->SystemLanguage();
  VYQGameEntryBase::Localization()->SetLocalizationHelper(std::move(helper));
  VYQGameEntryBase::SetLanguage(language);
  auto* boot = framework->AddComponent<LevelBoot>();
  // Setting mapId after AddComponent is in time: Start does not read it, only Enter does, once the
  // tables have loaded. Until then a caller can also replace the enter hook on the returned
  // component.
  boot->mapId = mapId;
  return boot;
}

}  // namespace app
