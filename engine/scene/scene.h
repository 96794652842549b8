// Scenes (lists of root objects) and the World that runs their lifecycle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class GameObject;
class Component;
class Object;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<GameObject*>& roots() const { return roots_; }
  /// Root object by name (active or not).
  GameObject* FindRoot(const std::string& name) const;

 private:
  friend class World;
  friend class GameObject;
  std::string name_;
  std::vector<GameObject*> roots_;
};

/// Owns all scenes and drives the component lifecycle. One per Engine; reached with World::Current().
class World {
 public:
  World();
  ~World();
  static World& Current();
  static bool HasCurrent();

  Scene* activeScene() const { return active_; }
  void SetActiveScene(Scene* s) { active_ = s; }
  Scene* CreateScene(const std::string& name);
  /// Destroys every root of the scene (except objects kept with DontDestroyOnLoad) and removes it.
  void UnloadScene(Scene* s);
  Scene* FindScene(const std::string& name) const;
  const std::vector<Scene*>& scenes() const { return scenes_; }
  Scene* persistentScene();
  void KeepAcrossScenes(GameObject* go);

  // Frame phases, called by the Engine.
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void ProcessDestroyQueue(float now);
  void BroadcastPause(bool paused);
  void BroadcastFocus(bool focused);
  void BroadcastQuit();
  /// Destroys every object of every scene now (engine shutdown).
  void DestroyAll();

  // Used by GameObject/Component.
  void OnComponentEnabled(Component* c);
  void OnComponentDisabled(Component* c);
  void RequestDestroy(Object* o, float at);
  void DestroyNow(Object* o);
  /// Called when a component stops running (disabled object or destroyed) so its routines end.
  std::function<void(Component*)> onComponentStopped;

  /// Number of components currently enabled and active (for stats).
  int activeComponentCount() const { return activeCount_; }

 private:
  template <class F>
  void ForEachActive(F&& f);
  void Compact();
  void DestroyGameObjectNow(GameObject* go);

  std::vector<Scene*> scenes_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  std::vector<Component*> active_list_;
  int activeCount_ = 0;
  int iterating_ = 0;
  bool needsCompact_ = false;
  std::vector<Component*> startQueue_;
  struct PendingDestroy {
    Object* obj;
    float at;
    std::shared_ptr<LifeToken> life;
  };
  std::vector<PendingDestroy> destroyQueue_;
};

}  // namespace eng
