// PendingLoads: the show/open requests of a module that makes instances from prefabs (entities,
// UI forms) while they wait, either for their prefab to load or, when the module's instance pool
// had one to hand, for the next frame. PrefabInstanceObject: the pooled instance itself.
//
//   pending_.Load(this, std::move(request), priority, &MyModule::OnPrefabLoaded, &MyModule::FireFailure);
//   ...
//   pending_.ServePooled([&](const Request& r, Instance* inst, float duration) { Show(r, inst, duration); });
//
// A request cancelled while its prefab loads stays listed until the load ends: the prefab is then
// given back, and neither handler runs. A module shut down by then gets no handler call either,
// and a module destroyed by then only gives a loaded prefab back. Main thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/object.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "framework/base/asset_loader.h"
#include "framework/base/user_data.h"
#include "framework/pool/object_pool.h"

namespace fw {

/// What every show/open request carries; a module's request type derives from it.
struct PendingRequest {
  int id = 0;  ///< entity id or form serial id
  std::string assetName, groupName;
  UserData userData;
  double startTime = 0;  ///< real time of the request; the success event's duration counts from it
};

/// A pooled instance of a loaded prefab: the object tree and the one asset reference it holds.
/// Releasing it hands both to the module's helper (`(helper->*ReleaseInstance)(asset, instance)`),
/// which destroys the tree and gives the reference back.
template <class Helper, void (Helper::*ReleaseInstance)(const std::shared_ptr<eng::Asset>&, eng::GameObject*)>
class PrefabInstanceObject : public ObjectBase {
 public:
  PrefabInstanceObject(Helper* helper, std::shared_ptr<eng::Asset> asset, eng::GameObject* instance)
      : helper_(helper), asset_(std::move(asset)), instance_(instance) {}
  eng::GameObject* instance() const { return instance_.get(); }

 protected:
  void Release(bool) override {
    (helper_->*ReleaseInstance)(asset_, instance_.get());
    asset_.reset();
  }

 private:
  Helper* helper_;
  std::shared_ptr<eng::Asset> asset_;
  eng::Ref<eng::GameObject> instance_;
};

/// `Request` derives from PendingRequest; `Instance` is the module's pooled instance type.
template <class Request, class Instance>
class PendingLoads {
 public:
  struct Pooled {
    Request request;
    Instance* instance;
    int frame;  ///< frame of the request; it is served from the next one on
  };

  /// Lists the request and loads its prefab through the asset loader. In a later frame, when the
  /// request is still wanted and `owner` alive and not shut down, `(owner->*loaded)(request, asset,
  /// duration)` takes over the asset's reference, or `(owner->*failed)(request, "Status: message")`
  /// reports a failed load. In every other case a loaded prefab is given back at once.
  template <class Owner>
  void Load(Owner* owner, Request request, int priority,
            void (Owner::*loaded)(const Request&, const std::shared_ptr<eng::Asset>&, float),
            void (Owner::*failed)(const Request&, const std::string&)) {
    const int id = request.id;
    const std::string assetName = request.assetName;
    const UserData userData = request.userData;
    loading_.push_back(std::move(request));
    // The list lives in the owner, so it is reached only while the owner is.
    eng::Ref<Owner> self(owner);
    LoadAssetCallbacks cb;
    cb.success = [self, this, id, loaded](const std::string&, const std::shared_ptr<eng::Asset>& a, float duration,
                                          const UserData&) {
      Owner* o = self.get();
      std::optional<Request> req = o ? Take(id, o->isShutdown()) : std::nullopt;
      if (req) (o->*loaded)(*req, a, duration);
      else AssetLoader().UnloadAsset(a);
    };
    cb.failure = [self, this, id, failed](const std::string&, LoadResourceStatus status, const std::string& error,
                                          const UserData&) {
      Owner* o = self.get();
      if (!o) return;
      if (std::optional<Request> req = Take(id, o->isShutdown()))
        (o->*failed)(*req, std::string(LoadResourceStatusName(status)) + ": " + error);
    };
    AssetLoader().LoadAsset(assetName, std::type_index(typeid(eng::Prefab)), priority, cb, userData);
  }

