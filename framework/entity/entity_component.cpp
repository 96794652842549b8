/*
 * Runs an entity's life from the show request to the return of its instance to the pool.
 * ShowEntity either spawns a pooled instance or starts an asset load; both wait in pending_ and
 * meet in InternalShow, which binds the Entity, records it and fires the success event. infos_
 * decides which ids count as shown and holds the parent and child links, while the groups hold the
 * tick lists and pools. InternalHide undoes the records at once but leaves the instance in
 * recycleQueue_ until the next OnFrameworkUpdate. A group must be added before a show can name it.
 */
#include "framework/entity/entity_component.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/time.h"
#include "framework/base/asset_loader.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/ui/ui_component.h"

namespace fw {

// Ties the entities shown in a group to the pool that owns their instances. instancePriority is
// kept here because OnAssetLoaded gives it to each instance it registers.
struct EntityComponent::Group {
  std::unique_ptr<EntityGroup> group;
  std::unique_ptr<ObjectPool<InstanceObject>> pool;
  int instancePriority = 0;
};

// ---- default helper -------------------------------------------------------------------------------

eng::GameObject* DefaultEntityHelper::InstantiateEntity(const std::shared_ptr<eng::Asset>& asset,
                                                        const std::string& assetName, eng::Transform* parent) {
  auto prefab = std::dynamic_pointer_cast<eng::Prefab>(asset);
  if (!prefab) {
    eng::Log::Error("Entity asset '" + assetName + "' is not a prefab");
    return nullptr;
  }
  eng::GameObject* go = eng::Instantiate(prefab.get(), parent);
  // Names the object after the asset's file stem, so a stem of Level_3 gives "Level_3(Clone)".
  if (go) go->set_name(AssetFileStem(assetName) + "(Clone)");
  return go;
}

Entity* DefaultEntityHelper::CreateEntity(eng::GameObject* instance, EntityGroup& group, const UserData&) {
  if (!instance) return nullptr;
  if (group.root()) instance->SetParent(group.root(), false);
  // A pooled instance already carries its Entity from the first show, and getting that one back
  // preserves the logic stored in it.
  return instance->GetOrAddComponent<Entity>();
}

void DefaultEntityHelper::ReleaseEntity(const std::shared_ptr<eng::Asset>& asset, eng::GameObject* instance) {
  AssetLoader().UnloadAsset(asset);
  if (instance) eng::Destroy(instance);
}

// ---- component ---------------------------------------------------------------------------------------

EntityComponent::EntityComponent() : helper_(std::make_unique<DefaultEntityHelper>()) {}

// The pools are shut down while helper_ still exists, because their instance objects hold a raw
// pointer to it.
EntityComponent::~EntityComponent() {
  for (auto& g : groups_) g->pool->Shutdown();
}

// Creates the root on first use, and again if the held reference has become null.
eng::GameObject* EntityComponent::instanceRoot() {
  if (!instanceRoot_)
    instanceRoot_.reset(eng::GameObject::Create("Entity Instances", gameObject() ? gameObject()->transform() : nullptr));
  return instanceRoot_.get();
}

// Affects only groups added afterwards, since AddEntityGroup reads the root once and existing
// group roots are not moved. After a null root, the next instanceRoot() call builds the default
// one.
void EntityComponent::set_instanceRoot(eng::GameObject* root) { instanceRoot_.reset(root); }

void EntityComponent::SetEntityHelper(std::unique_ptr<IEntityHelper> helper) {
  if (!helper) {
    eng::Log::Error("Entity helper is invalid");
    return;
  }
  // Instance objects keep the raw helper pointer they were built with, so replacing the helper
  // while a pool still has some would leave them pointing at a destroyed object. Unused instances
  // count too.
  for (auto& g : groups_)
    if (g->pool->count() > 0) {
      eng::Log::Error("The entity helper can not change while instances exist");
      return;
    }
  helper_ = std::move(helper);
}

bool EntityComponent::AddEntityGroup(const std::string& name, float interval, int capacity, float expire, int priority) {
  if (name.empty()) {
    eng::Log::Error("Entity group name is invalid.");
    return false;
  }
  if (HasEntityGroup(name)) {
    eng::Log::Warning("Entity group '" + name + "' already exists.");
    return false;
  }
  auto g = std::make_unique<Group>();
  eng::GameObject* root = eng::GameObject::Create("Entity Group - " + name, instanceRoot()->transform());
  g->group = std::make_unique<EntityGroup>(name, root);
  // The same priority goes to the pool itself and, through instancePriority, to the instances
  // registered in it later.
  g->pool = std::make_unique<ObjectPool<InstanceObject>>("Entity Instance Pool (" + name + ")", false, interval,
                                                         capacity, expire, priority);
  g->instancePriority = priority;
  groups_.push_back(std::move(g));
  return true;
}

EntityComponent::Group* EntityComponent::FindGroup(const std::string& name) const {
  for (auto& g : groups_)
    if (g->group->name() == name) return g.get();
  return nullptr;
}

EntityGroup* EntityComponent::GetEntityGroup(const std::string& name) const {
  Group* g = FindGroup(name);
  return g ? g->group.get() : nullptr;
}

std::vector<EntityGroup*> EntityComponent::GetAllEntityGroups() const {
  std::vector<EntityGroup*> v;
  for (auto& g : groups_) v.push_back(g->group.get());
  return v;
}

// An unknown group gives 0, the same as a group with an empty pool.
int EntityComponent::InstanceCount(const std::string& groupName) const {
  Group* g = FindGroup(groupName);
  return g ? g->pool->count() : 0;
}

void EntityComponent::ReleaseUnusedInstances(const std::string& groupName) {
  if (Group* g = FindGroup(groupName)) g->pool->ReleaseAllUnused();
  else eng::Log::Warning("Entity group '" + groupName + "' is invalid.");
}

void EntityComponent::SetInstanceCapacity(const std::string& groupName, int capacity) {
  if (Group* g = FindGroup(groupName)) g->pool->set_capacity(capacity);
}

void EntityComponent::SetInstanceExpireTime(const std::string& groupName, float seconds) {
  if (Group* g = FindGroup(groupName)) g->pool->set_expireTime(seconds);
}

// The pool finds the instance by its game object, which is the target it was registered with. A
// null entity or one without a group is ignored.
void EntityComponent::SetInstanceLocked(Entity* e, bool locked) {
  if (!e || !e->entityGroup()) return;
  if (Group* g = FindGroup(e->entityGroup()->name())) g->pool->SetLocked(e->gameObject(), locked);
}

void EntityComponent::SetInstancePriority(Entity* e, int priority) {
  if (!e || !e->entityGroup()) return;
  if (Group* g = FindGroup(e->entityGroup()->name())) g->pool->SetPriority(e->gameObject(), priority);
}

EntityComponent::Info* EntityComponent::FindInfo(int id) {
  auto it = infos_.find(id);
  return it == infos_.end() ? nullptr : &it->second;
}
const EntityComponent::Info* EntityComponent::FindInfo(int id) const {
  auto it = infos_.find(id);
  return it == infos_.end() ? nullptr : &it->second;
}

// Common end for refused requests, failed loads and instances that can not be shown; pending_ also
// receives it as its failure callback. The caller must have undone its own work first, as this
// only logs and fires the event.
void EntityComponent::FireFailure(const Loading& req, const std::string& error) {
  eng::Log::Warning("Show entity failure, entity id '" + std::to_string(req.id) + "', asset name '" +
                    req.assetName + "', error message '" + error + "'.");
  auto* e = ReferencePool::Acquire<ShowEntityFailureEventArgs>();
  e->entityId = req.id;
  e->entityAssetName = req.assetName;
  e->entityGroupName = req.groupName;
  e->errorMessage = error;
  e->userData = req.userData;
  FireEvent(this, e);
}

void EntityComponent::ShowEntity(int entityId, const std::type_info& logicType, EntityLogicFactory factory,
                                 const std::string& assetName, const std::string& groupName, int priority,
                                 const UserData& userData) {
  // Built before the checks so that FireFailure can report the full request, including the user
  // data, whichever check refuses it.
  Loading req{{entityId, assetName, groupName, userData, eng::Time::realtimeSinceStartupAsDouble()},
              &logicType, std::move(factory)};
  // Once shut down, a request is dropped without an event.
  if (isShutdown()) return;
  if (assetName.empty()) return FireFailure(req, "Entity asset name is invalid.");
  Group* g = FindGroup(groupName);
  if (!g) return FireFailure(req, "Entity group '" + groupName + "' is not exist.");
  // Ids are unique across all groups. If 7 is shown in one group, a request for 7 in another fails
  // here and the shown entity is left alone.
  if (HasEntity(entityId)) return FireFailure(req, "Entity id '" + std::to_string(entityId) + "' is already exist.");
  if (IsLoadingEntity(entityId))
    return FireFailure(req, "Entity '" + std::to_string(entityId) + "' is already being loaded.");
  // The instance is taken from the pool now but shown by a later OnFrameworkUpdate, so a pooled
  // show also completes after this call returns. priority matters only for the load below.
  if (InstanceObject* inst = g->pool->Spawn(assetName)) {
    pending_.AddPooled(std::move(req), inst);
    return;
  }
  pending_.Load(this, std::move(req), priority, &EntityComponent::OnAssetLoaded, &EntityComponent::FireFailure);
}

void EntityComponent::OnAssetLoaded(const Loading& req, const std::shared_ptr<eng::Asset>& asset, float duration) {
  Group* g = FindGroup(req.groupName);
  // The group is looked up again by name because the request stores no pointer to it.
  eng::GameObject* go = g ? helper_->InstantiateEntity(asset, req.assetName, g->group->root() ? g->group->root()->transform() : nullptr) : nullptr;
  if (!go) {
    // No instance object was made to own the asset, so it has to be unloaded here.
    AssetLoader().UnloadAsset(asset);
    FireFailure(req, g ? "Can not instantiate entity." : "Entity group '" + req.groupName + "' is not exist.");
    return;
  }
  auto obj = std::make_unique<InstanceObject>(helper_.get(), asset, go);
  // Registered under the asset name, the same key ShowEntity passes to Spawn, so a later show of
  // this asset can find the instance.
  obj->Initialize(req.assetName, go, false, g->instancePriority);
  InstanceObject* inst = g->pool->Register(std::move(obj), true);
  InternalShow(req, inst, true, duration);
}

// Both the load path and the pooled path end here. isNew is true only after a load, and makes
// Entity::OnInit run the logic's OnInit even if the instance already has a logic of that class.
void EntityComponent::InternalShow(const Loading& req, InstanceObject* inst, bool isNew, float duration) {
  Group* g = FindGroup(req.groupName);
  eng::GameObject* go = inst ? inst->instance() : nullptr;
  Entity* e = (g && go) ? helper_->CreateEntity(go, *g->group, req.userData) : nullptr;
  if (!e || !e->OnInit(req.id, req.assetName, g->group.get(), isNew, *req.logicType, req.factory, req.userData)) {
    if (g && inst) {  // an instance that can not show is given back at once
      // Read before Unspawn because ReleaseObject needs the target afterwards. Releasing removes
      // the broken instance from reuse instead of leaving it for the next show.
      void* target = inst->target();
      g->pool->Unspawn(inst);
      g->pool->ReleaseObject(target);
    }
    FireFailure(req, "Can not create entity in entity helper.");
    return;
  }
  Info info;
  info.entity.reset(e);
  // Overwrites on purpose: an entry whose object was destroyed elsewhere stays in infos_, yet
  // HasEntity reports its id as free.
  infos_[req.id] = std::move(info);
  g->group->AddEntity(e);
  // Runs after both records are made, so the logic can already find itself by id or attach to
  // another entity in OnShow.
  e->OnShow(req.userData);
  auto* ev = ReferencePool::Acquire<ShowEntitySuccessEventArgs>();
  ev->entity = e;
  ev->entityId = req.id;
  ev->entityAssetName = req.assetName;
  ev->entityGroupName = req.groupName;
  ev->duration = duration;
  ev->userData = req.userData;
  FireEvent(this, ev);
}

// An entity hidden while its prefab loads no longer counts as loading (its id may show again).
bool EntityComponent::IsLoadingEntity(int entityId) const { return pending_.IsPending(entityId, false); }

std::vector<int> EntityComponent::GetAllLoadingEntityIds() const { return pending_.PendingIds(false); }

Entity* EntityComponent::GetEntity(int entityId) const {
  const Info* i = FindInfo(entityId);
  return i ? i->entity.get() : nullptr;
}

// Searches the groups in the order they were added and returns the first match, though several
// entities may share one asset.
Entity* EntityComponent::GetEntity(const std::string& assetName) const {
  for (auto& g : groups_)
    if (Entity* e = g->group->GetEntity(assetName)) return e;
  return nullptr;
}

std::vector<Entity*> EntityComponent::GetEntities(const std::string& assetName) const {
  std::vector<Entity*> v;
  for (auto& g : groups_)
    for (Entity* e : g->group->GetEntities(assetName)) v.push_back(e);
  return v;
}

std::vector<Entity*> EntityComponent::GetAllLoadedEntities() const {
  std::vector<Entity*> v;
  for (auto& g : groups_)
    for (Entity* e : g->group->GetAllEntities()) v.push_back(e);
  return v;
}

// Compares the pointer as well as the id. If entity 7 was hidden and 7 is now shown on another
// instance, the old pointer fails even before its id is cleared. The pointer must still refer to
// an existing object, because its id is read.
bool EntityComponent::IsValidEntity(const Entity* e) const {
  if (!e) return false;
  const Info* i = FindInfo(e->id());
  return i && i->entity.get() == e;
}

void EntityComponent::HideEntity(int entityId, const UserData& userData) {
  if (IsLoadingEntity(entityId)) {
    // A pooled request already holds a spawned instance, which must go back to the pool; a request
    // still loading has none and is only cancelled.
    if (auto p = pending_.TakePooled(entityId)) {
      if (Group* g = FindGroup(p->request.groupName)) g->pool->Unspawn(p->instance);
    } else {
      pending_.CancelLoad(entityId);
    }
    return;
  }
  Entity* e = GetEntity(entityId);
  if (!e) {
    eng::Log::Warning("Can not find entity '" + std::to_string(entityId) + "'.");
    return;
  }
  InternalHide(e, false, userData);
}

void EntityComponent::HideEntity(Entity* entity, const UserData& userData) {
  if (!IsValidEntity(entity)) {
    eng::Log::Warning("Entity is invalid (not shown).");
    return;
  }
  InternalHide(entity, false, userData);
}

void EntityComponent::InternalHide(Entity* e, bool isShutdown, const UserData& userData) {
  Info* info = FindInfo(e->id());
  // Stops a second hide of the same entity, for example when its OnHide hook calls HideEntity on
  // itself.
  if (!info || info->hiding) return;
  info->hiding = true;
  // Children first, then away from the parent.
  std::vector<eng::Ref<Entity>> children = info->children;
  // Works on a copy because hiding a child detaches it, which edits info->children. The validity
  // test skips children already hidden by an earlier hook.
  for (auto& c : children)
    if (IsValidEntity(c.get())) InternalHide(c.get(), isShutdown, userData);
  // Looked up again because the children's hooks have run since the first lookup.
  info = FindInfo(e->id());
  if (!info) return;
  if (info->parent) Detach(*info, userData);
  // Id, asset name and group are saved before OnHide so that the cleanup and the event do not
  // depend on what the hook does.
  int id = e->id();
  std::string asset = e->entityAssetName();
  EntityGroup* group = e->entityGroup();
  e->OnHide(isShutdown, userData);
  if (group) group->RemoveEntity(e);
  // From here the id is free. HideEntityComplete can be answered with a new show of the same id,
  // even though the old instance is not recycled yet.
  infos_.erase(id);
  if (!isShutdown) {
    auto* ev = ReferencePool::Acquire<HideEntityCompleteEventArgs>();
    ev->entityId = id;
    ev->entityAssetName = asset;
    ev->entityGroupName = group ? group->name() : "";
    ev->userData = userData;
    FireEvent(this, ev);
  }
  // Unspawn waits for the next OnFrameworkUpdate. Hiding 7 and at once showing 8 from the same
  // asset therefore does not hand 8 this instance.
  recycleQueue_.emplace_back(e);
}

void EntityComponent::HideAllLoadedEntities(const UserData& userData) {
  // The list is a snapshot, and hiding a parent also hides its children, so later entries may no
  // longer be valid when reached.
  for (Entity* e : GetAllLoadedEntities())
    if (IsValidEntity(e)) InternalHide(e, false, userData);
}

void EntityComponent::HideAllLoadingEntities() {
  pending_.CancelAll([&](const auto& p) {
    if (Group* g = FindGroup(p.request.groupName)) g->pool->Unspawn(p.instance);
  });
}

Entity* EntityComponent::GetParentEntity(int childId) const {
  const Info* i = FindInfo(childId);
  return i ? i->parent.get() : nullptr;
}

std::vector<Entity*> EntityComponent::GetChildEntities(int parentId) const {
  std::vector<Entity*> v;
  if (const Info* i = FindInfo(parentId))
    for (auto& c : i->children)
      if (c) v.push_back(c.get());
  return v;
}

bool EntityComponent::AttachEntity(int childId, int parentId, const std::string& path, const UserData& userData) {
  Entity* child = GetEntity(childId);
  Entity* parent = GetEntity(parentId);
  if (!child || !parent) {
    eng::Log::Warning("Can not attach entity '" + std::to_string(childId) + "' to '" + std::to_string(parentId) +
                      "': not shown.");
    return false;
  }
  eng::Transform* t = parent->transform();
  if (!path.empty()) {
    if (eng::GameObject* found = parent->gameObject()->Find(path)) t = found->transform();
    else eng::Log::Warning("Can not find '" + path + "' on entity '" + std::to_string(parentId) + "'; attaching to its root.");
  }
  return AttachEntity(child, parent, t, userData);
}

bool EntityComponent::AttachEntity(Entity* child, Entity* parent, eng::Transform* parentTransform,
                                   const UserData& userData) {
  if (!IsValidEntity(child) || !IsValidEntity(parent) || child == parent) {
    eng::Log::Warning("Can not attach entity: invalid child or parent.");
    return false;
  }
  // Walks up from the new parent to prevent a cycle. With 3 under 2 under 1, attaching 1 to 3
  // visits 3, 2 and then 1, and is refused.
  for (Entity* p = parent; p; p = GetParentEntity(p->id()))
    if (p == child) {
      eng::Log::Warning("Can not attach entity '" + std::to_string(child->id()) + "' under its own descendant.");
      return false;
    }
  Info* ci = FindInfo(child->id());
  if (ci->parent) Detach(*ci, userData);
  ci = FindInfo(child->id());
  Info* pi = FindInfo(parent->id());
  // Both links are set before the hooks run, so the logic sees the new relation from
  // GetParentEntity and GetChildEntities.
  ci->parent.reset(parent);
  pi->children.emplace_back(child);
  if (!parentTransform) parentTransform = parent->transform();
  child->OnAttachTo(parent, parentTransform, userData);
  parent->OnAttached(child, parentTransform, userData);
  return true;
}

void EntityComponent::Detach(Info& ci, const UserData& userData) {
  Entity* parent = ci.parent.get();
  Entity* child = ci.entity.get();
  // Raw pointers are taken first because this clears the link. It is cleared even when one of the
  // objects is gone, in which case no hooks are called.
  ci.parent.reset();
  if (!parent || !child) return;
  // Also drops children whose objects no longer exist. The child's hook comes before the parent's,
  // and ci is not touched after them.
  if (Info* pi = FindInfo(parent->id()))
    std::erase_if(pi->children, [&](auto& c) { return !c || c.get() == child; });
  child->OnDetachFrom(parent, userData);
  parent->OnDetached(child, userData);
}

bool EntityComponent::DetachEntity(int childId, const UserData& userData) {
  Info* ci = FindInfo(childId);
  if (!ci || !ci->parent) return false;
  Detach(*ci, userData);
  return true;
}

void EntityComponent::DetachChildEntities(int parentId, const UserData& userData) {
  // GetChildEntities returns a copy, which lets DetachEntity shrink the real list during the loop.
  for (Entity* c : GetChildEntities(parentId)) DetachEntity(c->id(), userData);
}

void EntityComponent::OnFrameworkUpdate(float elapsed, float realElapsed) {
  if (!recycleQueue_.empty()) {
    std::vector<eng::Ref<Entity>> queue;
    // Swapping empties the member first, so entities hidden by an OnRecycle hook wait for the next
    // update instead of changing the list being walked.
    queue.swap(recycleQueue_);
    for (auto& ref : queue) {
      Entity* e = ref.get();
      if (!e) continue;
      EntityGroup* group = e->entityGroup();
      // Runs before Unspawn, so the logic has finished with the instance before the pool can hand
      // it out again.
      e->OnRecycle();
      if (Group* g = group ? FindGroup(group->name()) : nullptr)
        if (InstanceObject* inst = g->pool->FindByTarget(e->gameObject())) g->pool->Unspawn(inst);
    }
  }
  // Passes false for isNew, so a logic of the same class is reused without another OnInit.
  pending_.ServePooled([&](const Loading& req, InstanceObject* inst, float duration) {
    InternalShow(req, inst, false, duration);
  });
  // Indexed because a hook may add a group, which can reallocate groups_ and would break
  // iterators.
  for (size_t i = 0; i < groups_.size(); ++i) {
    groups_[i]->pool->Update(elapsed, realElapsed);
    groups_[i]->group->Update(elapsed, realElapsed);
  }
}

void EntityComponent::OnFrameworkShutdown() {
  // Entities are hidden while pools and groups still work; passing true suppresses the hide
  // events.
  for (Entity* e : GetAllLoadedEntities())
    if (IsValidEntity(e)) InternalHide(e, true, UserData());
  // No further update will drain the queue, so the OnRecycle hooks run now. Unspawn is left out
  // because the pools are shut down just below.
  for (auto& ref : recycleQueue_)
    if (Entity* e = ref.get()) e->OnRecycle();
  recycleQueue_.clear();
  // The pools' shutdown below releases the instances of pooled shows.
  pending_.CancelAll([](const auto&) {});
  for (auto& g : groups_) g->pool->Shutdown();
}

}  // namespace fw
