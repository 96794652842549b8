// ResourceComponent: where the game's assets come from, and the pool of loaded assets.
//
// Package mode: every asset ships in the read-only folder (the repo's assets/) and is read through
// eng::Assets. Updatable mode: a version list (docs/resource-packages.md) names the package files
// of the current resource version; files missing from the read-only folder are downloaded into
// the read-write folder ("<user data>/Resources"), which then overrides the read-only one for
// "Assets/..." paths. A downloaded file is written to a temporary name, checked against the
// version list's lengths and SHA-256 hashes (compressed and uncompressed), and only then renamed
// over the old file: nothing unchecked is ever used, and a failed check never replaces a good file.
//
// Group updates are paced so a failing server is not hammered: at most maxConcurrentUpdates()
// files update at once, and a file that failed waits before its next try, 0.5 s at first and
// doubling up to 8 s, each pause drawn up to half as long again so many clients do not line up.
// A file waiting for its next try keeps its place among those updating, and a file that failed
// for good keeps it for one more first pause. From idle the places open one at a time, each after
// a first pause or as soon as a file arrives. A healthy server is only met three files at a time.
// The pauses are wall-clock seconds (net::WallSeconds): a headless run's fast frames do not
// shorten them.
//
// Every callback and event runs on the main thread in a later frame than the call that caused it.
// Downloads go through the DownloadComponent, which must be present for updatable mode.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/base/asset_loader.h"
#include "framework/base/framework_component.h"
#include "framework/resource/asset_pool.h"
#include "framework/resource/parsed_lists.h"
#include "framework/resource/shipped_hash_cache.h"
#include "framework/resource/version_list.h"

namespace fw {

enum class ResourceMode { Package, Updatable };
enum class CheckVersionListResult { Updated, NeedUpdate };

}  // namespace fw

ENG_ENUM_NAMES(fw::ResourceMode, {"Package", int(fw::ResourceMode::Package)},
               {"Updatable", int(fw::ResourceMode::Updatable)})

namespace fw {

using UpdateVersionListSuccessCallback = std::function<void(const std::string& downloadPath, const std::string& downloadUri)>;
using UpdateVersionListFailureCallback = std::function<void(const std::string& downloadUri, const std::string& errorMessage)>;
struct UpdateVersionListCallbacks {
  UpdateVersionListSuccessCallback success;
  UpdateVersionListFailureCallback failure;
};

using CheckResourcesCompleteCallback = std::function<void(int movedCount, int removedCount, int updateCount,
                                                          int64_t updateTotalLength, int64_t updateTotalZipLength)>;
using UpdateResourcesCompleteCallback = std::function<void(const std::string& groupName, bool result)>;

/// One file of a group update, as its start / changed / success / failure reports carry it.
struct ResourceUpdateInfo {
  std::string name;          ///< package path of the file ("GameMain/...")
  std::string groupName;     ///< the group whose update asked for it ("" for all)
  std::string downloadPath;  ///< where the checked file ends up
  std::string downloadUri;
  int64_t currentLength = 0;  ///< changed: compressed bytes so far
  int64_t length = 0;         ///< the file's length
  int64_t zipLength = 0;      ///< its compressed length
  int retryCount = 0;         ///< retries of this file so far
  int totalRetryCount = 0;    ///< the retry limit
  std::string errorMessage;   ///< failure
};
struct ResourceUpdateCallbacks {
  std::function<void(const ResourceUpdateInfo&)> start, changed, success, failure;
};

struct ResourceGroupStatus {
  std::string name;
  bool ready = false;  ///< every file of the group is available
  int totalCount = 0, readyCount = 0;
  int64_t totalLength = 0, readyLength = 0;
  int64_t totalZipLength = 0, readyZipLength = 0;
  float progress() const { return totalLength > 0 ? float(double(readyLength) / double(totalLength)) : 1.0f; }
};

class ResourceComponent : public FrameworkComponent, public IAssetLoader {
  ENG_COMPONENT(ResourceComponent)
 public:
  ResourceComponent();
  ~ResourceComponent() override;

