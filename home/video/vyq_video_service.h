// VYQVideoService: the clips of pictures. For now the clip of a picture row is the file
// "<cache>/ResourcesLoader/Video/<Category>/<ImageName>.mp4"; a clip that is there is delivered in
// the next frame, any other request fails in the next frame. Downloads (and so PreloadNextVideo)
// come with the remote media loader. The video widgets reach it through IVYQVideoService.
#pragma once

#include <functional>
#include <string>

#include "core/entry/vyq_instance.h"
#include "ui/widgets/vyq_ui_services.h"

class VYQVideoService : public VYQInstance<VYQVideoService>, public IVYQVideoService {
  friend class VYQInstance<VYQVideoService>;

 public:
  /// Local file of the row's clip (it may not exist yet).
  static std::string GetVideoCachePath(const VYQImageInfo& row);
  void PreloadNextVideo(const VYQLevelData& level) override;
  /// The level's video was won: its picture becomes the player's (obtained now).
  void UnlockVideoImages(const VYQLevelData& level);
  /// The row's clip is on the device.
  bool HasDownloadedVideo(const VYQImageInfo& row) const;
  /// Fetches the row's clip; `progress` gets CALL_SUCCESS or CALL_FALIED once, in a later frame.
  /// Until the media loader exists the clip must already be in the cache folder.
  void DownloadVideo(const VYQImageInfo& row, std::function<void(int status)> progress);
  void LoadVideo(const VYQImageInfo& row, const void* target,
                 std::function<void(int status, const std::string& localPath)> delivered) override;

 private:
  VYQVideoService() = default;
};
