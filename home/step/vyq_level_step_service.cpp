/*
 * Sends each ladder's counters to analytics and keeps the video ladder's media downloading ahead
 * of play. The list must be loaded or extended before PreloadMedia walks it.
 */
#include "home/step/vyq_level_step_service.h"

#include "core/log/vyq_debug.h"
#include "home/image/vyq_image_service.h"
#include "home/video/vyq_video_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "ui/images/vyq_image_records.h"

void PictureLadderTraits::Track(int type, int idx) { VYQAnalysService::Instance()->TrackCounter(type, idx); }
void VideoLadderTraits::Track(int type, int idx) { VYQAnalysService::Instance()->TrackCounterVideo(type, idx); }
void VideoLadderTraits::BeforeParse(const std::string& saved) {
  VYQDebug::Log0(">>>> stepVideo data \xEF\xBC\x9A" + saved);
}

void VYQLevelStepVideoService::Init() {
  LoadData();
  PreloadMedia();
}

void VYQLevelStepVideoService::OnLevelPassed(const VYQLevelData* level) {
  // A level of another picture type leaves the list unchanged, so there is nothing new to fetch.
  if (PassLevel(level)) PreloadMedia();
}

void VYQLevelStepVideoService::PreloadMedia() {
  VYQImageService* images = VYQImageService::Instance();
  VYQVideoService* videos = VYQVideoService::Instance();
  for (const VYQLevelStepVideoData& step : List()) {
    const VYQImageInfo* row = step.GetImageInfo();
    if (!row) continue;
    const bool pictureMissing = !images->HasDownloadedImage(row, "", /*isSmall*/ true);
    if (pictureMissing) images->PreDownloadImage(row, /*isSmall*/ true, row->ImageName, nullptr);
    if (!videos->HasDownloadedVideo(*row)) {
      videos->DownloadVideo(*row, nullptr);
      return;
    }
    // Ends the walk at the first incomplete step, even if only its picture was missing. No
    // callback resumes it; later steps wait for the next call, such as the next won ladder level.
    if (pictureMissing) return;
  }
}