  int Priority() const override { return ModulePriority::Resource; }

  // ---- where resources come from -------------------------------------------------------------
  ResourceMode mode() const { return mode_; }
  /// Set before InitResources / CheckResources.
  void set_mode(ResourceMode m) { mode_ = m; }
  /// The folder shipped with the game (eng::Paths::AssetsRoot()).
  const std::string& readOnlyPath() const;
  /// "<user data>/Resources" unless set (tests).
  const std::string& readWritePath() const;
  void set_readWritePath(const std::string& dir);
  /// Base address of the update folder of the current resource version (a URL or a local path).
  const std::string& updatePrefixUri() const { return updatePrefixUri_; }
  void set_updatePrefixUri(const std::string& uri);
  /// The resource variant the game asked for (by language); kept for the game to read.
  const std::string& currentVariant() const { return currentVariant_; }
  void set_currentVariant(const std::string& v) { currentVariant_ = v; }
  /// Retries of one file within a group update after its first failure (default 3).
  int updateRetryCount() const { return updateRetryCount_; }
  void set_updateRetryCount(int n) { updateRetryCount_ = n < 0 ? 0 : n; }
  /// Files of group updates downloading or waiting for their next try at once (default 3).
  int maxConcurrentUpdates() const { return maxConcurrentUpdates_; }
  void set_maxConcurrentUpdates(int n) { maxConcurrentUpdates_ = n < 1 ? 1 : n; }
  /// Seconds a failed file waits before its first retry (default 0.5); each retry after it waits
  /// twice as long as the one before, up to updateLongestRetryDelay() (default 8).
  float updateRetryDelay() const { return updateRetryDelay_; }
  float updateLongestRetryDelay() const { return updateLongestRetryDelay_; }
  void set_updateRetryDelays(float first, float longest);
  /// The pause before a file's try after `failures` failed ones (1 or more), jitter included.
  double RetryDelay(int failures);
  /// Internal resource version of the version list in use (0 before one is loaded).
  int internalResourceVersion() const { return versionList_.internalResourceVersion; }
  bool hasVersionList() const { return hasVersionList_; }

  /// Package mode: reads the read-only folder's list (when shipped) and calls `complete`.
  void InitResources(std::function<void()> complete);

  // ---- updatable mode ------------------------------------------------------------------------
  /// Whether the version list in the read-write folder is the one of `latestInternalResourceVersion`.
  CheckVersionListResult CheckVersionList(int latestInternalResourceVersion);
  /// Downloads the version list named by the version file (sizes and hash codes of its plain and
  /// compressed forms) from the update prefix, checks it and makes it the one in use.
  void UpdateVersionList(int32_t versionListLength, int32_t versionListHashCode, int32_t versionListZipLength,
                         int32_t versionListZipHashCode, UpdateVersionListCallbacks callbacks);
  /// Compares the version list with the read-only and read-write folders: counts files adopted
  /// into the read-write list (moved), files deleted as no longer listed (removed), and files to
  /// download with their total lengths. Also makes the read-write folder an asset root.
  /// The report comes in a later frame, or with `reportAtFrameEnd` at the end of the frame the
  /// check ran in (never from inside the call): for a chain of steps that goes on from it.
  void CheckResources(CheckResourcesCompleteCallback complete, bool reportAtFrameEnd = false);
  /// Starts hashing the shipped files on a worker thread for the CheckResources to come (a first
  /// start keeps no hashes of them yet); the check's results are the same with or without it.
  void HashShippedAhead();
  /// Downloads the files of a group that are not available ("" for every file). Each file is
  /// retried up to updateRetryCount() times; `complete` gets false when any file failed for good.
  void UpdateResources(const std::string& groupName, UpdateResourcesCompleteCallback complete);
  bool HasResourceGroup(const std::string& groupName) const;
  ResourceGroupStatus GetResourceGroup(const std::string& groupName) const;
  std::vector<std::string> resourceGroupNames() const;
  /// Files waiting or downloading in group updates.
  int updatingCount() const { return int(tasks_.size()); }
  /// Of those, the files holding a place among the updating ones (downloading or pausing).
  int runningUpdateCount() const;
  int AddUpdateListener(ResourceUpdateCallbacks callbacks);
  void RemoveUpdateListener(int id);

