// Fixture of the platform tests: the table fixture's engine and framework with a recording native
// side installed in the native bridge, and the bridge class names the configuration gives.
#pragma once

#include <cstdlib>
#include <memory>
#include <utility>

#include "core/data/vyq_group.h"
#include "platform/native/native_bridge.h"
#include "platform/vyq_slide_component.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {

constexpr const char* kProject = "com.sorvane.Bridge";
constexpr const char* kBase = "com.sorvane.base.BaseBridge";

struct Bridge : gametest::TablesFixture {
  std::shared_ptr<RecordingNativeSide> side;
  void SetUp() override {
    TablesFixture::SetUp();
    NativeBridge::ResetForTests();
    side = std::make_shared<RecordingNativeSide>();
    NativeBridge::SetNativeSide(side);
  }
  void TearDown() override {
    NativeBridge::ResetForTests();
    unsetenv("SORVANE_PLATFORM");
    TablesFixture::TearDown();
  }
  /// A platform component on the framework object, with the bridge class names configured.
  VYQSlideComponent* Component() {
    for (auto [key, value] : {std::pair{"CustomJniClassName", kProject}, std::pair{"CustomJniBaseClassName", kBase}}) {
      VYQGroup g;
      g.SetStrValue(value);
      config->CustomDic()[key] = g;
    }
    return framework->AddComponent<VYQSlideComponent>();
  }
};

using B = NativeBox;

}  // namespace gametest
