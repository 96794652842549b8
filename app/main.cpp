#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "startup/entry/level_boot.h"
#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/register_core_types.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/render/material.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "framework/base/framework_object.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/localization/localization_component.h"
#include "framework/ui/ui_component.h"
#include "startup/datatable/vyq_form_sound_tables.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/forms/vyq_screen_adapters.h"
#include "ui/forms/vyq_ugui_group_helper.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/ui_utils.h"
#include "ui/widgets/register_ui_widgets.h"
#include "home/form/vyq_home_form.h"
#include "startup/entry/game_services.h"
#include "play/forms/vyq_play_forms.h"
#include "startup/entry/start_scene.h"
#include "startup/procedure/procedure_base.h"
#include "startup/procedure/procedure_preload.h"
#include "framework/procedure/procedure.h"

namespace {
struct Args {
  bool headless = false;
  int frames = -1;
  std::string screenshot;
  std::string input;
  int level = -1;
  int form = -1;
  bool deterministic = false;
  bool software = false;
  bool mapEditor = false;
};

// ---- --form ID: one form over an empty scene ------------------------------------------------------

// Opens the form once the form table, the sound table and the dictionary of the device's language
// have loaded. The two dialogs of the UI layer open with sample content, so they show what a player
// sees; any other form opens without user data.
class FormPreview : public eng::Component {
  ENG_COMPONENT(FormPreview)
 public:
  int formId = 0;

  void Start() override {
    VYQNotification::AddNotification(VYQUGuiFormBase::kUIChannel, fw::EventHandler::Of<&FormPreview::OnUIEvent>(this));
    fw::EventComponent* events = VYQGameEntryBase::Event();
    events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Of<&FormPreview::OnTable>(this));
    events->Subscribe(fw::LoadDataTableFailureEventArgs::EventId,
                      fw::EventHandler::Of<&FormPreview::OnTableFailed>(this));
  }
  void Update() override {
    if (opened_) return;
    ++frames_;
    const bool ready = tables_ >= 2 && language_;
    if (!ready && frames_ < 300) return;
    if (!ready) eng::Log::Error("--form: the tables or the dictionary did not load; opening anyway");
    opened_ = true;
    Open();
  }

 private:
  void OnUIEvent(const void*, const fw::GameEventArgs& e) {
    if (auto* args = dynamic_cast<const VYQEventArgs*>(&e); args && args->EventType == "Language") language_ = true;
  }
  void OnTable(const void*, const fw::GameEventArgs&) { ++tables_; }
  void OnTableFailed(const void*, const fw::GameEventArgs& e) {
    eng::Log::Error("--form: a table did not load: " + static_cast<const fw::AssetLoadEventArgs&>(e).errorMessage);
    ++tables_;
  }
  void Open() {
    fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
    if (formId == VYQConfirmForm::kFormId) {
      VYQConfirmForm::Show(localization->GetString("LOAD101"), "LOAD103", "LOAD102", nullptr, nullptr);
    } else if (formId == VYQMsgDialog::kFormId) {
      VYQMsgDialog::ShowLocalizedTip("SaveImage");
    } else if (!UIExtension::OpenUIForm(VYQGameEntryBase::UI(), formId)) {
      eng::Log::Error("--form: form " + std::to_string(formId) + " was not opened");
    }
  }
  int frames_ = 0;
  int tables_ = 0;
  bool language_ = false;
  bool opened_ = false;
};

// The framework, the core's configuration and platform, the UI root with its groups, the two tables
// the UI functions read and the dictionary of the device's language.
void StartFormPreview(int formId) {
  RegisterCoreTypes();
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  VYQLogic::RegisterFormAndSoundRows();
  eng::GameObject* framework = fw::CreateFrameworkObject();
  VYQGameEntryBase::BindFrameworkComponents();
  auto* config = framework->AddComponent<VYQConfigComponent>();
  config->LoadType = VYQLoadType::Text;
  VYQGameEntryBase::SetVYQConfig(config);
  VYQGameEntryBase::SetPlatform(framework->AddComponent<PlatformComponentBase>());
  VYQGameEntryBase::SetUIImageCache(UIUtils::ImageCache());
  auto helper = std::make_unique<VYQLocalizationJsonHelper>();
  const fw::Language language = helper->SystemLanguage();
  VYQGameEntryBase::Localization()->SetLocalizationHelper(std::move(helper));

  eng::GameObject* camera = eng::GameObject::Create("Main Camera");
  camera->set_tag("MainCamera");
  auto* cam = camera->AddComponent<eng::Camera>();
  cam->backgroundColor = {0.27f, 0.33f, 0.47f, 1};  // a calm board-blue behind the form
  eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();

  eng::GameObject* builtin = eng::GameObject::Create("Builtin");
  eng::GameObject* ui = eng::GameObject::Create("UI", builtin->transform());
  eng::GameObject* root = eng::GameObject::Create("UI Form Instances", ui->transform());
  root->AddComponent<eng::RectTransform>();
  root->AddComponent<eng::Canvas>();
  auto* scaler = root->AddComponent<eng::CanvasScaler>();
  scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  root->AddComponent<AdapterUi>();
  root->AddComponent<eng::GraphicRaycaster>();
  VYQGameEntryBase::SetCanvasScaler(scaler);
  fw::UIComponent* uiComponent = VYQGameEntryBase::UI();
  uiComponent->set_instanceRoot(root);
  uiComponent->SetUIGroupHelperFactory(VYQLogic::VYQUGuiGroupHelper::Factory());
  VYQPlayForms::EnsureUIGroups();
  VYQHomeForm::RegisterTypes();

  auto* preview = builtin->AddComponent<FormPreview>();
  preview->formId = formId;
  for (const char* table : {"UIFormInfo", "SoundInfo"})
    VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), table,
                                                VYQAssetUtility::GetDataTableAsset(table, config->GetLoadType()),
                                                fw::UserData(preview));
  VYQGameEntryBase::SetLanguage(language);
}

