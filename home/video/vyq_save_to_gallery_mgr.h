// VYQSaveToGalleryMgr: saves pictures into an album of the device gallery. On this desktop build
// the gallery is the folder "Gallery/<album>" in the game's user data folder; files are written
// atomically, named "Sorvane_<yyyyMMddHHmmss>.jpg" (with "_2", "_3", ... when that name is taken),
// and album names keep only letters, digits, "_" and "-".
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
  /// The file written last (empty before the first save).
  const std::string& LastSavedFile() const { return lastFile_; }

 private:
  VYQSaveToGalleryMgr() = default;
  std::string lastFile_;
};
