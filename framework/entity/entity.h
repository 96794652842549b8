// Entity: the entity module's handle of one shown (or pooled) instance: id, asset, group, logic.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "framework/base/user_data.h"

namespace fw {

class EntityGroup;
class EntityLogic;

/// Makes (or finds) the logic component of a new instance: GetOrAddComponent<T> for ShowEntity<T>.
using EntityLogicFactory = std::function<EntityLogic*(eng::GameObject* instance)>;

class Entity : public eng::Component {
  ENG_COMPONENT(Entity)
 public:
  int id() const { return id_; }
  const std::string& entityAssetName() const { return assetName_; }
  EntityGroup* entityGroup() const { return group_; }
  EntityLogic* logic() const { return logic_; }

  // Called by the entity module; each forwards to the logic and keeps a throwing hook from escaping.
  /// `logicType` identifies the logic class; an instance reused with another class gets a new logic.
  bool OnInit(int entityId, const std::string& assetName, EntityGroup* group, bool isNewInstance,
              const std::type_info& logicType, const EntityLogicFactory& factory, const UserData& userData);
  void OnRecycle();
  void OnShow(const UserData& userData);
  void OnHide(bool isShutdown, const UserData& userData);
  void OnAttached(Entity* child, eng::Transform* parentTransform, const UserData& userData);
  void OnDetached(Entity* child, const UserData& userData);
  void OnAttachTo(Entity* parent, eng::Transform* parentTransform, const UserData& userData);
  void OnDetachFrom(Entity* parent, const UserData& userData);
  void OnUpdate(float elapsed, float realElapsed);

 private:
  int id_ = 0;
  std::string assetName_;
  EntityGroup* group_ = nullptr;
  EntityLogic* logic_ = nullptr;
  const std::type_info* logicType_ = nullptr;
};

}  // namespace fw
