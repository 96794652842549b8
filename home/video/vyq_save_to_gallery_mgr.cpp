/*
 * Writes pictures and clips into album folders, building each path from a cleaned album name, a
 * time stamp and a free-name search. SaveImage encodes and writes directly. A video takes two
 * stages: SaveVideo checks the clip and sends JSON parameters to the platform, and
 * CopyVideoToAlbum reads parameters of that form and does the copy. Both writers update lastFile_
 * after a successful write, so a failed save leaves the previous path in place.
 */
#include "home/video/vyq_save_to_gallery_mgr.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "core/util/vyq_file_utils.h"
#include "engine/core/paths.h"
#include "engine/render/texture.h"
#include "ui/forms/vyq_msg_dialog.h"

namespace {
/// A free name in the folder: base + ext, else base_2 + ext, base_3 + ext, ...
std::string FreeName(const std::string& dir, const std::string& base, const std::string& ext) {
  std::string path = dir + "/" + base + ext;
  // Counting starts at 2 because the plain name is the first. With a.jpg and a_2.jpg in the folder
  // the result is a_3.jpg.
  for (int n = 2; std::filesystem::exists(path); ++n) path = dir + "/" + base + "_" + std::to_string(n) + ext;
  return path;
}
}  // namespace

std::string VYQSaveToGalleryMgr::MakeFileName() {
  // The stamp is exact to the second, so two saves within one second get the same base name and
  // rely on FreeName to tell them apart.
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
  // Dropping separators and dots keeps the result a single folder under Gallery: "../My Album"
  // becomes "MyAlbum". The cast matters because isalnum is undefined for negative values, which
  // bytes outside ASCII can be where char is signed.
  for (char c : album)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') safe += c;
  if (safe.empty()) safe = "VYQAlbum";
  const std::string dir = eng::Paths::UserData() + "/Gallery/" + safe;
  eng::Paths::EnsureDir(dir);
  return dir;
}

void VYQSaveToGalleryMgr::SaveImage(const std::shared_ptr<eng::Texture>& texture, std::function<void(bool)> callback) {
  // Stays false through each failure branch, so the callback at the end still runs and reports the
  // failure.
  bool ok = false;
  std::string jpeg;
  if (!texture) {
    VYQDebug::Error("VYQSaveToGalleryMgr: no picture to save");
  } else if (!texture->EncodeToJPG(jpeg)) {
    VYQDebug::Error("VYQSaveToGalleryMgr: the picture could not be encoded");
  } else {
    const std::string dir = AlbumFolder(GetAlbumName(1));
    const std::string base = MakeFileName();
    const std::string path = FreeName(dir, base, ".jpg");
    ok = VYQFileUtils::CreateFile(path, jpeg);  // temp file + rename
    if (ok) lastFile_ = path;
    else VYQDebug::Error("VYQSaveToGalleryMgr: could not write " + path);
  }
  if (ok) VYQMsgDialog::ShowLocalizedTip("SaveImage");
  // Comes last, so a callback that asks for LastSavedFile already sees the new path.
  if (callback) callback(ok);
}

std::string VYQSaveToGalleryMgr::SaveVideoParam(const std::string& localPath) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["path"] = localPath;
  j["album"] = GetAlbumName(2);
  return j.dump();
}

bool VYQSaveToGalleryMgr::SaveVideo(const std::string& localPath) {
  std::error_code ec;
  // The error_code overload reports a bad path as false instead of throwing, so it ends up in the
  // same branch as a missing file.
  if (localPath.empty() || !std::filesystem::is_regular_file(localPath, ec)) {
    // Nothing to copy yet: say so rather than hand the platform a call that cannot succeed.
    VYQDebug::LogWarning0("VYQSaveToGalleryMgr: the video is not on the device yet" +
                          (localPath.empty() ? std::string() : " (" + localPath + ")"));
    VYQMsgDialog::ShowLocalizedTip(kSaveVideoFailedTip);
    return false;
  }
  PlatformComponentBase* platform = VYQGameEntryBase::Platform();
  if (!platform) {
    VYQDebug::Error("VYQSaveToGalleryMgr: no platform to save the video");
    VYQMsgDialog::ShowLocalizedTip(kSaveVideoFailedTip);
    return false;
  }
  // The true that follows means the request was handed over, not that the copy has finished.
  platform->CustomMethod(kSaveVideoAction, SaveVideoParam(localPath));
  return true;
}

std::string VYQSaveToGalleryMgr::CopyVideoToAlbum(const std::string& paramJson) {
  // With exceptions turned off, malformed JSON gives a discarded value that is not an object. The
  // lookup below then returns an empty string for any key, and the path check ends the call.
  const auto j = nlohmann::ordered_json::parse(paramJson, nullptr, false);
  const auto text = [&j](const char* key) {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string source = text("path");
  if (source.empty()) {
    VYQDebug::Error("VYQSaveToGalleryMgr: \"" + std::string(kSaveVideoAction) + "\" needs a clip path, got: " + paramJson);
    return "";
  }
  std::ifstream in(source, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  // A zero-byte clip counts as unreadable, so no empty file lands in the album.
  if (!in || bytes.str().empty()) {
    VYQDebug::Error("VYQSaveToGalleryMgr: could not read the clip " + source);
    return "";
  }
  std::string album = text("album");
  if (album.empty()) album = GetAlbumName(2);
  // Clips are MP4 whatever name the cache gives their file.
  const std::string path = FreeName(AlbumFolder(album), MakeFileName(), ".mp4");
  if (!VYQFileUtils::CreateFile(path, bytes.str())) {
    VYQDebug::Error("VYQSaveToGalleryMgr: could not write " + path);
    return "";
  }
  lastFile_ = path;
  return path;
}
