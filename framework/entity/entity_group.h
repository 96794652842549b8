// EntityGroup: the shown entities of one kind ("Game", "Effect") under one root object, with the
// pool of their instances.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/game_object.h"
#include "framework/entity/entity.h"

namespace fw {

class Entity;

class EntityGroup {
 public:
  EntityGroup(std::string name, eng::GameObject* root);
  const std::string& name() const { return name_; }
  /// The object entities of this group hang under when not attached.
  eng::GameObject* root() const { return root_.get(); }

  int entityCount() const { return int(entities_.size()); }
  bool HasEntity(int entityId) const { return GetEntity(entityId) != nullptr; }
  bool HasEntity(const std::string& assetName) const { return GetEntity(assetName) != nullptr; }
  Entity* GetEntity(int entityId) const;
  Entity* GetEntity(const std::string& assetName) const;
  std::vector<Entity*> GetEntities(const std::string& assetName) const;
  /// Live entities in show order.
  std::vector<Entity*> GetAllEntities() const;

  // Used by the entity module.
  void AddEntity(Entity* e) { entities_.emplace_back(e); }
  bool RemoveEntity(Entity* e);
  void Update(float elapsed, float realElapsed);

 private:
  std::string name_;
  eng::Ref<eng::GameObject> root_;
  std::vector<eng::Ref<Entity>> entities_;  // null once an object is destroyed behind our back
  std::vector<Entity*> scratch_;
};

}  // namespace fw
