// The real image loader against the content server on 127.0.0.1: pictures and videos come down
// into the disk cache and onto their targets, missing and empty files fail after their tries, and
// files cut short, too large or not pictures at all are neither shown nor kept.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/dev_server.h"
#include "devserver/hostile.h"
#include "engine/core/paths.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_player.h"
#include "startup/media/vyq_image_loader.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/fast_media_retries.h"
#include "tests/game/support/tables_fixture.h"
#include "ui/widgets/vyq_ui_services.h"

namespace gametest {
namespace {

// The real image loader against the devserver on 127.0.0.1.
struct WebMediaTest : TablesFixture {
  std::string root;
  std::unique_ptr<dev::DevServer> server;
  VYQResourceLoaderComponent* loader = nullptr;

  void SetUp() override {
    TablesFixture::SetUp();
    VYQResourceLoaderComponent::ClearTasks();
    root = std::string(std::getenv("SORVANE_TEST_TMP")) + "/content-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(root + "/assets/LVGP/S");
    std::filesystem::create_directories(root + "/assets/LVGP/V");
    std::string jpg;
    ASSERT_TRUE(eng::Texture::Create(8, 12, {30, 160, 90, 255})->EncodeToJPG(jpg, 90));
    std::ofstream(root + "/assets/LVGP/S/lvgp_001.jpg", std::ios::binary) << jpg;
    std::filesystem::copy_file(AssetsRoot() + "/GameMain/VYQResources/Video/DRAW/draw_003.mp4",
                               root + "/assets/LVGP/V/lvgp_001.mp4");
    std::ofstream(root + "/assets/LVGP/V/empty.mp4", std::ios::binary);
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root, 0, "/"});
    ASSERT_TRUE(server->Start());
    config->NetConfigs()["ResourceUrl"] = server->BaseUrl();
    auto* go = eng::GameObject::Create("ResourceLoader");
    loader = go->AddComponent<VYQResourceLoaderComponent>();
    Frames(1);
  }
  void TearDown() override {
    server->Stop();
    TablesFixture::TearDown();
  }
  template <class F>
  bool Until(F done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
};

TEST_F(WebMediaTest, PicturesAndVideosComeFromTheContentServer) {
  const std::string base = server->BaseUrl();
  auto* go = eng::GameObject::Create("Picture");
  go->AddComponent<eng::RectTransform>();
  auto* image = go->AddComponent<eng::Image>();
  int status = 0;
  loader->LoadImage("Home", image, base + "assets/LVGP/S/lvgp_001.jpg", false,
                    [&](int s, const std::string&, VYQResourceLoaderCacheData*) { status = s; });
  ASSERT_TRUE(Until([&] { return status != 0; }));
  EXPECT_EQ(status, CALL_SUCCESS);
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_TRUE(loader->HasDownImage(base + "assets/LVGP/S/lvgp_001.jpg")) << "kept in the disk cache";

  auto* playerObject = eng::GameObject::Create("Player");
  auto* player = playerObject->AddComponent<eng::VideoPlayer>();
  int videoStatus = 0;
  VYQResourceLoaderCacheData* entry = nullptr;
  loader->LoadVideo("Home", player, base + "assets/LVGP/V/lvgp_001.mp4",
                    [&](int s, const std::string&, VYQResourceLoaderCacheData* e) {
                      videoStatus = s;
                      entry = e;
                    });
  ASSERT_TRUE(Until([&] { return videoStatus != 0; }));
  EXPECT_EQ(videoStatus, CALL_SUCCESS);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(std::filesystem::exists(entry->VideoUrl));
  EXPECT_EQ(entry->VideoUrl.rfind(eng::Paths::Cache() + "/Video/_", 0), 0u) << entry->VideoUrl;
  EXPECT_EQ(loader->DiskCachePath(base + "assets/LVGP/V/lvgp_001.mp4", ResType::Video), entry->VideoUrl);
}

TEST_F(WebMediaTest, MissingAndEmptyFilesFailAfterTheirTries) {
  gametest::FastMediaRetries fastRetries;  // fetches that cannot succeed fail within the frames waited
  const std::string base = server->BaseUrl();
  struct Case {
    const char* path;
    ResType kind;
    int requests;
  };
  const Case cases[] = {
      {"assets/LVGP/S/nothing.jpg", ResType::Image, 3},  // 404 each time: three tries
      {"assets/LVGP/V/empty.mp4", ResType::Video, 1},    // an empty clip is not a success
  };
  for (const Case& c : cases) {
    int status = 0, calls = 0;
    loader->PreDownload(base + c.path, c.kind, [&](int s, const std::string&, VYQResourceLoaderCacheData*) {
      status = s;
      ++calls;
    });
    ASSERT_TRUE(Until([&] { return calls > 0; })) << c.path;
    Frames(3);
    EXPECT_EQ(calls, 1) << c.path;
    EXPECT_EQ(status, CALL_FALIED) << c.path;
    EXPECT_EQ(server->RequestCount(std::string("/") + c.path), c.requests) << c.path;
    EXPECT_FALSE(loader->HasDownResource(base + c.path, c.kind)) << c.path;
  }
}

// A picture's loaded event brings its sprite, with the pixels of a decode; the memory and disk caches
// hold it from the frame it came in, and a disk file cut short is dropped and fetched again.
TEST_F(WebMediaTest, PicturesComeWithTheirSpritesEventsAndCaches) {
  using E = ImageLoadEvent;
  const std::string base = server->BaseUrl();
  std::string good;
  ASSERT_TRUE(eng::Texture::Create(24, 16, {10, 120, 220, 255})->EncodeToPNG(good));
  std::ofstream(root + "/assets/LVGP/S/good.png", std::ios::binary) << good;
  std::ofstream(root + "/assets/LVGP/S/cached.png", std::ios::binary) << good;
  const auto want = eng::Texture::Decode(good)->image().pixels;

  WebImageLoader images;
  images.SetDiskFolder(std::string(std::getenv("SORVANE_TEST_TMP")) + "/pictures-cached");
  struct Seen {
    std::vector<E> events;
    std::shared_ptr<eng::Sprite> sprite;
    bool spriteAtEvent = true;
  };
  auto listen = [](Seen& seen) {
    return [&seen](E e, const LoadedAsset* a) {
      seen.events.push_back(e);
      if (e == E::LoadedSource || e == E::LoadedDisk || e == E::LoadedMemory) {
        seen.spriteAtEvent = seen.spriteAtEvent && a && a->sprite;
        if (a) seen.sprite = a->sprite;
      }
    };
  };
  const auto run = [&](const std::function<bool()>& done, const std::function<void()>& beforePump = {}) {
    for (int i = 0; i < 600 && !done(); ++i) {
      Frames(1);
      if (beforePump) beforePump();
      images.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };

  // A second load of the picture that has just come in takes it from memory, with its sprite.
  const std::string url = base + "assets/LVGP/S/good.png";
  Seen first, second;
  images.Load({url, ResType::Image}, listen(first));
  bool asked = false;
  run([&] { return !second.events.empty(); }, [&] {
    if (!asked && images.CacheContains(url, ResType::Image)) {
      asked = true;
      images.Load({url, ResType::Image}, listen(second));
    }
  });
  EXPECT_EQ(first.events, (std::vector<E>{E::LoadingSource, E::LoadedSource, E::Complete}));
  EXPECT_EQ(second.events, (std::vector<E>{E::LoadedMemory, E::Complete}));
  EXPECT_TRUE(first.spriteAtEvent && second.spriteAtEvent);
  ASSERT_TRUE(first.sprite);
  EXPECT_EQ(second.sprite, first.sprite);
  EXPECT_EQ(first.sprite->texture->image().pixels, want);
  EXPECT_TRUE(images.DiskCacheContains(url, ResType::Image));

  // From the disk cache: a whole file, then one cut short, which is dropped and fetched again.
  const std::string cachedUrl = base + "assets/LVGP/S/cached.png";
  const std::string cachedPath = images.DiskCachePath(cachedUrl, ResType::Image);
  std::filesystem::create_directories(std::filesystem::path(cachedPath).parent_path());
  struct Case {
    const char* name;
    std::string onDisk;
    std::vector<E> events;
    int requests;
  } cases[] = {
      {"whole", good, {E::LoadingDisk, E::LoadedDisk, E::Complete}, 0},
      {"cut short", good.substr(0, good.size() - 20), {E::LoadingSource, E::LoadedSource, E::Complete}, 1},
  };
  for (const Case& c : cases) {
    images.ClearMemory(cachedUrl);
    std::ofstream(cachedPath, std::ios::binary | std::ios::trunc) << c.onDisk;
    const int before = server->RequestCount("/assets/LVGP/S/cached.png");
    Seen seen;
    images.Load({cachedUrl, ResType::Image}, listen(seen));
    run([&] { return !seen.events.empty() && seen.events.back() == E::Complete; });
    EXPECT_EQ(seen.events, c.events) << c.name;
    EXPECT_TRUE(seen.spriteAtEvent) << c.name;
    ASSERT_TRUE(seen.sprite) << c.name;
    EXPECT_EQ(seen.sprite->texture->image().pixels, want) << c.name;
    EXPECT_EQ(server->RequestCount("/assets/LVGP/S/cached.png") - before, c.requests) << c.name;
    std::ifstream in(cachedPath, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), good) << c.name << ": the file is whole";
  }
}

// Every fetch holds its answer in memory up to the media bound, so a form asking for many clips at
// once against endless answers would hold that bound many times over: only a few go at a time,
// and the rest follow as each ends, failed ones included.
using WebImageLoaderQueue = TablesFixture;

TEST_F(WebImageLoaderQueue, OnlyAFewFetchesRunAtOnceAndEveryOneEnds) {
  std::atomic<int> running{0}, most{0};
  httplib::Server server;
  server.Get(R"(/v/(\d+)\.mp4)", [&](const httplib::Request& req, httplib::Response& res) {
    int now = ++running;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    --running;
    if (req.matches[1] == "3") {
      res.status = 500;
      return;
    }
    res.set_content(playtest::WholeClipBytes("clip " + std::string(req.matches[1])), "video/mp4");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.listen_after_bind(); });
  for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));

  WebImageLoader images;
  const int count = 9;
  std::vector<int> completed(count, 0), loaded(count, 0), failed(count, 0);
  for (int i = 0; i < count; ++i) {
    ImageLoadRequest r{"http://127.0.0.1:" + std::to_string(port) + "/v/" + std::to_string(i) + ".mp4",
                       ResType::Video, true};
    images.Load(r, [&, i](ImageLoadEvent e, const LoadedAsset* a) {
      if (e == ImageLoadEvent::LoadedSource && a && a->bytes == playtest::WholeClipBytes("clip " + std::to_string(i)))
        ++loaded[i];
      if (e == ImageLoadEvent::Failed) ++failed[i];
      if (e == ImageLoadEvent::Complete) ++completed[i];
    });
  }
  for (int frame = 0; frame < 3000 && std::count(completed.begin(), completed.end(), 1) < count; ++frame) {
    Frames(1);
    images.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  server.stop();
  serving.join();
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(completed[i], 1);
    EXPECT_EQ(loaded[i], i == 3 ? 0 : 1);
    EXPECT_EQ(failed[i], i == 3 ? 1 : 0);
  }
  EXPECT_LE(most.load(), WebImageLoader::kMaxSourceLoads);
  EXPECT_GE(most.load(), 2) << "fetches still overlap";
}

