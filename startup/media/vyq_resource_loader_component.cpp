/*
 * Loads pictures, sounds and videos by address, puts them on scene objects and keeps the results
 * in a counted cache. Load answers at once from a cache entry, joins a request already under way
 * for the same address, or makes a new one that starts or waits for a slot. The loader's events
 * pass through OnLoadEvent to LoadFinish, which binds the targets, answers the callbacks and lets
 * a waiting request start; PreDownload takes the same road without a target. Tick drives retries,
 * releases and digest saving, so these stand still unless Update runs.
 */
#include "startup/media/vyq_resource_loader_component.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/config/vyq_config_component.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "engine/audio/audio_source.h"
#include "engine/core/paths.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/video/video_player.h"
#include "framework/sound/sound_component.h"
#include "framework/webrequest/retry_pause.h"
#include "framework/webrequest/wall_clock.h"
#include "ui/images/ui_utils.h"
#include "ui/widgets/vyq_ui_services.h"

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kColor = "FFCC00";
void Debug(const std::string& message) { VYQDebug::Log(message, kColor, {}); }

// The string s must not be a reference into the list itself: std::remove moves elements while it
// still compares with s.
void RemoveFrom(std::vector<std::string>& list, const std::string& s) {
  list.erase(std::remove(list.begin(), list.end(), s), list.end());
}
}  // namespace

// ---- cache entry ------------------------------------------------------------------------------

std::function<int64_t()> VYQResourceLoaderCacheData::Clock;
// Milliseconds; both the age test in CanRelease and the CreateTime of a request are taken from
// here, so replacing Clock moves them together.
int64_t VYQResourceLoaderCacheData::Now() { return Clock ? Clock() : VYQTimeUtils::CurrentTimeMillis(); }

void VYQResourceLoaderCacheData::Clear() {
  Sprite.reset();
  AudioClip.reset();
  VideoUrl.clear();
  LastUseTime = 0;
  ResourceCount = 0;
}
// The use time is renewed along with the content, so an entry that has just been filled does not
// count as long idle.
void VYQResourceLoaderCacheData::SetSprite(std::shared_ptr<eng::Sprite> s) {
  UpdateLastUseTime();
  Sprite = std::move(s);
}
void VYQResourceLoaderCacheData::SetAudioClip(std::shared_ptr<eng::AudioClip> c) {
  UpdateLastUseTime();
  AudioClip = std::move(c);
}
void VYQResourceLoaderCacheData::SetVideoUrl(std::string path) {
  UpdateLastUseTime();
  VideoUrl = std::move(path);
}
void VYQResourceLoaderCacheData::Spawn() {
  ++ResourceCount;
  UpdateLastUseTime();
}
// Stops at zero, so one release too many cannot eat up the hold of a later Spawn. The use time is
// not renewed here: letting go does not restart the idle interval.
void VYQResourceLoaderCacheData::Unspawn() { ResourceCount = std::max(0, ResourceCount - 1); }
// Needs both no holder and enough idle time. The interval is in seconds and the times in
// milliseconds: with 60, an entry idle for exactly 60000 ms stays and one idle for 60001 ms may
// go.
bool VYQResourceLoaderCacheData::CanRelease(float intervalSeconds) const {
  return ResourceCount <= 0 && double(Now() - LastUseTime) > double(intervalSeconds) * 1000.0;
}

bool VYQResourceLoaderData::HasTarget(const eng::Object* target) const {
  for (auto& t : Targets)
    if (t.get() == target) return true;
  return false;
}
// A target is listed once per request, so LoadFinish does not bind and show the same object twice.
void VYQResourceLoaderData::AddTarget(eng::Object* target) {
  if (!HasTarget(target)) Targets.emplace_back(target);
}

std::function<float()> VYQResourceLoaderComponent::UnscaledClock;
std::function<double()> VYQResourceLoaderComponent::RetryClock;
namespace {
// NoteTask stamps with this clock and LoadResourceInfo::CanRelease measures against it; the two
// must go on sharing it for the ages to mean anything.
float UnscaledNow() {
  return VYQResourceLoaderComponent::UnscaledClock ? VYQResourceLoaderComponent::UnscaledClock()
                                                   : eng::Time::realtimeSinceStartup();
}
}  // namespace

// A task stamped at 100 with an interval of 60 may go once the clock is past 160, not at 160
// itself.
bool LoadResourceInfo::CanRelease(float seconds) const { return UseTimeStamp + seconds < UnscaledNow(); }

// ---- component ---------------------------------------------------------------------------------

VYQResourceLoaderComponent::VYQResourceLoaderComponent() : loader_(std::make_unique<WebImageLoader>()) {}
VYQResourceLoaderComponent::~VYQResourceLoaderComponent() = default;

// One table for all instances of the component, keyed by the target's instance id. It says which
// picture address a target asked for last and which of its addresses are still outstanding; it
// outlives the component, which is why OnApplicationQuit empties it.
std::map<int, LoadResourceInfo>& VYQResourceLoaderComponent::TaskTable() {
  static std::map<int, LoadResourceInfo> table;
  return table;
}

