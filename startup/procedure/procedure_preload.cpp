/*
 * Starts the loads the game needs and holds the start-up until they are answered. Entry clears the
 * flag map and starts the loads; tables, atlases and the dictionary enter a false flag that their
 * callbacks turn true, and the update polls the map every frame. Failures are treated in two ways:
 * a table or the dictionary keeps its false flag and puts an error on the loading layer, so the
 * start stays here, while a failed atlas or entity is logged and marked done. Subclasses change
 * the entity paths and the final step through virtual methods.
 */
#include "startup/procedure/procedure_preload.h"

#include <memory>

#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/localization/localization_component.h"
#include "framework/resource/resource_component.h"
#include "framework/setting/setting_component.h"
#include "play/level/vyq_jgame_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/procedure/preload_sheets_ahead.h"
#include "startup/procedure/procedure_main.h"
#include "startup/procedure/vyq_loading_layer.h"

namespace {
// Shared by AtlasAssets and LoadAtlas, so the listed paths are the ones that get loaded.
constexpr const char* kAtlasRoot = "Modules";
}

void ProcedurePreload::OnEnter(fw::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  Subscribe(true);
  // Cleared before the loads start, since an answer may arrive while they are still being started
  // and its flag must survive. Clearing the error lets a new visit show its own.
  m_LoadedFlag.clear();
  loadError_.clear();
  if (fw::EventComponent* events = VYQGameEntryBase::Event())
    events->Fire(this, UpdateResourceEventArgs::Create(UpdateResourceEventType::PreloadStart));
  PreloadResources();
}

void ProcedurePreload::OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) {
  ProcedureBase::OnUpdate(owner, elapsed, realElapsed);
  // There is no time limit: one flag that stays false keeps the procedure here, writing the
  // waiting log each frame.
  if (!AllLoaded()) {
    VYQDebug::Log(WaitingLog(), VYQDebug::kLogColor, {});
    return;
  }
  VYQDebug::Log("Res load end", VYQDebug::kLogColor, {});
  VYQDebug::Log("Enter the non-hot change process", VYQDebug::kLogColor, {});
  OnPreloadDone(owner);
}

void ProcedurePreload::OnPreloadDone(fw::ProcedureOwner& owner) {
  ChangeState<ProcedureMain>(owner);
  VYQJGameService::Instance()->LoadGameMaterial();
}

// The release sits here and not in OnPreloadDone, so it also happens on a shutdown in mid-load and
// for subclasses that replace OnPreloadDone.
void ProcedurePreload::OnLeave(fw::ProcedureOwner& owner, bool isShutdown) {
  Subscribe(false);
  PreloadSheetsAhead::Release();
  ProcedureBase::OnLeave(owner, isShutdown);
}

std::vector<std::string> ProcedurePreload::AtlasAssets() {
  std::vector<std::string> out;
  for (std::string_view name : VYQLogic::VYQPreloadingData::Atlases)
    out.push_back(VYQAssetUtility::GetAtlasAsset(name, kAtlasRoot));
  return out;
}

// An empty map counts as loaded. One false entry among many true ones is enough to keep waiting.
bool ProcedurePreload::AllLoaded() const {
  for (const auto& [key, done] : m_LoadedFlag)
    if (!done) return false;
  return true;
}

