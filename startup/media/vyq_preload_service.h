// VYQPreloadService: fetches into the disk cache, one file at a time, the pictures and videos the
// player is likely to need next (the offered levels, the next wipe video), with a one-second pause
// between files, by the addresses of the picture catalogue and the video service. VYQLoadCacheData
// is the hold record the picture service keeps per remote picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "startup/media/vyq_load_cache_data.h"

class VYQImageInfo;
class VYQLevelData;
class VYQResourceLoaderComponent;

enum class VYQPreloadEnum : int { None = 0, Video = 1, PictureVideo = 2, SmallPicture = 3, Picture = 4 };
const char* PreloadEnumName(VYQPreloadEnum kind);

struct PreloadData {
  PreloadData(const VYQImageInfo* row, std::string path, VYQPreloadEnum kind)
      : Path(std::move(path)), ImageInfo(row), Kind(kind) {}
  std::string Path;
  const VYQImageInfo* ImageInfo = nullptr;
  VYQPreloadEnum Kind = VYQPreloadEnum::None;
  bool IsVideo() const { return Kind == VYQPreloadEnum::Video || Kind == VYQPreloadEnum::PictureVideo; }
  bool IsDownloaded() const;
};

class VYQPreloadService : public VYQInstance<VYQPreloadService> {
  friend class VYQInstance<VYQPreloadService>;

 public:
  /// Queues the media of the level service's offered levels.
  void Init();
  void QueueLevelMedia(const std::vector<VYQLevelData>& levels);
  void QueueWipeVideo(const VYQImageInfo* picture);

  bool IsLoading = false;
  std::vector<PreloadData> Queue;
  std::string CurrentPath;

  /// Whether an entry's file is on disk; the media loader's disk cache unless a test replaces it.
  std::function<bool(const PreloadData&)> IsDownloadedHook;
  /// Gone back to its first state (tests).
  void ResetForTests();

 private:
  VYQPreloadService() = default;
  void LoadNext();
  void StartPreload(const PreloadData& entry);
  void OnPreloaded(int pictureId, VYQPreloadEnum kind, int status);
  void ScheduleNext();
  void FinishCurrentAndContinue();
  void RemovePicture(int pictureId);
  static VYQResourceLoaderComponent* Loader();

  std::vector<PreloadData> videoScratch_, pictureScratch_;
  int generation_ = 0;  // a reset drops the answers of earlier fetches
};

