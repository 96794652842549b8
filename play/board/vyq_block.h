// Blocks: the pieces the player drags out of the board.
//
// A block is a set of grid cells (2 units each) with one body in the 2D world. While dragged its
// body is dynamic and follows the finger by move-to steps, so walls, gates and other blocks stop
// it; let go, it snaps back to the grid. A door takes it when its colour fits and every leading
// cell sees that door first (VYQBlock::IsAllRaycastToDoor). Every removal (door, hammer, cleaner)
// pushes "Game_EnterDoor" with the block. The hammer and the cleaner act on a block through the
// level flow service's armed prop.
//
// The layout gives a block its colour, turn, move constraint, layers, items and its cells (grid
// offsets from the block's origin, see docs/level-format.md); the block makes one cell object per
// cell and builds its look from the colour-material asset when it is created.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/prefab/map_fields.h"
#include "engine/render/renderer.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/events/ui_event.h"
#include "play/board/piece_sounds.h"
#include "play/board/vyq_cell_colliders.h"
#include "play/board/vyq_drag_handler.h"
#include "play/level/vyq_game_types.h"
#include "play/board/vyq_outline.h"

class VYQDoorInt;
class VYQLinkBlock;
class VYQBomb;

/// How doors, gates, the board and the props see a block.
class VYQBlockInt {
 public:
  virtual ~VYQBlockInt() = default;
  /// -1 while iced, else the block's colour.
  virtual BlockColor GetSorvane() const = 0;
  virtual BlockColor GetColorMainBlock() const = 0;
  virtual void BrokenBlockByDoor(VYQDoorInt* door) = 0;
  /// The hammer's delayed break (a routine on the block).
  virtual void BrokenBlockByProp(float delay, const std::string& effectKey) = 0;
  virtual bool IsBroken() const = 0;
  virtual bool IsDrag() const = 0;
  virtual bool IsIceBlock() const = 0;
  virtual bool IsBombed() const = 0;
  virtual bool IsAcceptTriggerDoor() const = 0;
  virtual bool IsAllRaycastToDoor(const VYQDoorInt* door) const = 0;
  virtual void IgnoreCollistionCollider(eng::Collider2D* collider) = 0;
  virtual void ActiveHighlight(bool on) = 0;
  /// The cleaner flight; returns its length in seconds.
  virtual float CleanerAnim(eng::Vector3 target, float delay, bool finish) = 0;
  virtual ChainLock_KeyType ChainLockerKeyType() const = 0;
  virtual bool IsLinkBlock() const = 0;
};

class VYQBlock : public VYQDragHandler, public VYQBlockInt {
  ENG_COMPONENT(VYQBlock)
 public:
  // ---- layout fields ----
  BlockColor colorName = BlockColor::Red;
  DirectionRotation direction = DirectionRotation::Bottom;
  MoveConstraint moveConstraint = MoveConstraint::None;
  bool isHasTopLayer = false;
  BlockColor colorTopLayer = BlockColor::Red;
  ChainLock_KeyType chainLocker_KeyType = ChainLock_KeyType::None;
  bool isBombed = false;
  bool isIceBlock = false;
  bool isLink = false;
  /// Drag follow rate (per second of physics time).
  float speed = 15;
  /// Where the lower layer of a two-layer block is copied from (null: the block itself).
  eng::Ref<VYQBlock> blockTemplate;
  std::optional<eng::PhysicsMaterial2D> physicsMaterial2D;
  /// Cells as grid offsets from the block's origin (one cell is 2 units).
  std::vector<eng::Vector2Int> cells{{0, 0}};

