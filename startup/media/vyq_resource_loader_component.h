// The remote media loader: pictures, clips and videos from the content server shown on UI images,
// sprite renderers, audio sources and video players, with a memory cache counted by references,
// bindings of targets under mark names, pending requests with a waiting queue and three tries each
// (a failed try's next one waits 1 s, then 2 s, with jitter, so a failing server is not met with a
// burst), and automatic release of idle entries once the cache is over its capacity.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/entry/vyq_resource_loader_base.h"
#include "engine/core/object.h"
#include "startup/media/vyq_image_loader.h"

namespace eng {
class Material;
}

/// One URL in the memory cache.
class VYQResourceLoaderCacheData {
 public:
  /// The clock of LastUseTime (milliseconds); tests replace it.
  static std::function<int64_t()> Clock;
  static int64_t Now();

  explicit VYQResourceLoaderCacheData(std::string url) : FilePath(std::move(url)) {}
  void Clear();
  void UpdateLastUseTime() { LastUseTime = Now(); }
  void SetSprite(std::shared_ptr<eng::Sprite> s);
  void SetAudioClip(std::shared_ptr<eng::AudioClip> c);
  void SetVideoUrl(std::string path);
  void Spawn();
  void Unspawn();
  bool CanRelease(float intervalSeconds) const;

  std::shared_ptr<eng::Sprite> Sprite;
  std::shared_ptr<eng::AudioClip> AudioClip;
  std::string VideoUrl;
  int64_t LastUseTime = 0;
  int ResourceCount = 0;
  std::string FilePath;
};

/// The answer of a request: CALL_SUCCESS or CALL_FALIED, the URL, the cache entry or none.
using ResourceLoaderCallback =
    std::function<void(int status, const std::string& url, VYQResourceLoaderCacheData* entry)>;

/// One binding of a target to the entry it shows.
struct VYQResourceLoaderDependency {
  std::string MarkName;  // "{mark}_{instance id}"
  std::string Mark;      // the mark name alone, which releases match exactly
  eng::Ref<eng::Object> DependencyObj;
  int TargetId = 0;
  VYQResourceLoaderCacheData* CacheData = nullptr;
};

/// One pending request by URL.
struct VYQResourceLoaderData {
  std::string FilePath;
  std::vector<ResourceLoaderCallback> Callfunc;
  bool IsLoading = false;
  int TryCount = 0;
  double RetryAt = -1;  // a failed try's next one waits until then (RetryClock) when 0 or more
  int Priority = 0;
  int64_t CreateTime = 0;
  int64_t Order = 0;  // creation order, for equal times
  std::vector<eng::Ref<eng::Object>> Targets;
  bool isSetNativeSize = false;
  ResType Type = ResType::None;
  bool IsPreDownload = false;
  std::string MarkName;
  bool HasTarget(const eng::Object* target) const;
  void AddTarget(eng::Object* target);
};

/// The URL a UI image or sprite renderer asked for last, and the ones it still waits for.
struct LoadResourceInfo {
  eng::Ref<eng::Object> obj;
  std::string filePath;
  std::vector<std::string> ReferencefilePath;
  float UseTimeStamp = 0;
  bool CanRelease(float seconds) const;
};

class VYQResourceLoaderComponent : public VYQResourceLoaderComponentBase {
  ENG_COMPONENT(VYQResourceLoaderComponent)
 public:
  VYQResourceLoaderComponent();
  ~VYQResourceLoaderComponent() override;

  // ---- settings ----
  std::string m_SaveFileFolderPath = "ResourcesLoader";
  float m_ResourceAutoSaveMD5Interval = 60.0f;
  float m_ResourceAutoReleaseInterval = 60.0f;
  float m_ResourceAutoTaskReleaseInterval = 60.0f;
  int m_ResourceCapacity = 16;
  int m_LoadResourceAgentCount = 10;
  std::shared_ptr<eng::Material> m_DefaultMaskMaterial;

  /// Replaces the image loader (before Start; tests put a scripted one here).
  void SetImageLoader(std::unique_ptr<IVYQImageLoader> loader);
  IVYQImageLoader* imageLoader() const { return loader_.get(); }

  /// Asks the image loader for the remote configuration under the content address.
  virtual void Init(const std::string& url);

  // ---- requests ----
  void LoadImage(const std::string& markName, eng::Object* image, const std::string& url, bool setNativeSize,
                 ResourceLoaderCallback callback, int priority = 0);
  void LoadSprite(const std::string& markName, eng::Object* renderer, const std::string& url,
                  bool setNativeSize, ResourceLoaderCallback callback, int priority = 0);
  void LoadAudio(const std::string& markName, eng::Object* source, const std::string& url,
                 ResourceLoaderCallback callback, int priority = 0);
  void LoadVideo(const std::string& markName, eng::Object* player, const std::string& url,
                 ResourceLoaderCallback callback, int priority = 0);
  /// Fetches into the disk cache alone. Every requester of a pending URL is called once.
  void PreDownload(const std::string& url, ResType kind, ResourceLoaderCallback callback,
                   int priority = 0);
  /// Drops a request that is still waiting, without calling it back.
  void CancelLoad(const std::string& url);