const LoadResourceInfo* VYQResourceLoaderComponent::Task(const eng::Object* target) {
  if (!target) return nullptr;
  auto it = TaskTable().find(target->GetInstanceID());
  return it == TaskTable().end() ? nullptr : &it->second;
}

// A null loader is ignored, so loader_ stays set and the other methods use it without a check.
// Start gives the cipher and the disk folder to the loader present at that moment; one put in
// later does not get them from here.
void VYQResourceLoaderComponent::SetImageLoader(std::unique_ptr<IVYQImageLoader> loader) {
  if (loader) loader_ = std::move(loader);
}

void VYQResourceLoaderComponent::Init(const std::string& url) {
  if (url.empty())
    VYQDebug::LogWarning0(
        "The content address is empty: set the net configuration key \"ResourceUrl\" in the custom "
        "configuration.");
  // The file name is appended without a separator: "base/" gives "base/ResoucesConfig.json", while
  // "base" would give "baseResoucesConfig.json". An empty address is passed on as an empty string,
  // not as a bare file name.
  loader_->FetchConfig(url.empty() ? std::string() : url + "ResoucesConfig.json");
}

// Without a configuration component the address stays empty and no cipher is set, but Init still
// runs and the disk folder is still given.
void VYQResourceLoaderComponent::Start() {
  std::string url;
  if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig()) {
    if (const std::string* v = config->NetConfigs().Find("ResourceUrl"))
      url = *v;
    else
      VYQDebug::LogWarning0(
          "The content address is empty: set the net configuration key \"ResourceUrl\" in the custom "
          "configuration.");
    Init(url);
    loader_->SetCipher(config->CustomStr("CustomResourceEncSalt"), config->CustomStr("CustomResourceEncPW"));
  } else {
    Init(url);
  }
  loader_->SetDiskFolder(eng::Paths::UserData() + "/" + m_SaveFileFolderPath);
}

void VYQResourceLoaderComponent::Update() {
  loader_->Pump();
  Tick(eng::Time::unscaledDeltaTime());
}

// Retries that have come due start before unused entries are released. An interval of zero or less
// turns the digest saving off.
void VYQResourceLoaderComponent::Tick(float unscaledDelta) {
  StartDueRetries();
  AutoReleaseUnusedResources();
  if (m_ResourceAutoSaveMD5Interval > 0) {
    // The test comes before the addition, so the saving falls on the tick after the interval is
    // reached: with an interval of 10 and steps of 4 the sum goes 4, 8, 12 and the fourth tick
    // saves and starts again from 0.
    if (m_LastAutoSaveElapseSeconds >= m_ResourceAutoSaveMD5Interval) {
      m_LastAutoSaveElapseSeconds = 0;
      loader_->SaveDigests();
    } else {
      m_LastAutoSaveElapseSeconds += unscaledDelta;
    }
  }
  AutoReleaseUnusedTasks(unscaledDelta);
}

// A paused application can be ended by the system without a quit call, so the digests are written
// at this point too.
void VYQResourceLoaderComponent::OnApplicationPause(bool paused) {
  if (paused) loader_->SaveDigests();
}

void VYQResourceLoaderComponent::OnApplicationQuit() {
  TaskTable().clear();
  loader_->SaveDigests();
}

// ---- cache and bindings ---------------------------------------------------------------------------

bool VYQResourceLoaderComponent::DependencyAssets(const std::string& markName, eng::Object* target,
                                                  VYQResourceLoaderCacheData* entry) {
  // The key joins mark and instance id, so "Form1" and id 42 give "Form1_42". One mark holds one
  // entry per target, while the same target under two marks has two bindings and counts twice.
  const std::string key = markName + "_" + std::to_string(target->GetInstanceID());
  auto it = m_DependencyAssets.find(key);
  if (it == m_DependencyAssets.end()) {
    VYQResourceLoaderDependency d;
    d.MarkName = key;
    d.Mark = markName;
    d.DependencyObj = target;
    d.TargetId = target->GetInstanceID();
    d.CacheData = entry;
    m_DependencyAssets.emplace(key, std::move(d));
    return true;
  }
  VYQResourceLoaderDependency& d = it->second;
  if (d.TargetId != target->GetInstanceID()) return false;
  // Returns true when the caller owes the entry a Spawn. Showing the same entry again returns
  // false, otherwise repeated loads would raise the count with nothing to lower it.
  if (d.CacheData == entry) return false;
  // The hold moves from the old entry to the new one: after picture A, loading B on the same
  // target takes one off A here, and the caller adds one to B.
  if (d.CacheData) d.CacheData->Unspawn();
  d.CacheData = entry;
  return true;
}

// The map owns its entries through unique_ptr, so the pointer stays good while other entries come
// and go. It ends with ReleaseEntry for this address and must not be kept beyond that.
VYQResourceLoaderCacheData* VYQResourceLoaderComponent::CacheEntry(const std::string& url) const {
  auto it = m_CacheDatas.find(url);
  return it == m_CacheDatas.end() ? nullptr : it->second.get();
}

