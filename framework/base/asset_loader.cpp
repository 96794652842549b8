/*
 * Loads assets through a queue: LoadAsset only records a request, and a later Update loads it and
 * calls back. Each load handed to a success callback holds one reference until UnloadAsset gives
 * it back. LoadAssetText builds on whichever loader AssetLoader picks and returns that reference
 * itself, so its callers get text and have nothing to unload.
 */
#include "framework/base/asset_loader.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/runtime/time.h"
#include "framework/base/framework_component.h"

namespace fw {

const char* LoadResourceStatusName(LoadResourceStatus s) {
  switch (s) {
    case LoadResourceStatus::Success: return "Success";
    case LoadResourceStatus::NotExist: return "NotExist";
    case LoadResourceStatus::NotReady: return "NotReady";
    case LoadResourceStatus::DependencyError: return "DependencyError";
    case LoadResourceStatus::TypeError: return "TypeError";
    case LoadResourceStatus::AssetError: return "AssetError";
  }
  return "?";
}

// Allocated once and never deleted, so no destructor runs at exit, when other statics may already
// be gone.
BuiltinAssetLoader& BuiltinAssetLoader::Instance() {
  static BuiltinAssetLoader* l = new BuiltinAssetLoader();
  return *l;
}

void BuiltinAssetLoader::LoadAsset(const std::string& assetName, std::type_index assetType, int priority,
                                   const LoadAssetCallbacks& callbacks, const UserData& userData) {
  Framework::EnsureTicking();
  // Update compares the stored frame number to hold the request back. The start time is taken
  // here, so the reported duration includes the wait in the queue.
  pending_.push_back(Request{assetName, assetType, priority, Framework::FrameCount(), nextOrder_++,
                             eng::Time::realtimeSinceStartupAsDouble(), callbacks, userData});
}

void BuiltinAssetLoader::UnloadAsset(const std::shared_ptr<eng::Asset>& asset) {
  if (!asset) return;
  auto it = held_.find(asset.get());
  if (it == held_.end()) {
    eng::Log::Warning("Unload of an asset that is not loaded: '" + asset->path() + "'");
    return;
  }
  // Dropping the entry releases only this loader's share; the asset lives on while another
  // shared_ptr holds it.
  if (--it->second.refs <= 0) held_.erase(it);
}

bool BuiltinAssetLoader::HasAsset(const std::string& assetName) const { return eng::Assets::Exists(assetName); }

void BuiltinAssetLoader::Update() {
  if (pending_.empty()) return;
  int now = Framework::FrameCount();
  // Requests of this frame wait for the next one.
  running_.clear();
  // Erasing moves the next request into slot i, so i advances only when a request stays.
  for (size_t i = 0; i < pending_.size();) {
    if (pending_[i].frame < now) {
      running_.push_back(std::move(pending_[i]));
      pending_.erase(pending_.begin() + long(i));
    } else {
      ++i;
    }
  }
  // Stable, so equal priorities keep their request order: priorities 0, 5, 0 run as second, first,
  // third.
  std::stable_sort(running_.begin(), running_.end(),
                   [](const Request& a, const Request& b) { return a.priority > b.priority; });
  // The local batch also survives a callback that calls Reset, which clears running_; the rest of
  // the batch still runs.
  std::vector<Request> batch;
  batch.swap(running_);  // callbacks may load more (they queue for the next frame)
  for (Request& r : batch) {
    std::shared_ptr<eng::Asset> a;
    LoadResourceStatus status = LoadResourceStatus::Success;
    std::string error;
    if (!eng::Assets::Exists(r.assetName)) {
      status = LoadResourceStatus::NotExist;
      error = "Can not find asset '" + r.assetName + "'.";
    } else {
      a = eng::Assets::LoadAny(r.assetName, r.type);
      if (!a) {
        status = LoadResourceStatus::AssetError;
        error = "Can not load asset '" + r.assetName + "' as the requested type.";
      }
    }
    if (a) {
      // Counted before the callback, so the callback may already unload the asset. Without a
      // success callback nobody would return the reference, so it is given back at once.
      Held& h = held_[a.get()];
      h.asset = a;
      h.refs++;
      float dur = float(eng::Time::realtimeSinceStartupAsDouble() - r.startTime);
      if (r.callbacks.success) r.callbacks.success(r.assetName, a, dur, r.userData);
      else UnloadAsset(a);
    } else if (r.callbacks.failure) {
      r.callbacks.failure(r.assetName, status, error, r.userData);
    } else {
      eng::Log::Error(error);
    }
  }
  if (running_.empty()) running_.swap(batch);  // keep the capacity
  running_.clear();
}

// Queued requests are dropped without either callback being called.
void BuiltinAssetLoader::Reset() {
  pending_.clear();
  running_.clear();
  held_.clear();
}

// Entries are keyed by asset object, so several may share a path; counts of 2 and 1 give 3.
int BuiltinAssetLoader::ReferenceCount(const std::string& assetName) const {
  int n = 0;
  for (auto& [p, h] : held_)
    if (h.asset->path() == assetName) n += h.refs;
  return n;
}

// The first registered component that implements IAssetLoader wins over the built-in loader. The
// search runs on every call.
IAssetLoader& AssetLoader() {
  for (FrameworkComponent* c : Framework::Components())
    if (auto* l = dynamic_cast<IAssetLoader*>(c)) return *l;
  return BuiltinAssetLoader::Instance();
}

void LoadAssetText(const std::string& assetName, int priority, const UserData& userData,
                   std::function<void(const std::string&, float, const UserData&)> success,
                   std::function<void(LoadResourceStatus, const std::string&, const UserData&)> failure) {
  LoadAssetCallbacks cb;
  cb.success = [success, failure](const std::string& name, const std::shared_ptr<eng::Asset>& asset, float duration,
                                  const UserData& ud) {
    auto text = std::dynamic_pointer_cast<eng::TextAsset>(asset);
    IAssetLoader& loader = AssetLoader();
    if (!text) {
      // The load itself succeeded and holds a reference, so it is returned before the type error
      // is reported.
      loader.UnloadAsset(asset);
      if (failure) failure(LoadResourceStatus::TypeError, "Asset '" + name + "' is not a text asset.", ud);
      return;
    }
    // Keep the text alive through the callback, then give the reference back.
    if (success) success(text->bytes, duration, ud);
    loader.UnloadAsset(asset);
  };
  cb.failure = [failure](const std::string&, LoadResourceStatus status, const std::string& error, const UserData& ud) {
    if (failure) failure(status, error, ud);
  };
  AssetLoader().LoadAsset(assetName, std::type_index(typeid(eng::TextAsset)), priority, cb, userData);
}

}  // namespace fw
