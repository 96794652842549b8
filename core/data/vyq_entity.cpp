/*
 * Carries an entity from its data record to its scene object and back out through the entity
 * module. The data's ids, pose and parent are set before showing; OnShow takes the record from the
 * user data, then names and places the object through ShowWithData. On hiding, HideEntity reads
 * the parent fields of that same record to choose between detaching, moving back under the group
 * and hiding directly. The object's name set on show is also the key under which Entity::OnHide
 * releases UI images.
 */
#include "core/data/vyq_entity.h"

#include "core/entry/vyq_ui_image_cache.h"
#include "core/text/vyq_string.h"
#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "framework/entity/entity.h"
#include "framework/entity/entity_component.h"
#include "framework/entity/entity_group.h"
#include "framework/pool/reference_pool.h"

// ---- data ---------------------------------------------------------------------------------------------

EntityData::EntityData(int typeId) : m_Id(EntityExtensionBase::GenerateSerialId()), m_TypeId(typeId) {}

void EntityData::Clear() {
  m_Id = 0;
  m_TypeId = 0;
  mPosition = {0, 0, 0};
  mRotation = {0, 0, 0, 0};
  mParentEntityId = 0;
  mParentTransform = nullptr;
}

// For records taken from the pool, not for ones owned by a shared pointer; the caller must not use
// the record after this.
void EntityData::Recycle() { fw::ReferencePool::Release(this); }

HVYQEntityData* HVYQEntityData::Fill(int entityId, int typeId, std::string hotfixEntityName, fw::UserData userData) {
  // Qualified because the four-argument Fill hides the base one. It sets just the two ids, so
  // position, rotation and parent keep their values.
  EntityData::Fill(entityId, typeId);
  HotfixEntityName = std::move(hotfixEntityName);
  UserData = std::move(userData);
  return this;
}

void HVYQEntityData::Clear() {
  EntityData::Clear();
  HotfixEntityName.clear();
  UserData.Reset();
}

// ---- entity module operations -----------------------------------------------------------------------

int EntityExtensionBase::GenerateSerialId() { return --s_SerialId; }

Entity* EntityExtensionBase::GetGameEntity(fw::EntityComponent* entityComponent, int entityId) {
  if (!entityComponent) return nullptr;
  fw::Entity* e = entityComponent->GetEntity(entityId);
  // The cast also gives null for HVYQEntityLogic, which derives from fw::EntityLogic and not from
  // Entity.
  return e ? dynamic_cast<Entity*>(e->logic()) : nullptr;
}

void EntityExtensionBase::HideEntity(fw::EntityComponent* entityComponent, Entity* entity) {
  if (!entityComponent || !entity) return;
  const EntityData* data = entity->GetEntityData();
  // An owner id wins over a parent transform when both are set. A parent transform that has been
  // destroyed reads as null, so such an entity is hidden directly.
  if (data && data->ParentEntityId() != 0) DetachAndHideEntity(entityComponent, entity->Id());
  else if (data && data->ParentTransform()) HideChangeParentEntity(entityComponent, entity->Id());
  else entityComponent->HideEntity(entity->Id());
}

void EntityExtensionBase::DetachAndHideEntity(fw::EntityComponent* entityComponent, int entityId) {
  if (!entityComponent) return;
  entityComponent->DetachEntity(entityId);
  entityComponent->HideEntity(entityId);
}

void EntityExtensionBase::HideChangeParentEntity(fw::EntityComponent* entityComponent, int entityId) {
  if (!entityComponent) return;
  if (entityComponent->IsLoadingEntity(entityId)) {
    entityComponent->HideEntity(entityId);
    return;
  }
  fw::Entity* e = entityComponent->GetEntity(entityId);
  if (!e) return;
  // Back under its group before it is pooled, so the foreign parent cannot take it down with it.
  if (fw::EntityGroup* group = e->entityGroup())
    if (eng::GameObject* root = group->root()) e->gameObject()->transform()->SetParent(root->transform());
  // Also reached when the entity has no group or the group has no root; it is then hidden where it
  // hangs.
  entityComponent->HideEntity(entityId);
}

