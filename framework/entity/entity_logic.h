// EntityLogic: base of every shown scene piece's logic (board, effects), a component on the
// entity's root object. Hooks: OnInit once per instance; OnShow / OnHide per show; OnUpdate every
// frame while shown; the four attach hooks when entities are attached to one another; OnRecycle
// when the instance goes back to its group's pool. Overrides call the base first.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "framework/base/user_data.h"

namespace fw {

class Entity;

class EntityLogic : public eng::Component {
  ENG_COMPONENT(EntityLogic)
 public:
  Entity* entity() const;
  /// Between OnShow and OnHide.
  bool available() const { return available_; }
  bool visible() const { return available_ && visible_; }
  void set_visible(bool v);
  /// Where the entity hangs when it is not attached (its group's root).
  eng::Transform* originalTransform() const { return originalTransform_; }

  virtual void OnInit(const UserData& userData);
  virtual void OnRecycle() {}
  virtual void OnShow(const UserData& userData);
  virtual void OnHide(bool isShutdown, const UserData& userData);
  /// A child entity was attached to this one.
  virtual void OnAttached(EntityLogic* /*child*/, eng::Transform* /*parentTransform*/, const UserData& /*userData*/) {}
  virtual void OnDetached(EntityLogic* /*child*/, const UserData& /*userData*/) {}
  /// This entity was attached to `parent`: the default hangs it under parentTransform.
  virtual void OnAttachTo(EntityLogic* parent, eng::Transform* parentTransform, const UserData& userData);
  /// This entity was detached: the default hangs it back under its original parent.
  virtual void OnDetachFrom(EntityLogic* parent, const UserData& userData);
  virtual void OnUpdate(float /*elapsed*/, float /*realElapsed*/) {}

 protected:
  virtual void InternalSetVisible(bool visible);

 private:
  bool available_ = false;
  bool visible_ = false;
  int originalLayer_ = 0;
  eng::Transform* originalTransform_ = nullptr;
};

}  // namespace fw
