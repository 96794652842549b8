/*
 * Keeps the video album as one list of records in memory and answers which clips belong to a
 * level, what can be played and where a clip's file lies. The list is built from the saved setting
 * plus the VideoInfo table by the first query that finds the table loaded, and progress and
 * purchases change its records in place. Those changes run SortVideos before SaveData, because the
 * saved text keeps the list's order. Clip requests split on the row's IsLocal: 1 leads to a file
 * shipped with the game, other values to the media loader, and both answer through a delayed call.
 */
#include "home/video/vyq_video_service.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "engine/assets/asset.h"
#include "engine/tween/tween.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/unlock/vyq_unlock_service.h"
#include "play/guide/vyq_guide_service.h"
#include "progression/player/vyq_player_service.h"
#include "ui/forms/ui_extension.h"
#include "framework/ui/ui_component.h"
#include "home/level/vyq_level_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "startup/media/media_address.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "ui/images/vyq_image_records.h"

using VYQLogic::VYQVideoInfo;

namespace {
/// A member of the wrong kind or out of range keeps the field's default.
bool TakeInt(const nlohmann::ordered_json& j, const char* key, int& out, int min, int max = INT_MAX) {
  return fw::TakeWhole(j, key, out, min, max) == fw::SavedNumber::Taken;
}
}  // namespace

// ---- records ----------------------------------------------------------------------------------------

const VYQVideoInfo* VYQVideoData::GetInfo() const { return VYQLogic::DataTables::Row<VYQVideoInfo>(Id); }

// LoadData asks for all three members as numbers. Writing UnLock as a JSON bool, or renaming a key
// on one side only, would make it drop the whole saved album.
void to_json(nlohmann::ordered_json& j, const VYQVideoData& d) {
  j = nlohmann::ordered_json::object();
  j["Id"] = d.Id;
  j["CurPlayIdx"] = d.CurPlayIdx;
  j["UnLock"] = d.UnLock;
}

// Members are taken one by one, so a bad one leaves the others usable. Id may be 0 here, while
// LoadData reads its entries itself and asks for at least 1.
void from_json(const nlohmann::ordered_json& j, VYQVideoData& d) {
  if (!j.is_object()) return;
  TakeInt(j, "Id", d.Id, 0);
  TakeInt(j, "CurPlayIdx", d.CurPlayIdx, -1);
  TakeInt(j, "UnLock", d.UnLock, 0, 1);
}

// The pointer leads into the vector: after a push_back it may dangle, and after SortVideos it may
// stand for another video.
VYQVideoData* VYQVideoDataList::Find(int videoId) {
  for (auto& v : List)
    if (v.Id == videoId) return &v;
  return nullptr;
}

bool VYQVideoDataList::Contains(int videoId) const {
  return std::any_of(List.begin(), List.end(), [videoId](const VYQVideoData& v) { return v.Id == videoId; });
}

// While the table is missing mLoaded stays false, so each query tries again; once loaded, the call
// costs one test.
void VYQVideoService::Init() {
  // Without the VideoInfo table there is nothing to load yet; the first use after it loads does.
  if (mLoaded || !VYQLogic::DataTables::Table<VYQVideoInfo>()) return;
  LoadData();
}