// Unlike HideEntity, this neither detaches nor moves the entity first.
void EntityExtensionBase::ForceHideEntity(fw::EntityComponent* entityComponent, int entityId) {
  if (!entityComponent) return;
  if (entityComponent->HasEntity(entityId) || entityComponent->IsLoadingEntity(entityId))
    entityComponent->HideEntity(entityId);
}

void EntityExtensionBase::AttachEntity(fw::EntityComponent* entityComponent, Entity* entity, int ownerId,
                                       const std::string& parentTransformPath, const fw::UserData& userData) {
  if (!entityComponent || !entity) return;
  // The data's ParentEntityId is not set here. HideEntity goes by that field, so it must hold the
  // owner's id for the entity to be detached on hiding.
  entityComponent->AttachEntity(entity->Id(), ownerId, parentTransformPath, userData);
}

// ---- entity logic -----------------------------------------------------------------------------------

int Entity::Id() const {
  fw::Entity* e = entity();
  return e ? e->id() : 0;
}

void Entity::SetCachedAnimation(eng::Animation* a) { mCachedAnimation = a; }
void Entity::SetCachedAnimator(eng::Animator* a) { mCachedAnimator = a; }

void Entity::OnInit(const fw::UserData& userData) {
  EntityLogic::OnInit(userData);
  // Looked up here and not again in OnShow, so a component set later through the setters stays in
  // use.
  mCachedAnimation = gameObject()->GetComponent<eng::Animation>();
  mCachedAnimator = gameObject()->GetComponent<eng::Animator>();
}

namespace {
// Names and places an entity's object from its data (the plain and the hot-fix logic alike).
void ShowWithData(fw::EntityLogic& logic, const EntityData* data) {
  fw::Entity* e = logic.entity();
  // Id -4 gives "[Entity -4]". Entity::OnHide releases images by this name, so code that renames
  // the object while it is shown would break that link.
  logic.gameObject()->set_name(VYQString::Format("[Entity {0}]", e ? e->id() : 0));
  eng::Transform* t = logic.gameObject()->transform();
  // Local values, so the place on screen depends on the parent the object has at this moment. Both
  // OnShow methods check the data for null before coming here.
  t->set_localPosition(data->Position());
  t->set_localRotation(data->Rotation());
}
}  // namespace

void Entity::OnShow(const fw::UserData& userData) {
  EntityLogic::OnShow(userData);
  m_EntityData = userData.As<EntityData>();
  // m_EntityData is a plain pointer, so this copy is what keeps shared data alive behind it. With
  // unusable user data both are emptied, and nothing of an earlier show remains.
  m_showUserData = m_EntityData ? userData : fw::UserData();
  if (!m_EntityData) {
    eng::Log::Error("Entity data is invalid.");
    return;
  }
  ShowWithData(*this, m_EntityData);
}

void Entity::OnHide(bool isShutdown, const fw::UserData& userData) {
  EntityLogic::OnHide(isShutdown, userData);
  // Uses the name the object has now, which is the one given on show unless it was changed since.
  IVYQUIImageCache::ReleaseOwner(gameObject()->name());
}

int HVYQEntityLogic::Id() const {
  fw::Entity* e = entity();
  return e ? e->id() : 0;
}

void HVYQEntityLogic::OnInit(const fw::UserData& userData) {
  EntityLogic::OnInit(userData);
  // The name is taken only here; OnShow leaves it alone, so showing with other data does not
  // change it.
  if (HVYQEntityData* data = userData.As<HVYQEntityData>()) m_HotfixEntityLogicName = data->HotfixEntityName;
}

void HVYQEntityLogic::OnShow(const fw::UserData& userData) {
  EntityLogic::OnShow(userData);
  m_Data = userData.As<HVYQEntityData>();
  // Held for the same reason as in Entity::OnShow: m_Data itself owns nothing.
  m_showUserData = m_Data ? userData : fw::UserData();
  if (!m_Data) {
    eng::Log::Error("Entity data is invalid.");
    return;
  }
  ShowWithData(*this, m_Data);
}