void ProcedurePreload::Subscribe(bool on) {
  fw::EventComponent* events = VYQGameEntryBase::Event();
  // Repeated calls with the same value do nothing, so handlers are not registered twice. Without
  // an event component the method returns before subscribed_ changes, and a later call can still
  // subscribe.
  if (!events || subscribed_ == on) return;
  subscribed_ = on;
  // Subscribing and unsubscribing share this one list, so the two cannot drift apart; a handler
  // added below is removed on leave as well.
  auto apply = [&](int id, const fw::EventHandler& h) {
    on ? events->Subscribe(id, h) : events->Unsubscribe(id, h);
  };
  using P = ProcedurePreload;
  apply(fw::LoadConfigSuccessEventArgs::EventId, fw::EventHandler::Of<&P::OnLoadConfigSuccess>(this));
  apply(fw::LoadConfigFailureEventArgs::EventId, fw::EventHandler::Of<&P::OnLoadConfigFailure>(this));
  apply(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Of<&P::OnLoadDataTableSuccess>(this));
  apply(fw::LoadDataTableFailureEventArgs::EventId, fw::EventHandler::Of<&P::OnLoadDataTableFailure>(this));
  apply(fw::LoadDictionarySuccessEventArgs::EventId, fw::EventHandler::Of<&P::OnLoadDictionarySuccess>(this));
  apply(fw::LoadDictionaryFailureEventArgs::EventId, fw::EventHandler::Of<&P::OnLoadDictionaryFailure>(this));
  apply(fw::ShowEntitySuccessEventArgs::EventId, fw::EventHandler::Of<&P::OnShowEntitySuccess>(this));
  apply(fw::ShowEntityFailureEventArgs::EventId, fw::EventHandler::Of<&P::OnShowEntityFailure>(this));
  apply(fw::OpenUIFormSuccessEventArgs::EventId, fw::EventHandler::Of<&P::OnOpenUIFormSuccess>(this));
}

void ProcedurePreload::PreloadResources() {
  VYQDebug::Log("PreLoadResourcesStar");
  // The game's cell format and row classes are installed with the scene (InstallGameServices).
  for (std::string_view name : VYQLogic::VYQDataTableNameList) LoadDataTable(std::string(name));
  for (std::string_view name : VYQLogic::VYQPreloadingData::Atlases) LoadAtlas(std::string(name));
  for (std::string_view name : VYQLogic::VYQPreloadingData::Entities) LoadEntity(std::string(name));
  LoadDictionary("Default");
  VYQDebug::Log("PreLoadResourcesEnd");
  // Runs once the loads have been started, without waiting for their answers.
  if (fw::SettingComponent* settings = VYQGameEntryBase::Setting()) settings->Save();
}

void ProcedurePreload::LoadDataTable(const std::string& name) {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  // The path is also the flag's key, and it depends on the load type, which is Text when there is
  // no config component. The callback must therefore use this same string.
  const std::string asset =
      VYQAssetUtility::GetDataTableAsset(name, config ? config->GetLoadType() : VYQLoadType::Text);
  // Set before the read begins: if the answer came within the call, setting it afterwards would
  // wipe out the finished mark.
  m_LoadedFlag[asset] = false;
  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  // The flag stays false on this path, so the preload does not go on without its tables.
  if (!tables) {
    ShowLoadError("data table '" + name + "'");
    return;
  }
  // Example: with 6 tables before, an accepted name makes it 7 and the check below passes; a
  // refused name leaves 6 and shows the error.
  const int before = tables->Count();
  // Taken up in the frame the read ends: its event would only come at the start of the next one.
  VYQLogic::DataTableExtension::LoadDataTable(tables, name, asset, fw::UserData(this),
                                              [this, asset, name](bool ok, const std::string& message) {
                                                OnDataTableRead(asset, name, ok, message);
                                              });
  // A name the extension refuses (no row class) makes no table: it would wait forever.
  if (tables->Count() == before) ShowLoadError("data table '" + name + "'");
}

