/*
 * Compares the files on the device with a version list, downloads what is missing group by group,
 * and serves asset loads with use counts. In updatable mode a version list comes first, then
 * CheckResources, then UpdateResources, which refuses to run before the check. The lists, tasks
 * and groups belong to the main thread; work on the download thread gets copies and shares only
 * the parsed lists. Answers known at once are queued and delivered from OnFrameworkUpdate or at
 * frame end, not inside the request.
 */
#include "framework/resource/resource_component.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/runtime/time.h"
#include "framework/download/download_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/resource/resource_files.h"
#include "framework/webrequest/frame_end_poll.h"
#include "framework/webrequest/retry_pause.h"
#include "framework/webrequest/wall_clock.h"

namespace fw {

namespace fs = std::filesystem;

namespace {
// The version list, the local list and the staging folder lie in the read-write folder; the
// read-only list is looked for in the shipped folder.
constexpr const char* kVersionListFile = "versionlist.json";
constexpr const char* kLocalListFile = "locallist.json";
constexpr const char* kReadOnlyListFile = kReadOnlyListFileName;
constexpr const char* kStagingFolder = ".download";
// Checked downloads are recorded in memory at once and written out at most this often (seconds);
// files that arrive in between are found again by CheckResources should the game stop first.
constexpr double kLocalListSaveDelay = 1.0;

// "Assets/GameMain/a.png#part" -> "GameMain/a.png".
std::string PackagePathOf(const std::string& assetName) {
  // Backslashes are turned first, so that a name written with them still passes the prefix test.
  // The 7 characters erased are "Assets/". A name outside that folder gives an empty path.
  std::string p = assetName;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.rfind("Assets/", 0) != 0) return "";
  p.erase(0, 7);
  if (auto hash = p.find('#'); hash != std::string::npos) p.erase(hash);
  return p;
}

std::string Mismatch(const char* what, int64_t want, int64_t got) {
  return std::string(what) + " mismatch: expected " + std::to_string(want) + ", got " + std::to_string(got);
}
}  // namespace

// The poll captures a bare this, so the destructor has to remove it by the id kept here.
ResourceComponent::ResourceComponent() {
  frameEndPoll_ = net::AddFrameEndPoll([this] { OnFrameEnd(); });
}

ResourceComponent::~ResourceComponent() { net::RemoveFrameEndPoll(frameEndPoll_); }

const std::string& ResourceComponent::readOnlyPath() const { return eng::Paths::AssetsRoot(); }

// The default folder is worked out on the first call and then cached. Setting an empty path brings
// the default back on the next call.
const std::string& ResourceComponent::readWritePath() const {
  if (readWritePath_.empty()) readWritePath_ = eng::Paths::UserData() + "/Resources";
  return readWritePath_;
}

// Trailing slashes go because paths are joined with "/" everywhere; the size test keeps a lone "/"
// intact.
void ResourceComponent::set_readWritePath(const std::string& dir) {
  readWritePath_ = dir;
  while (readWritePath_.size() > 1 && readWritePath_.back() == '/') readWritePath_.pop_back();
}

// Normalised so that RemoteUri can join with one slash: "res\v1\" becomes "res/v1". An empty
// prefix stays empty, and UpdateVersionList reports it as not set.
void ResourceComponent::set_updatePrefixUri(const std::string& uri) {
  updatePrefixUri_ = uri;
  std::replace(updatePrefixUri_.begin(), updatePrefixUri_.end(), '\\', '/');
  while (!updatePrefixUri_.empty() && updatePrefixUri_.back() == '/') updatePrefixUri_.pop_back();
}

// Queues a call with the current frame number. A plain call runs in the first framework update of
// a later frame. One marked for the frame end runs at the next frame-end poll, or in that later
// update if the poll has not taken it by then.
void ResourceComponent::Later(std::function<void()> f, bool atFrameEnd) {
  if (atFrameEnd) net::EnsureFrameEndPolls();
  later_.push_back({Framework::FrameCount(), atFrameEnd, std::move(f)});
}

void ResourceComponent::OnFrameEnd() {
  if (isShutdown() || std::none_of(later_.begin(), later_.end(), [](auto& l) { return l.atFrameEnd; })) return;
  // The calls are moved out before any of them runs, because a callback may use Later and so
  // change later_. Their order is kept, and a callback that shuts the module down stops the rest.
  std::vector<std::function<void()>> due;
  std::erase_if(later_, [&](LaterCall& l) {
    if (!l.atFrameEnd) return false;
    due.push_back(std::move(l.f));
    return true;
  });
  for (auto& f : due) {
    f();
    if (isShutdown()) return;
  }
}

// A prefix with "://" is used as it stands and only the name is escaped. Otherwise the prefix is a
// folder: the joined path is made absolute and escaped as a whole, since a file URI can't carry a
// relative path.
std::string ResourceComponent::RemoteUri(const std::string& remoteName) const {
  if (updatePrefixUri_.find("://") != std::string::npos) return updatePrefixUri_ + "/" + res::EscapePath(remoteName);
  // A plain folder (the offline start points the prefix at the read-only folder).
  std::error_code ec;
  std::string abs = fs::absolute(updatePrefixUri_ + "/" + remoteName, ec).lexically_normal().generic_string();
  return "file://" + res::EscapePath(abs);
}

std::string ResourceComponent::LocalPath(const std::string& path) const { return readWritePath() + "/" + path; }

bool ResourceComponent::LoadVersionListFile() {
  std::string text, error;
  std::string file = readWritePath() + "/" + kVersionListFile;
  if (!res::ReadFile(file, text)) return false;
  // Parsed into a local list first, so a damaged file leaves versionList_ and hasVersionList_ as
  // they were.
  VersionList list;
  if (!parsedLists_->Parse(text, list, &error)) {
    eng::Log::Warning("Version list '" + file + "' is damaged (" + error + "); it will be fetched again");
    return false;
  }
  versionList_ = std::move(list);
  hasVersionList_ = true;
  return true;
}

