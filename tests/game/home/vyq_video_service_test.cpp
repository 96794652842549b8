// The video service: clip paths in the media loader's cache and clips delivered from it, a load
// failing with no loader or no clip on the device.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/paths.h"
#include "home/video/vyq_video_service.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/fast_media_retries.h"
#include "tests/game/support/ui_services_fixture.h"
#include "startup/media/media_address.h"

namespace gametest {
namespace {

TEST_F(UiServicesTest, ClipsAreDeliveredFromTheMediaLoadersCache) {
  gametest::FastMediaRetries fastRetries;  // fetches that cannot succeed fail within the frames waited
  VYQImageInfo row = VYQImageInfo::Make(12, "clip12", "STEPVIDEO", 0);
  std::vector<std::pair<int, std::string>> got;
  auto load = [&] {
    VYQVideoService::Instance()->LoadVideo(row, this, [&](int st, const std::string& p) { got.push_back({st, p}); });
    Frames(3);
  };
  // No media loader: nothing is on the device and a load fails.
  EXPECT_EQ(VYQVideoService::GetVideoCachePath(row), "");
  EXPECT_FALSE(VYQVideoService::Instance()->HasDownloadedVideo(row));
  load();
  playtest::InstallClipLoader();
  Frames(1);
  const std::string path = VYQVideoService::GetVideoCachePath(row);
  EXPECT_EQ(path, eng::Paths::UserData() + "/ResourcesLoader/" + MediaAddress::ServerPath("STEPVIDEO", true, "clip12", true));
  load();  // no content server: the download fails
  playtest::PlaceClip(row);
  EXPECT_TRUE(VYQVideoService::Instance()->HasDownloadedVideo(row));
  load();
  VYQGameEntryBase::SetResourceLoader(nullptr);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (std::pair<int, std::string>{CALL_FALIED, ""}));
  EXPECT_EQ(got[1], (std::pair<int, std::string>{CALL_FALIED, ""}));
  EXPECT_EQ(got[2], (std::pair<int, std::string>{CALL_SUCCESS, path}));
}

}  // namespace
}  // namespace gametest
