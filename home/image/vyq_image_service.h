// VYQImageService: the picture catalogue. For now: which level map each picture is played on,
// saved under "VYQImageLevelData" as {"<picture id>": map id, ...} (a picture keeps the map it was
// first played on; new pictures take the level service's next map in turn); the picture records
// by picture type, saved under "VYQImageData_" as {"mKeys": [types], "mValues": [{"List": [...]}]};
// and the picture loads of the UI widgets (IVYQImageService).
//
// Remote pictures come from the remote media loader's disk cache,
// "<cache>/ResourcesLoader/<Category>/<S|L>/<ImageName>.jpg"; a picture not there fails (the
// download itself comes with the media loader). Loads answer once, in a later frame.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "ui/images/vyq_image_records.h"
#include "ui/widgets/vyq_ui_services.h"

namespace eng {
class Texture;
}

class VYQImageService : public VYQInstance<VYQImageService>, public IVYQImageService {
  friend class VYQInstance<VYQImageService>;

 public:
  static constexpr const char* ImageMapKey = "VYQImageLevelData";
  static constexpr const char* ImageDataKey = "VYQImageData_";
  static constexpr const char* HomeImageKey = "VYQImageSetData_";

  /// Reads the picture records (a damaged text is logged and leaves no lists).
  void LoadData();
  /// Writes the picture records under "VYQImageData_".
  void SaveData() override;
  /// Appends a record to its type's list (the list is made on first use).
  void AddRecord(std::shared_ptr<VYQImageData> record);
  /// The first record of the row's type with the row's id and the name (empty: the row's name).
  std::shared_ptr<VYQImageData> FindImageData(const VYQImageInfo* row, const std::string& imageName) const;
  /// A level was won: its picture becomes the player's (passed now), and the records are saved.
  void OnLevelPassed(const VYQLevelData& level);
  const std::map<int, std::vector<std::shared_ptr<VYQImageData>>>& ImageLists() const { return imageLists_; }
  /// The picture shown as the home background, or null.
  std::shared_ptr<VYQImageData> HomeImageData() const { return homeImage_; }
  /// A record becomes the home background; null takes the last type-1 record (none: unchanged).
  /// Saved under "VYQImageSetData_".
  void SetHomeImage(std::shared_ptr<VYQImageData> record);
  void SaveHomeImage();

  // ---- picture loads of the UI widgets ----
  /// Every picture is shown as a video.
  bool IsVideoImage(const VYQImageInfo* row) override { return row != nullptr; }
  void LoadImageInto(eng::Image* image, const VYQImageInfo* row, bool isSmall, const std::string& imageName,
                     std::function<void(int status, const std::string& path)> callback) override;
  void CancelImageLoad(const VYQImageInfo* row, bool isSmall, const std::string& imageName) override;
  void ReleaseLoadedImage(const VYQImageInfo* row, bool isSmall, const std::string& imageName) override;
  /// "Assets/GameMain/VYQResources/Texture/<Category>/<S|L>/<name>.jpg".
  std::string GetLocalTexturePath(const VYQImageInfo* row, const std::string& imageName, bool isSmall) override;
  /// The remote path of a picture (its file in the media loader's disk cache).
  static std::string GetRemotePath(const VYQImageInfo& row, const std::string& imageName, bool isSmall);
  /// Pictures held in the load cache.
  int LoadCacheCount() const { return int(loadCache_.size()); }

  /// Loads the picture-to-map pairs once per run.
  void Init();
  void LoadImageMapIds();
  void SaveImageMapIds();

  /// The map of a picture; a picture without one gets the level service's next map id, and with
  /// `save` that map is bound to it and the level service moves on.
  int GetMapIdForLevel(int pictureId, bool save);
  /// Binds a map to a picture (a map past the last one restarts the loop there); saved.
  void SetImageMapId(int pictureId, int mapId);
  const std::map<int, int>& ImageMapIds() const { return imageMapIds_; }

  void ResetForTests();

 private:
  VYQImageService() = default;
  std::map<int, int> imageMapIds_;
  bool loaded_ = false;
  std::map<int, std::vector<std::shared_ptr<VYQImageData>>> imageLists_;
  std::shared_ptr<VYQImageData> homeImage_;
  /// Loaded pictures by remote path.
  std::map<std::string, std::shared_ptr<eng::Texture>> loadCache_;
  /// Loads in flight by remote path; a cancelled one delivers nothing.
  std::map<std::string, int> pending_;
  int nextLoad_ = 0;
};
