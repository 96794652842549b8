// EntityComponent: scene pieces shown by id from an asset into a named group, loaded in a later
// frame, pooled per group for reuse, attachable to one another, and ticked once per frame.
//
//   entities->AddEntityGroup("Game");
//   entities->ShowEntity<BoardLogic>(7, "Assets/.../Level_3.prefab", "Game", 0, data);
//   // later: ShowEntitySuccessEventArgs (entity id 7) or ShowEntityFailureEventArgs
//
// Hiding an entity hides its attached children first, detaches it from its parent, calls OnHide,
// and returns the instance to its group's pool one frame later (OnRecycle). Hiding an entity that
// is still loading makes sure it never shows (no event). Unused instances are released by each
// group's pool (capacity, expire time, auto-release interval) or by ReleaseUnusedInstances.
#pragma once

#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "framework/base/framework_component.h"
#include "framework/base/pending_loads.h"
#include "framework/base/user_data.h"
#include "framework/entity/entity.h"
#include "framework/entity/entity_group.h"
#include "framework/entity/entity_logic.h"

namespace fw {

/// Makes and frees entity instances. The default instantiates a prefab asset.
class IEntityHelper {
 public:
  virtual ~IEntityHelper() = default;
  virtual eng::GameObject* InstantiateEntity(const std::shared_ptr<eng::Asset>& asset, const std::string& assetName,
                                             eng::Transform* parent) = 0;
  /// Puts the instance under its group's root and returns its Entity, or null.
  virtual Entity* CreateEntity(eng::GameObject* instance, EntityGroup& group, const UserData& userData) = 0;
  virtual void ReleaseEntity(const std::shared_ptr<eng::Asset>& asset, eng::GameObject* instance) = 0;
};

class DefaultEntityHelper : public IEntityHelper {
 public:
  eng::GameObject* InstantiateEntity(const std::shared_ptr<eng::Asset>& asset, const std::string& assetName,
                                     eng::Transform* parent) override;
  Entity* CreateEntity(eng::GameObject* instance, EntityGroup& group, const UserData& userData) override;
  void ReleaseEntity(const std::shared_ptr<eng::Asset>& asset, eng::GameObject* instance) override;
};

class EntityComponent : public FrameworkComponent {
  ENG_COMPONENT(EntityComponent)
 public:
  EntityComponent();
  ~EntityComponent() override;
  int Priority() const override { return ModulePriority::Entity; }
  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  /// Object under which group roots live ("Entity Instances" under the framework object by default).
  eng::GameObject* instanceRoot();
  void set_instanceRoot(eng::GameObject* root);
  void SetEntityHelper(std::unique_ptr<IEntityHelper> helper);

  // ---- groups ----------------------------------------------------------------------------------------
  bool AddEntityGroup(const std::string& name, float instanceAutoReleaseInterval = 60, int instanceCapacity = 16,
                      float instanceExpireTime = 60, int instancePriority = 0);
  bool HasEntityGroup(const std::string& name) const { return GetEntityGroup(name) != nullptr; }
  EntityGroup* GetEntityGroup(const std::string& name) const;
  std::vector<EntityGroup*> GetAllEntityGroups() const;
  /// Pooled instances of a group (shown and unused).
  int InstanceCount(const std::string& groupName) const;
  /// Releases the unused instances of a group now.
  void ReleaseUnusedInstances(const std::string& groupName);
  /// Pool settings of a group; capacity 0 keeps no unused instance (every show builds afresh).
  void SetInstanceCapacity(const std::string& groupName, int capacity);
  void SetInstanceExpireTime(const std::string& groupName, float seconds);
  void SetInstanceLocked(Entity* entity, bool locked);
  void SetInstancePriority(Entity* entity, int priority);

  // ---- entities ----------------------------------------------------------------------------------
  /// Shows an entity with logic class T. Exactly one show success or failure event follows in a
  /// later frame (a failure at once-in-a-later-frame for a taken id), unless hidden while loading.
  template <class T>
  void ShowEntity(int entityId, const std::string& assetName, const std::string& groupName, int priority = 0,
                  const UserData& userData = {}) {
    ShowEntity(entityId, typeid(T), [](eng::GameObject* go) -> EntityLogic* { return go->GetOrAddComponent<T>(); },
               assetName, groupName, priority, userData);
  }
  void ShowEntity(int entityId, const std::type_info& logicType, EntityLogicFactory factory,
                  const std::string& assetName, const std::string& groupName, int priority, const UserData& userData);

  bool IsLoadingEntity(int entityId) const;
  std::vector<int> GetAllLoadingEntityIds() const;
  bool HasEntity(int entityId) const { return GetEntity(entityId) != nullptr; }
  bool HasEntity(const std::string& assetName) const { return GetEntity(assetName) != nullptr; }
  Entity* GetEntity(int entityId) const;
  Entity* GetEntity(const std::string& assetName) const;
  std::vector<Entity*> GetEntities(const std::string& assetName) const;
  std::vector<Entity*> GetAllLoadedEntities() const;
  bool IsValidEntity(const Entity* entity) const;

  /// Hides a shown entity or cancels a loading one; unknown ids are logged.
  void HideEntity(int entityId, const UserData& userData = {});
  void HideEntity(Entity* entity, const UserData& userData = {});
  void HideAllLoadedEntities(const UserData& userData = {});
  void HideAllLoadingEntities();

  Entity* GetParentEntity(int childId) const;
  std::vector<Entity*> GetChildEntities(int parentId) const;
  /// Attaches `child` to `parent` under the object at `parentTransformPath` below the parent
  /// ("" or a missing path: the parent's root). A child attached elsewhere is detached first.
  bool AttachEntity(int childId, int parentId, const std::string& parentTransformPath = "",
                    const UserData& userData = {});
  bool AttachEntity(Entity* child, Entity* parent, eng::Transform* parentTransform, const UserData& userData = {});
  bool DetachEntity(int childId, const UserData& userData = {});
  void DetachChildEntities(int parentId, const UserData& userData = {});

 private:
  using InstanceObject = PrefabInstanceObject<IEntityHelper, &IEntityHelper::ReleaseEntity>;
  struct Group;
  struct Loading : PendingRequest {  // id: the entity id
    const std::type_info* logicType;
    EntityLogicFactory factory;
  };
  struct Info {
    eng::Ref<Entity> entity, parent;  // null once an object is destroyed behind our back
    std::vector<eng::Ref<Entity>> children;
    bool hiding = false;
  };
  Group* FindGroup(const std::string& name) const;
  Info* FindInfo(int entityId);
  const Info* FindInfo(int entityId) const;
  void OnAssetLoaded(const Loading& req, const std::shared_ptr<eng::Asset>& asset, float duration);
  void InternalShow(const Loading& req, InstanceObject* instance, bool isNew, float duration);
  void InternalHide(Entity* entity, bool isShutdown, const UserData& userData);
  void FireFailure(const Loading& req, const std::string& error);
  void Detach(Info& childInfo, const UserData& userData);

  eng::Ref<eng::GameObject> instanceRoot_;
  std::unique_ptr<IEntityHelper> helper_;
  std::vector<std::unique_ptr<Group>> groups_;
  std::unordered_map<int, Info> infos_;
  PendingLoads<Loading, InstanceObject> pending_;
  std::vector<eng::Ref<Entity>> recycleQueue_;
};

}  // namespace fw
