// Fixture of the tests of the player's own counts and record: the table fixture with the prop,
// reward, picture and unlock rows loaded, the player's services fresh on an injected clock, and
// the analytics events and user properties they report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {

constexpr int64_t kDay = 86400000;
// 2026-03-10 00:00 UTC, and some hours into it.
constexpr int64_t kDay0 = 1773100800000;

struct Meta : gametest::TablesFixture {
  fw::SettingComponent* setting = nullptr;
  int64_t now = kDay0 + 5 * 3600000;
  std::vector<std::string> tracked;
  void SetUp() override {
    TablesFixture::SetUp();
    setting = VYQGameEntryBase::Setting();
    for (const char* t : {"PropInfo", "RewardInfo", "ImageRewardInfo", "ImageInfo", "UnlockInfo"})
      ASSERT_TRUE(Load(t).ok) << t;
    Reset();
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string&) { tracked.push_back(id); };
  }
  void TearDown() override {
    VYQAnalyticsBase::OnTracked = nullptr;
    Reset();
    TablesFixture::TearDown();
  }
  void Reset() {
    VYQPropsService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->ResetForTests();
    VYQImageService::Instance()->ResetForTests();
    VYQLevelService::Instance()->ResetForTests();
    VYQShopService::Instance()->ResetForTests();
    VYQAnalysService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->NowMillis = [this] { return now; };
  }
  VYQPropsService* props() { return VYQPropsService::Instance(); }
  VYQPlayerService* player() { return VYQPlayerService::Instance(); }
  int64_t Property(const char* name) { return VYQAnalysService::Instance()->UserProperty(name).value_or(-99); }

  struct Heard {
    std::vector<int> props;
    void OnEventHandle(const void*, const fw::GameEventArgs& e) {
      auto& args = static_cast<const VYQEventArgs&>(e);
      if (auto* id = args.UserData.Get<VYQPropEnum>()) props.push_back(int(*id));
    }
  };
};

}  // namespace gametest
