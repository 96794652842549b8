// The image loader behind the remote media loader: downloads from the content server, a disk cache
// of the files and a memory cache of decoded pictures and clips. The loader component drives it
// only through IVYQImageLoader; WebImageLoader is the one the game uses.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/webrequest/web_request_component.h"

namespace eng {
class Sprite;
class AudioClip;
}  // namespace eng

/// Kinds of remote media; the numbers also select the kind in the loader's queries.
enum class ResType : int { None = 0, Image = 1, SpriteRenderer = 2, Audio = 3, Video = 4 };

/// What a load reports, in the order it can happen.
enum class ImageLoadEvent {
  LoadedMemory,
  LoadingDisk,
  LoadedDisk,
  LoadingSource,
  LoadedSource,
  Loaded,
  Consume,
  Cancel,
  Failed,
  Complete,
};

/// The asset a loaded event brings: a picture, a clip, or the raw bytes of a video.
struct LoadedAsset {
  std::shared_ptr<eng::Sprite> sprite;
  std::shared_ptr<eng::AudioClip> clip;
  std::string bytes;
  bool empty() const { return !sprite && !clip && bytes.empty(); }
};

struct ImageLoadRequest {
  std::string url;
  ResType kind = ResType::None;
  /// Keep the file on disk only, not the decoded asset in memory (pre-downloads).
  bool diskOnly = false;
};

/// Events of one load; `asset` is set for the loaded events that bring something.
using ImageLoadListener = std::function<void(ImageLoadEvent event, const LoadedAsset* asset)>;

class IVYQImageLoader {
 public:
  virtual ~IVYQImageLoader() = default;
  virtual void FetchConfig(const std::string& url) = 0;
  virtual void SetCipher(const std::string& salt, const std::string& password) = 0;
  virtual void SetDiskFolder(const std::string& folder) = 0;
  virtual void SaveDigests() = 0;
  virtual bool DiskCacheContains(const std::string& url, ResType kind) const = 0;
  virtual bool CacheContains(const std::string& url, ResType kind) const = 0;
  virtual std::string DiskCachePath(const std::string& url, ResType kind) const = 0;
  virtual void ClearMemory(const std::string& url) = 0;
  /// Starts a load; its events arrive in later frames through `Pump`.
  virtual void Load(const ImageLoadRequest& request, ImageLoadListener listener) = 0;
  /// Delivers what finished since the last call (the loader component calls it every frame).
  virtual void Pump() = 0;
};

/// Fetches over the framework's web requests. Disk files live under the disk folder at the URL's
/// path (each segment reduced to safe characters), written whole through a temporary file; the
/// digest record lists the files with their sizes.
class WebImageLoader : public IVYQImageLoader {
 public:
  /// Longest picture, sound or clip fetched (held in memory until it is decoded and cached).
  static constexpr int64_t kMaxMediaBytes = int64_t(32) << 20;
  /// Fetches from the content server at once; the rest wait their turn. Each holds its reply in
  /// memory, so this bounds what endless answers can take: a few times kMaxMediaBytes, not one per
  /// picture a form asks for.
  static constexpr int kMaxSourceLoads = 3;
  /// Most pixels of a remote picture (the large pictures are 1080x1620); a larger one is refused
  /// from its header.
  static constexpr int64_t kMaxMediaPixels = int64_t(2048) * 2048;

  WebImageLoader() = default;
  ~WebImageLoader() override { *alive_ = false; }
  void FetchConfig(const std::string& url) override;
  void SetCipher(const std::string& salt, const std::string& password) override;
  void SetDiskFolder(const std::string& folder) override { folder_ = folder; }
  const std::string& diskFolder() const { return folder_; }
  void SaveDigests() override;
  bool DiskCacheContains(const std::string& url, ResType kind) const override;
  bool CacheContains(const std::string& url, ResType kind) const override;
  std::string DiskCachePath(const std::string& url, ResType kind) const override;
  void ClearMemory(const std::string& url) override;
  void Load(const ImageLoadRequest& request, ImageLoadListener listener) override;
  void Pump() override;
  /// The remote configuration text, once it has arrived.
  const std::string& config() const { return config_; }

 private:
  struct Done {
    ImageLoadListener listener;
    std::vector<std::pair<ImageLoadEvent, std::shared_ptr<LoadedAsset>>> events;
  };
  std::shared_ptr<LoadedAsset> Decode(const std::string& url, ResType kind,
                                         const std::string& bytes) const;
  void Finish(Done done);
  void StartSource(fw::WebRequestInfo info);
  void SourceEnded();

  std::string folder_;
  std::string config_;
  std::string salt_, password_;  // kept for the disk files; never logged
  std::map<std::string, std::shared_ptr<LoadedAsset>> memory_;
  std::map<std::string, int64_t> digests_;  // disk path -> size
  bool digestsDirty_ = false;
  std::vector<Done> done_;
  std::deque<fw::WebRequestInfo> waitingSources_;
  int sourcesInFlight_ = 0;
  /// Answers of web requests that arrive after the loader is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