void VYQVideoService::LoadData() {
  // Set before the work, because UnlockByPlayDays below calls Init, which would otherwise enter
  // LoadData again without end.
  mLoaded = true;
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  const std::string text = setting ? setting->GetString(VideoDataKey, "") : std::string();
  if (!text.empty()) {
    // With exceptions turned off, the parser returns a discarded value for bad text. That is not
    // an object, so it takes the same branch as a text without a "List" array.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    auto list = j.is_object() ? j.find("List") : j.end();
    if (!j.is_object() || list == j.end() || !list->is_array()) {
      // The table's defaults replace it below.
      VYQDebug::Error(std::string("VYQVideoService: '") + VideoDataKey + "' is damaged; the video album starts over");
      mVideos.List.clear();
    } else {
      VYQVideoDataList read;
      bool whole = true;
      fw::SavedRecordCheck check(VideoDataKey);
      for (const auto& item : *list) {
        // The contains test has to come first: operator[] on a const JSON object requires the key
        // to exist.
        auto isNumber = [&](const char* k) { return item.contains(k) && item[k].is_number(); };
        // Damage has two grades. An entry whose UnLock is the text "1" ends the whole read, while
        // one whose UnLock is the number 7 passes here and costs only that entry below.
        if (!item.is_object() || !isNumber("Id") || !isNumber("CurPlayIdx") || !isNumber("UnLock")) {
          whole = false;
          break;
        }
        // An entry with a number out of range goes: its video's row gets a new record from the
        // table below, as a video without a record does.
        VYQVideoData d;
        // The three reads are separate statements, so a failure in the first does not skip the
        // other two as a chained && would.
        const bool id = TakeInt(item, "Id", d.Id, 1);
        const bool idx = TakeInt(item, "CurPlayIdx", d.CurPlayIdx, -1);
        const bool unlock = TakeInt(item, "UnLock", d.UnLock, 0, 1);
        if (id && idx && unlock) read.List.push_back(d);
      }
      if (whole) {
        // The finished list moves in only here, so a bad entry halfway through never leaves half
        // an album behind.
        mVideos = std::move(read);
      } else {
        check.Dismiss();
        // An entry without its numbers would stand for a video that does not exist.
        VYQDebug::Error(std::string("VYQVideoService: '") + VideoDataKey + "' holds a damaged entry; the video album starts over");
        mVideos.List.clear();
      }
    }
  }
  // Rows added to the table since the last save get their record here. The reverse case stays: a
  // saved record whose row is gone remains in the list, and GetInfo returns null for it.
  if (const auto* table = VYQLogic::DataTables::Table<VYQVideoInfo>()) {
    for (const VYQVideoInfo& row : *table) {
      if (mVideos.Contains(row.Id())) continue;
      VYQVideoData d;
      d.Id = row.Id();
      // A Free row with UnlockDays 0 starts as UnLock 1, CurPlayIdx 0. A Free row with UnlockDays
      // 3 starts as 0 and -1; once the play days reach 3, UnlockByPlayDays changes that to 1 and
      // -1.
      const bool free = row.UnlockType() == int(VYQVideoUnlockType::Free) && row.UnlockDays() == 0;
      d.UnLock = free ? 1 : 0;
      d.CurPlayIdx = free ? 0 : -1;
      mVideos.List.push_back(d);
    }
  }
  // Runs once every row has its record and before the save, since it does not save its own
  // changes. The preload it ends with therefore walks the list in the order from before this sort.
  UnlockByPlayDays();
  SortVideos();
  SaveData();
}

void VYQVideoService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  // Without a setting component the album lives in memory only.
  if (!setting) return;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& v : mVideos.List) {
    nlohmann::ordered_json j;
    to_json(j, v);
    list.push_back(std::move(j));
  }
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  root["List"] = std::move(list);
  setting->SetString(VideoDataKey, root.dump());
  setting->Save();
}

void VYQVideoService::SortVideos() {
  // CurPlayIdx values 2, 4, -1, 5 end up as 5, 4, 2, -1. Ids decide only between equal values of 4
  // or more; unfinished videos with equal progress count as equivalent, and the stable sort keeps
  // their previous order.
  std::stable_sort(mVideos.List.begin(), mVideos.List.end(), [](const VYQVideoData& a, const VYQVideoData& b) {
    if (a.CurPlayIdx != b.CurPlayIdx) return a.CurPlayIdx > b.CurPlayIdx;
    return a.CurPlayIdx >= kFinishedIdx && a.Id < b.Id;
  });
}

void VYQVideoService::ResetForTests() {
  mVideos.List.clear();
  // The saved text is not touched, so the next Init reads it again.
  mLoaded = false;
  PackPopupPending = true;
  SuggestPending = false;
  SuggestShown = false;
  DownloadBusy = false;
}

