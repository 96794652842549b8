/*
 * Builds the scene a start runs from, but runs no frame of it. BuildStartScene creates the
 * framework object with its procedures, the GameEntry object with configuration, platform,
 * built-in data and jump, and the UI tree with the loading layer, then installs the services.
 * Order matters: the configuration is filled before the components that follow it, and the UI tree
 * stands before InstallGameServices looks for the form root. The options choose the procedure
 * chain, the resource mode, the simulated outcomes and the jump.
 */
#include "startup/entry/start_scene.h"

#include <cstdlib>

#include "core/config/vyq_config_component.h"
#include "core/data/vyq_group.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/assets/asset.h"
#include "engine/prefab/prefab.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/base/base_component.h"
#include "framework/base/framework_object.h"
#include "framework/procedure/procedure.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "startup/entry/game_entry.h"
#include "startup/entry/game_services.h"
#include "startup/entry/start_jump.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "framework/resource/resource_component.h"
#include "startup/procedure/procedure_base.h"
#include "startup/procedure/procedure_main.h"
#include "startup/procedure/procedure_map_editor.h"
#include "startup/procedure/procedure_preload.h"
#include "startup/procedure/procedure_check_version.h"
#include "startup/procedure/procedure_update_resource.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "ui/widgets/register_ui_widgets.h"

namespace {
constexpr const char* kLoadingLayerPrefab = "Assets/GameMain/VYQResources/UI/Startup/VYQLoadingLayer.prefab";

eng::GameObject* Child(const char* name, eng::GameObject* parent) {
  eng::GameObject* go = eng::GameObject::Create(name, parent ? parent->transform() : nullptr);
  go->AddComponent<eng::RectTransform>();
  return go;
}

VYQLoadingLayer* BuildLoadingLayer(eng::GameObject* parent) {
  // The splash art and the bar are template data; the layer's code only needs its children's names.
  RegisterUIWidgetTypes();
  // Stays null both when the prefab cannot be loaded and when Instantiate gives nothing, so a
  // single test covers both.
  eng::GameObject* layer = nullptr;
  if (auto prefab = eng::Assets::Load<eng::Prefab>(kLoadingLayerPrefab))
    layer = eng::Instantiate(prefab, parent->transform());
  if (!layer) {
    VYQDebug::Error(std::string("The loading layer template '") + kLoadingLayerPrefab +
                    "' is missing; the start shows no splash");
    // This empty canvas takes the template's place, so the function still returns a layer
    // component and the start goes on without the art.
    layer = Child("VYQLoadingLayer", parent);
    layer->AddComponent<eng::Canvas>();
  }
  layer->set_name("VYQLoadingLayer");
  return layer->AddComponent<VYQLoadingLayer>();
}
}  // namespace

