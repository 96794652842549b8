// Entities: the data record handed to a scene piece when the entity module shows it, the base of
// the game's entity logic, and operations on the entity module (serial ids, hiding with detaching
// or re-parenting, attaching).
//
//   auto data = std::make_shared<EntityData>(EntityExtensionBase::GenerateSerialId(), typeId);
//   data->SetPosition({0, 1, 0});
//   entities->ShowEntity<VYQMapEntity>(data->Id(), path, "Game", 0, data);
//   ...
//   EntityExtensionBase::HideEntity(entities, map);   // detaches or re-parents first as needed
//
// An Entity names its scene object "[Entity <id>]" and places it from its data when shown, and
// releases every UI image its scene object holds when hidden. Serial ids run -1, -2, -3, ... for
// the whole process. Main thread only.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "framework/base/user_data.h"
#include "framework/entity/entity_logic.h"
#include "framework/pool/reference.h"

namespace eng {
class Animation;
class Animator;
}  // namespace eng
namespace fw {
class EntityComponent;
}

/// What an entity is shown with. Poolable; a new record sits at the origin with no rotation.
class EntityData : public fw::IReference {
 public:
  EntityData() = default;
  EntityData(int entityId, int typeId) : m_Id(entityId), m_TypeId(typeId) {}
  /// The next serial id as id.
  explicit EntityData(int typeId);
  ~EntityData() override = default;

  int Id() const { return m_Id; }
  void SetEntityId(int id) { m_Id = id; }
  int TypeId() const { return m_TypeId; }
  void SetTypeId(int typeId) { m_TypeId = typeId; }
  int InfoId() const { return mInfoId; }
  void SetInfoId(int infoId) { mInfoId = infoId; }
  const eng::Vector3& Position() const { return mPosition; }
  void SetPosition(const eng::Vector3& p) { mPosition = p; }
  const eng::Quaternion& Rotation() const { return mRotation; }
  void SetRotation(const eng::Quaternion& q) { mRotation = q; }
  int Order() const { return m_order; }
  void SetOrder(int order) { m_order = order; }
  /// Null when none was given or it has been destroyed.
  eng::Transform* ParentTransform() const { return mParentTransform.get(); }
  void SetParentTransform(eng::Transform* t) { mParentTransform = t; }
  /// The entity this one is attached to; 0 for none.
  int ParentEntityId() const { return mParentEntityId; }
  void SetParentEntityId(int id) { mParentEntityId = id; }

  void Fill(int entityId, int typeId) {
    m_Id = entityId;
    m_TypeId = typeId;
  }
  /// Ids, position, rotation (all four values, so not the identity) and the parent to zero; the
  /// info id and the order stay.
  void Clear() override;
  /// Gives a pooled record back to the reference pool.
  void Recycle();

 private:
  int m_Id = 0;
  int m_TypeId = 0;
  int mInfoId = 0;
  eng::Vector3 mPosition{0, 0, 0};
  eng::Quaternion mRotation{0, 0, 0, 1};
  int m_order = 0;
  eng::Ref<eng::Transform> mParentTransform;
  int mParentEntityId = 0;
};

/// Entity data whose id is the next serial id.
class EntityDataAutoId : public EntityData {
 public:
  explicit EntityDataAutoId(int typeId) : EntityData(typeId) {}
};

/// Entity data of a hot-fix entity: the logic's name and free user data.
class HVYQEntityData : public EntityData {
 public:
  using EntityData::EntityData;
  HVYQEntityData* Fill(int entityId, int typeId, std::string hotfixEntityName, fw::UserData userData);
  void Clear() override;

  std::string HotfixEntityName;
  fw::UserData UserData;
};

/// Operations on the framework's entity module.
class EntityExtensionBase {
 public:
  /// The next serial id: -1, -2, -3, ... (never reset).
  static int GenerateSerialId();
  /// The logic of the entity as an Entity; null when there is no such entity or its logic is not one.
  static class Entity* GetGameEntity(fw::EntityComponent* entityComponent, int entityId);
  /// Attached entities are detached first; entities hung under a foreign transform go back under
  /// their group's root first; others are hidden directly.
  static void HideEntity(fw::EntityComponent* entityComponent, class Entity* entity);
  static void DetachAndHideEntity(fw::EntityComponent* entityComponent, int entityId);
  /// Loading: hidden by id. Shown: moved under its group's root, then hidden. Unknown: nothing.
  static void HideChangeParentEntity(fw::EntityComponent* entityComponent, int entityId);
  /// Hides a shown or loading entity; nothing for an unknown id.
  static void ForceHideEntity(fw::EntityComponent* entityComponent, int entityId);
  static void AttachEntity(fw::EntityComponent* entityComponent, class Entity* entity, int ownerId,
                           const std::string& parentTransformPath = "", const fw::UserData& userData = {});