// Finds and binds but does not create: null means a miss, and Load takes that as the sign to make
// or join a request. Without a target the entry is returned uncounted.
VYQResourceLoaderCacheData* VYQResourceLoaderComponent::SpawnCacheData(const std::string& markName,
                                                                       eng::Object* target,
                                                                       const std::string& url) {
  VYQResourceLoaderCacheData* entry = CacheEntry(url);
  if (!entry) return nullptr;
  if (target && DependencyAssets(markName, target, entry)) entry->Spawn();
  return entry;
}

VYQResourceLoaderCacheData* VYQResourceLoaderComponent::SpawnVYQResourceLoaderCacheData(
    const std::string& markName, const std::string& url, eng::Object* target, const LoadedAsset* asset) {
  VYQResourceLoaderCacheData* entry = CacheEntry(url);
  if (!entry) {
    auto made = std::make_unique<VYQResourceLoaderCacheData>(url);
    entry = made.get();
    m_CacheDatas.emplace(url, std::move(made));
    // cacheOrder_ keeps the order in which entries were created and must hold the same addresses
    // as m_CacheDatas; AutoReleaseUnusedResources walks it and looks up each one without a check.
    cacheOrder_.push_back(url);
  }
  if (target && DependencyAssets(markName, target, entry)) entry->Spawn();
  if (asset && asset->sprite) entry->SetSprite(asset->sprite);
  if (asset && asset->clip) entry->SetAudioClip(asset->clip);
  return entry;
}

// Lets go of what was bound under the mark and empties the audio, video and sprite renderer
// targets. The entries stay in the cache with a lower count, so asking again soon is still a hit.
void VYQResourceLoaderComponent::UnspawnCacheData(const std::string& markName) {
  // Exact mark names only: releasing "Form1" must not take the pictures of "Form10".
  std::vector<std::string> keys;
  for (auto& [key, d] : m_DependencyAssets)
    if (d.Mark == markName) keys.push_back(key);
  // The keys were gathered first because erasing inside the walk over the map would invalidate its
  // iterator.
  for (const std::string& key : keys) {
    VYQResourceLoaderDependency& d = m_DependencyAssets[key];
    if (d.CacheData) d.CacheData->Unspawn();
    // The target may be gone by now. A dynamic_cast of null gives null, so no branch runs then and
    // just the binding is removed.
    eng::Object* target = d.DependencyObj.get();
    if (auto* source = dynamic_cast<eng::AudioSource*>(target)) {
      source->clip.reset();
      source->Stop();
    } else if (auto* player = dynamic_cast<eng::VideoPlayer*>(target)) {
      player->set_url("");
      player->Stop();
      Debug("UnspawnCacheData videoPlayer");
    } else if (auto* renderer = dynamic_cast<eng::SpriteRenderer*>(target)) {
      renderer->sprite.reset();
    }
    m_DependencyAssets.erase(key);
  }
}

// An entry that still has holders is left alone. With no entry there may still be a copy in the
// loader's memory, for instance after a preload, so that is cleared instead.
void VYQResourceLoaderComponent::ReleaseIfUnbound(const std::string& url) {
  VYQResourceLoaderCacheData* entry = CacheEntry(url);
  if (entry && entry->ResourceCount > 0) return;
  if (entry) ReleaseEntry(url);
  else loader_->ClearMemory(url);
}

// Does not look at the count: the caller decides whether the entry may go. Bindings are removed
// before the entry, because they are found by comparing with its address.
void VYQResourceLoaderComponent::ReleaseEntry(const std::string& url) {
  auto it = m_CacheDatas.find(url);
  if (it == m_CacheDatas.end()) return;
  loader_->ClearMemory(url);
  // The video file goes with its entry, so a path handed out earlier leads nowhere after this. The
  // error_code overloads keep a file problem from throwing.
  if (!it->second->VideoUrl.empty()) {
    std::error_code ec;
    if (fs::exists(it->second->VideoUrl, ec)) fs::remove(it->second->VideoUrl, ec);
  }
  for (auto b = m_DependencyAssets.begin();
       b != m_DependencyAssets.end();)  // none should be left; never dangle
    b = b->second.CacheData == it->second.get() ? m_DependencyAssets.erase(b) : std::next(b);
  m_CacheDatas.erase(it);
  RemoveFrom(cacheOrder_, url);
  Debug("Resource auto released: " + url + " ");
}

// Does nothing up to the capacity, however old the entries are. Above it, the earliest created
// entries that may go are taken until the capacity is met: with a capacity of 50 and 53 entries at
// most three leave, and fewer if the others are held or recently used.
void VYQResourceLoaderComponent::AutoReleaseUnusedResources() {
  keysToRelease.clear();
  const int count = int(m_CacheDatas.size());
  if (count <= m_ResourceCapacity) return;
  for (const std::string& url : cacheOrder_) {
    if (!m_CacheDatas[url]->CanRelease(m_ResourceAutoReleaseInterval)) continue;
    keysToRelease.push_back(url);
    if (count - int(keysToRelease.size()) <= m_ResourceCapacity) break;
  }
  // The release is a second pass because ReleaseEntry removes addresses from cacheOrder_, which
  // the loop above is walking.
  for (const std::string& url : keysToRelease) ReleaseEntry(url);
}

