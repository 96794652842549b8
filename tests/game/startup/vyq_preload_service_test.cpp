// The preload queue: what it queues, in which order, one file at a time with a second between.
#include <gtest/gtest.h>

#include "home/level/vyq_level_service.h"
#include "startup/media/vyq_preload_service.h"
#include "tests/game/support/media_fixture.h"
#include "ui/images/vyq_image_records.h"

namespace gametest {
namespace {

struct PreloadQueueTest : MediaFixture {
  VYQPreloadService* preload = nullptr;
  void SetUp() override {
    MediaFixture::SetUp();
    ASSERT_TRUE(Load("ImageInfo").ok);
    config->NetConfigs()["ResourceUrl"] = "http://127.0.0.1:1/";
    preload = VYQPreloadService::Instance();
    preload->ResetForTests();
  }
  void TearDown() override {
    preload->ResetForTests();
    MediaFixture::TearDown();
  }
  static VYQLevelData Level(int pictureId) {
    VYQLevelData d;
    d.InfoId = pictureId;
    return d;
  }
  static std::string Video(int id) {
    return "http://127.0.0.1:1/assets/LVGP/V/lvgp_00" + std::to_string(id) + ".mp4";
  }
  static std::string Small(int id) {
    return "http://127.0.0.1:1/assets/LVGP/S/lvgp_00" + std::to_string(id) + ".jpg";
  }
  std::vector<std::string> Fetched() const {
    std::vector<std::string> urls;
    for (auto& s : script->started) urls.push_back(s.request.url);
    return urls;
  }
  std::vector<std::string> Queued() const {
    std::vector<std::string> urls;
    for (auto& d : preload->Queue) urls.push_back(d.Path);
    return urls;
  }
  /// Seconds of frames (the deterministic engine steps 1/60 s).
  void Seconds(float s) { Frames(int(s * 60 + 0.5f)); }
};

TEST_F(PreloadQueueTest, VideosFirstSmallPicturesLastOneFileASecondApart) {
  preload->QueueLevelMedia({Level(1), Level(2)});
  EXPECT_EQ(Queued(), (std::vector<std::string>{Video(1), Video(2), Small(1), Small(2)}));
  ASSERT_EQ(Fetched(), (std::vector<std::string>{Video(1)}));
  EXPECT_TRUE(script->started[0].request.diskOnly);
  EXPECT_EQ(script->started[0].request.kind, ResType::Video);

  // While one file is fetched, more queueing only changes the queue.
  preload->QueueWipeVideo(FindImageInfo(3));
  preload->QueueLevelMedia({Level(4)});
  EXPECT_EQ(Queued(),
            (std::vector<std::string>{Video(4), Video(1), Video(2), Small(1), Small(2), Video(3), Small(4)}));
  EXPECT_EQ(Fetched().size(), 1u);

  const std::vector<std::string> order = {Video(1), Video(4), Video(2), Small(1),
                                          Small(2), Video(3), Small(4)};
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    ASSERT_EQ(Fetched().back(), order[i]);
    script->Succeed(order[i], [&] {
      VYQLoadedAsset a = ScriptedImageLoader::Picture();
      a.bytes = "clip";
      return a;
    }());
    Seconds(0.9f);
    EXPECT_EQ(Fetched().size(), i + 1) << "a second passes before the next file";
    Seconds(0.2f);
    ASSERT_EQ(Fetched().size(), i + 2);
  }
  EXPECT_EQ(Fetched(), order);
}

TEST_F(PreloadQueueTest, FilesOnDiskAreNeitherQueuedNorFetched) {
  script->onDisk = {Video(1), Small(1)};
  preload->QueueLevelMedia({Level(1)});
  EXPECT_TRUE(preload->Queue.empty());
  EXPECT_FALSE(preload->IsLoading);

  // Entries whose files arrived by other means are passed over; when all are there the queue empties.
  preload->QueueLevelMedia({Level(2)});
  script->onDisk.insert({Video(2), Small(2)});
  preload->QueueWipeVideo(FindImageInfo(5));
  script->Fail(Video(2));
  script->Fail(Video(2));
  script->Fail(Video(2));
  script->onDisk.insert(Video(5));
  Seconds(1.1f);
  EXPECT_TRUE(preload->Queue.empty());
  EXPECT_FALSE(preload->IsLoading);
  EXPECT_EQ(Fetched().size(), 3u) << "only the three tries of the first video";

  // A wipe video already on disk is not queued, but the picture's older entries go.
  preload->QueueLevelMedia({Level(6)});
  script->onDisk.insert(Video(6));
  preload->QueueWipeVideo(FindImageInfo(6));
  EXPECT_EQ(Queued(), (std::vector<std::string>{}));
}

TEST_F(PreloadQueueTest, AFailedFetchIsDroppedAndTheQueueGoesOn) {
  preload->QueueLevelMedia({Level(1)});
  for (int i = 0; i < 3; ++i) script->Fail(Video(1));
  EXPECT_EQ(Queued().front(), Video(1)) << "dropped only after the pause";
  Seconds(1.1f);
  EXPECT_EQ(Queued(), (std::vector<std::string>{Small(1)}));
  EXPECT_EQ(Fetched().back(), Small(1));
}

}  // namespace
}  // namespace gametest
