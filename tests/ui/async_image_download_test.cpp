// Async image download against the development server on 127.0.0.1: the placeholder while a picture
// is on its way, the PNG written to the cache and read back through "file:///" in a later run
// without the network, each URL its own picture, failed and undecodable fetches leaving no file,
// a damaged cache file dropped, and the cache file names.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "devserver/dev_server.h"
#include "engine/core/paths.h"
#include "engine/render/texture.h"
#include "periphery_fixture.h"
#include "ui/images/vyq_async_image_download.h"

namespace {

class AsyncImageTest : public periphery::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    std::filesystem::remove_all(VYQAsyncImageDownload::path());
    serverRoot = eng::Paths::Cache() + "/async-image-server";
    std::filesystem::remove_all(serverRoot);
    std::filesystem::create_directories(serverRoot + "/pics");
    WritePng("/pics/red.png", {230, 60, 60, 255});
    WritePng("/pics/blue.png", {60, 90, 230, 255});
    std::ofstream(serverRoot + "/pics/notes.txt") << "this is no picture";
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{serverRoot, 0, "/"});
    ASSERT_TRUE(server->Start());
    Load("AsyncImage", 1);
    picture = Get<eng::Image>("Frame/Picture");
  }
  void TearDown() override {
    UiFixture::TearDown();
    server.reset();
  }
  void WritePng(const std::string& path, eng::Color32 c) {
    auto tex = eng::Texture::Create(8, 6, c);
    std::string png;
    ASSERT_TRUE(tex->EncodeToPNG(png));
    std::ofstream(serverRoot + path, std::ios::binary) << png;
  }
  std::string Url(const std::string& path) const { return server->BaseUrl() + path.substr(1); }
  /// Ticks until the image shows something other than the placeholder (or time runs out).
  bool WaitForPicture(eng::Image* image, int frames = 400) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      if (image->sprite() && image->sprite() != VYQAsyncImageDownload::Instance()->Placeholder) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  void Settle(int frames = 150) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  eng::Image* MakeImage() {
    auto* go = eng::GameObject::Create("Other", Find("Frame")->transform());
    go->AddComponent<eng::RectTransform>();
    return go->AddComponent<eng::Image>();
  }

  std::string serverRoot;
  std::unique_ptr<dev::DevServer> server;
  eng::Image* picture = nullptr;
};

}  // namespace

TEST(AsyncImageNames, CacheFileOfAUrl) {
  EXPECT_EQ(VYQAsyncImageDownload::UrlHash("abc"), 1099313834);
  EXPECT_EQ(VYQAsyncImageDownload::CacheFile("abc"), VYQAsyncImageDownload::path() + "1099313834.png");
  EXPECT_NE(VYQAsyncImageDownload::UrlHash("abd"), VYQAsyncImageDownload::UrlHash("abc"));
}

TEST_F(AsyncImageTest, DownloadsOnceThenReadsTheCacheWithoutTheNetwork) {
  VYQAsyncImageDownload* loader = VYQAsyncImageDownload::Instance();
  ASSERT_NE(loader->Placeholder, nullptr);
  EXPECT_EQ(loader->gameObject()->name(), "AsyncImageLoad");
  const std::string url = Url("/pics/red.png");
  loader->SetAsyncImage(url, picture);
  EXPECT_EQ(picture->sprite(), loader->Placeholder) << "the placeholder at once";
  ASSERT_TRUE(WaitForPicture(picture));
  EXPECT_EQ(picture->sprite()->texture->GetPixel(2, 2), (eng::Color32{230, 60, 60, 255}));
  EXPECT_EQ(picture->sprite()->pivot, (eng::Vector2{0, 0}));
  const std::string file = VYQAsyncImageDownload::CacheFile(url);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_NE(eng::Texture::LoadFile(file), nullptr) << "the cache holds a PNG";
  EXPECT_EQ(server->RequestCount("/pics/red.png"), 1);

  // A later run: a new instance, the server gone; the picture comes from the disk.
  // By id: the new instance may well be allocated where the old one was.
  const int oldId = loader->GetInstanceID();
  eng::DestroyImmediate(loader->gameObject());
  server->Stop();
  eng::Image* again = MakeImage();
  VYQAsyncImageDownload* next = VYQAsyncImageDownload::Instance();
  ASSERT_NE(next->GetInstanceID(), oldId);
  periphery::LogCapture log;
  next->SetAsyncImage(url, again);
  ASSERT_TRUE(WaitForPicture(again));
  EXPECT_EQ(again->sprite()->texture->GetPixel(1, 1), (eng::Color32{230, 60, 60, 255}));
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();

  // Filling the cache for a URL whose file exists ends without fetching.
  const int fetches = next->fetchCount();
  next->StartCoroutine(next->DownloadImage(url));
  Settle(5);
  EXPECT_EQ(next->fetchCount(), fetches);
}

