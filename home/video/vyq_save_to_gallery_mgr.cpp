#include "home/video/vyq_save_to_gallery_mgr.h"

#include <filesystem>

#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "core/util/vyq_file_utils.h"
#include "engine/core/paths.h"
#include "engine/render/texture.h"
#include "ui/forms/vyq_msg_dialog.h"

std::string VYQSaveToGalleryMgr::MakeFileName() {
  return "Sorvane_" + VYQTimeUtils::CurrentNetTime().ToString("yyyyMMddHHmmss");
}

std::string VYQSaveToGalleryMgr::GetAlbumName(int mediaKind) {
  switch (mediaKind) {
    case 1: return "VYQImameAlbum";
    case 2: return "VYQVideoAlbum";
    case 3: return "VYQAlbum";
    case 4: return "VYQAudioAlbum";
    default: return "VYQAlbum";
  }
}

std::string VYQSaveToGalleryMgr::AlbumFolder(const std::string& album) {
  std::string safe;
  for (char c : album)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') safe += c;
  if (safe.empty()) safe = "VYQAlbum";
  const std::string dir = eng::Paths::UserData() + "/Gallery/" + safe;
  eng::Paths::EnsureDir(dir);
  return dir;
}

void VYQSaveToGalleryMgr::SaveImage(const std::shared_ptr<eng::Texture>& texture, std::function<void(bool)> callback) {
  bool ok = false;
  std::string jpeg;
  if (!texture) {
    VYQDebug::Error("VYQSaveToGalleryMgr: no picture to save");
  } else if (!texture->EncodeToJPG(jpeg)) {
    VYQDebug::Error("VYQSaveToGalleryMgr: the picture could not be encoded");
  } else {
    const std::string dir = AlbumFolder(GetAlbumName(1));
    const std::string base = MakeFileName();
    std::string path = dir + "/" + base + ".jpg";
    for (int n = 2; std::filesystem::exists(path); ++n) path = dir + "/" + base + "_" + std::to_string(n) + ".jpg";
    ok = VYQFileUtils::CreateFile(path, jpeg);  // temp file + rename
    if (ok) lastFile_ = path;
    else VYQDebug::Error("VYQSaveToGalleryMgr: could not write " + path);
  }
  if (ok) VYQMsgDialog::ShowLocalizedTip("SaveImage");
  if (callback) callback(ok);
}