// Releases held entries as well, so pointers from earlier callbacks are invalid afterwards. The
// list is copied because ReleaseEntry shortens cacheOrder_ during the loop.
void VYQResourceLoaderComponent::CleanAllCacheDatas() {
  std::vector<std::string> urls = cacheOrder_;
  for (const std::string& url : urls) ReleaseEntry(url);
  m_CacheDatas.clear();
  cacheOrder_.clear();
  m_DependencyAssets.clear();
}

void VYQResourceLoaderComponent::UnspawnAllCacheData() { CleanAllCacheDatas(); }

bool VYQResourceLoaderComponent::HasDownResource(const std::string& url, ResType kind) const {
  return loader_->DiskCacheContains(url, kind);
}

std::string VYQResourceLoaderComponent::GetVideoChachePath(const std::string& url) const {
  VYQResourceLoaderCacheData* entry = CacheEntry(url);
  return entry ? entry->VideoUrl : "";
}

// A video's path comes from its cache entry, not from the loader, so it is empty until LoadFinish
// has bound that video to a player.
std::string VYQResourceLoaderComponent::DiskCachePath(const std::string& url, ResType kind) const {
  return kind == ResType::Video ? GetVideoChachePath(url) : loader_->DiskCachePath(url, kind);
}

// ---- masks ------------------------------------------------------------------------------------------

void VYQResourceLoaderComponent::CheckMask(eng::Object* target) {
  if (!m_DefaultMaskMaterial || !target) return;
  auto setGraphic = [&](eng::Graphic* g) {
    if (!g || g->material() == m_DefaultMaskMaterial) return false;
    g->set_material(m_DefaultMaskMaterial);
    return true;
  };
  auto setRenderer = [&](eng::Renderer* r) {
    if (!r || r->sharedMaterial() == m_DefaultMaskMaterial) return false;
    r->set_sharedMaterial(m_DefaultMaskMaterial);
    return true;
  };
  if (auto* g = dynamic_cast<eng::Graphic*>(target)) {
    setGraphic(g);
  } else if (auto* r = dynamic_cast<eng::SpriteRenderer*>(target)) {
    setRenderer(r);
  } else if (auto* player = dynamic_cast<eng::VideoPlayer*>(target)) {
    // A video player draws through another component of its object: the raw image is tried first,
    // and the sprite renderer when that is absent or needed no change.
    if (!setGraphic(player->GetComponent<eng::RawImage>()))
      setRenderer(player->GetComponent<eng::SpriteRenderer>());
  }
}

// Changes the very material that CheckMask hands out, so the opacity is not a setting of one
// target.
void VYQResourceLoaderComponent::SetMaskOpacity(float opacity) {
  if (m_DefaultMaskMaterial && m_DefaultMaskMaterial->HasProperty("_Opacity"))
    m_DefaultMaskMaterial->SetFloat("_Opacity", opacity);
}

void VYQResourceLoaderComponent::SetAudioSource(eng::Object* target,
                                                const std::shared_ptr<eng::AudioClip>& clip) {
  auto* source = dynamic_cast<eng::AudioSource*>(target);
  if (!source) return;
  source->clip = clip;
  source->loop = true;
  // A looping clip from the content server is background music: the "Music" group's switch and
  // volume hold for it as for the game's own, from its first sample on.
  if (fw::SoundComponent* sound = VYQGameEntryBase::Sound())
    if (fw::SoundGroup* music = sound->GetSoundGroup("Music")) music->Attach(source);
  source->Play();
}

void VYQResourceLoaderComponent::SetVideoPlayer(eng::Object* player, const std::string&) {
  CheckMask(player);
}

// ---- requests ---------------------------------------------------------------------------------------

void VYQResourceLoaderComponent::LoadImage(const std::string& markName, eng::Object* image,
                                           const std::string& url, bool setNativeSize,
                                           ResourceLoaderCallback callback, int priority) {
  Load(Kind::Image, markName, image, url, setNativeSize, std::move(callback), priority);
}
void VYQResourceLoaderComponent::LoadSprite(const std::string& markName, eng::Object* renderer,
                                            const std::string& url, bool setNativeSize,
                                            ResourceLoaderCallback callback, int priority) {
  Load(Kind::Sprite, markName, renderer, url, setNativeSize, std::move(callback), priority);
}
void VYQResourceLoaderComponent::LoadAudio(const std::string& markName, eng::Object* source,
                                           const std::string& url, ResourceLoaderCallback callback,
                                           int priority) {
  Load(Kind::Audio, markName, source, url, false, std::move(callback), priority);
}
void VYQResourceLoaderComponent::LoadVideo(const std::string& markName, eng::Object* player,
                                           const std::string& url, ResourceLoaderCallback callback,
                                           int priority) {
  Load(Kind::Video, markName, player, url, false, std::move(callback), priority);
}

