// VYQVideoService: the video album and the clips of pictures.
//
// The album keeps one record per VideoInfo row: whether the video is unlocked and how far the
// player got through its clips (CurPlayIdx: -1 created locked, 0 not started, k after winning clip
// k - 1; 4 and above finished). The list is saved whole under "VYQVideoData_". The level flow asks
// it for the clips of a level's video: all of them, the next one (a video level goes on with it
// after a win) and the first one (a replay starts the video over).
//
// Clips live on the content server (the picture catalogue's address in its clip form) and are
// fetched into the media loader's disk cache; the clips of rows that ship with the game are files
// of the game itself. Answers always come in a later frame. Without a media loader no downloaded
// clip is on the device and every download fails. The video widgets reach the service through
// IVYQVideoService. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_instance.h"
#include "ui/widgets/vyq_ui_services.h"

namespace VYQLogic {
class VYQVideoInfo;
}
class VYQImageInfo;
class VYQLevelData;

/// How a video of the album opens (the VideoInfo row's UnlockType).
enum class VYQVideoUnlockType : int {
  /// By the player's play days.
  Free = 0,
  /// By a purchase or by the video pack.
  Pay = 1,
  /// No rule of the album opens it.
  Ad = 2,
};

/// One video of the album.
struct VYQVideoData {
  int Id = 0;
  int CurPlayIdx = 0;
  /// 1 unlocked, 0 locked.
  int UnLock = 0;

  /// The VideoInfo row of Id, or null.
  const VYQLogic::VYQVideoInfo* GetInfo() const;
};
void to_json(nlohmann::ordered_json& j, const VYQVideoData& d);
void from_json(const nlohmann::ordered_json& j, VYQVideoData& d);

/// The saved list of video records.
struct VYQVideoDataList {
  std::vector<VYQVideoData> List;

  /// The first record with that id, or null.
  VYQVideoData* Find(int videoId);
  bool Contains(int videoId) const;
};

class VYQVideoService : public VYQInstance<VYQVideoService>, public IVYQVideoService {
  friend class VYQInstance<VYQVideoService>;

 public:
  static constexpr const char* VideoDataKey = "VYQVideoData_";
  /// A CurPlayIdx from which a video counts as finished.
  static constexpr int kFinishedIdx = 4;

  /// Loads the album once per run, as soon as the VideoInfo table is there (the queries below
  /// call it).
  void Init();
  /// Reads "VYQVideoData_" (a damaged text is logged and the album starts from the table), adds a
  /// record for every VideoInfo row without one, sorts and saves.
  void LoadData();
  void SaveData();
  /// Highest CurPlayIdx first; finished videos among themselves by id.
  void SortVideos();
  const VYQVideoDataList& Videos() const { return mVideos; }

  // ---- the clips of a level's video ----
  /// The first record whose video has the level's picture among its clips, or null.
  VYQVideoData* FindVideoOfLevel(const VYQLevelData& level);
  /// The clip after the level's picture in its video; null for the last clip or no video.
  const VYQImageInfo* GetNextImageOfVideo(const VYQLevelData& level);
  /// The level record of the next clip, numbered one above the given level.
  std::optional<VYQLevelData> GetNextLevelOfVideo(const VYQLevelData& level);
  /// The level record of the video's first clip, with that clip's own level number.
  std::optional<VYQLevelData> GetFirstLevelOfVideo(const VYQLevelData& level);
  /// Every clip row of the level's video in play order (clips without a picture row are left out);
  /// empty when the level is in no video.
  std::vector<const VYQImageInfo*> GetVideoImages(const VYQLevelData& level);
  /// A clip was won: its video's CurPlayIdx becomes the clip's position + 1 (set, not raised);
  /// sorted and saved. Nothing for a level in no video.
  void AdvanceVideoIndex(const VYQLevelData& level);
  /// Starts fetching the next clip of the level's video, when there is one.
  void PreloadNextVideo(const VYQLevelData& level) override;
  /// A video level was won: every clip of its video becomes the player's (passed and obtained);
  /// clips already recorded are kept as they are. Nothing for VIP videos or a level in no video.
  void UnlockVideoImages(const VYQLevelData& level);
  /// A bought video: unlocked and not started (CurPlayIdx 0); sorted and saved. Nothing for null.
  void UnlockVideo(VYQVideoData* record);
  /// Every paid video still locked opens, not started; sorted and saved (the video and VIP packs).
  void UnlockPaidVideos();