// ---- what the home screen offers --------------------------------------------------------------------

bool VYQVideoService::NoPlayableVideo() {
  Init();
  // A CurPlayIdx of -1 counts as playable here, so a video just opened by play days is found
  // although it was never started.
  return std::none_of(mVideos.List.begin(), mVideos.List.end(),
                      [](const VYQVideoData& v) { return v.UnLock == 1 && v.CurPlayIdx < kFinishedIdx; });
}

bool VYQVideoService::AreAllPaidVideosUnlocked() {
  Init();
  // Records without a table row are passed over, as their unlock type is unknown.
  return std::none_of(mVideos.List.begin(), mVideos.List.end(), [](const VYQVideoData& v) {
    const VYQVideoInfo* row = v.GetInfo();
    return row && row->UnlockType() == int(VYQVideoUnlockType::Pay) && v.UnLock == 0;
  });
}

bool VYQVideoService::CanShowVideoGuide() {
  // SuggestShown is tested first, so after a suggestion in this run the album and the guide are
  // not asked.
  if (SuggestShown || NoPlayableVideo()) return false;
  return VYQGuideService::Instance()->IsGuideDone(kAlbumGuide);
}

bool VYQVideoService::CanShowEntry() {
  // The album is asked last, so it is not loaded while one of the other conditions fails.
  return PackPopupPending && VYQPlayerService::Instance()->IsSinChannel() &&
         VYQUnlockService::Instance()->IsUnlocked(VYQUnlockEnum::VideoPack) && !AreAllPaidVideosUnlocked();
}

// If this is the first use of the run, Init loads the album and so already runs this method once
// inside LoadData; the loop then finds nothing left to open. Called from LoadData itself, Init
// returns at once.
void VYQVideoService::UnlockByPlayDays() {
  Init();
  const int days = VYQPlayerService::Instance()->GetPlayDays();
  for (VYQVideoData& v : mVideos.List) {
    const VYQVideoInfo* row = v.GetInfo();
    // CurPlayIdx stays: a video created locked keeps -1 until it is played.
    if (v.UnLock == 0 && row && row->UnlockType() == int(VYQVideoUnlockType::Free) && days >= row->UnlockDays())
      v.UnLock = 1;
  }
  PreloadMedia();
}

// One call starts at most one download, and its end only clears DownloadBusy. The next missing
// clip waits for another call, which walks the list from the top and passes the clips that have
// arrived.
void VYQVideoService::PreloadMedia() {
  if (DownloadBusy) return;
  for (const VYQVideoData& v : mVideos.List) {
    const VYQVideoInfo* row = v.GetInfo();
    if (!row || row->ImageIds().empty()) continue;
    const VYQImageInfo* clip = FindImageInfo(row->ImageIds().front());
    if (!clip || HasDownloadedVideo(*clip)) continue;
    DownloadBusy = true;
    DownloadVideo(*clip, [this](int status) {
      if (status == CALL_SUCCESS || status == CALL_FALIED) DownloadBusy = false;
    });
    return;
  }
}

