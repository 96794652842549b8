/*
 * Builds everything the game needs around the framework: registered types, service accessors, data
 * readers, the UI root, hooks and a few long-lived scene objects. InstallGameServices runs these
 * steps in a fixed order, with type registration ahead of the steps that create objects.
 * InstalledGameParts looks at the result from outside and names each part it finds in place.
 * ResetGameServicesForTests brings shared state back to a fresh start without creating services
 * that do not exist yet.
 */
#include "startup/entry/game_services.h"

#include <memory>
#include <string>
#include <vector>

#include "core/config/vyq_common_service.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/data/vyq_dictionary_data.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/register_core_types.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/game_object.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/input_module.h"
#include "framework/datatable/data_table_component.h"
#include "framework/localization/localization_component.h"
#include "framework/ui/ui_component.h"
#include "home/draw/vyq_draw_service.h"
#include "home/draw/vyq_draw_forms.h"
#include "home/form/vyq_home_form.h"
#include "home/hub/vyq_home_hub_form.h"
#include "home/image/vyq_image_service.h"
#include "home/photo/vyq_photo_service.h"
#include "home/settings/vyq_evaluate_form.h"
#include "home/settings/vyq_setting_form.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_service.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "home/video/vyq_video_service.h"
#include "home/vyq_home_service.h"
#include "home/vyq_limit_video_pack_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/devpanel/vyq_dev_form.h"
#include "platform/net/vyq_command_handler.h"
#include "platform/vyq_slide_component.h"
#include "play/forms/play_forms.h"
#include "play/guide/vyq_guide_service.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/level_launcher.h"
#include "progression/avator/vyq_avator_form.h"
#include "progression/daily/vyq_daily_signin_form.h"
#include "progression/daily/vyq_daily_signin_service.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/goldstep/vyq_gold_step_pay_form.h"
#include "progression/pack/vyq_newbee_pack_form.h"
#include "progression/props/vyq_prop_buy_form.h"
#include "progression/props/vyq_reward_form.h"
#include "progression/shop/vyq_shop_form.h"
#include "progression/vip/vyq_vip_level_form.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/datatable/data_table_helper.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/media/vyq_preload_service.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "startup/net/vyq_net_service.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "startup/resource/vyq_download_resource_service.h"
#include "ui/forms/vyq_screen_adapters.h"
#include "ui/forms/vyq_ugui_group_helper.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/ui_utils.h"
#include "ui/images/vyq_life_time_node.h"
#include "ui/images/vyq_pool_prop_manager.h"
#include "ui/lists/vyq_camera_controller.h"
#include "ui/widgets/vyq_ui_services.h"
#include "home/step/vyq_level_step_form.h"
#include "home/step/vyq_level_step_video_suggest_form.h"
#include "home/step/vyq_level_step_suggest_form.h"
#include "home/video/vyq_video_form.h"
#include "home/video/vyq_video_pack_form.h"
#include "home/video/vyq_video_suggest_form.h"
#include "home/vyq_limit_video_pack_form.h"
#include "progression/vip/vyq_vip_pack_form.h"