// Shows an entry on its target, both for a cache hit in Load and for a picture that has just
// arrived in LoadFinish.
void VYQResourceLoaderComponent::ShowHit(Kind kind, eng::Object* target, VYQResourceLoaderCacheData* entry,
                                         bool setNativeSize, const std::string& url) {
  if (!target) return;
  if (kind == Kind::Audio) {
    SetAudioSource(target, entry->AudioClip);
    return;
  }
  if (kind == Kind::Video) {
    // The player gets no path here; the requester finds it as VideoUrl in the entry its callback
    // receives.
    CheckMask(target);
    return;
  }
  if (auto* image = dynamic_cast<eng::Image*>(target)) {
    image->set_enabled(true);
    image->set_sprite(entry->Sprite);
    if (kind == Kind::Image) Debug("loading image " + url);
    if (setNativeSize) UIUtils::SetNativeSize(image);
  } else if (auto* renderer = dynamic_cast<eng::SpriteRenderer*>(target); renderer && kind == Kind::Sprite) {
    // The size is read before the sprite changes and put back afterwards, so the renderer keeps
    // its size unless the native one was asked for.
    const eng::Vector2 size = renderer->size;
    renderer->set_enabled(true);
    renderer->sprite = entry->Sprite;
    if (!setNativeSize) renderer->size = size;
  }
  CheckMask(target);
}

// Records the newest address a target wants. Asking for A and then B leaves filePath at B and both
// in ReferencefilePath, so A's late arrival can be told apart and struck off.
void VYQResourceLoaderComponent::NoteTask(eng::Object* target, const std::string& url) {
  auto& table = TaskTable();
  auto it = table.find(target->GetInstanceID());
  if (it == table.end()) {
    LoadResourceInfo task;
    task.obj = target;
    task.filePath = url;
    task.ReferencefilePath.push_back(url);
    task.UseTimeStamp = UnscaledNow();
    table.emplace(target->GetInstanceID(), std::move(task));
    return;
  }
  LoadResourceInfo& task = it->second;
  // A repeated request for the same address does not renew the stamp, so the task's age counts
  // from the last change of address.
  if (task.filePath == url) return;
  task.UseTimeStamp = UnscaledNow();
  task.filePath = url;
  if (std::find(task.ReferencefilePath.begin(), task.ReferencefilePath.end(), url) ==
      task.ReferencefilePath.end())
    task.ReferencefilePath.push_back(url);
}

// Enters the request in the table and in loadingOrder_ together; whoever removes it must take it
// out of both. The table owns it, and the returned pointer ends with that entry.
VYQResourceLoaderData* VYQResourceLoaderComponent::NewRequest(const std::string& url, eng::Object* target,
                                                              ResourceLoaderCallback callback) {
  auto request = std::make_unique<VYQResourceLoaderData>();
  request->FilePath = url;
  request->CreateTime = VYQResourceLoaderCacheData::Now();
  request->Order = ++nextOrder_;
  if (target) request->Targets.emplace_back(target);
  if (callback) request->Callfunc.push_back(std::move(callback));
  VYQResourceLoaderData* raw = request.get();
  m_LoadingDataInfo[url] = std::move(request);
  loadingOrder_.push_back(url);
  return raw;
}

void VYQResourceLoaderComponent::StartOrWait(VYQResourceLoaderData* request, bool cached) {
  // The table already holds this request and counts waiting ones too. With an agent count of 5 the
  // fifth request starts and the sixth waits for LoadFinish. A cached address passes the limit.
  if (!cached && int(m_LoadingDataInfo.size()) > m_LoadResourceAgentCount) {
    Debug(">>>> waiting : " + request->FilePath);
    return;
  }
  StartOnDownloadRes(request->FilePath);
}