void VYQVideoService::ShowVideoSuggestion() {
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  const auto* table = VYQLogic::DataTables::Table<VYQVideoInfo>();
  // NoPlayableVideo comes first because it also loads the album, which Find searches below.
  if (!NoPlayableVideo() && table && setting) {
    // One pass over the ids at most: a gap in them must not keep the walk going.
    // A damaged index (not a whole number, or negative) is logged by the store and read as none.
    int idx = setting->GetInt(SuggestIdxKey, 0, 0, INT_MAX - 1);
    // The count allows one try more than there are rows. With ids 1 to 5 and a saved index of 5,
    // candidate 6 has no row and becomes 1; then follow 2, 3, 4, 5 and 1 again. The upper bound of
    // INT_MAX - 1 on the saved index keeps idx + 1 from overflowing.
    for (int tries = 0; tries <= table->Count(); ++tries) {
      int candidate = idx + 1;
      const VYQVideoInfo* row = VYQLogic::DataTables::Row<VYQVideoInfo>(candidate);
      if (!row) {
        candidate = 1;
        row = VYQLogic::DataTables::Row<VYQVideoInfo>(1);
      }
      idx = candidate;
      // Stored for each candidate, skipped ones too, so the next suggestion starts after the one
      // shown now. The write to storage happens once, at the end of the walk.
      setting->SetInt(SuggestIdxKey, candidate);
      const VYQVideoData* record = mVideos.Find(candidate);
      if (row && record && record->UnLock == 1 && record->CurPlayIdx < kFinishedIdx) {
        setting->Save();
        if (ui) UIExtension::OpenUIForm(ui, kSuggestForm, fw::UserData(row));
        SuggestShown = true;
        SuggestPending = false;
        return;
      }
    }
    setting->Save();
  }
  // Also reached when the table or the setting component is missing. SuggestShown stays as it was,
  // because the album is not a suggestion.
  if (ui) UIExtension::OpenUIForm(ui, kAlbumForm);
  SuggestPending = false;
}

// The record must be one from the album list, as SaveData writes that list. Progress goes back to
// 0 even for a video already started. After the sort the caller's pointer may stand for another
// video, so look the record up again.
void VYQVideoService::UnlockVideo(VYQVideoData* record) {
  if (!record) return;
  record->CurPlayIdx = 0;
  record->UnLock = 1;
  SortVideos();
  SaveData();
}

void VYQVideoService::UnlockPaidVideos() {
  Init();
  for (VYQVideoData& record : mVideos.List) {
    const VYQVideoInfo* row = record.GetInfo();
    // Paid videos that are already open are skipped, which keeps their progress.
    if (row && row->UnlockType() == int(VYQVideoUnlockType::Pay) && record.UnLock != 1) {
      record.CurPlayIdx = 0;
      record.UnLock = 1;
    }
  }
  SortVideos();
  SaveData();
}

// ---- the clips of a level's video -------------------------------------------------------------------

VYQVideoService::Place VYQVideoService::Locate(const VYQLevelData& level) {
  Init();
  for (auto& record : mVideos.List) {
    const VYQVideoInfo* info = record.GetInfo();
    if (!info) continue;
    const auto& ids = info->ImageIds();
    auto it = std::find(ids.begin(), ids.end(), level.InfoId);
    if (it != ids.end()) return {&record, info, int(it - ids.begin())};
  }
  return {};
}

VYQVideoData* VYQVideoService::FindVideoOfLevel(const VYQLevelData& level) { return Locate(level).record; }

const VYQImageInfo* VYQVideoService::GetNextImageOfVideo(const VYQLevelData& level) {
  const Place p = Locate(level);
  // With four clips, index 2 leads to the clip at 3, while index 3 gives 4 >= 4 and ends the
  // video.
  if (!p.info || p.index + 1 >= int(p.info->ImageIds().size())) return nullptr;
  return FindImageInfo(p.info->ImageIds()[p.index + 1]);
}

std::optional<VYQLevelData> VYQVideoService::GetNextLevelOfVideo(const VYQLevelData& level) {
  const VYQImageInfo* next = GetNextImageOfVideo(level);
  if (!next) return std::nullopt;
  return VYQLevelService::MakeLevelData(*next, level.Level + 1);
}

// The given level may be any clip of the video, the first one included, which then leads back to
// itself.
std::optional<VYQLevelData> VYQVideoService::GetFirstLevelOfVideo(const VYQLevelData& level) {
  const Place p = Locate(level);
  if (!p.info || p.info->ImageIds().empty()) return std::nullopt;
  const VYQImageInfo* first = FindImageInfo(p.info->ImageIds().front());
  if (!first) return std::nullopt;
  return VYQLevelService::MakeLevelData(*first, first->Level);
}