// What a hostile content server may send in place of a picture or a clip. Each fails after its
// three tries, leaves the image's placeholder up and nothing in the disk cache.
TEST_F(WebMediaTest, FilesCutShortTooLargeOrForeignAreNeitherShownNorKept) {
  gametest::FastMediaRetries fastRetries;  // fetches that cannot succeed fail within the frames waited
  std::string jpg, png, clip, bmp(4096, '\0');
  ASSERT_TRUE(eng::Texture::Create(64, 96, {200, 80, 40, 255})->EncodeToJPG(jpg, 90));
  ASSERT_TRUE(eng::Texture::Create(64, 96, {200, 80, 40, 255})->EncodeToPNG(png));
  {
    std::ifstream in(root + "/assets/LVGP/V/lvgp_001.mp4", std::ios::binary);
    clip.assign(std::istreambuf_iterator<char>(in), {});
  }
  bmp[0] = 'B', bmp[1] = 'M';
  bmp[18] = char(0x30), bmp[19] = char(0x75), bmp[22] = char(0x30), bmp[23] = char(0x75);  // 30000 x 30000
  struct Case {
    const char* name;
    ResType kind;
    std::string bytes;
  };
  const Case cases[] = {
      {"giant.jpg", ResType::Image, dev::Hostile::GiantPicture(false)},
      {"giant.png", ResType::Image, dev::Hostile::GiantPicture(true)},
      {"half.jpg", ResType::Image, jpg.substr(0, jpg.size() / 2)},
      {"half.png", ResType::Image, png.substr(0, png.size() / 2)},
      {"noise.jpg", ResType::Image, std::string("\xFF\xD8\xFF noise without a frame \xFF\xD9")},
      {"bitmap.jpg", ResType::Image, bmp},
      {"half.mp4", ResType::Video, clip.substr(0, clip.size() / 2)},
      {"picture.mp4", ResType::Video, jpg},
  };
  const std::string base = server->BaseUrl();
  for (const Case& c : cases) {
    const std::string path = std::string(c.kind == ResType::Video ? "assets/LVGP/V/" : "assets/LVGP/S/") + c.name;
    std::ofstream(root + "/" + path, std::ios::binary) << c.bytes;
    int status = 0, calls = 0;
    auto done = [&](int s, const std::string&, VYQResourceLoaderCacheData*) { status = s, ++calls; };
    eng::Object* target = nullptr;
    eng::Image* image = nullptr;
    std::shared_ptr<eng::Sprite> placeholder;
    if (c.kind == ResType::Video) {
      auto* player = eng::GameObject::Create("Player")->AddComponent<eng::VideoPlayer>();
      target = player;
      loader->LoadVideo("Home", player, base + path, done);
    } else {
      auto* go = eng::GameObject::Create("Picture");
      go->AddComponent<eng::RectTransform>();
      image = go->AddComponent<eng::Image>();
      placeholder = eng::Sprite::FromTexture(eng::Texture::Create(4, 4, {90, 90, 90, 255}), 100.0f);
      image->set_sprite(placeholder);
      target = image;
      loader->LoadImage("Home", image, base + path, false, done);
    }
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(Until([&] { return calls > 0; })) << c.name;
    EXPECT_EQ(status, CALL_FALIED) << c.name;
    EXPECT_EQ(server->RequestCount("/" + path), 3) << c.name;
    EXPECT_FALSE(loader->HasDownResource(base + path, c.kind)) << c.name;
    EXPECT_FALSE(std::filesystem::exists(loader->DiskCachePath(base + path, c.kind))) << c.name;
    if (image) {
      EXPECT_EQ(image->sprite(), placeholder) << c.name << ": the placeholder stays";
    }
  }
  // Nor under the loader's own folder, whole or as a temporary file.
  auto* web = dynamic_cast<WebImageLoader*>(loader->imageLoader());
  ASSERT_NE(web, nullptr);
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(web->diskFolder(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    for (const Case& c : cases)
      EXPECT_EQ(it->path().filename().string().find(c.name), std::string::npos) << it->path();
}

}  // namespace
}  // namespace gametest