void ProcedurePreload::LoadAtlas(const std::string& name) {
  // The prefix keeps atlas keys apart from entity keys, which are bare names in the same map.
  const std::string key = "Atlas." + name;
  m_LoadedFlag[key] = false;
  const std::string asset = VYQAssetUtility::GetAtlasAsset(name, kAtlasRoot);
  VYQDebug::Log(asset);
  fw::ResourceComponent* resource = VYQGameEntryBase::Resource();
  if (!resource) {
    // Marked done although nothing was loaded: without a resource component no callback would ever
    // turn the flag, and an atlas is not allowed to hold the start.
    m_LoadedFlag[key] = true;
    VYQDebug::Error("Can not load atlas '" + asset + "': no resource component.");
    return;
  }
  fw::LoadAssetCallbacks callbacks;
  callbacks.success = [this, key, name](const std::string&, const std::shared_ptr<eng::Asset>&, float,
                                        const fw::UserData&) {
    m_LoadedFlag[key] = true;
    VYQDebug::LogWarning("Load." + name + "= S");
  };
  // Failure also sets the flag to true, so a missing atlas costs a log entry and not the start.
  callbacks.failure = [this, key, name, asset](const std::string&, fw::LoadResourceStatus,
                                               const std::string& message, const fw::UserData&) {
    m_LoadedFlag[key] = true;
    VYQDebug::LogWarning("Load." + name + "= F");
    VYQDebug::Error("Can not load atlas '" + asset + "' from '" + asset + "' with error message '" + message +
                    "'.");
  };
  resource->LoadAsset<eng::SpriteAtlas>(asset, callbacks);
}

// The map editor's preload overrides this and passes true; LoadEntity calls it virtually and so
// serves both starts.
std::string ProcedurePreload::EntityAsset(const std::string& name) const {
  return VYQAssetUtility::GetEntityAsset(name, false);
}

void ProcedurePreload::LoadEntity(const std::string& name) {
  const std::string asset = EntityAsset(name);
  VYQDebug::Log(asset);
  fw::ResourceComponent* resource = VYQGameEntryBase::Resource();
  // Nothing is requested here, so neither callback runs and the map gets no entry for this name.
  if (!resource) return;
  fw::LoadAssetCallbacks callbacks;
  callbacks.success = [this, name](const std::string&, const std::shared_ptr<eng::Asset>&, float,
                                   const fw::UserData&) {
    m_LoadedFlag[name] = true;
    VYQDebug::LogWarning("Load." + name + "= S");
  };
  callbacks.failure = [this, name](const std::string& assetName, fw::LoadResourceStatus,
                                   const std::string& message, const fw::UserData&) {
    m_LoadedFlag[name] = true;
    VYQDebug::LogWarning("Load." + name + "= F");
    VYQDebug::Error("Can not load entity '" + assetName + "' with error message '" + message + "'.");
  };
  resource->LoadAsset<eng::Asset>(asset, callbacks);
}

void ProcedurePreload::LoadDictionary(const std::string& name) {
  // The dictionary is always read as Json, whatever load type the config component gives for the
  // tables.
  const std::string asset = VYQAssetUtility::GetDictionaryAsset(name, VYQLoadType::Json);
  m_LoadedFlag[asset] = false;
  VYQDebug::Log(asset);
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  // As with a missing table component, the false flag stays and the preload waits with the error
  // shown.
  if (!localization) {
    ShowLoadError("dictionary '" + name + "'");
    return;
  }
  // The built-in dictionary of the launch goes: the full one replaces it rather than clashing with it.
  localization->RemoveAllRawStrings();
  localization->ReadData(asset, 0, fw::UserData(this), [this, asset](bool ok, const std::string& message) {
    OnDictionaryRead(asset, ok, message);
  });
}

// Tells our own loads from those of others by the user data, which the table and dictionary reads
// set to this object. The cast is unchecked, so call it only for events derived from
// AssetLoadEventArgs. The logged text is the same whichever handler asked.
bool ProcedurePreload::Mine(const fw::GameEventArgs& e) const {
  if (static_cast<const fw::AssetLoadEventArgs&>(e).userData.Is(this)) return true;
  VYQDebug::LogWarning("OnLoadConfigSuccess");
  return false;
}

void ProcedurePreload::ShowLoadError(const std::string& what) {
  // The first error wins: if a table fails and then the dictionary, the layer keeps naming the
  // table. The text is remembered even when no loading layer is found, and the next entry clears
  // it.
  if (!loadError_.empty()) return;
  loadError_ = what;
  if (VYQLoadingLayer* layer = eng::GameObject::FindObjectOfType<VYQLoadingLayer>(true))
    layer->ShowError("Can not load " + what + ".");
}