std::vector<const VYQImageInfo*> VYQVideoService::GetVideoImages(const VYQLevelData& level) {
  std::vector<const VYQImageInfo*> out;
  const Place p = Locate(level);
  if (!p.info) return out;
  for (int id : p.info->ImageIds()) {
    if (const VYQImageInfo* row = FindImageInfo(id)) out.push_back(row);
    else VYQDebug::LogWarning0("VYQVideoService: video " + std::to_string(p.info->Id()) + " names picture " +
                               std::to_string(id) + ", which has no ImageInfo row");
  }
  return out;
}

void VYQVideoService::AdvanceVideoIndex(const VYQLevelData& level) {
  const Place p = Locate(level);
  if (!p.record) return;
  // In a video of four clips, winning the last one (index 3) gives 4, which is kFinishedIdx.
  // Winning the first clip again sets 1, so a finished video becomes playable once more.
  p.record->CurPlayIdx = p.index + 1;
  SortVideos();
  SaveData();
}

void VYQVideoService::PreloadNextVideo(const VYQLevelData& level) {
  if (const VYQImageInfo* next = GetNextImageOfVideo(level)) DownloadVideo(*next, nullptr);
}

void VYQVideoService::UnlockVideoImages(const VYQLevelData& level) {
  const VYQImageInfo* own = level.GetImageInfo();
  if (own && own->Category == "VIPVIDEO") return;
  auto* images = VYQImageService::Instance();
  // Read once, so all clips won together carry the same time.
  const int64_t now = VYQTimeUtils::CurrentTimeMillis();
  bool added = false;
  for (const VYQImageInfo* row : GetVideoImages(level)) {
    // A clip won before keeps its first record (and its times).
    if (images->FindImageData(row, row->ImageName)) continue;
    auto record = std::make_shared<VYQImageData>();
    record->Id = std::to_string(row->Id()) + "_" + row->ImageName;
    record->Type = row->Type;
    record->InfoId = row->Id();
    record->ImageName = row->ImageName;
    record->GetTime = now;
    record->PassTime = now;
    images->AddRecord(record);
    added = true;
  }
  // Saving once after the loop covers all new records, and a repeated win that adds none writes
  // nothing.
  if (added) images->SaveData();
}

// ---- clip files -------------------------------------------------------------------------------------

namespace {
// Null when the game's loader is missing or of another type, so each caller tests the result.
VYQResourceLoaderComponent* MediaLoader() {
  return dynamic_cast<VYQResourceLoaderComponent*>(VYQGameEntryBase::ResourceLoader());
}
}  // namespace

std::string VYQVideoService::GetRemotePath(const VYQImageInfo& row, const std::string& name) {
  return VYQImageService::Instance()->GetRemotePath(&row, true, name, true);
}

std::string VYQVideoService::GetLocalVideoPath(const VYQImageInfo& row, const std::string& name) {
  if (row.IsLocal != 1) return "";
  return "Assets/" + MediaAddress::ShippedClip(row.Category, name.empty() ? row.ImageName : name);
}

std::string VYQVideoService::GetVideoCachePath(const VYQImageInfo& row, const std::string& name) {
  return LocalPathOf(GetRemotePath(row, name));
}

std::string VYQVideoService::GetVideoFilePath(const VYQImageInfo& row, const std::string& name) {
  if (row.IsLocal == 1) return eng::Assets::Resolve(GetLocalVideoPath(row, name));
  return GetVideoCachePath(row, name);
}

std::string VYQVideoService::LocalPathOf(const std::string& url) {
  VYQResourceLoaderComponent* loader = MediaLoader();
  if (!loader || !loader->imageLoader() || url.empty()) return "";
  std::string path = loader->DiskCachePath(url, ResType::Video);
  // A clip fetched for the disk alone has no player entry: its file is the disk-cache one.
  if (path.empty()) path = loader->imageLoader()->DiskCachePath(url, ResType::Video);
  return path;
}

bool VYQVideoService::HasDownloadedVideo(const VYQImageInfo& row) const {
  // Shipped clips are checked too: a row marked local whose file is absent counts as not on the
  // device.
  if (row.IsLocal == 1) return eng::Assets::Exists(GetLocalVideoPath(row));
  return HasDownloadedVideoPath(GetRemotePath(row));
}