namespace {

constexpr const char* kPropEffectPool = "Assets/GameMain/VYQResources/UI/Widgets/PoolPropManager.prefab";
constexpr const char* kLevelCameraRig = "Assets/GameMain/VYQResources/UI/Widgets/LevelCameraRig.prefab";
constexpr const char* kLifeTimeNode = "Assets/GameMain/VYQResources/UI/Widgets/LifeTimeNode.prefab";
constexpr const char* kServicesObject = "GameServices";
constexpr const char* kFormRoot = "Builtin/UI/UI Form Instances";
// Group names with the depth each must have. InstalledGameParts checks against this list, while
// PlayForms::EnsureUIGroups makes the groups, so a change to the groups there must be repeated
// here.
constexpr std::pair<const char*, int> kUIGroups[] = {{"Default", 1}, {"Third", 2}, {"Dialog", 3}, {"Tips", 4}};

/// A framework module: through the entry's accessor once it is bound, else from the scene (the
/// start scene wires itself before its entry object starts).
template <class T>
T* Module(T* bound) {
  return bound ? bound : eng::GameObject::FindObjectOfType<T>(true);
}

/// The prefab's object, made unless the scene has one with the component already; null when the
/// prefab is missing.
template <class T>
eng::GameObject* InstantiateOnce(const char* prefabPath, bool* made) {
  *made = false;
  // Any object with the component counts, whatever prefab it came from. It is returned with *made
  // still false, which tells the caller to leave its set-up alone.
  if (T* there = eng::GameObject::FindObjectOfType<T>(true)) return there->gameObject();
  auto prefab = eng::Assets::Load<eng::Prefab>(prefabPath);
  if (!prefab) {
    // A missing prefab is logged and gives null instead of stopping the installation, so callers
    // test the pointer before using it.
    eng::Log::Error(std::string("the game's scene lacks a part, its prefab is missing: ") + prefabPath);
    return nullptr;
  }
  *made = true;
  return eng::Instantiate(prefab);
}

template <class T>
T* AddOnce(eng::GameObject* go) {
  // The search covers the scene and not just go: if the component sits on another object, that one
  // is returned and go gets nothing.
  T* there = eng::GameObject::FindObjectOfType<T>(true);
  return there ? there : go->AddComponent<T>();
}

void RegisterGameTypes() {
  RegisterCoreTypes();
  // The home form brings the level forms, the board pieces, the level launcher and the UI layer's
  // forms and widgets along.
  VYQHomeForm::RegisterTypes();
  VYQRewardForm::RegisterTypes();
  VYQPropBuyForm::RegisterTypes();
  VYQSettingForm::RegisterTypes();
  VYQEvaluateForm::RegisterTypes();
  VYQDevForm::RegisterTypes();
  VYQAvatorForm::RegisterTypes();
  VYQDailySigninForm::RegisterTypes();
  VYQVideoForm::RegisterTypes();
  VYQVideoPackForm::RegisterTypes();
  VYQVideoSuggestForm::RegisterTypes();
  VYQLevelStepForm::RegisterTypes();
  VYQLevelStepVideoSuggestForm::RegisterTypes();
  VYQLevelStepSuggestForm::RegisterTypes();
  VYQVipPackForm::RegisterTypes();
  VYQLimitVideoPackForm::RegisterTypes();
  VYQHomeHubForm::RegisterTypes();
  VYQShopForm::RegisterTypes();
  VYQDrawForm::RegisterTypes();
  VYQNewbeePackForm::RegisterTypes();
  VYQGoldStepPayForm::RegisterTypes();
  VYQVipLevelForm::RegisterTypes();
  VYQLogic::DataTables::RegisterRowClasses();
  // InstalledGameParts looks this type up by the same string, so the two must change together.
  eng::TypeRegistry::Get().RegisterComponent<GameServicesNode>("GameServicesNode");
}

void InstallUIServices() {
  // UIServices gets the very instances that Instance() returns; InstalledGameParts compares these
  // pointers, so a wrapper or a substitute object would count as not installed.
  UIServices::SetImageService(VYQImageService::Instance());
  UIServices::SetVideoService(VYQVideoService::Instance());
  UIServices::SetGallery(VYQSaveToGalleryMgr::Instance());
  UIServices::SetPlayer(VYQPlayerService::Instance());
  UIServices::SetAdService(VYQAdService::Instance());
  UIServices::SetAnalys(VYQAnalysService::Instance());
  UIServices::SetNet(VYQNetService::Instance());
  VYQCommandHandler::InstallLoadingHook();  // "properties" goes out when the loading layer hides
  VYQGameEntryBase::SetUIImageCache(UIUtils::ImageCache());  // forms' pictures and atlases
}

void InstallReaders() {
  // The cast tests which helper is in place, so a repeated installation keeps the existing
  // DataTableHelper, with any state it holds, and only a helper of another type is replaced.
  if (fw::DataTableComponent* tables = Module(VYQGameEntryBase::DataTable()))
    if (!dynamic_cast<VYQLogic::DataTableHelper*>(&tables->helper()))
      tables->SetDataTableHelper(std::make_unique<VYQLogic::DataTableHelper>());
  // Dictionaries in the game's own form (an array of objects by language).
  if (fw::LocalizationComponent* localization = Module(VYQGameEntryBase::Localization()))
    if (!dynamic_cast<VYQLocalizationJsonHelper*>(localization->localizationHelper()))
      localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());
}