  // ---- assets (IAssetLoader) -----------------------------------------------------------------
  /// Loads through the pool: an asset already loaded is reused; otherwise it is read in the
  /// background (eng::Assets::LoadAsync). In updatable mode a listed file that is not available
  /// yet fails with NotReady. A success holds one use for the caller (UnloadAsset gives it back).
  /// `priority` is accepted for the interface only: background reads complete in request order.
  void LoadAsset(const std::string& assetName, std::type_index assetType, int priority,
                 const LoadAssetCallbacks& callbacks, const UserData& userData) override;
  template <class T>
  void LoadAsset(const std::string& assetName, const LoadAssetCallbacks& callbacks, const UserData& userData = {},
                 int priority = 0) {
    LoadAsset(assetName, std::type_index(typeid(T)), priority, callbacks, userData);
  }
  void UnloadAsset(const std::shared_ptr<eng::Asset>& asset) override;
  bool HasAsset(const std::string& assetName) const override;

  /// Seconds between the pool's passes that free assets without uses (default 60).
  float assetAutoReleaseInterval() const { return autoReleaseInterval_; }
  void set_assetAutoReleaseInterval(float seconds);
  /// The age after which the UI image utilities drop their own load tasks: always reads 60.
  /// Setting it sets the pool's release interval instead.
  float ResourceAutoTaskReleaseInterval() const { return 60.0f; }
  void set_ResourceAutoTaskReleaseInterval(float seconds) { set_assetAutoReleaseInterval(seconds); }
  /// Frees every pooled asset without uses now (and the engine's unused cache entries).
  void ForceUnloadUnusedAssets();
  /// Uses held on assets loaded under `assetName`.
  int AssetUseCount(const std::string& assetName) const { return pool_.Uses(assetName); }
  int loadedAssetCount() const { return pool_.size(); }

  // ---- target bindings of the UI image utilities ----------------------------------------------
  /// When `assetName` is loaded: takes one more use, binds `target` to it under `markName` and
  /// returns it. Otherwise returns null and changes nothing.
  std::shared_ptr<eng::Asset> SpawnAssetObjectTarget(const std::string& markName, const eng::Object* target,
                                                     const std::string& assetName);
  /// Binds `target` to `asset` (or, when null, to the loaded asset of `assetName`, without taking a
  /// use: the binding keeps the use of the load that just finished). Nothing when neither exists.
  void AddAssetDependencyResource(const std::string& markName, const eng::Object* target,
                                  const std::string& assetName, std::shared_ptr<eng::Asset> asset = nullptr);
  /// Gives back the use of every binding made under `markName` and removes those bindings.
  void UnspawnAssetObject(const std::string& markName);
  const AssetPool& assetPool() const { return pool_; }

  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("mode", &ResourceComponent::mode_);
    b.Field("updatePrefixUri", &ResourceComponent::updatePrefixUri_);
    b.Field("updateRetryCount", &ResourceComponent::updateRetryCount_);
    b.Field("maxConcurrentUpdates", &ResourceComponent::maxConcurrentUpdates_);
    b.Field("updateRetryDelay", &ResourceComponent::updateRetryDelay_);
    b.Field("updateLongestRetryDelay", &ResourceComponent::updateLongestRetryDelay_);
    b.Field("assetAutoReleaseInterval", &ResourceComponent::autoReleaseInterval_);
  }

