// Linked blocks: a group object whose children are member blocks that the player drags as one.
//
// The group owns the body (its members have none while linked, so their cells join the group's
// body) and the drag; a press on any member's cell reaches the group. Each member still leaves
// through a door of its own colour while the group is held, and a member that leaves or breaks
// ends the hold. When every block of one part (UnLinkBlock) is gone the group comes apart and each
// remaining member is an ordinary block. Chain pieces (VYQChain) on the members' edges toward each
// other show the link; a piece hides once it finds no piece of a neighbour against it.
//
// Layout (docs/level-format.md): {"type": "VYQLinkBlock", "LinkBlock": [{"ref": "Link_1/Block_2"},
// ...], "UnLinkBlock": {"0": [...], "1": [...]}} on the group object, members as its children
// with isLink true; the chain pieces are made by the members.
#pragma once

#include <map>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/prefab/map_fields.h"
#include "engine/render/renderer.h"
#include "play/board/piece_sounds.h"
#include "play/board/vyq_drag_handler.h"
#include "play/level/vyq_game_types.h"

class VYQBlock;
class TestOutline;

class VYQLinkBlock : public VYQDragHandler {
  ENG_COMPONENT(VYQLinkBlock)
 public:
  eng::Ref<eng::Rigidbody2D> rigidBody;
  float speed = 15;
  std::vector<eng::Ref<VYQBlock>> LinkBlock;
  /// The parts of the group: when every block of one part is gone, the group comes apart.
  std::map<int, std::vector<eng::Ref<VYQBlock>>> UnLinkBlock;
  eng::Ref<TestOutline> outline;

  // ---- VYQFrame / VYQDragHandler ----
  void UpdateDisplay() override;
  bool IsDrag() const override;
  void OnTouchDown() override;
  void OnDrag() override;
  bool IsAcceptEventMouseDown() const override { return true; }
  void OnTouchUp() override;
  void ResetDrag() override;

  /// A member left, was hammered or was cleaned: the hold ends; the group may come apart.
  void EndDrag();
  /// The member under touch 0, or null.
  VYQBlock* GetTouchedMember() const;
  bool IsPartBroken() const;
  void SetMembersLinked(bool linked);
  /// The group has come apart.
  bool IsApart() const { return apart_; }
  /// Members that are still on the board.
  std::vector<VYQBlock*> LiveMembers() const;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  template <class B>
  static void Reflect(B& b) {
    VYQDragHandler::Reflect(b);
    b.Field("rigidBody", &VYQLinkBlock::rigidBody);
    b.Field("speed", &VYQLinkBlock::speed);
    b.Field("LinkBlock", &VYQLinkBlock::LinkBlock);
    b.Field("UnLinkBlock", &VYQLinkBlock::UnLinkBlock);
  }

 private:
  eng::Vector3 touchPoint_;
  eng::Vector3 offset_;
  bool propTouch_ = false;
  bool apart_ = false;
  PieceSounds sounds_;
};

class VYQChain : public eng::Component {
  ENG_COMPONENT(VYQChain)
 public:
  BlockColor colorChain = BlockColor::Red;
  DirectionRotation directionChain = DirectionRotation::Bottom;
  /// Centre of the piece's overlap test.
  eng::Ref<eng::GameObject> meshChainTF;
  std::vector<eng::Ref<eng::MeshRenderer>> renderersChain;

  /// HideIfUnlinked 0.1 s later (the world has dropped a gone neighbour's pieces by then).
  void RefreshDelayed();
  /// Disables the piece when no piece of another object lies against it.
  void HideIfUnlinked();
  void RefreshMaterial();
  void ApplyDirection();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("colorChain", &VYQChain::colorChain);
    b.Field("directionChain", &VYQChain::directionChain);
    b.Field("meshChainTF", &VYQChain::meshChainTF);
    b.Field("renderersChain", &VYQChain::renderersChain);
  }
};