void InstallUIRoot() {
  // The forms' buttons and the board's blocks take their touches through the event system.
  if (!eng::EventSystem::current()) {
    // The event system and its input module are made together and only when no event system is
    // current, so a scene that brings its own must also bring an input module.
    eng::GameObject* events = eng::GameObject::Create("EventSystem");
    events->AddComponent<eng::EventSystem>();
    events->AddComponent<eng::StandaloneInputModule>();
  }
  fw::UIComponent* ui = Module(VYQGameEntryBase::UI());
  // Without a UI component the event system above remains, but the form root and the UI groups are
  // skipped.
  if (!ui) return;
  // The scene's own form root when it has one: the forms draw under its canvas scaler.
  if (eng::GameObject* root = eng::GameObject::FindByPath(kFormRoot); root && ui->instanceRoot() != root) {
    // The adapter is put on the root before the root is handed to the UI component, and the check
    // keeps a root that already has one from getting a second.
    if (!root->GetComponent<AdapterUi>()) root->AddComponent<AdapterUi>();
    ui->set_instanceRoot(root);
  }
  // The factory is set before the groups are ensured, so that groups made by the next call can
  // take their helper from it. InstalledGameParts accepts a group only with a VYQUGuiGroupHelper.
  ui->SetUIGroupHelperFactory(VYQLogic::VYQUGuiGroupHelper::Factory());
  PlayForms::EnsureUIGroups(ui);
}

void InstallHooks() {
  // The choices on offer are what the player plays next: their media is fetched ahead.
  VYQLevelService::Instance()->SelectListSaved = [](const std::vector<VYQLevelData>& choices) {
    VYQPreloadService::Instance()->QueueLevelMedia(choices);
  };
}

void InstallServicesObject() {
  // An object already in the scene is reused as it stands; only one created here is marked to
  // survive scene changes.
  eng::GameObject* go = eng::GameObject::FindByPath(kServicesObject);
  if (!go) {
    go = eng::GameObject::Create(kServicesObject);
    eng::DontDestroyOnLoad(go);
  }
  AddOnce<VYQCommonTimeManager>(go);
  AddOnce<GameServicesNode>(go);
}

}  // namespace

void GameServicesNode::Start() {
  // The platform follows the network from the first frame: the configuration is bound by now.
  if (auto* platform = dynamic_cast<VYQPlatformComponent*>(VYQGameEntryBase::Platform())) {
    platform->UpdateNetWork();
    followsNetwork_ = true;
  }
}