  // ---- clip files (through the media loader) ----
  /// Content address of the row's clip; the row's own name when `name` is empty.
  static std::string GetRemotePath(const VYQImageInfo& row, const std::string& name = "");
  /// Asset path of the clip of a row that ships with the game; "" for a downloaded row.
  static std::string GetLocalVideoPath(const VYQImageInfo& row, const std::string& name = "");
  /// Where the media loader keeps the row's downloaded clip (it may not exist yet); empty without
  /// a media loader. Never a file of the game itself, so writing there cannot harm a shipped clip.
  static std::string GetVideoCachePath(const VYQImageInfo& row, const std::string& name = "");
  /// The file the row's clip plays from: the shipped one, else GetVideoCachePath.
  static std::string GetVideoFilePath(const VYQImageInfo& row, const std::string& name = "");
  /// Local file of a clip address.
  static std::string LocalPathOf(const std::string& url);
  /// The row's clip is on the device: shipped with the game, or in the media loader's disk cache.
  bool HasDownloadedVideo(const VYQImageInfo& row) const;
  /// The same for a clip address.
  bool HasDownloadedVideoPath(const std::string& url) const;
  /// A stable decimal hash of the text ("" for an empty text): the media loader's mark of one load.
  static std::string HashName(const std::string& text);
  /// Fetches the row's clip; `progress` (may be empty) gets CALL_SUCCESS or CALL_FALIED once, in a
  /// later frame.
  void DownloadVideo(const VYQImageInfo& row, std::function<void(int status)> progress);
  /// Queues a clip address with the media loader (its tries; an empty file fails); `done` (may be
  /// empty) gets the status and, on success, the address, in a later frame.
  void DownloadVideoByPath(const std::string& url, std::function<void(int status, const std::string& url)> done);
  /// Downloads when missing, then delivers the local file.
  void LoadVideo(const VYQImageInfo& row, const void* target,
                 std::function<void(int status, const std::string& localPath)> delivered) override;

  // ---- what the home screen offers ----
  static constexpr const char* SuggestIdxKey = "VYQVideoSuggessIdx_";
  static constexpr int kAlbumForm = 11029;
  static constexpr int kSuggestForm = 11030;
  /// The album guide; the suggestion waits until it is done.
  static constexpr int kAlbumGuide = 1004;
  /// The video pack offer may still pop up in this run; the home screen clears it when it shows it.
  bool PackPopupPending = true;
  /// Set by the home screen when one of the video guides started; the album button then shows the
  /// suggestion instead of the album. ShowVideoSuggestion clears it.
  bool SuggestPending = false;
  /// A suggestion popup was opened in this run.
  bool SuggestShown = false;
  /// A background clip download of PreloadMedia runs.
  bool DownloadBusy = false;

  /// No unlocked video is left unfinished.
  bool NoPlayableVideo();
  /// No video of a paid row is still locked (true for an empty album).
  bool AreAllPaidVideosUnlocked();
  /// The home screen may show the video suggestion: not shown yet in this run, some video to play,
  /// and the album guide done.
  bool CanShowVideoGuide();
  /// The home screen may pop the video pack offer: still pending in this run, a player who came by
  /// link, the video pack feature open and some paid video still locked.
  bool CanShowEntry();
  /// Free videos whose play days are reached become unlocked, their CurPlayIdx kept (not saved
  /// here); then PreloadMedia.
  void UnlockByPlayDays();
  /// Walks the saved suggestion index to the next unlocked, unfinished video and opens its
  /// suggestion popup; with nothing to play opens the album. One pass over the ids at most: after
  /// it, as with nothing to play.
  void ShowVideoSuggestion();
  /// One background download at a time: the first clip of the first video (list order, locked
  /// ones too) that is not on the device. A failed clip is tried again by the next call.
  void PreloadMedia();

  void ResetForTests();

 private:
  VYQVideoService() = default;
  /// The level's video record and its row, with the picture's position among the clips.
  struct Place {
    VYQVideoData* record = nullptr;
    const VYQLogic::VYQVideoInfo* info = nullptr;
    int index = -1;
  };
  Place Locate(const VYQLevelData& level);
  /// The shipped clip's file, or a failure when it is missing; in a later frame.
  static void DeliverShippedClip(const VYQImageInfo& row, std::function<void(int status, const std::string& path)> done);

  VYQVideoDataList mVideos;
  bool mLoaded = false;
};
