// Items that sit on blocks and doors: ice, chain locks, keys and bombs on blocks, ice on doors.
//
// Each item is a component on a child object of its piece (docs/level-format.md). Ice and door ice
// crack once on every removal of a block ("Game_EnterDoor"), whichever block left and however; at
// 0 they free their piece. A chain lock counts every "Game_BrokenKey" (a key that flew to it); at 0
// the block may be dragged. A key tells the board ("Game_BrokenKey_Fly") when its block leaves. A
// bomb counts down with the in-game form's clock (VYQJGameService::BombTick) while its block is
// neither iced nor chained, and loses the level half a second after it reaches 0.
//
// Items build their own look (count texts, chains, key, bomb) when they are created; the block
// turns it on and off with its state. Main thread only.
#pragma once

#include <functional>
#include <map>

#include "engine/animation/animation.h"
#include "engine/prefab/map_fields.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/text/text_renderer.h"
#include "framework/event/game_event_args.h"
#include "play/level/vyq_game_types.h"

class VYQBlock;
class VYQDoor;

enum class SpecialAnimationType : int32_t { None = 0, Open = 1, Close = 2 };
ENG_ENUM_NAMES(SpecialAnimationType, {"None", 0}, {"Open", 1}, {"Close", 2})

/// What items on blocks and on doors share: an effect object shown while it plays, and named
/// animations.
class SpecialPiece : public eng::Component {
 public:
  /// The item's effect, hidden except while it plays.
  eng::Ref<eng::GameObject> gameEffectTransform;
  std::map<SpecialAnimationType, eng::Ref<eng::Animation>> specialAnimation;

  void PlayEffect(float delaytime, float durationtime, std::function<void()> action);
  void PlayAni(float delaytime, float durationtime, SpecialAnimationType type, std::function<void()> action);
  void HideEffect();

 protected:
  template <class B>
  static void ReflectEffects(B& b) {
    b.Field("gameEffectTransform", &SpecialPiece::gameEffectTransform);
    b.Field("specialAnimation", &SpecialPiece::specialAnimation);
  }

  /// A flash that marks the item's effect, made when the layout gives none: a star of `radius` at
  /// depth `z`, in a material of its colour (or the named one).
  void EnsureEffect(eng::Color color, float radius, float z = -0.2f, const std::string& materialName = "");
  /// A count text on the item, made when the layout gives none.
  eng::TextRenderer* MakeText(const std::string& name, eng::Vector3 localPosition, float height, eng::Color color);

 private:
  eng::Routine EffectRoutine(float delaytime, float durationtime, std::function<void()> action);
  eng::Routine AniRoutine(float delaytime, float durationtime, SpecialAnimationType type, std::function<void()> action);
};

/// Base of the items on a block.
class VYQSpecialItem : public SpecialPiece {
  ENG_COMPONENT(VYQSpecialItem)
 public:
  eng::Ref<VYQBlock> block;

  /// Runs when the item starts: finds its block when none is set.
  virtual void OnItemStart();
  /// Runs when the item is changed in the level editor (and when its look is built).
  virtual void OnItemEdited();

  /// The block on this object or its nearest ancestor ("Null Blockbase in ..." when none).
  void FindBlock();

  void Start() override { OnItemStart(); }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("block", &VYQSpecialItem::block);
    ReflectEffects(b);
  }
};

/// Ice on a piece (`Piece`: VYQSpecialItem on a block, VYQSpecialDoor on a door). It cracks once on
/// every removal of a block and shows the removals still needed; at exactly 0 it thaws: the piece
/// is freed (OnThawed) and the ice's object turns off.
template <class Piece>
class IceCover : public Piece {
 public:
  eng::Ref<eng::TextRenderer> iceTxt;
  /// Removals still needed before the ice breaks.
  int iceNum = 1;

  void OnItemEdited() override;
  /// One crack: the count goes down, and at exactly 0 the piece is free.
  void Crack();
  void OnGameEvent(const void* sender, const fw::GameEventArgs& e);

  void OnEnable() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    Piece::Reflect(b);
    b.Field("iceTxt", &IceCover::iceTxt);
    b.Field("iceNum", &IceCover::iceNum);
  }

 protected:
  /// The flash and the count text, made when the layout gives none (the count shows iceNum).
  void EnsureIceLook(float flashRadius, float flashZ, const std::string& flashMaterial, eng::Vector3 countPosition,
                     float countHeight);
  void ShowCount();
  /// The ice is gone: frees its piece.
  virtual void OnThawed() = 0;

 private:
  bool subscribed_ = false;
};

class VYQIceBlock : public IceCover<VYQSpecialItem> {
  ENG_COMPONENT(VYQIceBlock)
 public:
  void Awake() override;

 protected:
  void OnThawed() override;
};

class VYQChainLock : public VYQSpecialItem {
  ENG_COMPONENT(VYQChainLock)
 public:
  /// Keys still needed before the lock opens.
  int unlockValue = 1;
  eng::Ref<eng::TextRenderer> lockedText;

  void OnItemEdited() override;
  void OnGameEvent(const void* sender, const fw::GameEventArgs& e);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    VYQSpecialItem::Reflect(b);
    b.Field("unlockValue", &VYQChainLock::unlockValue);
    b.Field("lockedText", &VYQChainLock::lockedText);
  }

 private:
  bool subscribed_ = false;
};

class VYQKey : public VYQSpecialItem {
  ENG_COMPONENT(VYQKey)
 public:
  void OnItemStart() override;
  /// The block broke: the key flies to the chain locks (the board does the flight).
  void OnBlockBroken();

  void Awake() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    VYQSpecialItem::Reflect(b);
  }

 private:
  int listenId_ = 0;
  eng::Ref<VYQBlock> listened_;
};

class VYQBomb : public VYQSpecialItem {
  ENG_COMPONENT(VYQBomb)
 public:
  /// Seconds left; a layout that gives none (below 0) takes the game's default bomb time.
  float timerExplosion = -1;
  eng::Ref<eng::TextRenderer> timerText;

  void OnItemEdited() override;
  void SetTimer(float seconds);
  /// Counts `delta` seconds down while the block is neither iced nor chained.
  void Tick(float delta);
  void Explode();
  bool IsExploded() const { return timerExplosion <= 0; }
  /// The block left or broke: the bomb goes with it.
  void OnBlockBroken();
  /// The whole seconds shown for a time (halves to the even neighbour).
  static int ShownSeconds(float t);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    VYQSpecialItem::Reflect(b);
    b.Field("timerExplosion", &VYQBomb::timerExplosion);
    b.Field("timerText", &VYQBomb::timerText);
  }

 private:
  void ShowTime();
  void Listen(bool on);
  eng::Ref<eng::GameObject> node_;
  int tickId_ = 0, brokenId_ = 0;
  eng::Ref<VYQBlock> listened_;
};

/// Base of the items on a door.
class VYQSpecialDoor : public SpecialPiece {
  ENG_COMPONENT(VYQSpecialDoor)
 public:
  eng::Ref<VYQDoor> door;

  virtual void OnItemEdited();
  virtual void OnItemStart();
  /// The door on this object or its nearest ancestor ("Null Doorbase in ..." when none).
  void FindDoor();

  void Start() override { OnItemStart(); }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("door", &VYQSpecialDoor::door);
    ReflectEffects(b);
  }
};

/// Ice on a door: the door takes no block until the ice thaws.
class VYQIceDoor : public IceCover<VYQSpecialDoor> {
  ENG_COMPONENT(VYQIceDoor)
 public:
  void Awake() override;

 protected:
  void OnThawed() override;
};
