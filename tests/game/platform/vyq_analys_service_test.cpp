// The analytics service: the picture buttons' reports carrying their parameters, the pending record
// emptied after each event.
#include <gtest/gtest.h>

#include "platform/analytics/vyq_analys_service.h"
#include "tests/game/support/ui_services_fixture.h"

namespace gametest {
namespace {

TEST_F(UiServicesTest, PictureButtonReportsCarryTheirParameters) {
  auto* a = VYQAnalysService::Instance();
  a->TrackDownloadClick("pic_3", 1, 0);
  a->GetEventData()->SetValue("pic_id", "pic_4");
  a->TrackEvent("liked");
  a->TrackEvent("empty");
  ASSERT_EQ(tracked.size(), 3u);
  EXPECT_EQ(tracked[0].first, "download_click");
  EXPECT_EQ(tracked[0].second["pic_id"], "pic_3");
  EXPECT_EQ(tracked[0].second["scene"], "2") << "no picture form open";
  EXPECT_EQ(tracked[0].second["method"], 1);
  EXPECT_EQ(tracked[1].second["pic_id"], "pic_4");
  EXPECT_FALSE(tracked[2].second.contains("pic_id")) << "the pending record starts empty after each event";
}

}  // namespace
}  // namespace gametest