TEST_F(AsyncImageTest, EachUrlShowsItsOwnPicture) {
  VYQAsyncImageDownload* loader = VYQAsyncImageDownload::Instance();
  eng::Image* second = MakeImage();
  loader->SetAsyncImage(Url("/pics/red.png"), picture);
  loader->SetAsyncImage(Url("/pics/blue.png"), second);
  ASSERT_TRUE(WaitForPicture(picture));
  ASSERT_TRUE(WaitForPicture(second));
  EXPECT_EQ(picture->sprite()->texture->GetPixel(0, 0), (eng::Color32{230, 60, 60, 255}));
  EXPECT_EQ(second->sprite()->texture->GetPixel(0, 0), (eng::Color32{60, 90, 230, 255}))
      << "not the first picture again";
  // A third request for a cached URL in the same run shows that URL's picture from memory.
  eng::Image* third = MakeImage();
  loader->SetAsyncImage(Url("/pics/blue.png"), third);
  ASSERT_TRUE(WaitForPicture(third));
  EXPECT_EQ(third->sprite(), second->sprite());

  // DownloadImage fills the cache without showing anything.
  const std::string url = Url("/pics/blue.png?copy=2");
  loader->StartCoroutine(loader->DownloadImage(url));
  Settle();
  EXPECT_TRUE(std::filesystem::exists(VYQAsyncImageDownload::CacheFile(url)));
}

TEST_F(AsyncImageTest, FailedOrUndecodableFetchesLeaveNoFile) {
  VYQAsyncImageDownload* loader = VYQAsyncImageDownload::Instance();
  struct Case {
    const char* what;
    std::string path;
  };
  server->SetFault("/pics/broken.png", dev::Fault{500, 0, "server error", -1});
  const Case cases[] = {
      {"missing on the server", "/pics/missing.png"},
      {"a server error", "/pics/broken.png"},
      {"a body that is no picture", "/pics/notes.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    periphery::LogCapture log;
    eng::Image* image = MakeImage();
    const std::string url = Url(c.path);
    loader->SetAsyncImage(url, image);
    Settle();
    EXPECT_FALSE(std::filesystem::exists(VYQAsyncImageDownload::CacheFile(url))) << "nothing written";
    EXPECT_EQ(image->sprite(), loader->Placeholder) << "the placeholder stays";
    EXPECT_TRUE(log.Contains("VYQAsyncImageDownload"));
    loader->StartCoroutine(loader->DownloadImage(url));
    Settle();
    EXPECT_FALSE(std::filesystem::exists(VYQAsyncImageDownload::CacheFile(url)));
  }

  // An image destroyed before its picture arrives is skipped.
  eng::Image* gone = MakeImage();
  loader->SetAsyncImage(Url("/pics/red.png"), gone);
  eng::DestroyImmediate(gone->gameObject());
  Settle();
  EXPECT_TRUE(std::filesystem::exists(VYQAsyncImageDownload::CacheFile(Url("/pics/red.png"))));

  // A damaged cache file is dropped, so the next request downloads again.
  const std::string url = Url("/pics/blue.png");
  std::filesystem::create_directories(VYQAsyncImageDownload::path());
  std::ofstream(VYQAsyncImageDownload::CacheFile(url), std::ios::binary) << "garbage";
  loader->SetAsyncImage(url, picture);
  Settle();
  EXPECT_EQ(picture->sprite(), loader->Placeholder);
  EXPECT_FALSE(std::filesystem::exists(VYQAsyncImageDownload::CacheFile(url)));
  loader->SetAsyncImage(url, picture);
  ASSERT_TRUE(WaitForPicture(picture));
  EXPECT_TRUE(std::filesystem::exists(VYQAsyncImageDownload::CacheFile(url)));
}
