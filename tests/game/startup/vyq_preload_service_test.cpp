// The preload queue: what it queues, in which order, one file at a time with a second between;
// shipped media stay out of it, and every save of the level choices fills it.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>

#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "progression/player/vyq_player_service.h"
#include "startup/media/media_address.h"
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
    ResetServices();
  }
  void TearDown() override {
    preload->ResetForTests();
    ResetServices();
    MediaFixture::TearDown();
  }
  static void ResetServices() {
    VYQPlayerService::Instance()->ResetForTests();  // forgets the content address it read
    VYQImageService::Instance()->ResetForTests();
    VYQLevelService::Instance()->ResetForTests();
  }
  static VYQLevelData Level(int pictureId) {
    VYQLevelData d;
    d.InfoId = pictureId;
    return d;
  }
  // Pictures 6 to 11 are downloaded ones (1 to 5 ship with the game).
  static std::string Name(int id) {
    char name[16];
    std::snprintf(name, sizeof name, "lvgp_%03d", id);
    return name;
  }
  static std::string Video(int id) {
    return "http://127.0.0.1:1/" + MediaAddress::ServerPath("LVGP", true, Name(id), true);
  }
  static std::string Small(int id) {
    return "http://127.0.0.1:1/" + MediaAddress::ServerPath("LVGP", true, Name(id), false);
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
  preload->QueueLevelMedia({Level(10), Level(11)});
  EXPECT_EQ(Queued(), (std::vector<std::string>{Video(10), Video(11), Small(10), Small(11)}));
  ASSERT_EQ(Fetched(), (std::vector<std::string>{Video(10)}));
  EXPECT_TRUE(script->started[0].request.diskOnly);
  EXPECT_EQ(script->started[0].request.kind, ResType::Video);

  // While one file is fetched, more queueing only changes the queue.
  preload->QueueWipeVideo(FindImageInfo(6));
  preload->QueueLevelMedia({Level(7)});
  EXPECT_EQ(Queued(),
            (std::vector<std::string>{Video(7), Video(10), Video(11), Small(10), Small(11), Video(6), Small(7)}));
  EXPECT_EQ(Fetched().size(), 1u);

  const std::vector<std::string> order = {Video(10), Video(7), Video(11), Small(10),
                                          Small(11), Video(6), Small(7)};
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    ASSERT_EQ(Fetched().back(), order[i]);
    script->Succeed(order[i], [&] {
      LoadedAsset a = ScriptedImageLoader::Picture();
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
  script->onDisk = {Video(10), Small(10)};
  preload->QueueLevelMedia({Level(10)});
  EXPECT_TRUE(preload->Queue.empty());
  EXPECT_FALSE(preload->IsLoading);

  // Entries whose files arrived by other means are passed over; when all are there the queue empties.
  preload->QueueLevelMedia({Level(11)});
  script->onDisk.insert({Video(11), Small(11)});
  preload->QueueWipeVideo(FindImageInfo(8));
  FailEveryTry(Video(11));
  script->onDisk.insert(Video(8));
  Seconds(1.1f);
  EXPECT_TRUE(preload->Queue.empty());
  EXPECT_FALSE(preload->IsLoading);
  EXPECT_EQ(Fetched().size(), 3u) << "only the three tries of the first video";

  // A wipe video already on disk is not queued, but the picture's older entries go.
  preload->QueueLevelMedia({Level(9)});
  script->onDisk.insert(Video(9));
  preload->QueueWipeVideo(FindImageInfo(9));
  EXPECT_EQ(Queued(), (std::vector<std::string>{}));
}

TEST_F(PreloadQueueTest, AFailedFetchIsDroppedAndTheQueueGoesOn) {
  preload->QueueLevelMedia({Level(10)});
  FailEveryTry(Video(10));
  EXPECT_EQ(Queued().front(), Video(10)) << "dropped only after the pause";
  Seconds(1.1f);
  EXPECT_EQ(Queued(), (std::vector<std::string>{Small(10)}));
  EXPECT_EQ(Fetched().back(), Small(10));
}

TEST_F(PreloadQueueTest, ShippedMediaAreNeverQueued) {
  preload->QueueLevelMedia({Level(1), Level(2), Level(3)});
  preload->QueueWipeVideo(FindImageInfo(2));
  EXPECT_TRUE(preload->Queue.empty());
  EXPECT_TRUE(Fetched().empty());
}

TEST_F(PreloadQueueTest, EverySaveOfTheLevelChoicesQueuesTheirDownloadedMedia) {
  auto* levels = VYQLevelService::Instance();
  levels->Init();
  const VYQLevelData one = levels->PlayData().CurLevelData;
  ASSERT_EQ(one.InfoId, 1);
  VYQImageService::Instance()->OnLevelPassed(one);
  preload->ResetForTests();
  levels->OnLevelPassed(one, 2);  // the choices of level 2 are made and saved
  std::vector<int> ids;
  for (const VYQLevelData& choice : levels->SelectList().List) ids.push_back(choice.InfoId);
  EXPECT_EQ(ids, (std::vector<int>{2, 3, 601, 602}));
  auto queued = [&](const std::string& path) {
    const std::vector<std::string> q = Queued();
    return std::find(q.begin(), q.end(), path) != q.end();
  };
  EXPECT_FALSE(queued(Video(2)) || queued(Video(3)) || queued(Small(2)) || queued(Small(3)))
      << "the free choices after level 1 ship with the game";
  EXPECT_FALSE(preload->Queue.empty()) << "the ad choices' media come down";

  // Choosing replaces the choice with the next picture, 4, which ships too.
  levels->CommitLevelSelection(levels->SelectList().List[0]);
  EXPECT_EQ(levels->SelectList().List[0].InfoId, 4);
  EXPECT_FALSE(queued(Video(4)) || queued(Small(4)));

  // Each later save queues again what is still missing; a file on disk by then is left out.
  ASSERT_FALSE(preload->Queue.empty());
  const std::string arrived = Queued().back();
  script->onDisk.insert(arrived);
  preload->ResetForTests();
  levels->SaveSelectList();
  EXPECT_FALSE(preload->Queue.empty());
  EXPECT_FALSE(queued(arrived));
}

}  // namespace
}  // namespace gametest
