// Shared fixture of the UI framework tests: a deterministic headless engine with the whole
// framework, the core's configuration and platform bound, the UI root with the game's four groups
// and group helpers, the dictionary reader installed, and the form table made of the shipped rows
// (the dialogs) plus the test forms of tests/fixtures/ui (an asset root laid over the game's).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/register_core_types.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/render/material.h"
#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "framework/base/framework_object.h"
#include "framework/datatable/data_table_component.h"
#include "framework/localization/localization_component.h"
#include "framework/ui/ui_component.h"
#include "framework/ui/ui_form.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/forms/vyq_ugui_group_helper.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/ui_utils.h"
#include "ui/widgets/register_ui_widgets.h"

namespace uitest {

/// Collects what reaches the engine's log while it lives.
struct LogCapture {
  struct Entry {
    std::string text;
    eng::LogType type;
  };
  std::vector<Entry> entries;
  int id = 0;
  LogCapture() {
    id = eng::Log::AddListener(
        [this](const std::string& text, const std::string&, eng::LogType type) { entries.push_back({text, type}); });
  }
  ~LogCapture() { eng::Log::RemoveListener(id); }
  int Count(const std::string& part) const {
    int n = 0;
    for (auto& e : entries) n += e.text.find(part) != std::string::npos;
    return n;
  }
  bool Contains(const std::string& part) const { return Count(part) > 0; }
};

/// Form ids of the test forms (tests/fixtures/ui/.../UI/<asset>.prefab).
enum TestForm : int {
  kPopupA = 20001,     // "Third", single instance
  kPopupB = 20002,     // "Third", single instance
  kPopupMulti = 20003, // "Third", several instances
  kScreen = 20004,     // "Default"
  kHotfix = 20005,     // "Default", the script-module base
  kMissingAsset = 20006,  // "Third", no such prefab
  kAttach = 20007,     // "Default", hosts UI entities
};

struct UIFixture : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* framework = nullptr;
  VYQConfigComponent* config = nullptr;
  PlatformComponentBase* platform = nullptr;
  fw::UIComponent* ui = nullptr;
  fw::LocalizationComponent* localization = nullptr;
  eng::GameObject* root = nullptr;
  std::map<int, std::unique_ptr<VYQUIFormBaseInfo>> testRows;

  /// A device other than the plain 1080x1920 phone; call before SetUp's engine is used.
  virtual eng::DeviceProfile Device() { return eng::Device::FromMachine(); }

  void SetUp() override {
    eng::PlayerPrefs::ResetForTests();
    eng::Device::ResetForTests();
    eng::DeviceProfile device = Device();
    eng::Device::Use(device);
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.width = device.width;
    o.height = device.height;
    engine = std::make_unique<eng::Engine>(o);
    eng::Device::ApplyToScreen();
    eng::Assets::AddOverrideRoot(std::string(SORVANE_FIXTURES) + "/ui/assets");
    RegisterCoreTypes();
    RegisterUIFormTypes();
    RegisterUIWidgetTypes();
    VYQLogic::DataTableExtension::ResetForTests();
    framework = fw::CreateFrameworkObject();
    VYQGameEntryBase::SetIsDestroy(false);
    VYQGameEntryBase::BindFrameworkComponents();
    PlatformComponentBase::ResetForTests();
    config = framework->AddComponent<VYQConfigComponent>();
    config->LoadType = VYQLoadType::Text;
    platform = framework->AddComponent<PlatformComponentBase>();
    VYQGameEntryBase::SetVYQConfig(config);
    VYQGameEntryBase::SetPlatform(platform);
    VYQGameEntryBase::SetUIImageCache(UIUtils::ImageCache());
    ui = VYQGameEntryBase::UI();
    localization = VYQGameEntryBase::Localization();
    localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());

    eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    root = eng::GameObject::Create("UI Form Instances");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>();
    auto* scaler = root->AddComponent<eng::CanvasScaler>();
    scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 1;
    root->AddComponent<eng::GraphicRaycaster>();
    ui->set_instanceRoot(root);
    ui->SetUIGroupHelperFactory(VYQLogic::VYQUGuiGroupHelper::Factory());
    ui->AddUIGroup("Default", 1);
    ui->AddUIGroup("Third", 2);
    ui->AddUIGroup("Dialog", 3);
    ui->AddUIGroup("Tips", 4);

    UIExtension::Init();
    SoundExtension::Reset();
    UIUtils::CleanCache();
    LoadFormTable();
    AddRow(kPopupA, "TestPopupA", "Third", false);
    AddRow(kPopupB, "TestPopupB", "Third", false);
    AddRow(kPopupMulti, "TestPopupMulti", "Third", true);
    AddRow(kScreen, "TestScreen", "Default", false);
    AddRow(kHotfix, "TestHotfix", "Default", false);
    AddRow(kMissingAsset, "NoSuchForm", "Third", false);
    AddRow(kAttach, "TestAttachForm", "Default", false);
    UIExtension::SetRowLookup([this](int id) -> const VYQUIFormBaseInfo* {
      if (auto it = testRows.find(id); it != testRows.end()) return it->second.get();
      return VYQUIExtensionBase::GetUIFormInfo(id);
    });
  }

  void TearDown() override {
    UIExtension::SetRowLookup(nullptr);
    UIExtension::Init();
    UIUtils::CleanCache();
    SoundExtension::Reset();
    eng::Time::set_timeScale(1);
    engine.reset();
    eng::Assets::ClearOverrideRoots();
    VYQGameEntryBase::Init();
    VYQGameEntryBase::SetVYQConfig(nullptr);
    VYQGameEntryBase::SetUIImageCache(nullptr);
    VYQLogic::DataTableExtension::ResetForTests();
    PlatformComponentBase::ResetForTests();
    eng::Device::ResetForTests();
  }

  /// The shipped form table read as base rows: the rows the game opens the dialogs with.
  void LoadFormTable() {
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    auto* table = tables->CreateDataTable<VYQUIFormBaseInfo>();
    ASSERT_NE(table, nullptr);
    const std::string asset = VYQAssetUtility::GetDataTableAsset("UIFormInfo", VYQLoadType::Text);
    auto text = eng::Assets::Load<eng::TextAsset>(asset);
    ASSERT_TRUE(text) << asset;
    ASSERT_TRUE(tables->ParseData(*table, asset, text->text()));
  }

  void AddRow(int id, const std::string& asset, const std::string& group, bool multi) {
    testRows[id] = VYQUIFormBaseInfo::Make(id, "UI", "", asset, group, multi, false);
  }

  void Frames(int n = 1) { engine->RunFrames(n); }
  template <class F>
  bool FramesUntil(F done, int limit = 120) {
    for (int i = 0; i < limit && !done(); ++i) Frames();
    return done();
  }

  /// Loads the "Default" dictionary of a language and waits for the "Language" event's frame.
  void UseLanguage(fw::Language language) {
    VYQGameEntryBase::SetLanguage(language);
    ASSERT_TRUE(FramesUntil([&] { return localization->HasRawString("LOAD101"); })) << fw::LanguageName(language);
    Frames(2);
  }

  /// Opens a form by id and runs frames until it is open; the form's logic, or null.
  template <class T = UGuiForm>
  T* Open(int formId, const fw::UserData& data = {}) {
    std::optional<int> serial = UIExtension::OpenUIForm(ui, formId, data);
    if (!serial) return nullptr;
    FramesUntil([&] { return ui->GetUIForm(*serial) != nullptr; });
    fw::UIForm* form = ui->GetUIForm(*serial);
    return form ? dynamic_cast<T*>(form->logic()) : nullptr;
  }
  /// The open form of an id as its logic, or null.
  template <class T = UGuiForm>
  T* Find(int formId) {
    return dynamic_cast<T*>(UIExtension::GetUIForm(ui, formId));
  }
};

}  // namespace uitest
