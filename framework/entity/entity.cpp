/*
 * Carries lifecycle calls from the entity module down to the logic component on an instance, and
 * keeps the list of entities a group ticks. Entity stores the identity and forwards hooks through
 * Guard, so an exception in a logic class ends as a log entry. The base EntityLogic hooks save the
 * layer and parent, switch the game object on and off, and put both back later. Entity::OnInit has
 * to run first because it sets logic_, and without a logic the other hooks do nothing. EntityGroup
 * holds references that can turn null, so its lookups test them before use.
 */
#include "framework/entity/entity.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "framework/entity/entity_group.h"
#include "framework/entity/entity_logic.h"

namespace fw {

namespace {
// Runs one hook and logs what it throws. The caller carries on as if the hook had returned, so
// whatever the hook changed before throwing stays changed.
template <class F>
void Guard(const Entity* e, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& ex) {
    eng::Log::Error("Entity " + std::to_string(e->id()) + " " + hook + " threw: " + ex.what());
  } catch (...) {
    eng::Log::Error("Entity " + std::to_string(e->id()) + " " + hook + " threw");
  }
}
}  // namespace

// ---- logic --------------------------------------------------------------------------------------

Entity* EntityLogic::entity() const { return GetComponent<Entity>(); }

void EntityLogic::set_visible(bool v) {
  if (!available_) {
    eng::Log::Warning("Entity '" + name() + "' is not available; visibility unchanged");
    return;
  }
  // Compares with the stored flag, not with the object's real active state, so a repeated value
  // does not reach InternalSetVisible.
  if (visible_ == v) return;
  visible_ = v;
  InternalSetVisible(v);
}

void EntityLogic::InternalSetVisible(bool v) {
  if (gameObject()) gameObject()->SetActive(v);
}

// Records the layer that OnHide later restores; an override that skips this base call leaves
// originalLayer_ unset by it.
void EntityLogic::OnInit(const UserData&) {
  if (gameObject()) originalLayer_ = gameObject()->layer();
}

void EntityLogic::OnShow(const UserData&) {
  // Must come before set_visible, which refuses to act while available_ is false.
  available_ = true;
  // Forces the flag to differ from true, so the next call gets past the equality test and really
  // activates the object.
  visible_ = false;
  set_visible(true);
  if (eng::Transform* t = transform()) originalTransform_ = t->parent();
}

void EntityLogic::OnHide(bool, const UserData&) {
  // Undoes layer changes made while shown, so the next user of the pooled instance starts from the
  // recorded layer.
  if (gameObject()) gameObject()->SetLayerRecursively(originalLayer_);
  // Has to precede clearing available_, or set_visible would only log a warning and leave the
  // object active.
  set_visible(false);
  available_ = false;
}

void EntityLogic::OnAttachTo(EntityLogic*, eng::Transform* parentTransform, const UserData&) {
  if (gameObject() && parentTransform) gameObject()->SetParent(parentTransform->gameObject(), false);
}

// Goes back to the parent recorded by OnShow, or to no parent if none was recorded.
void EntityLogic::OnDetachFrom(EntityLogic*, const UserData&) {
  if (gameObject()) gameObject()->SetParent(originalTransform_ ? originalTransform_->gameObject() : nullptr, false);
}

// ---- entity -----------------------------------------------------------------------------------------

bool Entity::OnInit(int entityId, const std::string& assetName, EntityGroup* group, bool isNewInstance,
                    const std::type_info& logicType, const EntityLogicFactory& factory, const UserData& userData) {
  id_ = entityId;
  assetName_ = assetName;
  group_ = group;
  // Compares the type_info objects, not their addresses, since one type may have several type_info
  // objects.
  if (logic_ && logicType_ && *logicType_ == logicType) {
    logic_->set_enabled(true);
    // A reused instance with the same logic class keeps its logic and skips the logic's OnInit,
    // which therefore suits one-time setup.
    if (!isNewInstance) return true;
  } else if (logic_) {
    // The instance comes back with another logic class: swap it.
    eng::DestroyImmediate(logic_);
    logic_ = nullptr;
  }
  bool fresh = !logic_;
  if (fresh) {
    logic_ = factory ? factory(gameObject()) : nullptr;
    logicType_ = &logicType;
    if (!logic_) {
      eng::Log::Error("Entity '" + assetName + "' can not make its logic");
      // Makes InternalShow give the instance back and report a failure.
      return false;
    }
  }
  Guard(this, "OnInit", [&] { logic_->OnInit(userData); });
  return true;
}