bool ResourceComponent::LoadLocalList() {
  // Cleared before reading, so a missing or damaged file means that no downloaded file is
  // recorded, rather than leaving records from an earlier read.
  localList_.clear();
  std::string text, error;
  std::string file = readWritePath() + "/" + kLocalListFile;
  if (!res::ReadFile(file, text)) return false;
  VersionList list;
  if (!ParseVersionList(text, list, &error)) {
    // The files on disk are checked again (and adopted when they match) by CheckResources.
    eng::Log::Warning("Read-write resource list '" + file + "' is damaged (" + error + "); starting empty");
    return false;
  }
  for (auto& f : list.files) localList_[f.path] = f;
  return true;
}

void ResourceComponent::MarkLocalListDirty() {
  // Only the first change after a save sets the time, so a steady stream of files can't keep
  // putting the save off. Changes at 10.0, 10.4 and 10.9 are written by the first update at or
  // after 11.0.
  if (!localListDirty_) nextLocalListSave_ = eng::Time::realtimeSinceStartupAsDouble() + kLocalListSaveDelay;
  localListDirty_ = true;
}

bool ResourceComponent::SaveLocalList() {
  localListDirty_ = false;
  // The records are written in the version list's own format, which lets LoadLocalList read them
  // back with ParseVersionList.
  VersionList list;
  list.internalResourceVersion = versionList_.internalResourceVersion;
  for (auto& [p, f] : localList_) list.files.push_back(f);
  std::string file = readWritePath() + "/" + kLocalListFile;
  if (!res::WriteFileAtomic(file, WriteVersionList(list))) {
    eng::Log::Error("Cannot write '" + file + "'");
    return false;
  }
  return true;
}

void ResourceComponent::LoadReadOnlyList() {
  readOnlyList_ = VersionList();
  std::string text, error;
  std::string file = readOnlyPath() + "/" + kReadOnlyListFile;
  if (!res::ReadFile(file, text)) return;  // optional
  if (!parsedLists_->Parse(text, readOnlyList_, &error)) {
    eng::Log::Warning("Read-only resource list '" + file + "' is damaged (" + error + "); ignored");
    // Emptied again so that nothing from a failed parse can count as a shipped file.
    readOnlyList_ = VersionList();
  }
}

// Answers from the two lists alone, without touching the disk, so it is cheap enough to ask for
// each load. It is as true as the lists are: CheckResources brings them in line with the files,
// and each finished download adds its record. Hash and length must both match, so an older copy of
// the file does not count.
bool ResourceComponent::IsAvailable(const ResourceFileInfo& f) const {
  if (const ResourceFileInfo* r = readOnlyList_.Find(f.path); r && r->hash == f.hash && r->length == f.length)
    return true;
  auto it = localList_.find(f.path);
  return it != localList_.end() && it->second.hash == f.hash && it->second.length == f.length;
}

void ResourceComponent::EnsureOverrideRoot() {
  // The root is added once however often CheckResources runs; shutdown clears the flag along with
  // the roots.
  if (overrideRootAdded_) return;
  eng::Paths::EnsureDir(readWritePath());
  eng::Assets::AddOverrideRoot(readWritePath());
  overrideRootAdded_ = true;
}

// ---- package mode ---------------------------------------------------------------------------------

void ResourceComponent::InitResources(std::function<void()> complete) {
  if (mode_ != ResourceMode::Package) eng::Log::Warning("InitResources is meant for package mode");
  LoadReadOnlyList();
  // The callback goes through Later, so it comes in a later frame, also when there is no shipped
  // list.
  Later([complete = std::move(complete)] {
    if (complete) complete();
  });
}

// ---- version list ---------------------------------------------------------------------------------

CheckVersionListResult ResourceComponent::CheckVersionList(int latestInternalResourceVersion) {
  // The file is read only when no list is in memory. The versions are compared for equality, not
  // order: with 12 on the device and 11 announced the answer is NeedUpdate, so a server can also
  // go back. A missing or damaged list gives NeedUpdate too.
  if (!hasVersionList_) LoadVersionListFile();
  return hasVersionList_ && versionList_.internalResourceVersion == latestInternalResourceVersion
             ? CheckVersionListResult::Updated
             : CheckVersionListResult::NeedUpdate;
}