void InstallGameServices() {
  // Types come first, since later steps instantiate prefabs and add components. The steps check
  // for what is already there or simply assign again, so a second call does not double the scene
  // objects.
  RegisterGameTypes();
  InstallUIServices();
  InstallReaders();
  InstallUIRoot();
  InstallHooks();
  // Prop effects (hammer, cleaner, key) come from the pool; without it props work but show nothing.
  bool made = false;
  // The returned object is not needed here; a missing prefab has already been logged inside. The
  // flag can be shared by all three calls because InstantiateOnce clears it at its start.
  InstantiateOnce<VYQPoolPropManager>(kPropEffectPool, &made);
  // The level scene's camera rig: the board camera, the level's picture or video behind the board,
  // and the root it moves so boards of every size fit the screen.
  if (eng::GameObject* rig = InstantiateOnce<VYQCameraController>(kLevelCameraRig, &made); rig && made) {
    if (eng::GameObject* camera = rig->Find("Root/Main Camera"))
      LevelLauncher::SetUpBoardCamera(camera);
    else
      eng::Log::Error(std::string("the level camera rig has no Root/Main Camera: ") + kLevelCameraRig);
  }
  // Play time and the main-thread queue (the video service's results): for the whole run.
  if (eng::GameObject* node = InstantiateOnce<VYQLifeTimeNode>(kLifeTimeNode, &made); node && made)
    eng::DontDestroyOnLoad(node);
  InstallServicesObject();
}

// Returns the names of the parts that are in place. A missing part has no entry, so a caller finds
// gaps by comparing with the names it expects; the labels are therefore part of the contract.
std::vector<std::string> InstalledGameParts() {
  std::vector<std::string> parts;
  auto has = [&parts](bool there, const std::string& what) {
    if (there) parts.push_back(what);
  };
  auto& types = eng::TypeRegistry::Get();
  for (const char* type : {"VYQHomeForm", "VYQRewardForm", "VYQGameForm", "VYQGameLoadForm", "VYQMapEntity",
                           "VYQBlock", "VYQLevelLauncher", "VYQPoolPropManager", "VYQCameraController",
                           "VYQLifeTimeNode", "VYQCommonTimeManager", "GameServicesNode"})
    has(types.Find(type) != nullptr, std::string("type ") + type);
  // One table stands for the whole set, because RegisterRowClasses is a single call in
  // RegisterGameTypes.
  has(VYQLogic::DataTables::HasRowClass("MapLevelInfo"), "row classes");
  has(eng::EventSystem::current() != nullptr, "event system");
  has(UIServices::ImageService() == VYQImageService::Instance(), "ui service image");
  has(UIServices::VideoService() == VYQVideoService::Instance(), "ui service video");
  has(UIServices::Gallery() == VYQSaveToGalleryMgr::Instance(), "ui service gallery");
  has(UIServices::Player() == VYQPlayerService::Instance(), "ui service player");
  has(UIServices::AdService() == VYQAdService::Instance(), "ui service ads");
  has(UIServices::Analys() == VYQAnalysService::Instance(), "ui service analytics");
  has(UIServices::Net() == VYQNetService::Instance(), "ui service net");
  has(VYQGameEntryBase::UIImageCache() == UIUtils::ImageCache(), "ui image cache");
  has(bool(VYQLoadingLayer::RequestProperties), "loading hook");
  // Without the component no entry is added, so a missing component and a wrong helper look the
  // same in the result.
  if (fw::DataTableComponent* tables = Module(VYQGameEntryBase::DataTable()))
    has(dynamic_cast<VYQLogic::DataTableHelper*>(&tables->helper()) != nullptr, "table reader");
  if (fw::LocalizationComponent* localization = Module(VYQGameEntryBase::Localization()))
    has(dynamic_cast<VYQLocalizationJsonHelper*>(localization->localizationHelper()) != nullptr, "dictionary reader");
  if (fw::UIComponent* ui = Module(VYQGameEntryBase::UI())) {
    eng::GameObject* root = eng::GameObject::FindByPath(kFormRoot);
    // The root must exist as well as match; otherwise a null root on both sides would pass as
    // equal.
    has(root && ui->instanceRoot() == root, "form root");
    for (const auto& [name, depth] : kUIGroups) {
      fw::UIGroup* group = ui->GetUIGroup(name);
      // All three conditions must hold. "Dialog" is listed only if the group exists, has depth 3
      // and uses the game's helper; at depth 2 it would be left out.
      has(group && group->depth() == depth &&
              dynamic_cast<VYQLogic::VYQUGuiGroupHelper*>(group->helper()) != nullptr,
          std::string("ui group ") + name);
    }
  }
  has(eng::GameObject::FindObjectOfType<VYQPoolPropManager>(true) != nullptr, "prop-effect pool");
  if (VYQCameraController* rig = eng::GameObject::FindObjectOfType<VYQCameraController>(true)) {
    eng::GameObject* camera = rig->gameObject()->Find("Root/Main Camera");
    // Finding the rig is not enough: its camera must sit at this path and carry the "MainCamera"
    // tag.
    has(camera && camera->CompareTag("MainCamera"), "level camera rig");
  }
  has(VYQLifeTimeNode::Instance() != nullptr, "life-time node");
  has(VYQCommonTimeManager::Instance() != nullptr, "day clock");
  has(eng::GameObject::FindObjectOfType<GameServicesNode>(true) != nullptr, "network follower");
  // Tells only that some handler is set, not that it is the one from InstallHooks.
  has(bool(VYQLevelService::Instance()->SelectListSaved), "preload refill");
  return parts;
}