void VYQResourceLoaderComponent::Load(Kind kind, const std::string& markName, eng::Object* target,
                                      const std::string& url, bool setNativeSize,
                                      ResourceLoaderCallback callback, int priority) {
  // An empty address fails at once, inside the call. A cache hit below also answers before Load
  // returns, so a caller must be ready for its callback during the call.
  if (url.empty()) {
    if (callback) callback(CALL_FALIED, url, nullptr);
    return;
  }
  const bool tasked = kind == Kind::Image || kind == Kind::Sprite;
  if (VYQResourceLoaderCacheData* hit = SpawnCacheData(markName, target, url)) {
    // The target may still wait for an older picture. If A is loading and B is a hit, filePath
    // becomes B and A stays listed; when A arrives, LoadFinish sees the difference and does not
    // put it over B.
    if (target && tasked) {
      auto& table = TaskTable();
      auto it = table.find(target->GetInstanceID());
      if (it != table.end() && it->second.filePath != url) {
        it->second.filePath = url;
        RemoveFrom(it->second.ReferencefilePath, url);
        if (it->second.ReferencefilePath.empty()) table.erase(it);
      }
    }
    ShowHit(kind, target, hit, setNativeSize, url);
    if (callback) callback(CALL_SUCCESS, url, hit);
    return;
  }
  // Noted before the lookup below, so the joining and the new request both find a task at the end;
  // without one LoadFinish passes a picture target over.
  if (target && tasked) NoteTask(target, url);
  if (auto it = m_LoadingDataInfo.find(url); it != m_LoadingDataInfo.end()) {
    VYQResourceLoaderData& request = *it->second;
    // The same target asking again during the load renews the priority and turns a preload into a
    // wanted request, but adds no second callback.
    if (target && request.HasTarget(target)) {
      request.Priority = priority;
      request.IsPreDownload = false;
    } else {
      // A requester without a target is called back too, so nobody waits for an answer that never comes.
      if (target) request.AddTarget(target);
      if (callback) request.Callfunc.push_back(std::move(callback));
      if (target) request.IsPreDownload = false;
    }
    if (tasked) {
      request.MarkName = markName;
      request.isSetNativeSize = setNativeSize;
    }
    return;
  }
  VYQResourceLoaderData* request = NewRequest(url, target, std::move(callback));
  request->MarkName = markName;
  request->Priority = priority;
  request->isSetNativeSize = setNativeSize;
  request->IsPreDownload = false;
  request->Type = kind == Kind::Image    ? ResType::Image
                  : kind == Kind::Sprite ? ResType::SpriteRenderer
                  : kind == Kind::Audio  ? ResType::Audio
                                         : ResType::Video;
  StartOrWait(request, loader_->CacheContains(url, request->Type));
}

// By itself a preload has no target, so LoadFinish makes no cache entry and the callback gets a
// null entry even on success. A Load for the same address may join it and bring targets.
void VYQResourceLoaderComponent::PreDownload(const std::string& url, ResType kind,
                                             ResourceLoaderCallback callback, int priority) {
  if (auto it = m_LoadingDataInfo.find(url); it != m_LoadingDataInfo.end()) {
    it->second->Priority = priority;
    it->second->IsPreDownload = true;
    // Every requester hears the end of the request (the preload queue waits for its own answer).
    if (callback) it->second->Callfunc.push_back(std::move(callback));
    return;
  }
  // A request of no kind could never start and would hold a slot for good.
  if (url.empty() || kind == ResType::None) {
    if (callback) callback(CALL_FALIED, url, nullptr);
    return;
  }
  // The callback is copied, not moved: the cached case below erases the request with its copy and
  // then still calls this one.
  VYQResourceLoaderData* request = NewRequest(url, nullptr, callback);
  request->Type = kind;
  request->Priority = priority;
  request->IsPreDownload = true;
  if (loader_->CacheContains(url, kind)) {
    m_LoadingDataInfo.erase(url);
    RemoveFrom(loadingOrder_, url);
    if (callback) callback(CALL_SUCCESS, url, nullptr);
    return;
  }
  StartOrWait(request, false);
}

// Withdraws a request that is still waiting. One that has started, even if it is pausing before a
// retry, is left to finish. The callbacks of a withdrawn request are dropped without being called.
void VYQResourceLoaderComponent::CancelLoad(const std::string& url) {
  auto it = m_LoadingDataInfo.find(url);
  if (it == m_LoadingDataInfo.end() || it->second->IsLoading) return;
  m_LoadingDataInfo.erase(it);
  RemoveFrom(loadingOrder_, url);
}

const VYQResourceLoaderData* VYQResourceLoaderComponent::Pending(const std::string& url) const {
  auto it = m_LoadingDataInfo.find(url);
  return it == m_LoadingDataInfo.end() ? nullptr : it->second.get();
}

void VYQResourceLoaderComponent::StartOnDownloadRes(const std::string& url) {
  auto it = m_LoadingDataInfo.find(url);
  if (it == m_LoadingDataInfo.end()) return;
  VYQResourceLoaderData& request = *it->second;
  if (request.Type == ResType::None) return;  // a request of no kind never starts
  // Stays set through the pauses between tries, which keeps LoadNextWaitingImage from starting the
  // request a second time.
  request.IsLoading = true;
  // The count rises before the try, so the loader is asked at most kTries times: if that were 3,
  // the fourth entry here ends the request as failed.
  if (++request.TryCount > kTries) {
    LoadFinish(url, CALL_FALIED, nullptr);
    return;
  }
  // The serial runs across all addresses and is not reset, so a later request for the same address
  // cannot be mistaken for an earlier one. Both notes are made before the loader is called, since
  // an answer given inside that call would otherwise count as not live.
  const int attempt = ++attemptSerial_;
  attempt_[url] = attempt;
  tryFailed_[url] = false;
  loader_->Load({url, request.Type, request.IsPreDownload},
                [this, url, attempt, life = eng::Ref<VYQResourceLoaderComponent>(this)](
                    ImageLoadEvent e, const LoadedAsset* a) {
                  if (life.get()) OnLoadEvent(url, attempt, e, a);
                });
}