// Downloads the compressed list to the staging folder, checks and installs it on the download
// thread, then reads it back on the main thread. Early failures are reported through Later, so the
// failure callback does not run inside this call.
void ResourceComponent::UpdateVersionList(int32_t length, int32_t hashCode, int32_t zipLength, int32_t zipHashCode,
                                          UpdateVersionListCallbacks callbacks) {
  auto fail = [this, &callbacks](const std::string& uri, const std::string& why) {
    eng::Log::Error("Update version list failed: " + why);
    Later([cb = callbacks.failure, uri, why] {
      if (cb) cb(uri, why);
    });
  };
  if (updatePrefixUri_.empty()) return fail("", "the update prefix is not set");
  std::string remote = RemoteVersionListName(hashCode);
  std::string uri = RemoteUri(remote);
  DownloadComponent* dl = Framework::Get<DownloadComponent>();
  if (!dl) return fail(uri, "no download module");

  std::string target = readWritePath() + "/" + kVersionListFile;
  DownloadInfo info;
  info.path = readWritePath() + "/" + kStagingFolder + "/" + remote;
  info.uri = uri;
  info.expectedLength = zipLength;  // an answer longer than the list is cut off, not stored
  info.reportAtFrameEnd = true;     // the version check goes on from it
  // Runs on the download thread: everything is checked before the list in use is replaced.
  info.finish = [length, hashCode, zipLength, zipHashCode, target, parsed = parsedLists_](const std::string& temp,
                                                                                         const std::string&) {
    // The checks run from cheap to costly: size and hash of the archive before it is unpacked,
    // size and hash of the text before it is parsed. Writing to the target comes after all of
    // them, so a bad download leaves the old list in place. The returned text is the error; an
    // empty one means success.
    std::string gz, text, why;
    if (!res::ReadFile(temp, gz)) return std::string("cannot read the downloaded version list");
    if (int64_t(gz.size()) != zipLength) return Mismatch("zip length", zipLength, int64_t(gz.size()));
    if (res::HashCode(gz) != zipHashCode) return std::string("zip hash mismatch");
    if (!res::Gunzip(gz, text, &why, length)) return "cannot decompress the version list: " + why;
    if (int64_t(text.size()) != length) return Mismatch("length", length, int64_t(text.size()));
    if (res::HashCode(text) != hashCode) return std::string("hash mismatch");
    VersionList check;
    if (!ParseVersionList(text, check, &why)) return "not a version list: " + why;
    if (!res::WriteFileAtomic(target, text)) return "cannot write " + target;
    parsed->Keep(std::move(text), std::move(check));  // the main thread reads the file next
    return std::string();
  };
  // The download may end after the component is gone or shut down, so the callbacks hold a Ref and
  // test it first.
  eng::Ref<ResourceComponent> self(this);
  info.callbacks.onSuccess = [self, cb = callbacks.success, failure = callbacks.failure, target](
                                 int, const std::string&, const std::string& u, int64_t, const UserData&) {
    if (!self || self->isShutdown()) return;
    // Both flags fall before the read. The old list must not stay in use if the new one can't be
    // read, and a new list makes the last check stale, so UpdateResources refuses until
    // CheckResources has run again.
    self->hasVersionList_ = false;
    self->checked_ = false;
    if (!self->LoadVersionListFile()) {
      if (failure) failure(u, "cannot read the new version list");
      return;
    }
    if (cb) cb(target, u);
  };
  info.callbacks.onFailure = [self, cb = callbacks.failure](int, const std::string&, const std::string& u,
                                                            const std::string& error, const UserData&) {
    if (!self || self->isShutdown()) return;
    if (cb) cb(u, error);
  };
  dl->AddDownload(std::move(info));
}

// ---- resource check -------------------------------------------------------------------------------