void Entity::OnRecycle() {
  if (logic_) Guard(this, "OnRecycle", [&] { logic_->OnRecycle(); });
  // Cleared after the hook, so the logic can still read its old id in OnRecycle.
  id_ = 0;
}

void Entity::OnShow(const UserData& ud) {
  if (logic_) Guard(this, "OnShow", [&] { logic_->OnShow(ud); });
}
void Entity::OnHide(bool isShutdown, const UserData& ud) {
  if (logic_) Guard(this, "OnHide", [&] { logic_->OnHide(isShutdown, ud); });
}
void Entity::OnAttached(Entity* child, eng::Transform* parentTransform, const UserData& ud) {
  if (logic_) Guard(this, "OnAttached", [&] { logic_->OnAttached(child ? child->logic() : nullptr, parentTransform, ud); });
}
void Entity::OnDetached(Entity* child, const UserData& ud) {
  if (logic_) Guard(this, "OnDetached", [&] { logic_->OnDetached(child ? child->logic() : nullptr, ud); });
}
void Entity::OnAttachTo(Entity* parent, eng::Transform* parentTransform, const UserData& ud) {
  if (logic_) Guard(this, "OnAttachTo", [&] { logic_->OnAttachTo(parent ? parent->logic() : nullptr, parentTransform, ud); });
}
void Entity::OnDetachFrom(Entity* parent, const UserData& ud) {
  if (logic_) Guard(this, "OnDetachFrom", [&] { logic_->OnDetachFrom(parent ? parent->logic() : nullptr, ud); });
}
void Entity::OnUpdate(float elapsed, float realElapsed) {
  if (logic_) Guard(this, "OnUpdate", [&] { logic_->OnUpdate(elapsed, realElapsed); });
}

// ---- group ------------------------------------------------------------------------------------------

EntityGroup::EntityGroup(std::string name, eng::GameObject* root) : name_(std::move(name)), root_(root) {}

Entity* EntityGroup::GetEntity(int entityId) const {
  for (auto& e : entities_)
    if (e && e->id() == entityId) return e.get();
  return nullptr;
}

Entity* EntityGroup::GetEntity(const std::string& assetName) const {
  for (auto& e : entities_)
    if (e && e->entityAssetName() == assetName) return e.get();
  return nullptr;
}

std::vector<Entity*> EntityGroup::GetEntities(const std::string& assetName) const {
  std::vector<Entity*> v;
  for (auto& e : entities_)
    if (e && e->entityAssetName() == assetName) v.push_back(e.get());
  return v;
}

std::vector<Entity*> EntityGroup::GetAllEntities() const {
  std::vector<Entity*> v;
  for (auto& e : entities_)
    if (e) v.push_back(e.get());
  return v;
}

bool EntityGroup::RemoveEntity(Entity* e) {
  // The extra test on e keeps a null argument from matching a list entry whose object is gone.
  auto it = std::find_if(entities_.begin(), entities_.end(), [&](auto& r) { return r.get() == e && e; });
  if (it == entities_.end()) return false;
  entities_.erase(it);
  return true;
}

void EntityGroup::Update(float elapsed, float realElapsed) {
  std::erase_if(entities_, [](auto& r) { return !r; });
  scratch_.clear();
  // Hooks may show or hide entities and so change entities_, hence the loop over a copy. An entity
  // added during the pass waits for the next Update.
  for (auto& e : entities_) scratch_.push_back(e.get());
  for (Entity* e : scratch_) {
    bool live = false;
    // An earlier hook in this pass may have hidden e; the pointer is used only if the group still
    // lists it.
    for (auto& r : entities_)
      if (r.get() == e) live = true;
    if (live) e->OnUpdate(elapsed, realElapsed);
  }
}

}  // namespace fw
