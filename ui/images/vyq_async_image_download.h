// Shows a picture from a URL in a UI image and keeps every downloaded picture as a PNG in
// "<user data>/ImageCache/", so the same URL is later read from the disk instead of the network.
// One instance, on its own object "AsyncImageLoad" that survives scene changes. The game's own
// pictures go through the remote media loader instead; this is a framework facility.
//
//   VYQAsyncImageDownload::Instance()->SetAsyncImage(url, image);
//
// The image shows the placeholder until its picture arrives. Each URL keeps its own sprite in
// memory. Only a successful fetch that decodes as a picture is written to the cache (atomically);
// a failed or undecodable fetch is logged, leaves the placeholder and writes nothing. An image
// destroyed meanwhile is skipped. Fetches run on a worker thread; everything else on the main
// thread.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

namespace fw::net {
class HttpWorker;
}

class VYQAsyncImageDownload : public eng::Component {
  ENG_COMPONENT(VYQAsyncImageDownload)
 public:
  VYQAsyncImageDownload();
  ~VYQAsyncImageDownload() override;

  /// The one instance, made on first use.
  static VYQAsyncImageDownload* Instance();
  /// Creates the cache folder and loads the placeholder; true.
  bool Init();

  /// Shows the placeholder now, then the URL's picture from the cache file or the network.
  void SetAsyncImage(const std::string& url, eng::Image* image);
  /// Fills the cache for the URL without showing anything (ends at once when the file exists).
  eng::Routine DownloadImage(std::string url);

  /// "<user data>/ImageCache/".
  static std::string path();
  /// The cache file of a URL: the folder, the URL's text hash in decimal, ".png".
  static std::string CacheFile(const std::string& url);
  /// The 32-bit text hash of the URL's UTF-16 code units (stops at a code unit 0).
  static int32_t UrlHash(const std::string& url);

  std::shared_ptr<eng::Sprite> Placeholder;
  /// Sprites shown so far, one per URL.
  std::unordered_map<std::string, std::shared_ptr<eng::Sprite>> KeptSprites;
  /// Fetches finished so far (for tests and stats).
  int fetchCount() const { return fetches_; }

  void Start() override;
  void OnDestroy() override;

 private:
  struct Fetched {
    bool ok = false;
    std::string body;
    std::string error;
  };
  eng::Routine LoadNetworkImage(std::string url, eng::Ref<eng::Image> image);
  eng::Routine LoadLocalImage(std::string url, eng::Ref<eng::Image> image);
  /// Fetches `uri` on the worker; `out` is filled when the returned wait ends.
  eng::WaitUntil Fetch(const std::string& uri, std::shared_ptr<Fetched> out);
  /// A texture from fetched bytes, or null (logged) when they are no picture.
  static std::shared_ptr<eng::Texture> Decode(const std::string& uri, const Fetched& f);
  static std::shared_ptr<eng::Sprite> SpriteOf(std::shared_ptr<eng::Texture> tex);
  bool WriteCache(const std::string& url, const eng::Texture& tex);
  void Show(const std::string& url, const eng::Ref<eng::Image>& image);
  void Poll();

  std::unique_ptr<fw::net::HttpWorker> worker_;
  std::unordered_map<int, std::shared_ptr<Fetched>> pending_;
  int nextSerial_ = 1;
  int fetches_ = 0;
};