bool VYQVideoService::HasDownloadedVideoPath(const std::string& url) const {
  VYQResourceLoaderComponent* loader = MediaLoader();
  return loader && !url.empty() && loader->HasDownVideo(url);
}

std::string VYQVideoService::HashName(const std::string& text) {
  if (text.empty()) return "";
  // FNV-1a: the same text gives the same mark on every run and machine.
  uint32_t h = 2166136261u;
  // The uint32_t product wraps modulo 2^32, as the hash needs, and unsigned char keeps bytes from
  // 128 up from being sign-extended. The text "a" gives 3826002220.
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return std::to_string(h);
}

void VYQVideoService::DownloadVideoByPath(const std::string& url,
                                          std::function<void(int status, const std::string& url)> done) {
  // The caller hears the end in a later frame, whether the loader answers now or after its tries.
  auto finish = [done](int status, const std::string& path) {
    if (status == CALL_SUCCESS) VYQDebug::Log("video load success : " + path, VYQDebug::kLogColor, {});
    else VYQDebug::Log("video load falied", VYQDebug::kLogColor, {});
    if (!done) return;
    // The path is captured by value, because the loader's string may be gone when the delayed call
    // runs. On failure the caller gets an empty string instead of the address.
    eng::Tweens::DelayedCall(0, [done, status, path] { done(status, status == CALL_SUCCESS ? path : ""); });
  };
  VYQResourceLoaderComponent* loader = MediaLoader();
  if (!loader) {
    VYQDebug::LogWarning0("VYQVideoService: no media loader for " + url);
    finish(CALL_FALIED, url);
    return;
  }
  loader->PreDownload(url, ResType::Video, [finish](int status, const std::string& u, VYQResourceLoaderCacheData*) {
    // Each status other than CALL_SUCCESS is reported as CALL_FALIED, so callers have two outcomes
    // to handle.
    finish(status == CALL_SUCCESS ? CALL_SUCCESS : CALL_FALIED, u);
  });
}

void VYQVideoService::LoadVideo(const VYQImageInfo& row, const void*,
                                std::function<void(int, const std::string&)> delivered) {
  if (row.IsLocal == 1) {
    DeliverShippedClip(row, [delivered](int status, const std::string& path) {
      if (delivered) delivered(status, path);
    });
    return;
  }
  DownloadVideoByPath(GetRemotePath(row), [delivered](int status, const std::string& url) {
    // The address becomes a file path only now, after the download succeeded, so the loader's
    // cache is asked when it holds the clip.
    if (delivered) delivered(status, status == CALL_SUCCESS ? LocalPathOf(url) : "");
  });
}

void VYQVideoService::DownloadVideo(const VYQImageInfo& row, std::function<void(int status)> progress) {
  // Drops the second argument, which is a file path for a shipped clip and an address for a
  // downloaded one, so one callback fits both branches.
  auto done = [progress = std::move(progress)](int status, const std::string&) {
    if (progress) progress(status);
  };
  if (row.IsLocal == 1) DeliverShippedClip(row, std::move(done));
  else DownloadVideoByPath(GetRemotePath(row), std::move(done));
}

void VYQVideoService::DeliverShippedClip(const VYQImageInfo& row,
                                         std::function<void(int status, const std::string& path)> done) {
  // The file is checked now and only the answer is delayed; the result tells the state at the time
  // of the call.
  const std::string path = eng::Assets::Resolve(GetLocalVideoPath(row));
  const bool there = !path.empty() && std::filesystem::is_regular_file(path);
  if (!there) VYQDebug::LogWarning0("VYQVideoService: the shipped clip of picture " + std::to_string(row.Id()) + " is missing");
  // Answers come in a later frame, as a download's do.
  eng::Tweens::DelayedCall(0, [done = std::move(done), there, path] {
    if (done) done(there ? CALL_SUCCESS : CALL_FALIED, there ? path : "");
  });
}
