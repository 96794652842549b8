// VYQImageService: the picture catalogue.
//
// - Picture records (VYQImageData) by picture type, saved under "VYQImageData_" as
//   {"mKeys": [types], "mValues": [{"List": [...]}]}; a record of a picture the type list holds
//   already is updated, never appended twice. A damaged record is logged and read as defaults.
// - The home background record, saved under "VYQImageSetData_".
// - Per category ("LVGP", ...), the picture-table rows of that category, and the next picture of a
//   category the player has not met yet (skipping level choices, skipped choices and the current
//   level's picture; a used-up category gives back its oldest skipped choice).
// - Paths: the content server's address of a picture and the asset path of a shipped one (both
//   by the rule of startup/media/media_address.h).
// - Picture loads into UI images through the media loader, with a load cache that counts the
//   holders of each picture and lets the loader free it 30 one-second ticks after the last one
//   let go.
// - Which level map each picture is played on, saved under "VYQImageLevelData".
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "startup/media/vyq_load_cache_data.h"
#include "ui/images/vyq_image_records.h"
#include "ui/widgets/vyq_ui_services.h"

namespace eng {
class Texture;
}
class Timer;


class VYQImageService : public VYQInstance<VYQImageService>, public IVYQImageService {
  friend class VYQInstance<VYQImageService>;

 public:
  static constexpr const char* ImageMapKey = "VYQImageLevelData";
  static constexpr const char* ImageDataKey = "VYQImageData_";
  static constexpr const char* HomeImageKey = "VYQImageSetData_";
  /// Seconds a picture nobody holds stays loaded.
  static constexpr float kReleaseDelay = 30;
  /// Pictures nobody holds kept counting down at most; past that the one let go longest ago goes
  /// at once, so scrolling a long list never keeps every picture it passed.
  static constexpr int kMaxIdleImages = 24;

  /// Once per run: the records, the release timer, the picture-to-map pairs.
  void Init();
  /// Reads the home picture and the records; damaged text is logged and leaves the defaults.
  void LoadData();
  /// Writes the picture records under "VYQImageData_".
  void SaveData() override;
  void SaveHomeImage();

  // ---- records ----
  /// Adds the record of a picture-table row (name: the row's own when empty). A picture its type
  /// list already holds (same Id) is updated instead: obtained and passed times are set where
  /// they are 0. Saved when asked; with setAsHome it becomes the home picture. Null without a row.
  std::shared_ptr<VYQImageData> AddImageData(int infoId, bool passed, const std::string& imageName, bool save,
                                             bool setAsHome, bool notObtained);
  /// Appends a record made elsewhere to its type's list (a record of the same Id is replaced).
  void AddRecord(std::shared_ptr<VYQImageData> record);
  /// A level was passed for the first time: its picture is recorded (see the types' rules).
  void OnLevelPassed(const VYQLevelData& level);
  /// The first record of the row's type with that name gets its passed time (type 8 also obtained);
  /// a pack picture (type 2) counts one pass on its pack either way.
  void MarkImagePassed(int infoId, const std::string& imageName);
  /// The first record of that type with the id becomes obtained now; pushes 2100 "RefreshPhotoLike_".
  void MarkImageObtained(int infoId, int type);
  bool HasImageOfType(int infoId, int type) const;
  /// The first record of the row's type with the row's id and the name (empty: the row's name).
  std::shared_ptr<VYQImageData> FindImageData(const VYQImageInfo* row, const std::string& imageName) const;
  static bool IsSameImage(const VYQImageData* a, const VYQImageData* b) { return a && b && a->Id == b->Id; }
  /// A record becomes the home picture; with none, the last level picture does (unchanged when
  /// there is none). Saved either way.
  void SetHomeImage(std::shared_ptr<VYQImageData> record);
  const std::shared_ptr<VYQImageData>& HomeImageData() const { return homeImage_; }
  const std::map<int, std::vector<std::shared_ptr<VYQImageData>>>& ImageLists() const { return imageLists_; }

  // ---- categories ----
  /// The rows of a category in table order (kept for the run); empty for a name without a cache.
  const std::vector<const VYQImageInfo*>& CategoryRows(const std::string& category);
  const std::vector<const VYQImageInfo*>& GetLvGpImageInfos() { return CategoryRows("LVGP"); }
  const std::vector<const VYQImageInfo*>& GetLvGpAdImageInfos() { return CategoryRows("LVGPAD"); }
  const std::vector<const VYQImageInfo*>& GetLvSinImageInfos() { return CategoryRows("LVSIN"); }
  const std::vector<const VYQImageInfo*>& GetLvSinAdImageInfos() { return CategoryRows("LVSINAD"); }
  const std::vector<const VYQImageInfo*>& GetDrawImageInfos() { return CategoryRows("DRAW"); }
  const std::vector<const VYQImageInfo*>& GetDrawSinImageInfos() { return CategoryRows("DRAWSIN"); }
  const std::vector<const VYQImageInfo*>& GetStepImageInfos() { return CategoryRows("STEP"); }
  const std::vector<const VYQImageInfo*>& GetStepVideoImageInfos() { return CategoryRows("STEPVIDEO"); }
  const std::vector<const VYQImageInfo*>& GetVipVideoImageInfos() { return CategoryRows("VIPVIDEO"); }
  /// The next picture of the category the player has not met (null when none is left).
  const VYQImageInfo* PickUnownedImage(const std::string& category);
  /// Rows of the category after the row with that id (all rows for id below 1 or unknown).
  int CountImagesAfter(const std::string& category, int id);
  /// Every picture is shown as a video.
  bool IsVideoImage(const VYQImageInfo* row) override { return row != nullptr; }

