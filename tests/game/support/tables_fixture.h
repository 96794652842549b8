// Fixture of the data-table and service tests: a deterministic headless engine with the whole
// framework bound to VYQGameEntryBase, a configuration component, the game's wiring
// (InstallGameServices: the table reader and row classes among it), and the answers of every table
// load. Assets come from the shipped assets folder unless
// a test points the root elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/data/vyq_dictionary_data.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/runtime/engine.h"
#include "framework/base/framework_object.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/setting/setting_component.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/entry/game_services.h"

namespace gametest {

/// Collects what reaches the engine's log while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  int id = 0;
  LogCapture() {
    id = eng::Log::AddListener([this](const std::string& text, const std::string&, eng::LogType) { lines.push_back(text); });
  }
  ~LogCapture() { eng::Log::RemoveListener(id); }
  bool Contains(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

struct TablesFixture : ::testing::Test {
  struct Answer {
    std::string asset;
    bool ok;
    std::string error;
  };
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* framework = nullptr;
  VYQConfigComponent* config = nullptr;
  std::vector<Answer> answers;
  std::string savedRoot;

  /// The folder that "Assets/" maps to for this test.
  virtual std::string AssetsRoot() const { return std::string(SORVANE_SOURCE_DIR) + "/assets"; }

  void SetUp() override {
    ResetGameServicesForTests();
    savedRoot = eng::Paths::AssetsRoot();
    eng::EngineOptions o;
    o.deterministic = true;
    o.renderEvery = 0;  // frames are drawn when a test reads them back
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    framework = fw::CreateFrameworkObject();
    VYQGameEntryBase::BindFrameworkComponents();
    config = framework->AddComponent<VYQConfigComponent>();
    config->LoadType = VYQLoadType::Text;
    VYQGameEntryBase::SetVYQConfig(config);
    // The game's parts come from the shipped assets; the test's tables from its own folder.
    InstallGameServices();
    eng::Paths::SetAssetsRoot(AssetsRoot());
    auto* events = VYQGameEntryBase::Event();
    events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId,
                      fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
                        answers.push_back({static_cast<const fw::LoadDataTableSuccessEventArgs&>(e).assetName, true, ""});
                      }));
    events->Subscribe(fw::LoadDataTableFailureEventArgs::EventId,
                      fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
                        const auto& f = static_cast<const fw::LoadDataTableFailureEventArgs&>(e);
                        answers.push_back({f.assetName, false, f.errorMessage});
                      }));
  }
  void TearDown() override {
    engine.reset();
    ResetGameServicesForTests();
    eng::Paths::SetAssetsRoot(savedRoot);
  }

  void Frames(int n = 1) { engine->RunFrames(n); }
  template <class F>
  bool FramesUntil(F done, int limit = 120) {
    for (int i = 0; i < limit && !done(); ++i) Frames();
    return done();
  }

  std::string Asset(const std::string& name, VYQLoadType type = VYQLoadType::Text) {
    return VYQAssetUtility::GetDataTableAsset(name, type);
  }
  /// Loads a table (a name with an optional variant) from its asset and waits for the answer.
  Answer Load(const std::string& name, const std::string& asset) {
    size_t before = answers.size();
    VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), name, asset, this);
    if (!FramesUntil([&] { return answers.size() > before; })) return {asset, false, "no answer"};
    return answers.back();
  }
  Answer Load(const std::string& name, VYQLoadType type = VYQLoadType::Text) { return Load(name, Asset(name, type)); }
};

}  // namespace gametest
