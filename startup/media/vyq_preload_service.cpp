/*
 * Downloads level videos and small pictures ahead of need, working through one shared Queue. The
 * queueing calls add what isn't downloaded yet and start LoadNext only while IsLoading is false,
 * so they don't open a second download beside a running one. From there the chain feeds itself:
 * StartPreload, OnPreloaded, a pause of one second in ScheduleNext, then FinishCurrentAndContinue,
 * which removes the entry and calls LoadNext again until nothing is left.
 */
#include "startup/media/vyq_preload_service.h"

#include <algorithm>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/tween/tween.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "ui/images/vyq_image_records.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {
constexpr std::string_view kColor = "FFCC00";
void Debug(const std::string& m) { VYQDebug::Log(m, kColor, {}); }

std::string VideoPath(const VYQImageInfo& row) { return VYQVideoService::GetRemotePath(row, row.ImageName); }
std::string SmallPicturePath(const VYQImageInfo& row) {
  return VYQImageService::Instance()->GetRemotePath(&row, true, row.ImageName, false);
}
}  // namespace

const char* PreloadEnumName(VYQPreloadEnum kind) {
  switch (kind) {
    case VYQPreloadEnum::Video:
      return "Video";
    case VYQPreloadEnum::PictureVideo:
      return "PictureVideo";
    case VYQPreloadEnum::SmallPicture:
      return "SmallPicture";
    case VYQPreloadEnum::Picture:
      return "Picture";
    default:
      return "None";
  }
}

VYQResourceLoaderComponent* VYQPreloadService::Loader() {
  // Null when there is no loader or when it is of another type; StartPreload handles both.
  return dynamic_cast<VYQResourceLoaderComponent*>(VYQGameEntryBase::ResourceLoader());
}

bool PreloadData::IsDownloaded() const {
  // A hook, when set, decides alone, even for an entry without a picture row. Without one, such an
  // entry counts as not downloaded.
  if (VYQPreloadService::Instance()->IsDownloadedHook)
    return VYQPreloadService::Instance()->IsDownloadedHook(*this);
  if (!ImageInfo) return false;
  if (IsVideo()) return VYQVideoService::Instance()->HasDownloadedVideo(*ImageInfo);
  return VYQImageService::Instance()->HasDownloadedImage(ImageInfo, "", true);
}

void VYQPreloadService::Init() {
  const VYQLevelList& select = VYQLevelService::Instance()->SelectList();
  if (!select.List.empty()) QueueLevelMedia(select.List);
}

void VYQPreloadService::RemovePicture(int pictureId) {
  // Runs backwards so that an erase shifts only entries already visited. The int cast lets an
  // empty queue start at -1 and skip the loop.
  for (int i = int(Queue.size()) - 1; i >= 0; --i)
    if (Queue[i].ImageInfo && Queue[i].ImageInfo->Id() == pictureId) Queue.erase(Queue.begin() + i);
}

void VYQPreloadService::QueueLevelMedia(const std::vector<VYQLevelData>& levels) {
  videoScratch_.clear();
  pictureScratch_.clear();
  for (const VYQLevelData& level : levels) {
    const VYQImageInfo* row = level.GetImageInfo();
    if (!row) continue;
    // Drops what earlier calls queued for this picture, its video and its small picture, so that
    // queueing the level again moves them instead of doubling them.
    RemovePicture(row->Id());
    PreloadData video(row, VideoPath(*row), VYQPreloadEnum::PictureVideo);
    if (!video.IsDownloaded()) {
      videoScratch_.push_back(video);
      Debug(">>>> Proload 长视频添加到预加载列表，Id：" + std::to_string(row->Id()));
    }
    PreloadData small(row, SmallPicturePath(*row), VYQPreloadEnum::SmallPicture);
    if (!small.IsDownloaded()) {
      pictureScratch_.push_back(small);
      Debug(">>>> Proload 小图添加到预加载列表，Id：" + std::to_string(row->Id()));
    }
  }
  Debug(">>>> Proload top Image ：" + std::to_string(levels.size()) + "，资源：" +
        std::to_string(videoScratch_.size() + pictureScratch_.size()));
  // Videos jump the queue and small pictures go last, both in level order. With A already queued
  // and two new levels, the result is video 1, video 2, A, picture 1, picture 2.
  Queue.insert(Queue.begin(), videoScratch_.begin(), videoScratch_.end());
  Queue.insert(Queue.end(), pictureScratch_.begin(), pictureScratch_.end());
  if (!IsLoading && !Queue.empty()) LoadNext();
}

