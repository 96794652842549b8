// VYQPoolPropManager: pools of reusable effect objects for props, keyed by a prop key ("Key_Hammer",
// "Key_Cleaner", "Key_Key"). The board takes an effect at a world position and hands it back after
// a short time instead of creating and destroying objects.
//
//   GameObject* fx = VYQPoolPropManager::GetInstance()->Spawn("Key_Hammer", x, y, z, nullptr, false);
//   VYQPoolPropManager::GetInstance()->DisableAfter(fx, 0.5f, nullptr);
//
// Each entry fills its pool with `countStartSpawn` inactive copies when the manager starts; a pool
// grows by one copy whenever all of its objects are in use and never shrinks. Idle objects live
// under the manager. The delayed hand-back runs on scaled game time, so a paused game keeps its
// effects in use. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "engine/prefab/prefab.h"
#include "engine/routine/routine.h"

namespace eng {
class Prefab;
}

struct PoolPropInfo {
  /// The prop key; also the name of every pooled object of this entry.
  std::string PropkeyName;
  std::shared_ptr<eng::Prefab> PropPrefab;
  int countStartSpawn = 0;

  template <class B>
  static void Reflect(B& b) {
    b.Field("PropkeyName", &PoolPropInfo::PropkeyName);
    b.Field("PropPrefab", &PoolPropInfo::PropPrefab);
    b.Field("countStartSpawn", &PoolPropInfo::countStartSpawn);
  }
};

class VYQPoolPropManager : public VYQSingletonComponent<VYQPoolPropManager> {
  ENG_COMPONENT(VYQPoolPropManager)
 public:
  std::vector<PoolPropInfo> poolPropInfos;

  void Start() override;
  /// An idle object of the key placed at the world position under the parent (the manager when
  /// none), activated; a new copy when all are in use; null for a key without an entry. A UI object
  /// gets a local scale of 1.
  eng::GameObject* Spawn(const std::string& key, float x, float y, float z, eng::Transform* parent, bool isUI);
  /// After `seconds` of game time: deactivates the object, puts it back under the manager, then
  /// runs the callback.
  void DisableAfter(eng::GameObject* go, float seconds, std::function<void()> callback);
  /// Every object of the key's pool, in creation order (empty for an unknown key).
  std::vector<eng::GameObject*> PoolOf(const std::string& key) const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("poolPropInfos", &VYQPoolPropManager::poolPropInfos);
  }

 private:
  static std::string PoolName(const std::string& key) { return key + "_Pool"; }
  void Place(eng::GameObject* go, float x, float y, float z, eng::Transform* parent, bool isUI);
  eng::Routine DisableRoutine(eng::Ref<eng::GameObject> go, float seconds, std::function<void()> callback);

  std::map<std::string, std::vector<eng::Ref<eng::GameObject>>> pools;
};
