// The analytics base: a new player's step counters and the level start report that carries the
// level name, with the track type of every event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/analytics/vyq_analytics_base.h"
#include "tests/game/support/services_fixture.h"

namespace gametest {
namespace {

TEST_F(Services, LevelStartReportCarriesTheLevelName) {
  std::vector<std::string> sent;
  VYQAnalyticsBase::OnTracked = [&](const std::string& id, const std::string& json) { sent.push_back(id + " " + json); };
  auto analytics = VYQAnalyticsBase::Create();
  EXPECT_EQ(analytics->m_NewPlayerStepIndex, 1);
  EXPECT_EQ(analytics->m_NewPlayerStepMaX, 10);
  analytics->TrackLevelStart("4");
  VYQAnalyticsBase::Track("tick", {}, TrackType::DT);
  VYQAnalyticsBase::OnTracked = nullptr;
  EXPECT_EQ(sent, (std::vector<std::string>{R"(level_start {"level_name":"4","TrackType":7})",
                                            R"(tick {"TrackType":3})"}));
}

}  // namespace
}  // namespace gametest
