/*
 * Keeps a list of objects per key and treats an inactive one as idle. Start fills the lists, Spawn
 * wakes an idle object or adds a new copy, and DisableAfter makes the object idle again after a
 * delay. The references may outlive their objects, so code that walks a list tests them first.
 */
#include "ui/images/vyq_pool_prop_manager.h"

#include "core/log/vyq_debug.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

void VYQPoolPropManager::Start() {
  for (const PoolPropInfo& info : poolPropInfos) {
    const std::string pool = PoolName(info.PropkeyName);
    if (pools.count(pool)) {
      VYQDebug::Error("VYQPoolPropManager: two entries for " + info.PropkeyName + "; the first is kept");
      continue;
    }
    // The pool is made before the template check, so an entry without a template still claims its
    // key.
    auto& list = pools[pool];
    if (!info.PropPrefab) {
      VYQDebug::Error("VYQPoolPropManager: no template for " + info.PropkeyName);
      continue;
    }
    for (int i = 0; i < info.countStartSpawn; ++i) {
      eng::GameObject* go = eng::Instantiate(info.PropPrefab, transform());
      if (!go) break;
      go->set_name(info.PropkeyName);
      go->SetActive(false);
      list.push_back(go);
    }
  }
}

void VYQPoolPropManager::Place(eng::GameObject* go, float x, float y, float z, eng::Transform* parent, bool isUI) {
  // The parent is set first: keeping the world transform may alter the local scale, which is then
  // reset for UI, and the world position is written last.
  go->transform()->SetParent(parent ? parent : transform(), true);
  if (isUI) go->transform()->set_localScale(eng::Vector3::one());
  go->transform()->set_position({x, y, z});
}

eng::GameObject* VYQPoolPropManager::Spawn(const std::string& key, float x, float y, float z, eng::Transform* parent,
                                           bool isUI) {
  auto it = pools.find(PoolName(key));
  if (it == pools.end()) return nullptr;
  auto& list = it->second;
  for (auto& ref : list) {
    eng::GameObject* go = ref.get();
    // The name is compared too, so a pooled object renamed elsewhere is not reused.
    if (go && !go->activeSelf() && go->name() == key) {
      // Placed while still inactive, so it does not show at its old position.
      Place(go, x, y, z, parent, isUI);
      go->SetActive(true);
      return go;
    }
  }
  for (const PoolPropInfo& info : poolPropInfos) {
    if (info.PropkeyName != key) continue;
    if (!info.PropPrefab) return nullptr;
    eng::GameObject* go = eng::Instantiate(info.PropPrefab, transform(), eng::Vector3{x, y, z}, eng::Quaternion::identity());
    if (!go) return nullptr;
    go->set_name(key);
    Place(go, x, y, z, parent, isUI);
    // Listed for reuse: with two objects at the start, a third Spawn while both are in use leaves
    // a pool of three.
    list.push_back(go);
    return go;
  }
  return nullptr;
}

void VYQPoolPropManager::DisableAfter(eng::GameObject* go, float seconds, std::function<void()> callback) {
  if (!go) return;
  StartCoroutine(DisableRoutine(go, seconds, std::move(callback)));
}

eng::Routine VYQPoolPropManager::DisableRoutine(eng::Ref<eng::GameObject> ref, float seconds,
                                                std::function<void()> callback) {
  co_await eng::WaitForSeconds(seconds);
  // The object may have been destroyed during the wait; the callback runs all the same.
  if (eng::GameObject* go = ref.get()) {
    go->SetActive(false);
    go->transform()->SetParent(transform(), true);
  }
  if (callback) callback();
}

std::vector<eng::GameObject*> VYQPoolPropManager::PoolOf(const std::string& key) const {
  std::vector<eng::GameObject*> out;
  auto it = pools.find(PoolName(key));
  if (it == pools.end()) return out;
  for (auto& r : it->second)
    if (r) out.push_back(r.get());
  return out;
}
