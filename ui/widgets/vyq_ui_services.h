// What the UI widgets use of the game subsystems above them: the picture, video and player
// services, the gallery saver, ads, analytics and plain web requests. The UI layer may not include the game folders, so
// each need is a small interface here; the owning service implements it and installs itself at
// start-up (the app wires them). A widget that finds a service missing logs and does nothing.
//
//   UIServices::SetImageService(VYQImageService::Instance());   // home subsystem, at start-up
//   if (auto* s = UIServices::ImageService()) s->SaveData();
//
// Main thread only. Installed services are process-wide singletons and are never freed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {
class Image;
class Texture;
class VideoPlayer;
}  // namespace eng

class VYQImageInfo;
class VYQLevelData;

/// Result status of platform calls and loads.
enum CallBackStatus : int {
  CALL_SUCCESS = 1,
  CALL_FALIED = 2,
  CALL_SURE = 3,
  CALL_CANCEL = 4,
  CALL_GO = 5,
  CALL_LOADFALIED = 6,
  CALL_ERROR = 7,
  CALL_AD_SHOW = 8,
  CALL_AD_CLICK = 9,
  CALL_AD_LOADED = 10,
  CALL_START = 11,
  CALL_UPDATE = 12,
  CALL_INVALID = 13,
  CALL_SKIPPED = 14,
  CALL_CLOSE = 15,
  CALL_REQUEST_SHOW = 16,
  CALL_Revenue = 17,
  CALL_AD_IMPRESSION = 18,
  CALL_BILLING_ALREADY_OWNED = 19,
};
/// "CALL_SUCCESS", "CALL_FALIED", or the number for a status without a name here.
std::string CallBackStatusName(int status);

/// The picture catalogue (home subsystem).
class IVYQImageService {
 public:
  virtual ~IVYQImageService() = default;
  /// Whether the picture is shown as a video.
  virtual bool IsVideoImage(const VYQImageInfo* row) = 0;
  /// Writes the picture records into the settings store.
  virtual void SaveData() = 0;
  /// Loads the small or large remote picture into the image; the callback gets the status and the
  /// path, once, in a later frame.
  virtual void LoadImageInto(eng::Image* image, const VYQImageInfo* row, bool isSmall, const std::string& imageName,
                             std::function<void(int status, const std::string& path)> callback) = 0;
  virtual void CancelImageLoad(const VYQImageInfo* row, bool isSmall, const std::string& imageName) = 0;
  /// Drops the picture from the service's load cache (nothing without a row).
  virtual void ReleaseLoadedImage(const VYQImageInfo* row, bool isSmall, const std::string& imageName) = 0;
  /// Asset path of a picture that ships with the game; empty (logged) without a row.
  virtual std::string GetLocalTexturePath(const VYQImageInfo* row, const std::string& imageName, bool isSmall) = 0;
};

/// The video service (home subsystem): clips of pictures as local files.
class IVYQVideoService {
 public:
  virtual ~IVYQVideoService() = default;
  /// Starts fetching the level's next video in the background, when it has one.
  virtual void PreloadNextVideo(const VYQLevelData& level) = 0;
  /// Delivers the local file of the picture's clip in a later frame: (CALL_SUCCESS, path) or
  /// (another status, ""). `target` names the requester (a later request of it supersedes).
  virtual void LoadVideo(const VYQImageInfo& row, const void* target,
                         std::function<void(int status, const std::string& localPath)> delivered) = 0;
};

/// The gallery saver (home subsystem).
class IVYQSaveToGallery {
 public:
  virtual ~IVYQSaveToGallery() = default;
  /// Saves the texture as a JPEG into the picture album; calls back with the success flag.
  virtual void SaveImage(const std::shared_ptr<eng::Texture>& texture, std::function<void(bool)> callback) = 0;
};

/// The player's play time (progression subsystem).
class IVYQPlayerLifeTime {
 public:
  virtual ~IVYQPlayerLifeTime() = default;
  /// Stored play time in seconds; 0 without a record.
  virtual float GetLifeTime() = 0;
  /// Stores a new play time (reporting a milestone it crosses) and saves.
  virtual void UpdateLifeTime(float seconds) = 0;
};

/// Rewarded ads (platform subsystem).
class IVYQAdService {
 public:
  virtual ~IVYQAdService() = default;
  /// Shows the ad of the ad-table row; `onResult` gets the ad result's status (CALL_SUCCESS is the
  /// reward), at once or in a later frame. A missing row never answers.
  virtual void ShowAd(int adId, std::function<void(int status)> onResult, bool ignoreVip) = 0;
  /// Whether an active VIP state skips this ad.
  virtual bool IsAdSkippedByVip(int adId) = 0;
};

/// Analytics (platform subsystem).
class IVYQAnalysService {
 public:
  virtual ~IVYQAnalysService() = default;
  virtual void TrackDownloadClick(const std::string& imageName, int method, int downloadLevel) = 0;
  virtual void TrackDownloadSuccess(const std::string& imageName, int method) = 0;
  /// Puts one parameter into the pending event record.
  virtual void SetEventValue(const std::string& key, const std::string& value) = 0;
  /// Sends the pending record under the event name, then drops it.
  virtual void TrackEvent(const std::string& eventName) = 0;
};

/// Plain web requests of the server layer (start-up subsystem).
class IVYQNetService {
 public:
  virtual ~IVYQNetService() = default;
  /// Fetches the URL; exactly one of the two actions runs, in a later frame.
  virtual void CustomRequest(const std::string& url, std::function<void(const std::string& bytes)> onSucceed,
                             std::function<void(const std::string& error)> onFail) = 0;
};

class UIServices {
 public:
  static IVYQImageService* ImageService() { return s_image; }
  static void SetImageService(IVYQImageService* s) { s_image = s; }
  static IVYQVideoService* VideoService() { return s_video; }
  static void SetVideoService(IVYQVideoService* s) { s_video = s; }
  static IVYQSaveToGallery* Gallery() { return s_gallery; }
  static void SetGallery(IVYQSaveToGallery* s) { s_gallery = s; }
  static IVYQPlayerLifeTime* Player() { return s_player; }
  static void SetPlayer(IVYQPlayerLifeTime* s) { s_player = s; }
  static IVYQAdService* AdService() { return s_ad; }
  static void SetAdService(IVYQAdService* s) { s_ad = s; }
  static IVYQAnalysService* Analys() { return s_analys; }
  static void SetAnalys(IVYQAnalysService* s) { s_analys = s; }
  static IVYQNetService* Net() { return s_net; }
  static void SetNet(IVYQNetService* s) { s_net = s; }

  /// Writes one warning per kind the first time a widget finds a service missing.
  static void ReportMissing(std::string_view which);

 private:
  static inline IVYQImageService* s_image = nullptr;
  static inline IVYQVideoService* s_video = nullptr;
  static inline IVYQSaveToGallery* s_gallery = nullptr;
  static inline IVYQPlayerLifeTime* s_player = nullptr;
  static inline IVYQAdService* s_ad = nullptr;
  static inline IVYQAnalysService* s_analys = nullptr;
  static inline IVYQNetService* s_net = nullptr;
};
