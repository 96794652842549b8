/*
 * Loads prefabs as extra engine scenes and takes them down again, reporting each outcome by event.
 * A scene asset name moves from loading_ to loaded_ when its prefab arrives and is built; an
 * unload request adds it to unloading_ while it stays in loaded_, until a later update removes
 * both entries. Those three lists are the whole state, and the public queries only read them. Each
 * Loaded entry holds its prefab asset, which must go back to the asset loader once the entry is
 * dropped.
 */
#include "framework/scene/scene_component.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/time.h"
#include "framework/base/asset_loader.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/ui/ui_component.h"

namespace fw {

void SceneComponent::Fail(const std::string& assetName, const std::string& error, const UserData& ud, bool unload) {
  eng::Log::Warning(error);
  // The casts give both arms of the choice the same type, the shared base that carries
  // errorMessage.
  SceneEventArgs* e = unload ? static_cast<SceneEventArgs*>(UnloadSceneFailureEventArgs::Create(assetName, ud))
                             : static_cast<SceneEventArgs*>(LoadSceneFailureEventArgs::Create(assetName, ud));
  e->errorMessage = error;
  FireEvent(this, e);
}

void SceneComponent::LoadScene(const std::string& name, int priority, const UserData& userData) {
  // One name may be in flight only once, which is why the callbacks can erase it from loading_ by
  // value.
  if (SceneIsLoaded(name) || SceneIsLoading(name) || SceneIsUnloading(name))
    return Fail(name, "Scene asset '" + name + "' is already loaded, loading or unloading.", userData, false);
  // Listed before the request goes out, so the name counts as loading until one of the callbacks
  // removes it.
  loading_.push_back(name);
  eng::Ref<SceneComponent> self(this);
  LoadAssetCallbacks cb;
  // The component may be gone when the asset arrives. Nobody would then own the prefab, so it is
  // handed straight back.
  cb.success = [self](const std::string& n, const std::shared_ptr<eng::Asset>& a, float d, const UserData& ud) {
    if (self) self->OnLoaded(n, a, d, ud);
    else AssetLoader().UnloadAsset(a);
  };
  cb.failure = [self](const std::string& n, LoadResourceStatus status, const std::string& error, const UserData& ud) {
    if (!self) return;
    std::erase(self->loading_, n);
    self->Fail(n, "Load scene '" + n + "' failure (" + LoadResourceStatusName(status) + "): " + error, ud, false);
  };
  AssetLoader().LoadAsset(name, std::type_index(typeid(eng::Prefab)), priority, cb, userData);
}

void SceneComponent::OnLoaded(const std::string& name, const std::shared_ptr<eng::Asset>& asset, float duration,
                              const UserData& ud) {
  std::erase(loading_, name);
  auto prefab = std::dynamic_pointer_cast<eng::Prefab>(asset);
  // A load can finish after shutdown; the prefab is then returned without an event. While the
  // component still runs, the same exit raises the failure event.
  if (isShutdown() || !prefab || !eng::World::HasCurrent()) {
    AssetLoader().UnloadAsset(asset);
    if (!isShutdown()) Fail(name, "Scene asset '" + name + "' is not a prefab.", ud, false);
    return;
  }
  eng::World& world = eng::World::Current();
  eng::Scene* scene = world.CreateScene(AssetFileStem(name));
  // Read before the switch, so that the scene active until now can be restored after the build. If
  // there was none, the new scene stays active.
  eng::Scene* previous = world.activeScene();
  world.SetActiveScene(scene);  // Instantiate puts new roots into the active scene
  eng::GameObject* root = eng::Instantiate(prefab.get());
  world.SetActiveScene(previous ? previous : scene);
  // Nothing was built: the empty scene and the prefab are both given back before the failure is
  // raised, and loaded_ never sees the name.
  if (!root) {
    world.UnloadScene(scene);
    AssetLoader().UnloadAsset(asset);
    Fail(name, "Scene '" + name + "' could not be built.", ud, false);
    return;
  }
  root->set_name(prefab->rootName());
  // Recorded before the events fire, so a handler that asks for the scene by name finds it.
  loaded_.push_back(Loaded{name, scene, asset});
  auto* up = LoadSceneUpdateEventArgs::Create(name, ud);
  up->progress = 1.0f;
  FireEvent(this, up);
  auto* ok = LoadSceneSuccessEventArgs::Create(name, ud);
  ok->duration = duration;
  FireEvent(this, ok);
}

void SceneComponent::UnloadScene(const std::string& name, const UserData& userData) {
  if (SceneIsUnloading(name)) return Fail(name, "Scene '" + name + "' is already being unloaded.", userData, true);
  // A scene waiting to be unloaded still counts as loaded, so this test alone would let a second
  // request through.
  if (!SceneIsLoaded(name)) return Fail(name, "Scene '" + name + "' is not loaded.", userData, true);
  unloading_.push_back(Unloading{name, userData, eng::Time::frameCount()});
}

void SceneComponent::OnFrameworkUpdate(float, float) {
  if (unloading_.empty()) return;
  int now = eng::Time::frameCount();
  for (size_t i = 0; i < unloading_.size();) {
    // A request waits for a later frame than its own: queued in frame 100 it is skipped while now
    // is 100 and carried out when now is 101.
    if (unloading_[i].frame >= now) {
      ++i;
      continue;
    }
    // Moved out before the erase destroys the entry. The index stays put afterwards, because the
    // next request slides into this place.
    Unloading u = std::move(unloading_[i]);
    unloading_.erase(unloading_.begin() + long(i));
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const Loaded& l) { return l.assetName == u.assetName; });
    if (it == loaded_.end()) continue;
    Loaded l = std::move(*it);
    loaded_.erase(it);
    // The engine scene goes first and its prefab after it, so the asset is held for as long as the
    // scene built from it.
    if (eng::World::HasCurrent()) eng::World::Current().UnloadScene(l.scene);
    AssetLoader().UnloadAsset(l.asset);
    FireEvent(this, UnloadSceneSuccessEventArgs::Create(u.assetName, u.userData));
  }
}