 private:
  static inline int s_SerialId = 0;
};

/// Base of the game's entity logic (the board, the win effect, UI entities).
class Entity : public fw::EntityLogic {
  ENG_COMPONENT(Entity)
 public:
  /// The entity module's id of this entity (0 before it is shown).
  int Id() const;
  /// The data it was shown with; null when it was shown without any.
  EntityData* GetEntityData() const { return m_EntityData; }

  eng::Animation* CachedAnimation() const { return mCachedAnimation.get(); }
  void SetCachedAnimation(eng::Animation* a);
  eng::Animator* CachedAnimator() const { return mCachedAnimator.get(); }
  void SetCachedAnimator(eng::Animator* a);

  /// Caches the scene object's animation and animator components.
  void OnInit(const fw::UserData& userData) override;
  /// Takes the user data as EntityData: names the object "[Entity <id>]" and sets its local
  /// position and rotation. Without data it logs "Entity data is invalid." and changes nothing.
  void OnShow(const fw::UserData& userData) override;
  /// Releases every UI image held under the name of this entity's scene object.
  void OnHide(bool isShutdown, const fw::UserData& userData) override;

  int m_sortingOrder = 0;

  template <class B>
  static void Reflect(B& b) {
    EntityLogic::Reflect(b);
    b.Field("m_sortingOrder", &Entity::m_sortingOrder);
  }

 private:
  EntityData* m_EntityData = nullptr;
  fw::UserData m_showUserData;  // keeps shared data alive while shown
  eng::Ref<eng::Animation> mCachedAnimation;
  eng::Ref<eng::Animator> mCachedAnimator;
};

/// Entity logic of a hot-fix entity; there is no hot-fix runtime, so it only keeps the name.
class HVYQEntityLogic : public fw::EntityLogic {
  ENG_COMPONENT(HVYQEntityLogic)
 public:
  int Id() const;
  void OnInit(const fw::UserData& userData) override;
  void OnShow(const fw::UserData& userData) override;
  /// Always null.
  void* GetHotfixInstance() const { return nullptr; }
  const std::string& HotfixEntityLogicName() const { return m_HotfixEntityLogicName; }

  template <class B>
  static void Reflect(B& b) {
    EntityLogic::Reflect(b);
  }

 private:
  HVYQEntityData* m_Data = nullptr;
  fw::UserData m_showUserData;
  std::string m_HotfixEntityLogicName;
};

/// A scene component naming a hot-fix script; its hooks do nothing.
class HVYQMono : public eng::Component {
  ENG_COMPONENT(HVYQMono)
 public:
  const std::string& HotfixScriptName() const { return m_HotfixScriptName; }
  virtual void SetHotfixScript(const std::string& /*scriptName*/) {}
  virtual void OnHotfixScriptInit() {}

  std::string m_HotfixScriptName;
  std::string hotfixScriptFullName;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("m_HotfixScriptName", &HVYQMono::m_HotfixScriptName);
    b.Field("hotfixScriptFullName", &HVYQMono::hotfixScriptFullName);
  }

 protected:
  void Start() override {}
};

/// A poolable holder of one scene transform.
class VYQItemBase : public fw::IReference {
 public:
  VYQItemBase() = default;
  explicit VYQItemBase(eng::Transform* transform) : mTransform(transform) {}
  eng::Transform* Transform() const { return mTransform.get(); }
  eng::Transform* transform() const { return mTransform.get(); }
  void SetTransform(eng::Transform* t) { mTransform = t; }
  void Clear() override {}

 private:
  eng::Ref<eng::Transform> mTransform;
};

/// Editor hints for inspected fields; they change nothing at run time.
struct VYQArrayElementTitleAttribute {
  explicit VYQArrayElementTitleAttribute(std::string varname) : Varname(std::move(varname)) {}
  /// The element field whose value titles each element of an array.
  std::string Varname;
};
struct VYQReadOnlyAttribute {};
