// Fixture of the tests of the services behind the UI widgets: a fresh engine with the framework
// bound, the player, picture, VIP and ad services reset, and the analytics records caught.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "startup/entry/game_services.h"
#include "framework/base/framework_object.h"
#include "home/image/vyq_image_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "progression/player/vyq_player_service.h"
#include "progression/vip/vyq_vip_service.h"

namespace gametest {

class UiServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameServicesForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.renderEvery = 0;  // frames are drawn when a test reads them back
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    fw::CreateFrameworkObject();
    VYQGameEntryBase::BindFrameworkComponents();
    VYQVipService::Instance()->SetVipState(false, false);
    VYQAdService::Instance()->IsAdsFree = false;
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string& json) {
      tracked.push_back({id, nlohmann::json::parse(json)});
    };
  }
  void TearDown() override {
    VYQAnalyticsBase::OnTracked = nullptr;
    engine.reset();
    ResetGameServicesForTests();
  }
  void Frames(int n) { engine->RunFrames(n); }
  std::vector<std::pair<std::string, nlohmann::json>> tracked;
  std::unique_ptr<eng::Engine> engine;
};

}  // namespace gametest
