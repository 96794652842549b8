// Doors on the board's edge and their locks.
//
// A door takes a block of a colour it accepts when the block, dragged or let go less than 0.2 s
// ago, touches the door's trigger and every leading cell of the block sees this door first. Then
// the door dips (0.5 s down, 0.5 s up) and takes no other block meanwhile. A locked door takes
// nothing; every removal of a block ("Game_EnterDoor") flips every lock once.
//
// Our doors (docs/level-format.md): the door object stands one cell outside the board's edge,
// facing out; `cells` is its width in cells along the edge, from its own cell toward its local +x.
// Its trigger (layer "Door", on the door object) reaches 0.05 into the board; a solid stopper
// behind the trigger keeps blocks of other colours on the board.
#pragma once

#include <map>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/prefab/map_fields.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "framework/event/game_event_args.h"
#include "play/board/vyq_frame.h"
#include "play/level/vyq_game_types.h"

class VYQBlockInt;

/// How blocks see a door.
class VYQDoorInt {
 public:
  virtual ~VYQDoorInt() = default;
  virtual DirectionRotation GetDirection() const = 0;
  /// Identity of the door's scene object (unique among live objects).
  virtual int GetDoorId() const = 0;
  virtual void PlayBreakParticles() = 0;
};

class VYQDoorLock : public eng::Component {
  ENG_COMPONENT(VYQDoorLock)
 public:
  eng::Ref<eng::GameObject> doorLockL;
  eng::Ref<eng::GameObject> doorLockR;
  /// The x scale of an open half (a closed half has 1).
  float minScaleX = 0.15f;

  void SetClosed(bool closed);
  void AnimateClosed(bool closed);

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("doorLockL", &VYQDoorLock::doorLockL);
    b.Field("doorLockR", &VYQDoorLock::doorLockR);
    b.Field("minScaleX", &VYQDoorLock::minScaleX);
  }

 private:
  eng::Tween tweenL_, tweenR_;
};

class VYQDoor : public VYQFrame, public VYQDoorInt, public eng::ContactListener2D {
  ENG_COMPONENT(VYQDoor)
 public:
  // ---- layout fields ----
  BlockColor colorDoor = BlockColor::Red;
  DirectionRotation directionDoor = DirectionRotation::Bottom;
  DoorStatus doorStatus = DoorStatus::None;
  bool isIceDoor = false;
  /// Width in cells along the board's edge.
  int cells = 1;
  eng::Ref<eng::GameObject> meshDoorTF;
  eng::Ref<eng::GameObject> starlayerTransform;
  std::vector<eng::Ref<eng::MeshRenderer>> renderersDoor;
  eng::Ref<VYQDoorLock> doorLock;
  eng::Ref<eng::GameObject> iceDoorTransform;
  std::map<GameEffectType, eng::Ref<eng::GameObject>> gameEffectTransform;

  // ---- run-time ----
  bool canEnter = true;

  // ---- VYQFrame ----
  void UpdateDisplay() override;
  // ---- VYQDoorInt ----
  DirectionRotation GetDirection() const override { return directionDoor; }
  int GetDoorId() const override;
  void PlayBreakParticles() override;

  void OnGameEvent(const void* sender, const fw::GameEventArgs& e);
  void ToggleLock();
  bool IsOpen() const { return doorStatus != DoorStatus::Lock && !isIceDoor; }
  void BreakIce();
  void PlayEffect(GameEffectType type, float delay, float duration, std::function<void()> action);
  void HideEffect(GameEffectType type);
  void HideBrokenIceEffect() { HideEffect(GameEffectType::EffectType_BrokenIce); }
  void SinkAndReturn();

  /// The door's test for a collider in contact; `arrival` for the first contact, else a stay.
  void TryTake(eng::Collider2D* other, bool arrival);

  void OnTriggerEnter2D(eng::Collider2D* other) override { TryTake(other, true); }
  void OnTriggerStay2D(eng::Collider2D* other) override { TryTake(other, false); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    VYQFrame::Reflect(b);
    b.Field("colorDoor", &VYQDoor::colorDoor);
    b.Field("directionDoor", &VYQDoor::directionDoor);
    b.Field("doorStatus", &VYQDoor::doorStatus);
    b.Field("isIceDoor", &VYQDoor::isIceDoor);
    b.Field("cells", &VYQDoor::cells);
    b.Field("meshDoorTF", &VYQDoor::meshDoorTF);
    b.Field("starlayerTransform", &VYQDoor::starlayerTransform);
    b.Field("renderersDoor", &VYQDoor::renderersDoor);
    b.Field("doorLock", &VYQDoor::doorLock);
    b.Field("iceDoorTransform", &VYQDoor::iceDoorTransform);
    b.Field("gameEffectTransform", &VYQDoor::gameEffectTransform);
  }

 private:
  void ApplyDirection();
  void RefreshMaterial();
  void RefreshIce();
  void ApplyLockState();
  void BuildLook();
  void RiseBack();
  void OnRiseDone() { canEnter = true; }
  eng::Routine PlayEffectRoutine(GameEffectType type, float delay, float duration, std::function<void()> action);
  bool subscribed_ = false;
};

/// Local z angle of a door, block, chain or wall facing a direction.
float DirectionAngle(DirectionRotation d);