  // ---- cache ----
  bool HasDownImage(const std::string& url) const { return HasDownResource(url, ResType::Image); }
  bool HasDownSprite(const std::string& url) const { return HasDownResource(url, ResType::SpriteRenderer); }
  bool HasDownAudio(const std::string& url) const { return HasDownResource(url, ResType::Audio); }
  bool HasDownVideo(const std::string& url) const { return HasDownResource(url, ResType::Video); }
  bool HasDownResource(const std::string& url, ResType kind) const;
  std::string DiskCachePath(const std::string& url, ResType kind) const;
  std::string GetVideoChachePath(const std::string& url) const;
  /// Drops the bindings made under exactly this mark name.
  void UnspawnCacheData(const std::string& markName);
  /// Frees the decoded resource of a URL at once when nothing binds it any more (an owner with a
  /// count-down of its own, like the picture catalogue, decided it goes); a bound one stays.
  void ReleaseIfUnbound(const std::string& url);
  void UnspawnAllCacheData() override;
  void CheckMask(eng::Object* target);
  void SetMaskOpacity(float opacity);
  static void SetAudioSource(eng::Object* source, const std::shared_ptr<eng::AudioClip>& clip);
  void SetVideoPlayer(eng::Object* player, const std::string& url);

  VYQResourceLoaderCacheData* SpawnCacheData(const std::string& markName, eng::Object* target,
                                             const std::string& url);
  VYQResourceLoaderCacheData* SpawnVYQResourceLoaderCacheData(const std::string& markName,
                                                              const std::string& url, eng::Object* target,
                                                              const LoadedAsset* asset);
  bool DependencyAssets(const std::string& markName, eng::Object* target, VYQResourceLoaderCacheData* entry);

  /// The per-frame work: automatic release, digest save, task release (Update calls it).
  void Tick(float unscaledDelta);
  void AutoReleaseUnusedResources();
  void AutoReleaseUnusedTasks(float unscaledDelta);

  // ---- state, read by tests ----
  int pendingCount() const { return int(m_LoadingDataInfo.size()); }
  const VYQResourceLoaderData* Pending(const std::string& url) const;
  int cacheCount() const { return int(m_CacheDatas.size()); }
  /// The cached URLs, the one cached longest ago first.
  const std::vector<std::string>& cachedUrls() const { return cacheOrder_; }
  VYQResourceLoaderCacheData* CacheEntry(const std::string& url) const;
  int bindingCount() const { return int(m_DependencyAssets.size()); }
  static const LoadResourceInfo* Task(const eng::Object* target);
  static int taskCount() { return int(TaskTable().size()); }
  /// Forgets every per-target task (a new run, or a test).
  static void ClearTasks() { TaskTable().clear(); }
  /// The file name that a video URL is written under: "_{hash}_{last piece}".
  static std::string VideoFileName(const std::string& url);
  /// The clock of the task ages (unscaled seconds); tests replace it.
  static std::function<float()> UnscaledClock;
  /// The clock of the pauses between tries (wall-clock seconds: fast headless frames do not
  /// shorten them); tests replace it.
  static std::function<double()> RetryClock;
  /// Tries of one request before it fails.
  static constexpr int kTries = 3;
  /// The pause after a request's first failed try; it doubles after each further one.
  static constexpr double kFirstRetryPause = 1.0;
  static constexpr double kLongestRetryPause = 8.0;
  /// Starts the tries whose pause is over (Tick calls it).
  void StartDueRetries();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("m_SaveFileFolderPath", &VYQResourceLoaderComponent::m_SaveFileFolderPath);
    b.Field("m_ResourceAutoSaveMD5Interval", &VYQResourceLoaderComponent::m_ResourceAutoSaveMD5Interval);
    b.Field("m_ResourceAutoReleaseInterval", &VYQResourceLoaderComponent::m_ResourceAutoReleaseInterval);
    b.Field("m_ResourceAutoTaskReleaseInterval",
            &VYQResourceLoaderComponent::m_ResourceAutoTaskReleaseInterval);
    b.Field("m_ResourceCapacity", &VYQResourceLoaderComponent::m_ResourceCapacity);
    b.Field("m_LoadResourceAgentCount", &VYQResourceLoaderComponent::m_LoadResourceAgentCount);
  }

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  enum class Kind { Image, Sprite, Audio, Video };
  void Load(Kind kind, const std::string& markName, eng::Object* target, const std::string& url,
            bool setNativeSize, ResourceLoaderCallback callback, int priority);
  void ShowHit(Kind kind, eng::Object* target, VYQResourceLoaderCacheData* entry, bool setNativeSize,
               const std::string& url);
  void NoteTask(eng::Object* target, const std::string& url);
  VYQResourceLoaderData* NewRequest(const std::string& url, eng::Object* target,
                                    ResourceLoaderCallback callback);
  void StartOrWait(VYQResourceLoaderData* request, bool cached);
  void StartOnDownloadRes(const std::string& url);
  void OnLoadEvent(const std::string& url, int attempt, ImageLoadEvent event, const LoadedAsset* asset);
  void LoadFinish(const std::string& url, int status, const LoadedAsset* asset);
  void LoadNextWaitingImage();
  void ReleaseEntry(const std::string& url);
  void CleanAllCacheDatas();
  static std::map<int, LoadResourceInfo>& TaskTable();

  std::unique_ptr<IVYQImageLoader> loader_;
  std::map<std::string, std::unique_ptr<VYQResourceLoaderData>> m_LoadingDataInfo;
  std::vector<std::string> loadingOrder_;  // table order of the pending requests
  std::map<std::string, std::unique_ptr<VYQResourceLoaderCacheData>> m_CacheDatas;
  std::vector<std::string> cacheOrder_;  // table order of the cache
  std::map<std::string, VYQResourceLoaderDependency> m_DependencyAssets;
  std::vector<std::string> keysToRelease;
  float m_LastAutoSaveElapseSeconds = 0;
  float m_LastReleaseTasksElapseSeconds = 0;
  int64_t nextOrder_ = 0;
  std::map<std::string, bool> tryFailed_;  // url -> the running try reported a failure
  std::map<std::string, int> attempt_;     // url -> serial of the running try
  int attemptSerial_ = 0;
  std::minstd_rand jitter_{std::random_device{}()};
};