void ProcedurePreload::OnLoadConfigSuccess(const void*, const fw::GameEventArgs& e) {
  if (!Mine(e)) return;
  const auto& args = static_cast<const fw::AssetLoadEventArgs&>(e);
  m_LoadedFlag[args.assetName] = true;
  VYQDebug::Info("Load config '" + args.assetName + "' OK.", VYQDebug::kInfoColor, {});
}

// Logs only: the flag map is left alone and the loading layer shows nothing.
void ProcedurePreload::OnLoadConfigFailure(const void*, const fw::GameEventArgs& e) {
  if (!Mine(e)) return;
  const auto& args = static_cast<const fw::AssetLoadEventArgs&>(e);
  VYQDebug::Error("Can not load config '" + args.assetName + "' from '" + args.assetName +
                  "' with error message '" + args.errorMessage + "'.");
}

// Called from the read's own callback, so no check with Mine is needed. On failure the flag is
// deliberately not touched: it remains false, AllLoaded cannot become true, and the game does not
// start with a table missing.
void ProcedurePreload::OnDataTableRead(const std::string& asset, const std::string& name, bool ok,
                                       const std::string& message) {
  if (ok) {
    m_LoadedFlag[asset] = true;
    VYQDebug::Info("Load data table '" + asset + "' OK.", VYQDebug::kInfoColor, {});
    return;
  }
  VYQDebug::Error("Can not load data table '" + asset + "' from '" + asset + "' with error message '" + message +
                  "'.");
  ShowLoadError("data table '" + name + "'");
}

// Follows the same rule as the tables: only a successful read turns the flag. The language
// notification is sent on success alone, when there are new texts to show.
void ProcedurePreload::OnDictionaryRead(const std::string& asset, bool ok, const std::string& message) {
  if (ok) {
    m_LoadedFlag[asset] = true;
    VYQDebug::Info("Load dictionary '" + asset + "' OK.", VYQDebug::kInfoColor, {});
    // Forms made from now on read the full dictionary; open ones refresh their texts.
    VYQNotification::Push(this, VYQConfigComponent::kUIChannel, "Language");
    return;
  }
  VYQDebug::Error("Can not load dictionary '" + asset + "' from '" + asset + "' with error message '" + message +
                  "'.");
  ShowLoadError("dictionary '" + asset + "'");
}

// Our own reads were taken up by their callbacks; others' are only logged.
void ProcedurePreload::OnLoadDataTableSuccess(const void*, const fw::GameEventArgs& e) { Mine(e); }
void ProcedurePreload::OnLoadDataTableFailure(const void*, const fw::GameEventArgs& e) { Mine(e); }
void ProcedurePreload::OnLoadDictionarySuccess(const void*, const fw::GameEventArgs& e) { Mine(e); }
void ProcedurePreload::OnLoadDictionaryFailure(const void*, const fw::GameEventArgs& e) { Mine(e); }

// The entity and form handlers do not ask Mine, so they log the events of any requester. They
// change no flag and have no influence on when the preload ends.
void ProcedurePreload::OnShowEntitySuccess(const void*, const fw::GameEventArgs&) {
  VYQDebug::LogWarning("OnShowEntitySuccess");
}

// The unchecked cast relies on Subscribe pairing this handler with the ShowEntityFailureEventArgs
// id.
void ProcedurePreload::OnShowEntityFailure(const void*, const fw::GameEventArgs& e) {
  VYQDebug::Error("Show entity failure with error message '" +
                  static_cast<const fw::ShowEntityFailureEventArgs&>(e).errorMessage + "'.");
}

void ProcedurePreload::OnOpenUIFormSuccess(const void*, const fw::GameEventArgs&) {
  VYQDebug::LogWarning("OnOpenUIFormSuccess");
}