// Returns the held prefabs and forgets the requests without raising events. Engine scenes are not
// unloaded here.
void SceneComponent::OnFrameworkShutdown() {
  for (Loaded& l : loaded_) AssetLoader().UnloadAsset(l.asset);
  loaded_.clear();
  loading_.clear();
  unloading_.clear();
}

// Stays true for a scene queued by UnloadScene until the update that removes it; GetScene and
// SetActiveScene follow the same rule.
bool SceneComponent::SceneIsLoaded(const std::string& n) const {
  return std::any_of(loaded_.begin(), loaded_.end(), [&](const Loaded& l) { return l.assetName == n; });
}
static bool SceneIsLoadingImpl(const std::vector<std::string>& v, const std::string& n) {
  return std::find(v.begin(), v.end(), n) != v.end();
}
bool SceneComponent::SceneIsLoading(const std::string& n) const { return SceneIsLoadingImpl(loading_, n); }
bool SceneComponent::SceneIsUnloading(const std::string& n) const {
  return std::any_of(unloading_.begin(), unloading_.end(), [&](const Unloading& u) { return u.assetName == n; });
}

std::vector<std::string> SceneComponent::GetLoadedSceneAssetNames() const {
  std::vector<std::string> v;
  for (const Loaded& l : loaded_) v.push_back(l.assetName);
  return v;
}

std::vector<std::string> SceneComponent::GetLoadingSceneAssetNames() const { return loading_; }

eng::Scene* SceneComponent::GetScene(const std::string& n) const {
  for (const Loaded& l : loaded_)
    if (l.assetName == n) return l.scene;
  return nullptr;
}

bool SceneComponent::SetActiveScene(const std::string& n) {
  eng::Scene* s = GetScene(n);
  if (!s || !eng::World::HasCurrent()) return false;
  eng::World::Current().SetActiveScene(s);
  return true;
}

}  // namespace fw