 private:
  struct Waiter {
    LoadAssetCallbacks callbacks;
    UserData userData;
    double startTime = 0;
  };
  struct Loading {
    std::string name;
    std::type_index type;
    int loadId = 0;
    std::vector<Waiter> waiters;
  };
  struct Ready {  // a reply waiting for the next frame
    std::string name;
    std::shared_ptr<eng::Asset> asset;  // null for failures
    LoadResourceStatus status = LoadResourceStatus::Success;
    std::string error;
    Waiter waiter;
    int frame = 0;
  };
  struct Task {  // one file of one or more group updates
    ResourceFileInfo file;
    std::string groupName;  // first group that asked
    int retryCount = 0;
    int downloadSerial = 0;
    std::string uri, stagingPath;
    bool running = false;  // holds a place: downloading, or pausing before its next try
    double retryAt = -1;   // pausing until this time (net::WallSeconds) when 0 or more
  };
  struct GroupRequest {
    std::string name;
    UpdateResourcesCompleteCallback complete;
    std::set<std::string> waiting;
    bool failed = false;
  };

  void Later(std::function<void()> f, bool atFrameEnd = false);
  /// At the frame's end: the reports asked for then.
  void OnFrameEnd();
  std::string RemoteUri(const std::string& remoteName) const;
  std::string LocalPath(const std::string& path) const;
  bool LoadVersionListFile();
  bool LoadLocalList();
  bool SaveLocalList();
  void MarkLocalListDirty();
  void LoadReadOnlyList();
  bool IsAvailable(const ResourceFileInfo& f) const;
  void StartTask(Task& t);
  /// Starts the tries that are due and the waiting files that have a free place.
  void PumpTasks();
  void OnTaskFinished(const std::string& path, bool ok);
  void FireUpdate(char kind, const Task& t, int64_t current, const std::string& error);
  void OnLoaded(const std::string& key, std::shared_ptr<eng::Asset> asset, const std::string& error);
  void EnsureOverrideRoot();

  ResourceMode mode_ = ResourceMode::Package;
  mutable std::string readWritePath_;
  std::string updatePrefixUri_;
  std::string currentVariant_;
  int updateRetryCount_ = 3;
  int maxConcurrentUpdates_ = 3;
  float updateRetryDelay_ = 0.5f;
  float updateLongestRetryDelay_ = 8.0f;
  std::minstd_rand jitter_{std::random_device{}()};

  VersionList versionList_;  // what the current resource version has
  bool hasVersionList_ = false;
  VersionList readOnlyList_;  // what the read-only folder has (optional file)
  // Lists parsed on the download's and the hashing's threads, for the main thread's reads.
  std::shared_ptr<res::ParsedLists> parsedLists_ = std::make_shared<res::ParsedLists>();
  // Hashes of the shipped files from earlier starts; made on first use.
  std::unique_ptr<res::ShippedHashCache> shippedHashes_;
  res::ShippedHashCache& ShippedHashes();
  std::map<std::string, ResourceFileInfo> localList_;  // checked files in the read-write folder
  bool checked_ = false;
  bool overrideRootAdded_ = false;
  bool localListDirty_ = false;
  double nextLocalListSave_ = 0;

  std::map<std::string, Task> tasks_;  // by path
  std::deque<std::string> waiting_;     // paths of tasks without a place yet, first asked first
  std::vector<double> cooling_;         // places held back (not yet opened, or after a file failed
                                        // for good) until these times; a file that arrives opens one
  std::vector<std::unique_ptr<GroupRequest>> groups_;
  std::vector<std::pair<int, ResourceUpdateCallbacks>> updateListeners_;
  int nextListener_ = 1;

  AssetPool pool_;
  std::map<std::string, Loading> loading_;  // key: type name + "|" + asset name
  std::vector<Ready> ready_;
  std::vector<Ready> readyNow_;
  struct LaterCall {
    int frame = 0;
    bool atFrameEnd = false;
    std::function<void()> f;
  };
  std::vector<LaterCall> later_;
  int frameEndPoll_ = 0;
  float autoReleaseInterval_ = 60.0f;
  double nextReleaseTime_ = -1;
};

}  // namespace fw