  /// Lists a request served from the pool's `instance`; ServePooled hands it on in a later frame.
  void AddPooled(Request request, Instance* instance) {
    pooled_.push_back(Pooled{std::move(request), instance, eng::Time::frameCount()});
  }

  /// Whether the request waits for its prefab or for the next frame. One cancelled while its
  /// prefab loads counts only with `countCancelled`.
  bool IsPending(int id, bool countCancelled) const {
    for (const Request& l : loading_)
      if (l.id == id && (countCancelled || !IsCancelled(id))) return true;
    for (const Pooled& p : pooled_)
      if (p.request.id == id) return true;
    return false;
  }

  /// Whether a request for that asset waits (cancelled ones included).
  bool IsPendingAsset(const std::string& assetName) const {
    for (const Request& l : loading_)
      if (l.assetName == assetName) return true;
    for (const Pooled& p : pooled_)
      if (p.request.assetName == assetName) return true;
    return false;
  }

  /// Ids of the requests IsPending counts: loading ones in request order, then pooled ones.
  std::vector<int> PendingIds(bool countCancelled) const {
    std::vector<int> v;
    for (const Request& l : loading_)
      if (IsPending(l.id, countCancelled)) v.push_back(l.id);
    for (const Pooled& p : pooled_) v.push_back(p.request.id);
    return v;
  }

  /// Cancels the request of that id whose prefab loads; false when none loads.
  bool CancelLoad(int id) {
    if (std::none_of(loading_.begin(), loading_.end(), [&](const Request& l) { return l.id == id; })) return false;
    releaseOnLoad_.push_back(id);
    return true;
  }

  /// Takes the pooled request of that id out of the list; its instance is the caller's to give back.
  std::optional<Pooled> TakePooled(int id) {
    auto it = std::find_if(pooled_.begin(), pooled_.end(), [&](const Pooled& p) { return p.request.id == id; });
    if (it == pooled_.end()) return std::nullopt;
    Pooled p = std::move(*it);
    pooled_.erase(it);
    return p;
  }

  /// Cancels every loading request and drops every pooled one, after `giveBack(pooled)` for each.
  template <class GiveBack>
  void CancelAll(GiveBack&& giveBack) {
    for (const Request& l : loading_) releaseOnLoad_.push_back(l.id);
    for (Pooled& p : pooled_) giveBack(p);
    pooled_.clear();
  }

  /// Hands each pooled request of an earlier frame to `serve(request, instance, duration)`, in
  /// request order. `serve` may add or cancel requests.
  template <class Serve>
  void ServePooled(Serve&& serve) {
    if (pooled_.empty()) return;
    const int now = eng::Time::frameCount();
    for (size_t i = 0; i < pooled_.size();) {
      if (pooled_[i].frame >= now) {
        ++i;
        continue;
      }
      Pooled p = std::move(pooled_[i]);
      pooled_.erase(pooled_.begin() + long(i));
      serve(p.request, p.instance, float(eng::Time::realtimeSinceStartupAsDouble() - p.request.startTime));
    }
  }

 private:
  bool IsCancelled(int id) const { return std::find(releaseOnLoad_.begin(), releaseOnLoad_.end(), id) != releaseOnLoad_.end(); }

  /// The load of `id` ended: takes its request off the list, and its cancellation if any. The
  /// request comes back only when it is still wanted and `discard` is false.
  std::optional<Request> Take(int id, bool discard) {
    auto cancelled = std::find(releaseOnLoad_.begin(), releaseOnLoad_.end(), id);
    const bool wasCancelled = cancelled != releaseOnLoad_.end();
    if (wasCancelled) releaseOnLoad_.erase(cancelled);
    auto it = std::find_if(loading_.begin(), loading_.end(), [&](const Request& l) { return l.id == id; });
    if (it == loading_.end()) return std::nullopt;
    Request req = std::move(*it);
    loading_.erase(it);
    if (wasCancelled || discard) return std::nullopt;
    return req;
  }

  std::vector<Request> loading_;
  std::vector<int> releaseOnLoad_;  // ids cancelled while loading: the prefab is given back
  std::vector<Pooled> pooled_;
};

}  // namespace fw