  // ---- scene parts ----
  eng::Ref<eng::MeshRenderer> meshBlock;
  eng::Ref<eng::MeshRenderer> meshTopBlock;
  eng::Ref<eng::Rigidbody2D> rigidBody;
  std::vector<eng::Ref<class VYQColliderBlock>> colliderBlocks;
  eng::Ref<eng::GameObject> toplayerTransform;
  eng::Ref<eng::GameObject> iceBlockTransform;
  eng::Ref<eng::GameObject> centerBlockTransform;
  eng::Ref<eng::GameObject> chainlayerTransform;
  eng::Ref<eng::GameObject> starlayerTransform;
  eng::Ref<eng::GameObject> BombedTransform;
  eng::Ref<eng::GameObject> ScrewTransform;
  eng::Ref<eng::GameObject> DingTransform;
  eng::Ref<eng::GameObject> highlightTransform;
  /// The outline shown while the block is dragged.
  eng::Ref<TestOutline> outline;
  std::map<MoveConstraint, eng::Ref<eng::GameObject>> movementConstraintTransform;
  std::map<ChainLock_KeyType, eng::Ref<eng::GameObject>> chainLock_KeysTransform;
  std::map<GameEffectType, eng::Ref<eng::GameObject>> gameEffectTransform;

  // ---- run-time state ----
  eng::Vector3 posTarget;
  eng::Vector3 offsetTarget;
  bool isBroken = false;
  float doorTriggerTimeAfterOutDrag = 0;
  eng::Vector3 originalScale{1, 1, 1};
  /// Run when the block breaks (items on it subscribe).
  eng::UIEvent<> onBrokenBlock;
  bool isActiveHighlight = false;
  VYQLinkBlock* mLinkBlock = nullptr;

  eng::MeshRenderer* MeshRenBlock() const { return meshBlock.get(); }
  /// Width of the outline of a dragged block or group.
  static constexpr float kOutlineWidth = 7;

  // ---- VYQFrame / VYQDragHandler ----
  void UpdateDisplay() override;
  bool IsDrag() const override;
  void OnTouchDown() override;
  void OnDrag() override;
  bool IsAcceptEventMouseDown() const override;
  void OnTouchUp() override;
  void ResetDrag() override;

  // ---- VYQBlockInt ----
  BlockColor GetSorvane() const override { return isIceBlock ? BlockColor::None : colorName; }
  BlockColor GetColorMainBlock() const override { return colorName; }
  void BrokenBlockByDoor(VYQDoorInt* door) override;
  void BrokenBlockByProp(float delay, const std::string& effectKey) override;
  bool IsBroken() const override { return isBroken; }
  bool IsIceBlock() const override { return isIceBlock; }
  bool IsBombed() const override { return isBombed; }
  bool IsAcceptTriggerDoor() const override;
  bool IsAllRaycastToDoor(const VYQDoorInt* door) const override;
  void IgnoreCollistionCollider(eng::Collider2D* collider) override;
  void ActiveHighlight(bool on) override;
  float CleanerAnim(eng::Vector3 target, float delay, bool finish) override;
  ChainLock_KeyType ChainLockerKeyType() const override { return chainLocker_KeyType; }
  bool IsLinkBlock() const override { return isLink; }
  /// Hook run when the block object is destroyed.
  virtual void OnBlockDestroyed() {}

  // ---- other operations ----
  /// The snap rule: x and y to the nearest multiple of `step`, exact halves toward zero; z 0.
  static eng::Vector3 RoundPostion(eng::Vector3 position, float step);
  eng::GameObject* GetChainLockKeyTF(ChainLock_KeyType type) const;
  void ResetBombed();
  void SetBrokenIce();
  void SetBokenChainLock();
  void SetBrokenBomb();
  bool IsChainLock() const { return chainLocker_KeyType == ChainLock_KeyType::ChainLock; }
  /// The bomb item on the block (null when it has none).
  VYQBomb* Bomb() const;
  bool IsLockMove() const { return IsChainLock() || colorName == BlockColor::DarkNoMove; }
  void SetLinkStatus(bool linked);
  bool CheckChainCollisions();
  void BrokenBlockByHammer();
  void SetLinkBlock(VYQLinkBlock* link) { mLinkBlock = link; }
  void SetDirectionBlock(DirectionRotation d);
  void SetUpStatusBlock();
  void EndHammer();
  /// The finger's point on the board plane z = 0 (zero when the ray runs along the plane).
  eng::Vector3 GetPointInput() const;
  /// The lower layer's copy made by the last removal of a two-layer block (tests).
  VYQBlock* lastLowerCopy() const { return lastCopy_.get(); }

