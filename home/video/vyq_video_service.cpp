#include "home/video/vyq_video_service.h"

#include "core/time/vyq_time_utils.h"
#include "home/image/vyq_image_service.h"

#include <filesystem>

#include "core/log/vyq_debug.h"
#include "engine/core/paths.h"
#include "engine/tween/tween.h"
#include "ui/images/vyq_image_records.h"

namespace {
/// Keeps only characters that cannot leave the cache folder.
std::string SafePart(const std::string& s) {
  std::string out;
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.') out += c;
  while (out.find("..") != std::string::npos) out.erase(out.find(".."), 2);
  return out.empty() ? "_" : out;
}
}  // namespace

std::string VYQVideoService::GetVideoCachePath(const VYQImageInfo& row) {
  return eng::Paths::Cache() + "/ResourcesLoader/Video/" + SafePart(row.Category) + "/" + SafePart(row.ImageName) +
         ".mp4";
}

void VYQVideoService::PreloadNextVideo(const VYQLevelData&) {
  // The next clip of a level's video sequence is fetched by the remote media loader; without it
  // there is nothing to start.
}

void VYQVideoService::LoadVideo(const VYQImageInfo& row, const void*,
                                std::function<void(int, const std::string&)> delivered) {
  const std::string path = GetVideoCachePath(row);
  const bool there = std::filesystem::exists(path);
  if (!there) VYQDebug::Log("video load falied " + path, VYQDebug::kLogColor, {});
  eng::Tweens::DelayedCall(0, [delivered, path, there] {
    if (!delivered) return;
    if (there) delivered(CALL_SUCCESS, path);
    else delivered(CALL_FALIED, "");
  });
}

bool VYQVideoService::HasDownloadedVideo(const VYQImageInfo& row) const {
  return std::filesystem::exists(GetVideoCachePath(row));
}

void VYQVideoService::DownloadVideo(const VYQImageInfo& row, std::function<void(int status)> progress) {
  LoadVideo(row, nullptr, [progress = std::move(progress)](int status, const std::string&) {
    if (progress) progress(status);
  });
}

void VYQVideoService::UnlockVideoImages(const VYQLevelData& level) {
  const VYQImageInfo* row = level.GetImageInfo();
  if (!row) return;
  auto* images = VYQImageService::Instance();
  const std::string& name = level.ImageName.empty() ? row->ImageName : level.ImageName;
  if (images->FindImageData(row, name)) return;
  auto record = std::make_shared<VYQImageData>();
  record->Id = std::to_string(row->Id()) + "_" + name;
  record->Type = row->Type;
  record->InfoId = row->Id();
  record->ImageName = name;
  record->GetTime = VYQTimeUtils::CurrentTimeMillis();
  images->AddRecord(record);
  images->SaveData();
}