StartScene BuildStartScene(const StartSceneOptions& options) {
  eng::GameObject* framework = fw::CreateFrameworkObject();
  if (auto* base = framework->GetComponent<fw::BaseComponent>())
    base->set_editorResourceMode(options.editorResourceMode);
  auto* procedures = framework->GetComponent<fw::ProcedureComponent>();
  procedures->AddProcedure<ProcedureLaunch>();
  procedures->AddProcedure<ProcedureSplash>();
  procedures->AddProcedure<ProcedureCheckVersion>();
  procedures->AddProcedure<ProcedureUpdateResource>();
  procedures->AddProcedure<ProcedureChangeScene>();
  procedures->AddProcedure<ProcedurePreload>();
  procedures->AddProcedure<ProcedureMain>();
  // This entrance holds for a game start; with mapEditor set, the second call below replaces it.
  procedures->SetEntranceProcedure<ProcedureLaunch>();
  if (options.mapEditor) {
    // The editor's scene starts its own chain; the game's procedures stay unused.
    procedures->AddProcedure<ProcedureMapEditor>();
    procedures->AddProcedure<ProcedureMapEditorPreload>();
    procedures->AddProcedure<ProcedureMapEditorMain>();
    procedures->SetEntranceProcedure<ProcedureMapEditor>();
  }
  eng::GameObject* root = eng::GameObject::Create("GameEntry");
  // First of the scene's components, so every accessor is bound before anything else starts.
  StartScene scene;
  scene.entry = root->AddComponent<GameEntry>();
  auto* config = root->AddComponent<VYQConfigComponent>();
  // Table asset paths are made from the load type, so it has to match the form the tables ship in.
  config->LoadType = VYQLoadType::Text;
  config->NetConfigs()["ResourceUrl"] = options.contentUrl;
  // The environment variable beats the option whenever it is set, even to an empty text. With the
  // option naming a server and the variable set but empty, commonUrl is empty and the resource
  // mode becomes Package.
  const char* commonEnv = std::getenv("SORVANE_COMMON_URL");
  const std::string commonUrl = commonEnv ? commonEnv : options.commonUrl;
  config->NetConfigs()["CommonUrl"] = commonUrl;
  config->NetConfigs()["CommoTestUrl"] = commonUrl;
  // With a server the resources follow its version list; without one they are the packed ones.
  if (auto* resource = framework->GetComponent<fw::ResourceComponent>())
    resource->set_mode(commonUrl.empty() ? fw::ResourceMode::Package : fw::ResourceMode::Updatable);
  // The desktop has no ad network: the simulated platform draws its own ad views.
  for (const char* key : {"CanShowVideoView", "CanShowBannerView"})
    config->AdConfigDic().Set(key, VYQGroup(VYQGroup::DataType::Bool, key, std::any(true)));
  // Every start sets both outcomes, so one run's choice never carries into the next start.
  const int adStatus = options.adResult.empty() ? 1 : VYQPlatformInterface::AdStatusFromWord(options.adResult);
  const int payStatus = options.payResult.empty() ? 1 : VYQPlatformInterface::PayStatusFromWord(options.payResult);
  // An empty option has already become 1 here, so a negative value can only come from a word the
  // platform does not know. With no ad word and an unknown purchase word, the ad keeps 1 and the
  // purchase goes from negative to 1, with this warning.
  if (adStatus < 0 || payStatus < 0)
    VYQDebug::LogWarning("The start's ad or purchase outcome '" + options.adResult + "' / '" + options.payResult +
                         "' is not known; success is used");
  VYQPlatformInterface::s_startAdStatus = adStatus < 0 ? 1 : adStatus;
  VYQPlatformInterface::s_startPayStatus = payStatus < 0 ? 1 : payStatus;
  root->AddComponent<VYQSlideComponent>();  // the simulated platform unless the run asks for the native
                                               // one
  auto* builtin = root->AddComponent<VYQBuiltinDataComponent>();
  builtin->m_BuildInfoTextAsset = "Assets/GameMain/VYQResources/Configs/BuildInfo.json";
  builtin->m_VersionInfoTextAsset = "Assets/GameMain/VYQResources/Configs/VersionInfo.json";
  builtin->m_DefaultDictionaryTextAsset =
      "Assets/GameMain/VYQResources/Localization/English/Dictionaries/Default.json";
  auto* templates = root->AddComponent<VYQBuiltinDataComponentGame>();
  templates->m_VYQUpdateResourceFormTemplate = "Assets/GameMain/VYQResources/UI/Startup/VYQUpdateResourceForm.prefab";
  templates->m_VYQConfirmFormTemplate = "Assets/GameMain/VYQResources/UI/Startup/VYQPConfirmForm.prefab";
  root->AddComponent<HotFixComponent>();
  root->AddComponent<VYQResourceLoaderComponent>();
  auto* jump = root->AddComponent<StartJump>();
  // The component is added even when no jump is wanted. With level and form both at -1, asked() is
  // false and TakeFirstScreen leaves the first screen to the main procedure.
  jump->level = options.level;
  jump->form = options.form;

  // The main camera and the event system come with the first screen's scene.
  eng::GameObject* builtinRoot = eng::GameObject::Create("Builtin");
  eng::GameObject* ui = eng::GameObject::Create("UI", builtinRoot->transform());
  // The camera starts disabled, so it draws nothing until something enables it.
  eng::GameObject::Create("UICamera", ui->transform())->AddComponent<eng::Camera>()->set_enabled(false);
  // InstallGameServices looks for the form root under the path "Builtin/UI/UI Form Instances", so
  // the names of these three objects and their nesting must stay as they are.
  eng::GameObject* forms = Child("UI Form Instances", ui);
  forms->AddComponent<eng::Canvas>();
  auto* scaler = forms->AddComponent<eng::CanvasScaler>();
  scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // Form layouts are measured against 1080 x 1920; a 540 x 960 window, for example, gets a scale
  // of 0.5.
  scaler->referenceResolution = {1080, 1920};
  forms->AddComponent<eng::GraphicRaycaster>();

  // The layer hangs beside the form root, not inside it, so the forms' canvas and scaler do not
  // apply to it. It needs a canvas of its own, which is why the fallback adds one.
  scene.loadingLayer = BuildLoadingLayer(ui);
  scene.jump = jump;
  // Every service, pool and rig, before the main procedure opens the first screen.
  InstallGameServices();
  // The struct hands back the entry, the loading layer and the jump, so a caller can follow the
  // start, for instance by polling jump->landed() between frames.
  return scene;
}