  // ---- engine hooks ----
  /// A press on a linked member's cell goes to its group.
  void OnPointerDown(eng::PointerEventData& eventData) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    VYQDragHandler::Reflect(b);
    b.Field("colorName", &VYQBlock::colorName);
    b.Field("direction", &VYQBlock::direction);
    b.Field("moveConstraint", &VYQBlock::moveConstraint);
    b.Field("isHasTopLayer", &VYQBlock::isHasTopLayer);
    b.Field("colorTopLayer", &VYQBlock::colorTopLayer);
    b.Field("chainLocker_KeyType", &VYQBlock::chainLocker_KeyType);
    b.Field("isBombed", &VYQBlock::isBombed);
    b.Field("isIceBlock", &VYQBlock::isIceBlock);
    b.Field("isLink", &VYQBlock::isLink);
    b.Field("speed", &VYQBlock::speed);
    b.Field("blockTemplate", &VYQBlock::blockTemplate);
    b.Field("physicsMaterial2D", &VYQBlock::physicsMaterial2D);
    b.Field("cells", &VYQBlock::cells);
    b.Field("meshBlock", &VYQBlock::meshBlock);
    b.Field("meshTopBlock", &VYQBlock::meshTopBlock);
    b.Field("rigidBody", &VYQBlock::rigidBody);
    b.Field("colliderBlocks", &VYQBlock::colliderBlocks);
    b.Field("toplayerTransform", &VYQBlock::toplayerTransform);
    b.Field("iceBlockTransform", &VYQBlock::iceBlockTransform);
    b.Field("centerBlockTransform", &VYQBlock::centerBlockTransform);
    b.Field("chainlayerTransform", &VYQBlock::chainlayerTransform);
    b.Field("starlayerTransform", &VYQBlock::starlayerTransform);
    b.Field("BombedTransform", &VYQBlock::BombedTransform);
    b.Field("ScrewTransform", &VYQBlock::ScrewTransform);
    b.Field("DingTransform", &VYQBlock::DingTransform);
    b.Field("highlightTransform", &VYQBlock::highlightTransform);
    b.Field("outline", &VYQBlock::outline);
    b.Field("movementConstraintTransform", &VYQBlock::movementConstraintTransform);
    b.Field("chainLock_KeysTransform", &VYQBlock::chainLock_KeysTransform);
    b.Field("gameEffectTransform", &VYQBlock::gameEffectTransform);
  }

 private:
  void MakeCells();
  /// Press-only colliders over the gaps between the block's own cell colliders.
  void MakeSeams();
  void BuildLook();
  /// Takes the items the layout put under the block as its ice, chain lock, key and bomb objects.
  void AdoptItems(eng::Vector3 onTop);
  /// Chain pieces on the edges toward the other members of the block's group.
  void MakeChainPieces();
  void ToggleLayerHolder();
  void SetupSorvane();
  void SetupColorTopLayer();
  void SetupDirectionRotation();
  void ToggleMovementConstraint();
  void ToggleMovementConstraintRigidBody();
  void ToggleIceStatus();
  void ToggleChainLockKey();
  void ToggleBombed();
  void OnBrokenBlockByDoor(eng::Vector2 v);
  void OnBrokenBlock(eng::Vector2 v);
  void OnDestroyBlock();
  /// Copies the lower layer of a two-layer block under the block's parent and registers it.
  void MakeLowerLayerCopy();
  void SetLeavingQueue(int queue);
  /// Cuts every look of the block to the board out to its rim (VYQMapManager::ExitClip).
  void ClipToBoard();
  void DeactivateCells();
  void IceWobble();
  eng::Routine BrokenByPropRoutine(float delay, std::string effectKey);
  eng::Routine PlayEffectRoutine(GameEffectType type, float delay, float duration, std::function<void()> action);
  void PlayEffect(GameEffectType type, float delay, float duration, std::function<void()> action);
  void HideEffect(GameEffectType type);

  std::vector<eng::MeshRenderer*> screwNodes;
  std::vector<eng::MeshRenderer*> screwTopNodes;
  eng::Ref<VYQBlock> lastCopy_;
  eng::Ref<eng::GameObject> iceCover_;
  bool removed_ = false;
  PieceSounds sounds_;
  /// Going out through a door: the cut follows the board each frame.
  bool exitClipped_ = false;
};
