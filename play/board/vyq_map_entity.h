// VYQMapEntity: the board of the level in play, shown by the level status service from the level
// layout. Each block, door and gate of the layout registers with it when it starts. The board
// decides the win when its last counted block is removed, declares the loss when no open door can
// take any remaining block, applies the cleaner, highlights the blocks a prop can act on, flies a
// freed key to its chain lock and undoes a door or bomb loss on revive.
//
// The closed-door check runs once every handler has seen the same "Game_EnterDoor" (in the board's
// late step of that frame), so a lock or ice that opens on that removal is never taken for closed.
#pragma once

#include <vector>

#include "core/data/vyq_entity.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/component.h"
#include "framework/event/game_event_args.h"
#include "play/level/vyq_game_types.h"

class VYQBlockInt;
class VYQBlock;
class VYQDoor;
class VYQGD;

class VYQMapEntityData : public EntityData {
 public:
  VYQMapEntityData() = default;
  VYQMapEntityData(int entityId, int typeId, bool animate) : EntityData(entityId, typeId), Animate(animate) {}
  bool Animate = false;
};

class VYQMapEntity : public Entity {
  ENG_COMPONENT(VYQMapEntity)
 public:
  /// The board being shown (null when none).
  static VYQMapEntity* Current() { return s_current.get(); }

  void AddBlock(VYQBlockInt* block);
  void AddDoor(VYQDoor* door);
  void AddGd(VYQGD* gate);
  void RemoveBlock(VYQBlockInt* block);

  const std::vector<VYQBlockInt*>& Blocks() const { return blocks_; }
  const std::vector<VYQDoor*>& Doors() const { return doors_; }
  const std::vector<VYQGD*>& Gates() const { return gates_; }

  /// Whether some open door can take some block that is still on the board (the closed-door
  /// rule); true when either list is empty or no block that must leave remains (dark blocks
  /// never need a door, so a board of dark blocks only is won, not lost).
  bool AnyDoorCanTakeABlock() const;

  /// The board takes drags from here on (its status becomes ready, the guide finger starts). Once
  /// per showing; the in-game form calls it when a board made under the load form is uncovered.
  void BecomeReady();
  bool IsReady() const { return ready_; }

  void OnInit(const fw::UserData& userData) override;
  void OnShow(const fw::UserData& userData) override;
  void OnHide(bool isShutdown, const fw::UserData& userData) override;
  void OnUpdate(float elapsed, float realElapsed) override;
  void LateUpdate() override;
  void OnDestroy() override;

  void OnGameEvent(const void* sender, const fw::GameEventArgs& e);

  template <class B>
  static void Reflect(B& b) {
    Entity::Reflect(b);
  }

 private:
  eng::Routine ReadyNextFrame();
  void CheckClosedDoors();
  void ActivePropHighlight(const PropActive& p);
  void UseCleaner(const PropUseData& p);
  void FlyKey(eng::GameObject* key);
  void ExitOnWin();

  std::vector<VYQBlockInt*> blocks_;
  std::vector<VYQDoor*> doors_;
  std::vector<VYQGD*> gates_;
  bool subscribed_ = false;
  bool closedDoorCheckPending_ = false;
  bool ready_ = false;
  static inline eng::Ref<VYQMapEntity> s_current;
};

/// Scene markers of a layout without behaviour of their own.
class VYQGameCell : public eng::Component {
  ENG_COMPONENT(VYQGameCell)
 public:
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }
};
class VYQGameCenter : public eng::Component {
  ENG_COMPONENT(VYQGameCenter)
 public:
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }
};