void VYQPreloadService::QueueWipeVideo(const VYQImageInfo* picture) {
  if (!picture) return;
  RemovePicture(picture->Id());
  PreloadData video(picture, VideoPath(*picture),
                    VYQPreloadEnum::PictureVideo);
  if (video.IsDownloaded()) return;
  Queue.push_back(video);
  Debug(">>>> Proload 擦玻璃视频添加到预加载列表，Id：" + std::to_string(picture->Id()));
  if (!IsLoading && !Queue.empty()) LoadNext();
}

// Starts the first entry that still needs fetching. Entries skipped as downloaded stay in the
// queue until a pass finds nothing to fetch and clears it all.
void VYQPreloadService::LoadNext() {
  for (const PreloadData& entry : Queue) {
    if (!entry.IsDownloaded()) {
      IsLoading = true;
      StartPreload(entry);
      return;
    }
    Debug(">>> Proload 该资源已经下载完毕，不再加载：" +
          std::to_string(entry.ImageInfo ? entry.ImageInfo->Id() : 0) + "_" + PreloadEnumName(entry.Kind));
  }
  IsLoading = false;
  Queue.clear();
  Debug(">>>> Proload 主线关卡所有资源全部加载完毕，不再进行加载");
}

void VYQPreloadService::StartPreload(const PreloadData& entry) {
  // Remembered by path because the queue can change during the download: new videos are put in
  // front, and RemovePicture may take this entry out.
  CurrentPath = entry.Path;
  const int id = entry.ImageInfo ? entry.ImageInfo->Id() : 0;
  const VYQPreloadEnum kind = entry.Kind;
  Debug(">>>> Proload 开始加载：" + std::to_string(id) + "_" + PreloadEnumName(kind));
  VYQResourceLoaderComponent* loader = Loader();
  if (!loader) {
    // Without the media loader nothing can arrive; treat it as a failed fetch so the queue moves on.
    OnPreloaded(id, kind, CALL_FALIED);
    return;
  }
  // ResetForTests raises generation_, so an answer that captured the old number is ignored instead
  // of touching the new queue.
  const int generation = generation_;
  loader->PreDownload(
      entry.Path, entry.IsVideo() ? ResType::Video : ResType::Image,
      [this, id, kind, generation](int status, const std::string&, VYQResourceLoaderCacheData*) {
        if (generation == generation_) OnPreloaded(id, kind, status);
      });
}

void VYQPreloadService::OnPreloaded(int pictureId, VYQPreloadEnum kind, int status) {
  const bool video = kind == VYQPreloadEnum::Video || kind == VYQPreloadEnum::PictureVideo;
  // Failure and success both move on, and the entry is removed either way, so a failed file is not
  // retried unless it is queued again. Any other status leaves the queue waiting.
  if (status == CALL_FALIED) {
    ScheduleNext();
  } else if (status == CALL_SUCCESS) {
    Debug(std::string(video ? ">>>> Proload Success Video：" : ">>>> Proload Success Image：") +
          std::to_string(pictureId) + "_：" + PreloadEnumName(kind));
    ScheduleNext();
  }
}

void VYQPreloadService::ScheduleNext() {
  // The delay also means the queue isn't changed inside StartPreload, whose `entry` is a reference
  // into it, even when OnPreloaded is called from there directly.
  const int generation = generation_;
  eng::Tweens::DelayedCall(
      1.0f,
      [this, generation] {
        if (generation == generation_) FinishCurrentAndContinue();
      },
      true);
}

void VYQPreloadService::FinishCurrentAndContinue() {
  if (!CurrentPath.empty()) {
    // The search has to come before CurrentPath is cleared, since it compares against it. Finding
    // nothing is normal when the entry was removed meanwhile; the next one is started all the
    // same.
    auto it =
        std::find_if(Queue.begin(), Queue.end(), [&](const PreloadData& d) { return d.Path == CurrentPath; });
    CurrentPath.clear();
    if (it != Queue.end()) Queue.erase(it);
  }
  LoadNext();
}

void VYQPreloadService::ResetForTests() {
  // Raised so that downloads and delayed calls still pending from before the reset do nothing when
  // they fire.
  ++generation_;
  IsLoading = false;
  Queue.clear();
  CurrentPath.clear();
  IsDownloadedHook = nullptr;
}
