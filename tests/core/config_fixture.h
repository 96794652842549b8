// Fixture of the configuration, table and timer tests: the core fixture's engine and framework,
// assets read from tests/fixtures/core/assets (its own built-in settings and small tables), a
// configuration component bound to VYQGameEntryBase, and a platform component.
#pragma once

#include <string>

#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/platform_component_base.h"
#include "core_fixture.h"
#include "engine/core/paths.h"

namespace coretest {

struct ConfigFixture : CoreFixture {
  VYQConfigComponent* config = nullptr;
  PlatformComponentBase* platform = nullptr;
  std::string savedRoot;

  void SetUp() override {
    savedRoot = eng::Paths::AssetsRoot();
    eng::Paths::SetAssetsRoot(std::string(SORVANE_FIXTURES) + "/core/assets");
    CoreFixture::SetUp();
    VYQLogic::DataTableExtension::ResetForTests();
    VYQFramework::DataTableExtension::ResetForTests();
    config = framework->AddComponent<VYQConfigComponent>();
    platform = framework->AddComponent<PlatformComponentBase>();
    VYQGameEntryBase::SetVYQConfig(config);
    VYQGameEntryBase::SetPlatform(platform);
  }
  void TearDown() override {
    CoreFixture::TearDown();
    VYQLogic::DataTableExtension::ResetForTests();
    VYQFramework::DataTableExtension::ResetForTests();
    eng::Paths::SetAssetsRoot(savedRoot);
  }

  /// Runs frames until `done` or the limit; true when done.
  template <class F>
  bool FramesUntil(F done, int limit = 120) {
    for (int i = 0; i < limit && !done(); ++i) Frames();
    return done();
  }
};

}  // namespace coretest
