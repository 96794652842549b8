// VYQImageService: the picture catalogue. For now: which level map each picture is played on,
// saved under "VYQImageLevelData" as {"<picture id>": map id, ...}. A picture keeps the map it was
// first played on; new pictures take the level service's next map in turn.
#pragma once

#include <map>

#include "core/entry/vyq_instance.h"

class VYQImageService : public VYQInstance<VYQImageService> {
  friend class VYQInstance<VYQImageService>;

 public:
  static constexpr const char* ImageMapKey = "VYQImageLevelData";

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
};