void ResourceComponent::CheckResources(CheckResourcesCompleteCallback complete, bool reportAtFrameEnd) {
  auto report = [this, &complete, reportAtFrameEnd](int moved, int removed, int count, int64_t len, int64_t zipLen) {
    Later(
        [complete, moved, removed, count, len, zipLen] {
          if (complete) complete(moved, removed, count, len, zipLen);
        },
        reportAtFrameEnd);
  };
  if (!hasVersionList_ && !LoadVersionListFile()) {
    // Offline (no version check answered) the shipped and already downloaded files are used.
    eng::Log::Warning("CheckResources: no version list (offline); the files on the device are used");
    return report(0, 0, 0, 0, 0);
  }
  if (localListDirty_) SaveLocalList();  // the reload below must not lose recent downloads
  LoadReadOnlyList();
  LoadLocalList();
  std::error_code ec;
  // The shipped list only says what the application should carry: a shipped file that the version
  // list relies on is used only when its own length and hash match.
  res::ShippedHashCache& shipped = ShippedHashes();
  std::erase_if(readOnlyList_.files, [&](const ResourceFileInfo& r) {
    const ResourceFileInfo* f = versionList_.Find(r.path);
    // Returning false keeps the entry. One that differs from the version list isn't hashed, since
    // IsAvailable will not accept it anyway.
    if (!f || f->hash != r.hash || f->length != r.length) return false;  // not relied on
    std::string sha;
    int64_t n = -1;
    if (shipped.Sha256(readOnlyPath() + "/" + r.path, sha, n) && n == r.length && sha == r.hash) return false;
    eng::Log::Warning("Shipped resource '" + r.path + "' does not match its list; it will be downloaded");
    return true;
  });
  // Saved after the whole pass, so hashes worked out for several files are written once.
  shipped.Save();
  int moved = 0, removed = 0, count = 0, dropped = 0;
  int64_t len = 0, zipLen = 0;

  // Files no longer listed, or served by the read-only folder now, go.
  for (auto it = localList_.begin(); it != localList_.end();) {
    const ResourceFileInfo* f = versionList_.Find(it->first);
    const ResourceFileInfo* ro = f ? readOnlyList_.Find(f->path) : nullptr;
    bool servedReadOnly = ro && ro->hash == f->hash && ro->length == f->length;
    // A listed file whose hash is merely out of date stays for now. The next loop counts it, and
    // the finished download replaces it.
    if (!f || servedReadOnly) {
      fs::remove(LocalPath(it->first), ec);
      it = localList_.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  for (const ResourceFileInfo& f : versionList_.files) {
    if (const ResourceFileInfo* ro = readOnlyList_.Find(f.path); ro && ro->hash == f.hash && ro->length == f.length)
      continue;
    std::string local = LocalPath(f.path);
    auto it = localList_.find(f.path);
    int64_t onDisk = res::FileLength(local);
    if (it != localList_.end()) {
      // The length test comes first because it needs no reading of the file. A record of 500 bytes
      // against 480 on disk drops both the file and the record.
      if (onDisk != it->second.length) {
        // Damaged since it was checked: never let it be read.
        eng::Log::Warning("Resource '" + f.path + "' changed on disk; it will be downloaded again");
        fs::remove(local, ec);
        localList_.erase(it);
        ++dropped;
        // -1 equals no real file length, so the adoption test below stops at its first condition.
        // That also keeps it from reading the iterator just erased.
        onDisk = -1;
      } else if (it->second.hash == f.hash && it->second.length == f.length) {
        // A change that keeps the length (damage or tampering) shows only in the hash.
        std::string sha;
        if (res::Sha256File(local, sha) && sha == f.hash) continue;
        eng::Log::Warning("Resource '" + f.path + "' does not match its hash; it will be downloaded again");
        fs::remove(local, ec);
        localList_.erase(it);
        ++dropped;
        onDisk = -1;
      }
    }
    // A file of the right length that the list does not record (written just before a crash):
    // adopt it when its hash matches.
    if (onDisk == f.length && (it == localList_.end() || it->second.hash != f.hash)) {
      // An out-of-date record can get here as well. If the record has hash A, the list wants hash
      // B and the file has the listed length, the file may already be the new one; when it hashes
      // to B, the record is replaced and nothing is downloaded.
      std::string sha;
      if (res::Sha256File(local, sha) && sha == f.hash) {
        localList_[f.path] = f;
        ++moved;
        continue;
      }
    }
    // Reached only by files that neither folder can serve, so these sums are what a full update
    // would fetch.
    ++count;
    len += f.length;
    zipLen += f.zipLength;
  }
  // A missing list file is also a reason to save, so that a first run leaves one behind even when
  // nothing changed.
  if (moved || removed || dropped || localListDirty_ || !fs::exists(readWritePath() + "/" + kLocalListFile, ec))
    SaveLocalList();
  EnsureOverrideRoot();
  checked_ = true;
  report(moved, removed, count, len, zipLen);
}

// The cache is made on first use and then kept, so hashing ahead and the later check work with the
// same one.
res::ShippedHashCache& ResourceComponent::ShippedHashes() {
  if (!shippedHashes_) shippedHashes_ = std::make_unique<res::ShippedHashCache>(eng::Paths::Cache() + "/shipped-hashes.txt");
  return *shippedHashes_;
}

void ResourceComponent::HashShippedAhead() {
  // The worker reads the shipped list itself; the check reads the file again, as it always does,
  // and takes the worker's parse when the text is the same.
  ShippedHashes().HashAhead(
      [root = readOnlyPath(), file = readOnlyPath() + "/" + kReadOnlyListFile, parsed = parsedLists_] {
        // Runs with copies of the paths, not with this. Each path is put together just as
        // CheckResources does when it asks for the hash. An unreadable list gives no paths, and so
        // nothing is hashed ahead.
        std::vector<std::string> paths;
        std::string text;
        VersionList list;
        if (res::ReadFile(file, text) && ParseVersionList(text, list)) {
          for (const ResourceFileInfo& f : list.files) paths.push_back(root + "/" + f.path);
          parsed->Keep(std::move(text), std::move(list));
        }
        return paths;
      });
}

// ---- group updates --------------------------------------------------------------------------------

bool ResourceComponent::HasResourceGroup(const std::string& groupName) const {
  const VersionList& list = mode_ == ResourceMode::Updatable ? versionList_ : readOnlyList_;
  // The empty name stands for all files. It exists in package mode, and in updatable mode once a
  // version list is loaded, even one without files.
  if (groupName.empty()) return mode_ == ResourceMode::Package || hasVersionList_;
  return std::any_of(list.files.begin(), list.files.end(), [&](auto& f) { return f.InGroup(groupName); });
}

std::vector<std::string> ResourceComponent::resourceGroupNames() const {
  return (mode_ == ResourceMode::Updatable ? versionList_ : readOnlyList_).Groups();
}

ResourceGroupStatus ResourceComponent::GetResourceGroup(const std::string& groupName) const {
  ResourceGroupStatus s;
  s.name = groupName;
  const VersionList& list = mode_ == ResourceMode::Updatable ? versionList_ : readOnlyList_;
  for (auto& f : list.files) {
    if (!groupName.empty() && !f.InGroup(groupName)) continue;
    ++s.totalCount;
    s.totalLength += f.length;
    s.totalZipLength += f.zipLength;
    // Package mode has no downloads, so each file of the shipped list counts as ready without a
    // look at hashes.
    if (mode_ == ResourceMode::Package || IsAvailable(f)) {
      ++s.readyCount;
      s.readyLength += f.length;
      s.readyZipLength += f.zipLength;
    }
  }
  // A group that no file belongs to gives 0 of 0 and is therefore ready; HasResourceGroup tells it
  // apart from a finished one.
  s.ready = s.readyCount == s.totalCount;
  return s;
}

int ResourceComponent::AddUpdateListener(ResourceUpdateCallbacks callbacks) {
  // Ids come from a counter and aren't handed out again, so removing one listener leaves the ids
  // of the others valid.
  int id = nextListener_++;
  updateListeners_.emplace_back(id, std::move(callbacks));
  return id;
}

void ResourceComponent::RemoveUpdateListener(int id) {
  std::erase_if(updateListeners_, [&](auto& p) { return p.first == id; });
}

// Makes one request that waits for each missing file of the group, and one download task per file
// not already on its way. OnTaskFinished later strikes files off the requests and completes those
// left empty.
void ResourceComponent::UpdateResources(const std::string& groupName, UpdateResourcesCompleteCallback complete) {
  // It takes the callback by reference, so it may only be used before the callback is moved into
  // the request below.
  auto finish = [this, &complete, &groupName](bool ok) {
    Later([complete, groupName, ok] {
      if (complete) complete(groupName, ok);
    });
  };
  if (mode_ != ResourceMode::Updatable || !checked_) {
    eng::Log::Error("UpdateResources('" + groupName + "') needs updatable mode and CheckResources first");
    return finish(false);
  }
  if (!HasResourceGroup(groupName)) {
    eng::Log::Warning("Resource group '" + groupName + "' does not exist");
    return finish(false);
  }
  auto req = std::make_unique<GroupRequest>();
  req->name = groupName;
  for (const ResourceFileInfo& f : versionList_.files)
    if ((groupName.empty() || f.InGroup(groupName)) && !IsAvailable(f)) req->waiting.insert(f.path);
  if (req->waiting.empty()) return finish(true);
  req->complete = std::move(complete);
  std::vector<std::string> toStart;
  for (const std::string& path : req->waiting) {
    // A file in two groups is downloaded once. If "ui" asks for a.png first and "main" asks while
    // it is coming, both requests wait for the one task, and its events carry the name "ui".
    if (tasks_.count(path)) continue;  // already coming for another group
    Task& t = tasks_[path];
    // Find can't fail here, because the path was taken from this same list a few lines above.
    t.file = *versionList_.Find(path);
    t.groupName = groupName;
    toStart.push_back(path);
  }
  groups_.push_back(std::move(req));
  if (!toStart.empty() && runningUpdateCount() == 0 && cooling_.empty()) {
    // From idle the places open one at a time, each after a first pause or at the first file that
    // arrives: a healthy server fills them within its first answer, a failing one is not met with
    // every place's first and second try inside one second.
    const double now = net::WallSeconds();
    // Each entry blocks one place until its time. With 3 places, two are held back, for about one
    // and two first pauses, so PumpTasks below starts a single file now. The entries must be in
    // before that call.
    for (int k = 1; k < maxConcurrentUpdates_; ++k) cooling_.push_back(now + k * RetryDelay(1));
  }
  for (auto& p : toStart) waiting_.push_back(p);
  PumpTasks();
}

void ResourceComponent::set_updateRetryDelays(float first, float longest) {
  // The tests are written as negations so that NaN fails them too. With the longest delay finite
  // and the first no larger, both are finite.
  if (!(first >= 0) || !(longest >= first) || !std::isfinite(longest)) {
    eng::Log::Warning("Resource retry delays must be seconds, the longest no shorter than the first");
    return;
  }
  updateRetryDelay_ = first;
  updateLongestRetryDelay_ = longest;
}

// A random number between 0 and 1 goes into each pause, so files that failed together need not
// come back together. Failures are counted from 1.
double ResourceComponent::RetryDelay(int failures) {
  return net::RetryPause(updateRetryDelay_, updateLongestRetryDelay_, failures,
                        std::uniform_real_distribution<double>(0.0, 1.0)(jitter_));
}

// A task waiting for its retry still counts, because running stays set from its first start until
// it is erased.
int ResourceComponent::runningUpdateCount() const {
  return int(std::count_if(tasks_.begin(), tasks_.end(), [](auto& kv) { return kv.second.running; }));
}

// Restarts tasks whose retry is due, then fills free places from the waiting queue. Running tasks
// and pauses in cooling_ both take places: with a limit of 4, two running and one cooling, one
// waiting file starts.
void ResourceComponent::PumpTasks() {
  if (isShutdown()) return;
  const double now = net::WallSeconds();
  std::erase_if(cooling_, [now](double until) { return until <= now; });
  std::vector<std::string> due;
  int used = int(cooling_.size());
  for (auto& [path, t] : tasks_) {
    if (!t.running) continue;
    ++used;
    // Paths are collected here and looked up again before the start, so nothing holds on to an
    // iterator of tasks_ while tasks are started.
    if (t.retryAt >= 0 && t.retryAt <= now) due.push_back(path);
  }
  for (const std::string& path : due) {
    auto it = tasks_.find(path);
    if (it == tasks_.end()) continue;
    // Cleared before the start; otherwise the next pump would see the same time as due and start
    // the file a second time.
    it->second.retryAt = -1;
    StartTask(it->second);
  }
  while (used < maxConcurrentUpdates_ && !waiting_.empty()) {
    std::string path = std::move(waiting_.front());
    waiting_.pop_front();
    auto it = tasks_.find(path);
    // A queued path may have lost its task or be running already. It is dropped without using up a
    // place.
    if (it == tasks_.end() || it->second.running) continue;
    it->second.running = true;
    ++used;
    StartTask(it->second);
  }
}

// Reports one step of a task to the listeners and then as an event. The kinds are 's' start, 'c'
// changed and 'k' success; anything else is a failure. Everything needed from the task is copied
// into info first, since a listener may shut the module down and so destroy the task. The task
// must not be read after the first callback.
void ResourceComponent::FireUpdate(char kind, const Task& t, int64_t current, const std::string& error) {
  ResourceUpdateInfo info;
  info.name = t.file.path;
  info.groupName = t.groupName;
  info.downloadPath = LocalPath(t.file.path);
  info.downloadUri = t.uri;
  info.currentLength = current;
  info.length = t.file.length;
  info.zipLength = t.file.zipLength;
  info.retryCount = t.retryCount;
  info.totalRetryCount = updateRetryCount_;
  info.errorMessage = error;
  // A copy is walked, so listeners can add or remove listeners meanwhile. One removed during the
  // walk still gets this report.
  auto listeners = updateListeners_;
  ResourceUpdateEventArgs* e = nullptr;
  for (auto& [id, cb] : listeners) {
    auto& f = kind == 's' ? cb.start : kind == 'c' ? cb.changed : kind == 'k' ? cb.success : cb.failure;
    if (f) f(info);
  }
  switch (kind) {
    case 's':
      e = ResourceUpdateStartEventArgs::Create();
      break;
    case 'c':
      e = ResourceUpdateChangedEventArgs::Create();
      break;
    case 'k':
      e = ResourceUpdateSuccessEventArgs::Create();
      break;
    default:
      e = ResourceUpdateFailureEventArgs::Create();
      break;
  }
  e->groupName = info.groupName;
  e->name = info.name;
  e->downloadPath = info.downloadPath;
  e->downloadUri = info.downloadUri;
  e->currentLength = current;
  e->length = info.length;
  e->compressedLength = info.zipLength;
  e->retryCount = info.retryCount;
  e->totalRetryCount = info.totalRetryCount;
  e->errorMessage = error;
  FireEvent(this, e);
}

// Begins one try of a task, the first or a repeat. The staging path is the same for each try, so a
// partly downloaded file is there to be continued.
void ResourceComponent::StartTask(Task& t) {
  t.uri = RemoteUri(t.file.RemoteName());
  t.stagingPath = readWritePath() + "/" + kStagingFolder + "/" + t.file.RemoteName();
  DownloadComponent* dl = Framework::Get<DownloadComponent>();
  std::string path = t.file.path;
  if (!dl) {
    eng::Log::Error("Resource update without a download module");
    // Put off to a later frame, so that the group's callback does not run inside UpdateResources.
    // The task is looked up again by then, as it may be gone.
    Later([self = eng::Ref<ResourceComponent>(this), path] {
      if (!self) return;
      auto it = self->tasks_.find(path);
      if (it == self->tasks_.end()) return;
      // Raised to the limit so that listeners see a final failure, with the retry count equal to
      // the total, and do not expect another try.
      it->second.retryCount = self->updateRetryCount_;
      self->FireUpdate('f', it->second, 0, "no download module");
      self->OnTaskFinished(path, false);
    });
    return;
  }
  DownloadInfo info;
  info.path = t.stagingPath;
  info.uri = t.uri;
  info.expectedLength = t.file.zipLength;
  // Download thread: check the compressed file, unpack it beside its final name (never past the
  // listed length), check that, and only then rename it over the old file.
  info.finish = [file = t.file, final = LocalPath(t.file.path)](const std::string& temp, const std::string&) {
    // Works only on copies of the file record and the final path, because it runs beside the main
    // thread. One pass over the download gives both its hash and its length.
    int64_t zlen = 0;
    std::string sha, why;
    if (!res::Sha256File(temp, sha, &zlen)) return std::string("cannot read the download");
    if (zlen != file.zipLength) return Mismatch("zip length", file.zipLength, zlen);
    if (sha != file.zipHash) return std::string("zip hash mismatch");
    std::string unpacked = final + ".unzip";
    std::error_code ec;
    fs::create_directories(fs::path(final).parent_path(), ec);
    int64_t len = 0;
    // From here sha holds the hash of the unpacked file, no longer that of the archive, so the
    // archive had to be compared before this call.
    if (!res::GunzipFile(temp, unpacked, sha, len, &why, file.length)) return "cannot decompress: " + why;
    if (len != file.length) {
      fs::remove(unpacked, ec);
      return Mismatch("length", file.length, len);
    }
    if (sha != file.hash) {
      fs::remove(unpacked, ec);
      return std::string("hash mismatch");
    }
    // The old file stays readable until this step, since all checks were made on the copy beside
    // it.
    if (!res::ReplaceFile(unpacked, final, &why)) {
      fs::remove(unpacked, ec);
      return why;
    }
    return std::string();
  };
  eng::Ref<ResourceComponent> self(this);
  // Finds the task afresh for each callback. A stored pointer could dangle, as the task may be
  // erased between callbacks; null means there is nothing left to report.
  auto task = [self, path]() -> Task* {
    if (!self || self->isShutdown()) return nullptr;
    auto it = self->tasks_.find(path);
    return it == self->tasks_.end() ? nullptr : &it->second;
  };
  info.callbacks.onStart = [self, task](int, auto&, auto&, int64_t n, auto&) {
    if (Task* t = task()) self->FireUpdate('s', *t, n, "");
  };
  info.callbacks.onUpdate = [self, task](int, auto&, auto&, int64_t n, auto&) {
    if (Task* t = task()) self->FireUpdate('c', *t, n, "");
  };
  info.callbacks.onSuccess = [self, task, path](int, auto&, auto&, int64_t, auto&) {
    Task* t = task();
    if (!t) return;
    // Recorded before the success report, so a listener that asks HasAsset or loads the asset
    // already finds it available.
    self->localList_[path] = t->file;
    self->MarkLocalListDirty();
    // The server answers: a place held back opens at once.
    if (!self->cooling_.empty()) self->cooling_.erase(std::min_element(self->cooling_.begin(), self->cooling_.end()));
    self->FireUpdate('k', *t, t->file.zipLength, "");
    self->OnTaskFinished(path, true);
  };
  info.callbacks.onFailure = [self, task, path](int, auto&, auto&, const std::string& error, auto&) {
    Task* t = task();
    if (!t) return;
    self->FireUpdate('f', *t, 0, error);
    // The failure listeners may have ended the task or the whole module, so the old pointer is not
    // trusted after them.
    if (!(t = task())) return;
    const double now = net::WallSeconds();
    // The failure was reported before this count goes up. With a retry count of 3 there are 4
    // tries, whose reports carry 0, 1, 2 and 3, and the last one equals the total.
    if (t->retryCount < self->updateRetryCount_) {
      // The next try waits, keeping its place: a failing server sees a few tries a second at most.
      ++t->retryCount;
      t->retryAt = now + self->RetryDelay(t->retryCount);
    } else {
      eng::Log::Error("Update of resource '" + path + "' failed for good: " + error);
      // The task gives up its place, but a pause takes it over, so the next waiting file doesn't
      // go straight to a server that has just failed. It must be added before OnTaskFinished,
      // which pumps the queue.
      self->cooling_.push_back(now + self->RetryDelay(1));
      self->OnTaskFinished(path, false);
    }
  };
  // The serial is kept so that shutdown can withdraw the download; a retry replaces it with its
  // own.
  t.downloadSerial = dl->AddDownload(std::move(info));
}

void ResourceComponent::OnTaskFinished(const std::string& path, bool ok) {
  // The path must be the caller's own copy, not a reference to the key in tasks_, which this line
  // destroys.
  tasks_.erase(path);
  // Complete the group requests that waited only for this file (callbacks may start new ones).
  std::vector<std::unique_ptr<GroupRequest>> done;
  for (auto it = groups_.begin(); it != groups_.end();) {
    GroupRequest& g = **it;
    if (g.waiting.erase(path)) {
      // One failed file does not end the request. It goes on until its last file has succeeded or
      // failed for good, and only then reports false.
      if (!ok) g.failed = true;
      if (g.waiting.empty()) {
        // Moved out of groups_ before any callback runs, because a callback may call
        // UpdateResources and add to that vector.
        done.push_back(std::move(*it));
        it = groups_.erase(it);
        continue;
      }
    }
    ++it;
  }
  // A finished group is on disk for good: its files survive a crash without a second check.
  if (!done.empty() && localListDirty_) SaveLocalList();
  for (auto& g : done) {
    if (g->failed)
      eng::Log::Warning("Update of resource group '" + g->name + "' completed with errors");
    if (g->complete) g->complete(g->name, !g->failed);
  }
  // Tested after the callbacks, so a new request started by one of them puts the all-complete
  // event off until that is done as well.
  if (tasks_.empty() && groups_.empty()) {
    // Partial downloads stay for a later resume; only empty staging folders go.
    res::RemoveEmptyFolders(readWritePath() + "/" + kStagingFolder);
    FireEvent(this, ResourceUpdateAllCompleteEventArgs::Create());
  }
  PumpTasks();  // the place it held goes to the next waiting file
}

// ---- assets ---------------------------------------------------------------------------------------

void ResourceComponent::LoadAsset(const std::string& assetName, std::type_index assetType, int /*priority*/,
                                  const LoadAssetCallbacks& callbacks, const UserData& userData) {
  // After shutdown the call is only logged, and neither callback will come.
  if (isShutdown()) {
    eng::Log::Error("LoadAsset after shutdown: '" + assetName + "'");
    return;
  }
  const int frame = Framework::FrameCount();
  Waiter w{callbacks, userData, eng::Time::realtimeSinceStartupAsDouble()};
  // Queues an answer that is known already, for delivery in a later frame. It moves the waiter
  // away, so each path through this method may use it once and must then return.
  auto reply = [&](std::shared_ptr<eng::Asset> a, LoadResourceStatus status, std::string error) {
    ready_.push_back(Ready{assetName, std::move(a), status, std::move(error), std::move(w), frame});
  };
  if (mode_ == ResourceMode::Updatable && hasVersionList_) {
    // A file that the version list doesn't name passes this test and is looked up like any other
    // asset.
    if (const ResourceFileInfo* f = versionList_.Find(PackagePathOf(assetName)); f && !IsAvailable(*f))
      return reply(nullptr, LoadResourceStatus::NotReady,
                   "Asset '" + assetName + "' is not ready: its package file has not been updated.");
  }
  if (AssetPool::Entry* e = pool_.Find(assetName, assetType)) {
    // The use is taken now, not at delivery, so a release pass in between can't drop the asset.
    pool_.Take(*e);
    return reply(e->asset, LoadResourceStatus::Success, "");
  }
  // The type is part of the key, so the same name asked for as two types makes two loads, as it
  // makes two separate lookups in the pool.
  std::string key = std::string(assetType.name()) + "|" + assetName;
  if (auto it = loading_.find(key); it != loading_.end()) {
    // A load of this asset is under way, so the caller joins it and is answered by OnLoaded
    // together with the others.
    it->second.waiters.push_back(std::move(w));
    return;
  }
  if (!eng::Assets::Exists(assetName))
    return reply(nullptr, LoadResourceStatus::NotExist, "Can not find asset '" + assetName + "'.");
  Loading& l = loading_.emplace(key, Loading{assetName, assetType, 0, {}}).first->second;
  // The waiter is stored before the load starts, since OnLoaded finds the callers through this
  // entry.
  l.waiters.push_back(std::move(w));
  eng::Ref<ResourceComponent> self(this);
  l.loadId = eng::Assets::LoadAsync(assetName, assetType, [self, key](std::shared_ptr<eng::Asset> a, const std::string& err) {
    if (self && !self->isShutdown()) self->OnLoaded(key, std::move(a), err);
  });
}

void ResourceComponent::OnLoaded(const std::string& key, std::shared_ptr<eng::Asset> asset, const std::string& error) {
  auto it = loading_.find(key);
  if (it == loading_.end()) return;
  // The load is taken out of loading_ before the callbacks. One that asks for the same asset again
  // then finds it in the pool, or starts a new load after a failure, instead of joining a list
  // already being answered.
  Loading l = std::move(it->second);
  loading_.erase(it);
  double now = eng::Time::realtimeSinceStartupAsDouble();
  if (asset) {
    AssetPool::Entry& e = pool_.Add(l.name, l.type, asset);
    e.uses += int(l.waiters.size());  // one use per caller, taken before any callback can give one back
    for (auto& w : l.waiters) {
      if (w.callbacks.success)
        w.callbacks.success(l.name, asset, float(now - w.startTime), w.userData);
      else
        pool_.Give(asset.get());
    }
    return;
  }
  std::string why = error.empty() ? "Can not load asset '" + l.name + "'." : error;
  for (auto& w : l.waiters) {
    if (w.callbacks.failure)
      w.callbacks.failure(l.name, LoadResourceStatus::AssetError, why, w.userData);
    else
      eng::Log::Error(why);
  }
}

void ResourceComponent::UnloadAsset(const std::shared_ptr<eng::Asset>& asset) {
  // Only lowers the count. The asset stays loaded until a release pass, and loading it again
  // before then needs no new load.
  if (asset) pool_.Give(asset.get());
}

bool ResourceComponent::HasAsset(const std::string& assetName) const {
  // A listed file is judged by the lists alone, so one still waiting for its update is absent even
  // if an older copy could be opened.
  if (mode_ == ResourceMode::Updatable && hasVersionList_)
    if (const ResourceFileInfo* f = versionList_.Find(PackagePathOf(assetName))) return IsAvailable(*f);
  return eng::Assets::Exists(assetName);
}

void ResourceComponent::set_assetAutoReleaseInterval(float seconds) {
  // Written as a negation so that NaN is refused too.
  if (!(seconds >= 0)) {
    eng::Log::Warning("Asset release interval must be a non-negative number of seconds");
    return;
  }
  autoReleaseInterval_ = seconds;
  // -1 makes the next update start a full new interval, instead of keeping a time set with the old
  // one.
  nextReleaseTime_ = -1;
}

void ResourceComponent::ForceUnloadUnusedAssets() {
  // The engine is asked to collect only when the pool has let go of something.
  if (pool_.ReleaseUnused() > 0) eng::Assets::CollectUnused();
}

std::shared_ptr<eng::Asset> ResourceComponent::SpawnAssetObjectTarget(const std::string& markName,
                                                                      const eng::Object* target,
                                                                      const std::string& assetName) {
  // Does not load anything: an asset not yet in the pool gives null. The search goes by name
  // alone, so the first entry with that name is used whatever its type.
  AssetPool::Entry* e = pool_.FindByName(assetName);
  if (!e || !target) return nullptr;
  pool_.Take(*e);
  pool_.Bind(markName, target->GetInstanceID(), e->asset);
  return e->asset;
}

void ResourceComponent::AddAssetDependencyResource(const std::string& markName, const eng::Object* target,
                                                   const std::string& assetName, std::shared_ptr<eng::Asset> asset) {
  if (!target) return;
  if (!asset) {
    AssetPool::Entry* e = pool_.FindByName(assetName);
    if (!e) return;
    asset = e->asset;
  }
  // No use is taken here, unlike in SpawnAssetObjectTarget. The binding takes over the one the
  // caller already holds, so the caller must not unload the asset as well.
  pool_.Bind(markName, target->GetInstanceID(), std::move(asset));
}

// Frees the uses of all targets bound under the mark at once, as when a form closes; the assets
// themselves wait for the release pass.
void ResourceComponent::UnspawnAssetObject(const std::string& markName) { pool_.Unbind(markName); }

// ---- frame ----------------------------------------------------------------------------------------

void ResourceComponent::OnFrameworkUpdate(float, float) {
  const int frame = Framework::FrameCount();
  if (!later_.empty()) {
    std::vector<std::function<void()>> due;
    std::erase_if(later_, [&](LaterCall& l) {
      // A call queued in frame 41 runs in frame 42 at the earliest. Calls meant for the frame end
      // are taken here too if they are still waiting.
      if (l.frame >= frame) return false;
      due.push_back(std::move(l.f));
      return true;
    });
    for (auto& f : due) {
      f();
      if (isShutdown()) return;
    }
  }
  if (!ready_.empty()) {
    // Due answers move to a second list first, because a callback may call LoadAsset and add to
    // ready_ while they are being delivered.
    readyNow_.clear();
    std::erase_if(ready_, [&](Ready& r) {
      if (r.frame >= frame) return false;
      readyNow_.push_back(std::move(r));
      return true;
    });
    double now = eng::Time::realtimeSinceStartupAsDouble();
    for (Ready& r : readyNow_) {
      if (r.asset) {
        if (r.waiter.callbacks.success)
          r.waiter.callbacks.success(r.name, r.asset, float(now - r.waiter.startTime), r.waiter.userData);
        else
          pool_.Give(r.asset.get());
      } else if (r.waiter.callbacks.failure) {
        r.waiter.callbacks.failure(r.name, r.status, r.error, r.waiter.userData);
      } else {
        eng::Log::Error(r.error);
      }
      // Shutdown empties readyNow_, the list being walked, so the loop has to be left before its
      // next step.
      if (isShutdown()) return;
    }
    readyNow_.clear();
  }
  // Pauses alone also need the pump, which removes them once their time has passed.
  if (!tasks_.empty() || !cooling_.empty()) PumpTasks();
  double now = eng::Time::realtimeSinceStartupAsDouble();
  if (localListDirty_ && now >= nextLocalListSave_) SaveLocalList();
  // The first update only sets the time: with an interval of 60 and a first update at 5, the first
  // release comes at 65.
  if (nextReleaseTime_ < 0) nextReleaseTime_ = now + autoReleaseInterval_;
  if (now >= nextReleaseTime_) {
    ForceUnloadUnusedAssets();
    nextReleaseTime_ = now + autoReleaseInterval_;
  }
}

// Stops loads and downloads before their records are cleared, since the load ids and download
// serials are read from those records. No callback is made for requests still open.
void ResourceComponent::OnFrameworkShutdown() {
  for (auto& [key, l] : loading_) eng::Assets::CancelLoad(l.loadId);
  loading_.clear();
  ready_.clear();
  readyNow_.clear();
  later_.clear();
  if (DownloadComponent* dl = Framework::Get<DownloadComponent>())
    for (auto& [p, t] : tasks_) dl->RemoveDownload(t.downloadSerial);
  tasks_.clear();
  waiting_.clear();
  cooling_.clear();
  groups_.clear();
  // Files finished since the last save are written now, so the next start need not find them again
  // by hashing.
  if (localListDirty_) SaveLocalList();
  pool_.Clear();
  if (overrideRootAdded_) {
    eng::Assets::ClearOverrideRoots();
    overrideRootAdded_ = false;
  }
}

}  // namespace fw
