// Fixture of the tests of the services level play calls: the table fixture with the props, level
// and picture services fresh, and a listener of the prop change event.
#pragma once

#include <vector>

#include "core/entry/vyq_notification.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {

struct Services : gametest::TablesFixture {
  fw::SettingComponent* setting = nullptr;
  void SetUp() override {
    TablesFixture::SetUp();
    setting = VYQGameEntryBase::Setting();
  }
  struct Heard {
    std::vector<int> props;
    void OnEventHandle(const void*, const fw::GameEventArgs& e) {
      auto& args = static_cast<const VYQEventArgs&>(e);
      if (args.EventType != "PropRefreshUI") return;
      if (auto* id = args.UserData.Get<VYQPropEnum>()) props.push_back(int(*id));
    }
  };
};

}  // namespace gametest
