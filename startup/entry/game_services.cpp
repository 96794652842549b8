#include "startup/entry/game_services.h"

#include <memory>
#include <string>

#include "core/data/vyq_data_table_extension.h"
#include "core/data/vyq_dictionary_data.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/register_core_types.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/game_object.h"
#include "framework/datatable/data_table_component.h"
#include "framework/localization/localization_component.h"
#include "framework/ui/ui_component.h"
#include "home/draw/vyq_draw_service.h"
#include "home/form/vyq_home_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "home/video/vyq_video_service.h"
#include "home/vyq_limit_video_pack_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/net/vyq_command_handler.h"
#include "play/forms/vyq_play_forms.h"
#include "play/guide/vyq_guide_service.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/vyq_level_launcher.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/props/vyq_reward_form.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/datatable/vyq_data_table_helper.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/media/vyq_preload_service.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "startup/net/vyq_net_service.h"
#include "startup/resource/vyq_download_resource_service.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/ui_utils.h"
#include "ui/images/vyq_pool_prop_manager.h"
#include "ui/lists/vyq_camera_controller.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {

constexpr const char* kPropEffectPool = "Assets/GameMain/VYQResources/UI/Widgets/PoolPropManager.prefab";
constexpr const char* kLevelCameraRig = "Assets/GameMain/VYQResources/UI/Widgets/LevelCameraRig.prefab";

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
  if (T* there = eng::GameObject::FindObjectOfType<T>(true)) return there->gameObject();
  auto prefab = eng::Assets::Load<eng::Prefab>(prefabPath);
  if (!prefab) {
    eng::Log::Error(std::string("the game's scene lacks a part, its prefab is missing: ") + prefabPath);
    return nullptr;
  }
  *made = true;
  return eng::Instantiate(prefab);
}

void RegisterGameTypes() {
  RegisterCoreTypes();
  // The home form brings the level forms, the board pieces, the level launcher and the UI layer's
  // forms and widgets along.
  VYQHomeForm::RegisterTypes();
  VYQRewardForm::RegisterTypes();
  VYQLogic::VYQDataTables::RegisterRowClasses();
}

void InstallUIServices() {
  VYQUIServices::SetImageService(VYQImageService::Instance());
  VYQUIServices::SetVideoService(VYQVideoService::Instance());
  VYQUIServices::SetGallery(VYQSaveToGalleryMgr::Instance());
  VYQUIServices::SetPlayer(VYQPlayerService::Instance());
  VYQUIServices::SetAdService(VYQAdService::Instance());
  VYQUIServices::SetAnalys(VYQAnalysService::Instance());
  VYQUIServices::SetNet(VYQNetService::Instance());
  VYQCommandHandler::InstallLoadingHook();  // "properties" goes out when the loading layer hides
  VYQGameEntryBase::SetUIImageCache(UIUtils::ImageCache());  // forms' pictures and atlases
}

void InstallReaders() {
  if (fw::DataTableComponent* tables = Module(VYQGameEntryBase::DataTable()))
    tables->SetDataTableHelper(std::make_unique<VYQLogic::VYQDataTableHelper>());
  // Dictionaries in the game's own form (an array of objects by language).
  if (fw::LocalizationComponent* localization = Module(VYQGameEntryBase::Localization()))
    localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());
}

}  // namespace

void InstallGameServices() {
  RegisterGameTypes();
  InstallUIServices();
  InstallReaders();
  if (fw::UIComponent* ui = Module(VYQGameEntryBase::UI())) VYQPlayForms::EnsureUIGroups(ui);
  // Prop effects (hammer, cleaner, key) come from the pool; without it props work but show nothing.
  bool made = false;
  InstantiateOnce<VYQPoolPropManager>(kPropEffectPool, &made);
  // The level scene's camera rig: the board camera, the level's picture or video behind the board,
  // and the root it moves so boards of every size fit the screen.
  if (eng::GameObject* rig = InstantiateOnce<VYQCameraController>(kLevelCameraRig, &made); rig && made) {
    if (eng::GameObject* camera = rig->Find("Root/Main Camera"))
      VYQLevelLauncher::SetUpBoardCamera(camera);
    else
      eng::Log::Error(std::string("the level camera rig has no Root/Main Camera: ") + kLevelCameraRig);
  }
}

void ResetGameServicesForTests() {
  VYQDictionaryData::ResetForTests();
  PlatformComponentBase::ResetForTests();
  VYQLogic::DataTableExtension::ResetForTests();
  VYQResourceLoaderComponent::ClearTasks();
  VYQPlayerService::Instance()->ResetForTests();
  VYQPlayerService::Instance()->StartInFirstLevel = false;
  VYQPropsService::Instance()->ResetForTests();
  VYQShopService::Instance()->ResetForTests();
  VYQImageService::Instance()->ResetForTests();
  VYQLevelService::Instance()->ResetForTests();
  VYQDrawService::Instance()->ResetForTests();
  VYQGuideService::Instance()->ResetForTests();
  VYQVideoService::Instance()->ResetForTests();
  VYQLimitVideoPackService::Instance()->ResetForTests();
  VYQGoldStepPayService::Instance()->ResetForTests();
  VYQPreloadService::Instance()->ResetForTests();
  VYQDownloadResourceService::Instance()->ResetForTests();
  VYQGameService::Instance()->ResetForTests();
  VYQJGameService::Instance()->ResetForTests();
}