namespace {
/// Resets a service that has been made. One never made is as fresh as it gets, and making it here
/// would run its first set-up before the data it reads (the tables, the Common values) is there.
template <class S>
S* IfMade() {
  // HasInstance must be asked first, since Instance() would create the service.
  return S::HasInstance() ? S::Instance() : nullptr;
}
template <class S>
void ResetIfMade() {
  // The service type needs a ResetForTests method; one that clears itself in another way has to go
  // through IfMade directly.
  if (S* s = IfMade<S>()) s->ResetForTests();
}
}  // namespace

void ResetGameServicesForTests() {
  // Stored preferences and input are cleared first, then the entry accessors and core data, and
  // the individual services last, so a service being reset no longer meets values left over from
  // the previous test.
  eng::PlayerPrefs::ResetForTests();
  eng::Input::Reset();
  VYQGameEntryBase::Init();
  // Config and resource loader are set to null explicitly, so a test that needs them must bind its
  // own after the reset.
  VYQGameEntryBase::SetVYQConfig(nullptr);
  VYQGameEntryBase::SetResourceLoader(nullptr);
  VYQGameEntryBase::SetIsDestroy(false);
  VYQDictionaryData::ResetForTests();
  PlatformComponentBase::ResetForTests();
  VYQLogic::DataTableExtension::ResetForTests();
  VYQResourceLoaderComponent::ClearTasks();
  // This service is emptied through Clear, hence no ResetIfMade.
  if (VYQCommonService* common = IfMade<VYQCommonService>()) common->Clear();
  if (VYQPlayerService* player = IfMade<VYQPlayerService>()) {
    player->ResetForTests();
    // Set after the reset, so the flag ends up false whatever ResetForTests does with it.
    player->StartInFirstLevel = false;
  }
  // A new service that keeps state between tests needs a line in this list, or its state carries
  // over into the next test.
  ResetIfMade<VYQPropsService>();
  ResetIfMade<VYQDailySigninService>();
  ResetIfMade<VYQPackService>();
  ResetIfMade<VYQVipService>();
  ResetIfMade<VYQShopService>();
  ResetIfMade<VYQImageService>();
  ResetIfMade<VYQPhotoService>();
  ResetIfMade<VYQLevelService>();
  ResetIfMade<VYQDrawService>();
  ResetIfMade<VYQGuideService>();
  ResetIfMade<VYQLevelStepService>();
  ResetIfMade<VYQLevelStepVideoService>();
  ResetIfMade<VYQVideoService>();
  ResetIfMade<VYQLimitVideoPackService>();
  ResetIfMade<VYQHomeService>();
  ResetIfMade<VYQGoldStepPayService>();
  ResetIfMade<VYQPreloadService>();
  ResetIfMade<VYQDownloadResourceService>();
  ResetIfMade<VYQGameService>();
  ResetIfMade<VYQJGameService>();
}