  // ---- paths ----
  /// The picture's address on the content server ("" without a row): the resource address, then
  /// the server path of MediaAddress. The media loader keeps it as the picture's identity.
  std::string GetRemotePath(const VYQImageInfo* row, bool isSmall, const std::string& imageName, bool video);
  /// Reversed lower-case hex MD5 of the text's bytes.
  static std::string GetNameDigest(const std::string& text);
  /// "Assets/GameMain/VYQResources/Texture/<Category>/<S|L>/<name>.jpg".
  std::string GetLocalTexturePath(const VYQImageInfo* row, const std::string& imageName, bool isSmall) override;
  /// The picture is on the device: shipped with the game, or in the media loader's disk cache.
  bool HasDownloadedImage(const VYQImageInfo* row, const std::string& imageName, bool isSmall);
  /// Fetches the picture into the media loader's disk cache; `callback` (may be empty) gets
  /// CALL_SUCCESS or CALL_FALIED with the path. A shipped picture succeeds without a fetch.
  void PreDownloadImage(const VYQImageInfo* row, bool isSmall, const std::string& imageName,
                        std::function<void(int status, const std::string& path)> callback);

  // ---- loads and the load cache ----
  /// Through the media loader, which shows the picture on the image; the callback gets the status
  /// and the path once (at once for a picture in memory, else in a later frame).
  void LoadImageInto(eng::Image* image, const VYQImageInfo* row, bool isSmall, const std::string& imageName,
                     std::function<void(int status, const std::string& path)> callback) override;
  void CancelImageLoad(const VYQImageInfo* row, bool isSmall, const std::string& imageName) override;
  /// One holder lets go of a loaded picture.
  void ReleaseLoadedImage(const VYQImageInfo* row, bool isSmall, const std::string& imageName) override;
  /// One more holder of the picture.
  void RetainImage(const std::string& path);
  /// One holder less; at none the picture's count-down starts (the longest idle picture goes at
  /// once when more than kMaxIdleImages count down). A path nobody holds is left alone.
  void DropImageReference(const std::string& path);
  /// One tick: pictures nobody holds count down; at 0 the media loader lets them go.
  void ReleaseIdleImages();
  /// Names the cached resource of a path (stable within a run).
  static std::string GetMarkName(const std::string& path);
  const std::map<std::string, VYQLoadCacheData>& LoadCache() const { return loadCacheData_; }
  /// Pictures held or counting down.
  int LoadCacheCount() const { return int(loadCacheData_.size()); }
  /// The mark names freed so far in this run, in order.
  const std::vector<std::string>& ReleasedMarks() const { return released_; }

  // ---- maps ----
  void LoadImageMapIds();
  void SaveImageMapIds();
  /// The map of a picture; a picture without one gets the level service's next map id, and with
  /// `save` that map is bound to it and the level service moves on.
  int GetMapIdForLevel(int pictureId, bool save);
  /// Binds a map to a picture (a map past the last one restarts the loop there); saved.
  void SetImageMapId(int pictureId, int mapId);
  const std::map<int, int>& ImageMapIds() const { return imageMapIds_; }

  /// The device clock in Unix milliseconds; tests replace it.
  std::function<int64_t()> NowMillis;
  void ResetForTests();

 private:
  VYQImageService() = default;
  int64_t Now() const;
  std::shared_ptr<VYQImageData> FindOfType(int type, int infoId, const std::string& name) const;
  const VYQImageInfo* TakeSkippedImage(const std::string& category);
  /// The media loader lets the picture go now.
  void ReleaseImageNow(const std::string& path);

  std::map<int, int> imageMapIds_;
  bool loaded_ = false;
  std::map<int, std::vector<std::shared_ptr<VYQImageData>>> imageLists_;
  std::shared_ptr<VYQImageData> homeImage_;
  std::map<std::string, std::vector<const VYQImageInfo*>> categories_;
  const void* cachedTable_ = nullptr;
  int cachedRows_ = 0;
  /// Holders by path.
  std::map<std::string, VYQLoadCacheData> loadCacheData_;
  /// The path each image shows (an image holds one picture at a time).
  std::map<const eng::Image*, std::string> shownBy_;
  /// Loads in flight by path and load id; a cancelled one delivers nothing.
  std::multimap<std::string, int> pending_;
  bool TakePending(const std::string& path, int id);
  std::vector<std::string> released_;
  std::shared_ptr<Timer> releaseTimer_;
  int nextLoad_ = 0;
};