void VYQResourceLoaderComponent::StartDueRetries() {
  const double now = RetryClock ? RetryClock() : fw::net::WallSeconds();
  std::vector<std::string> due;
  // Due addresses are gathered first because StartOnDownloadRes can end a request and change the
  // table. A negative RetryAt means that no pause is running.
  for (auto& [url, request] : m_LoadingDataInfo)
    if (request->RetryAt >= 0 && request->RetryAt <= now) due.push_back(url);
  for (const std::string& url : due) {
    auto it = m_LoadingDataInfo.find(url);
    if (it == m_LoadingDataInfo.end()) continue;
    it->second->RetryAt = -1;
    StartOnDownloadRes(url);
  }
}

void VYQResourceLoaderComponent::OnLoadEvent(const std::string& url, int attempt, ImageLoadEvent event,
                                             const LoadedAsset* asset) {
  using E = ImageLoadEvent;
  // Indexed by the event's number, so the order of these texts has to follow ImageLoadEvent.
  static const char* const kNames[] = {">>>> loaded mermory",  ">>>> loading disk",  ">>>> loaded disk",
                                       ">>>> loading source",  ">>>> loaded source", ">>>> loaded",
                                       ">>>> loaded Consume",  ">>>> loaded cancel", ">>>> loaded error",
                                       ">>>> loaded complete "};
  auto current = attempt_.find(url);
  // Live means the event belongs to the current try of a request that still exists. If try 7 was
  // followed by try 8, a late event of 7 is logged and then dropped.
  const bool live = current != attempt_.end() && current->second == attempt && m_LoadingDataInfo.count(url);
  if (event == E::Complete)
    Debug(kNames[int(event)] + std::string(live && tryFailed_[url] ? "True" : "False"));
  else
    Debug(kNames[int(event)]);
  if (!live) return;
  switch (event) {
    case E::LoadedMemory:
    case E::LoadedDisk:
    case E::LoadedSource:
    case E::Loaded:
      // LoadFinish removes the attempt, so later events of the same try, Complete included, are no
      // longer live and cannot answer twice. Without an asset the decision is left to Complete.
      if (asset) LoadFinish(url, CALL_SUCCESS, asset);
      break;
    case E::Failed:
      // A failure is just noted; Complete acts on it, so several failures within one try lead to
      // one retry.
      tryFailed_[url] = true;
      break;
    case E::Complete:
      if (tryFailed_[url]) {
        VYQResourceLoaderData& request = *m_LoadingDataInfo[url];
        if (request.TryCount >= kTries) {
          StartOnDownloadRes(url);  // the last try failed: no pause before the answer
          break;
        }
        // The request keeps its slot through the pause; a late event of the ended try is not live.
        attempt_.erase(url);
        tryFailed_.erase(url);
        const double now = RetryClock ? RetryClock() : fw::net::WallSeconds();
        // RetryAt is a point in time on the clock that StartDueRetries reads, so both places must
        // use the same one.
        request.RetryAt = now + fw::net::RetryPause(kFirstRetryPause, kLongestRetryPause, request.TryCount,
                                                    std::uniform_real_distribution<double>(0.0, 1.0)(jitter_));
      } else
        LoadFinish(url, CALL_FALIED, nullptr);  // completed without an asset or a failure
      break;
    default:
      break;
  }
}

// Makes a file name from an address: "clips/a b.mp4?x=1" ends in "a_b.mp4_x_1", with the hash in
// front. The hash covers the whole address, so equal last parts from different folders get
// different names, barring a hash collision. It is written as a signed number and may carry a
// minus.
std::string VYQResourceLoaderComponent::VideoFileName(const std::string& url) {
  std::string path = url;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  std::string safe;
  for (char c : last)
    safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.') ? c : '_';
  if (safe == "." || safe == "..") safe = "_";
  uint32_t h = 2166136261u;  // FNV-1a of the whole URL
  for (unsigned char c : url) h = (h ^ c) * 16777619u;
  return "_" + std::to_string(int32_t(h)) + "_" + safe;
}