void Usage() {
  std::printf(
      "usage: sorvane [--headless] [--frames N] [--screenshot FILE] [--input FILE]\n"
      "               [--level N] [--form ID] [--map-editor] [--deterministic] [--software]\n"
      "               [--device FILE] [--device-field key=value]\n");
}

bool Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    int used = eng::Device::HandleArg(argc, argv, i);
    if (used < 0) return false;
    if (used > 0) {
      i += used - 1;
      continue;
    }
    std::string s = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs %s\n", s.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    if (s == "--headless") a.headless = true;
    else if (s == "--deterministic") a.deterministic = true;
    else if (s == "--software") a.software = true;
    else if (s == "--map-editor") a.mapEditor = true;
    else if (s == "--frames") {
      const char* v = next("a number");
      if (!v) return false;
      a.frames = std::atoi(v);
    } else if (s == "--screenshot") {
      const char* v = next("a file");
      if (!v) return false;
      a.screenshot = v;
    } else if (s == "--input") {
      const char* v = next("a file");
      if (!v) return false;
      a.input = v;
    } else if (s == "--level") {
      const char* v = next("a number");
      if (!v) return false;
      a.level = std::atoi(v);
    } else if (s == "--form") {
      const char* v = next("a form id");
      if (!v) return false;
      a.form = std::atoi(v);
    } else if (s == "--help" || s == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "unknown option %s\n", s.c_str());
      Usage();
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!Parse(argc, argv, args)) return 2;
  eng::EngineOptions opt;
  opt.video = args.headless ? eng::VideoMode::Offscreen : eng::VideoMode::Window;
  opt.deterministic = args.deterministic || args.headless;
  opt.softwareRenderer = args.software;
  opt.width = eng::Device::width();
  opt.height = eng::Device::height();
  eng::Engine engine(opt);
  eng::Device::ApplyToScreen();
  InstallGameServices();  // the services the UI widgets reach, before any form or level opens
  if (!engine.graphics()) {
    eng::Log::Error("no graphics device; cannot run");
    return 1;
  }
  if (!args.input.empty()) {
    auto script = std::make_unique<eng::InputScript>();
    std::string err;
    if (!script->LoadFile(args.input, float(opt.height), &err)) {
      eng::Log::Error(err);
      return 2;
    }
    engine.SetInputScript(std::move(script));
  }
  eng::Ref<app::LevelBoot> boot;  // --level: its outcome decides the exit status
  if (args.level >= 0) {
    boot = app::BootLevel(args.level);
  } else if (args.form >= 0) {
    StartFormPreview(args.form);
  } else {
    // The game starts from its entry object and runs the whole start-up chain to its first form.
    // A scene built without the version check goes from the splash straight to the preload.
    ProcedureSplash::HandOver = [](const std::string&) {
      if (fw::ProcedureComponent* procedures = VYQGameEntryBase::Procedure())
        if (fw::ProcedureOwner* fsm = procedures->fsm()) fsm->ChangeState<ProcedurePreload>();
    };
    StartSceneOptions start;
    if (const char* url = std::getenv("SORVANE_CONTENT_URL")) start.contentUrl = url;
    start.mapEditor = args.mapEditor;
    BuildStartScene(start);
  }
  engine.onScriptScreenshot = [&](const std::string& f) { engine.graphics()->SaveScreenshot(f); };
  if (args.frames >= 0) {
    engine.RunFrames(args.frames);
  } else {
    engine.Run();
  }
  if (!args.screenshot.empty() && !engine.graphics()->SaveScreenshot(args.screenshot)) return 1;
  if (args.level >= 0 && (!boot || boot->failed() || app::MapLevelFailed())) return 1;
  return 0;
}
