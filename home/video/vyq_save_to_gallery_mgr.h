// VYQSaveToGalleryMgr: saves pictures into an album of the device gallery, and hands videos to
// the platform's "SaveVideo2Local" call. On this desktop build the gallery is the folder
// "Gallery/<album>" in the game's user data folder; files are written atomically, named
// "Sorvane_<yyyyMMddHHmmss>.jpg" (".mp4" for videos; with "_2", "_3", ... when that name is
// taken), and album names keep only letters, digits, "_" and "-".
//
//   VYQSaveToGalleryMgr::Instance()->SaveVideo(videoNode->LocalPath);  // the platform answers
//                                                                       // with the "SaveVideo" tip
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/entry/vyq_instance.h"
#include "ui/widgets/vyq_ui_services.h"

namespace eng {
class Texture;
}

class VYQSaveToGalleryMgr : public VYQInstance<VYQSaveToGalleryMgr>, public IVYQSaveToGallery {
  friend class VYQInstance<VYQSaveToGalleryMgr>;

 public:
  /// Saves the texture as a JPEG into the picture album; on success the toast shows "SaveImage";
  /// the callback gets the success flag.
  void SaveImage(const std::shared_ptr<eng::Texture>& texture, std::function<void(bool)> callback) override;
  /// "Sorvane_" + the local date and time now as "yyyyMMddHHmmss".
  static std::string MakeFileName();
  /// 1 "VYQImameAlbum", 2 "VYQVideoAlbum", 3 "VYQAlbum", 4 "VYQAudioAlbum", any other "VYQAlbum".
  static std::string GetAlbumName(int mediaKind);
  /// The album's folder (created when missing); the name is made safe first.
  static std::string AlbumFolder(const std::string& album);
  /// The platform action that copies a cached clip into the video album.
  static constexpr const char* kSaveVideoAction = "SaveVideo2Local";
  /// The tip shown when a video cannot be handed over (its clip is not on the device yet).
  static constexpr const char* kSaveVideoFailedTip = "SaveVideoFail";
  /// Asks the platform to copy the clip file into the video album: "SaveVideo2Local" with
  /// {"path": file, "album": "VYQVideoAlbum"}; the platform answers with the "SaveVideo" tip. A
  /// clip that is not on the device (empty path or no file) is not handed over: the tip
  /// "SaveVideoFail" shows instead and false comes back, so whatever unlocked the save stays.
  bool SaveVideo(const std::string& localPath);
  /// The parameters of "SaveVideo2Local" for a clip file.
  static std::string SaveVideoParam(const std::string& localPath);
  /// What the platform does with them: copies the clip file into the named album (the video album
  /// when the album is missing) under the file-name rule (".mp4"), atomically. The new file, or "" when
  /// the parameters or the copy fail (logged).
  std::string CopyVideoToAlbum(const std::string& paramJson);
  /// The file written last (empty before the first save).
  const std::string& LastSavedFile() const { return lastFile_; }

 private:
  VYQSaveToGalleryMgr() = default;
  std::string lastFile_;
};