void VYQResourceLoaderComponent::LoadFinish(const std::string& url, int status, const LoadedAsset* asset) {
  auto it = m_LoadingDataInfo.find(url);
  if (url.empty() || it == m_LoadingDataInfo.end()) return;
  // The request leaves the tables before anything is shown or called, so a callback may ask for
  // the same address again and gets a fresh request. Holding it here keeps its targets and
  // callbacks alive to the end.
  std::unique_ptr<VYQResourceLoaderData> request = std::move(it->second);
  m_LoadingDataInfo.erase(it);
  RemoveFrom(loadingOrder_, url);
  attempt_.erase(url);
  tryFailed_.erase(url);

  // An empty video file is not a video.
  if (status == CALL_SUCCESS && request->Type == ResType::Video && (!asset || asset->bytes.empty())) {
    VYQDebug::LogWarning0("The video " + url + " arrived empty");
    status = CALL_FALIED;
  }
  // Stays null after a failure, for a plain preload and when no target could be bound, so a
  // callback must expect a null entry even with a success status.
  VYQResourceLoaderCacheData* last = nullptr;
  if (status == CALL_SUCCESS && asset) {
    auto& tasks = TaskTable();
    for (auto& ref : request->Targets) {
      eng::Object* target = ref.get();
      if (!target) continue;
      const bool picture = request->Type == ResType::Image || request->Type == ResType::SpriteRenderer;
      if (picture) {
        if (!asset->sprite) continue;
        auto task = tasks.find(target->GetInstanceID());
        if (task == tasks.end()) continue;
        // May erase the task, so the iterator must not be used after this has run; both uses are
        // the last step for their target.
        auto dropUrl = [&] {
          RemoveFrom(task->second.ReferencefilePath, url);
          if (task->second.ReferencefilePath.empty()) tasks.erase(task);
        };
        if (task->second.filePath != url) {  // the target asked for something newer meanwhile
          dropUrl();
          continue;
        }
        auto* image = dynamic_cast<eng::Image*>(target);
        auto* renderer =
            request->Type == ResType::SpriteRenderer ? dynamic_cast<eng::SpriteRenderer*>(target) : nullptr;
        if (image || renderer) {
          last = SpawnVYQResourceLoaderCacheData(request->MarkName, url, target, asset);
          ShowHit(image ? (request->Type == ResType::Image ? Kind::Image : Kind::Sprite) : Kind::Sprite,
                  target, last, request->isSetNativeSize, url);
        }
        dropUrl();
      } else if (request->Type == ResType::Audio) {
        if (!asset->clip || !dynamic_cast<eng::AudioSource*>(target)) continue;
        last = SpawnVYQResourceLoaderCacheData(request->MarkName, url, target, asset);
        SetAudioSource(target, asset->clip);
      } else if (request->Type == ResType::Video) {
        if (!dynamic_cast<eng::VideoPlayer*>(target)) continue;
        last = SpawnVYQResourceLoaderCacheData(request->MarkName, url, target, asset);
        const std::string folder = eng::Paths::Cache() + "/Video";
        std::error_code ec;
        fs::create_directories(folder, ec);
        const std::string file = folder + "/" + VideoFileName(url);
        bool written = false;
        {
          // The inner block closes the stream before the file is renamed, and the flush brings a
          // late write error into the result.
          std::ofstream out(file + ".tmp", std::ios::binary | std::ios::trunc);
          written = bool(out.write(asset->bytes.data(), std::streamsize(asset->bytes.size())).flush());
        }
        // A clip written in part would play until it stopped: only a whole one takes the name.
        if (written) fs::rename(file + ".tmp", file, ec);
        if (!written || ec) {
          VYQDebug::LogWarning0("The video " + url + " could not be written to " + file);
          fs::remove(file + ".tmp", ec);
        }
        last->SetVideoUrl(file);
        CheckMask(target);
      }
    }
  }
  // Called after the targets are bound and shown, so a callback sees the finished state; the next
  // waiting request starts after the last of them.
  for (auto& cb : request->Callfunc)
    if (cb) cb(status, url, last);
  LoadNextWaitingImage();
}

// Gives the freed slot to at most one request. loadingOrder_ must match the table, as the lookup
// by index would insert an empty request for an unknown address. Requests under way or pausing are
// skipped through IsLoading.
void VYQResourceLoaderComponent::LoadNextWaitingImage() {
  VYQResourceLoaderData* choice = nullptr;
  for (const std::string& url : loadingOrder_) {
    VYQResourceLoaderData* r = m_LoadingDataInfo[url].get();
    if (!r || r->IsLoading) continue;
    if (!choice) {
      choice = r;
      continue;
    }
    if (!r->IsPreDownload) {
      if (choice->IsPreDownload) choice = r;
    } else if (!choice->IsPreDownload) {
      if (r->Priority > choice->Priority ||
          (r->Priority == choice->Priority && r->CreateTime < choice->CreateTime))
        choice = r;
    }
  }
  if (choice) StartOnDownloadRes(choice->FilePath);
}

// The interval serves both as the time between sweeps and as the age limit. With 60, a task
// stamped one second after a sweep is 59 old at the next and stays, and goes at the one after.
// Zero or less turns the sweeps off.
void VYQResourceLoaderComponent::AutoReleaseUnusedTasks(float unscaledDelta) {
  if (m_ResourceAutoTaskReleaseInterval <= 0) return;
  if (m_LastReleaseTasksElapseSeconds < m_ResourceAutoTaskReleaseInterval) {
    m_LastReleaseTasksElapseSeconds += unscaledDelta;
    return;
  }
  m_LastReleaseTasksElapseSeconds = 0;
  auto& tasks = TaskTable();
  for (auto it = tasks.begin(); it != tasks.end();)
    it = it->second.CanRelease(m_ResourceAutoTaskReleaseInterval) ? tasks.erase(it) : std::next(it);
}
