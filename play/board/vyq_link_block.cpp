/*
 * Moves a group of linked blocks as one body and breaks the group up when one of its parts is
 * gone. A press first goes to a waiting prop; otherwise the body turns dynamic, OnDrag records the
 * touched board point and FixedUpdate steers the body toward it. OnTouchUp makes the body
 * kinematic again and tweens it to the grid. EndDrag cuts a hold short and unlinks the remaining
 * members once. Chain pieces hide themselves when an overlap test finds no other piece.
 */
#include "play/board/vyq_link_block.h"

#include <algorithm>
#include <cmath>

#include "core/entry/vyq_timer.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "engine/scene/layers.h"
#include "engine/tween/tween.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_board_pieces.h"
#include "play/board/vyq_door.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_outline.h"
#include "play/level/play_fx.h"

namespace {
bool InGuide() { return VYQJGameService::Instance()->GameData().IsGuide(); }

// Cuts the touch ray with the plane z = 0. From origin z -10 with direction z 0.5 the factor is 10
// / 0.5 = 20, and -10 + 20 * 0.5 = 0. A ray almost parallel to the board, or the zero ray given
// without a camera, yields the zero point instead of a division by nearly nothing.
eng::Vector3 BoardPointOfTouch() {
  eng::Ray ray = VYQDragHandler::GetTouchRay(0);
  if (std::fabs(ray.direction.z) <= 0.0001f) return {};
  return ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
}
}  // namespace

// ---- group -------------------------------------------------------------------------------------

void VYQLinkBlock::Awake() {
  if (!rigidBody) rigidBody = GetComponent<eng::Rigidbody2D>();
  if (!rigidBody) {
    auto* rb = gameObject()->AddComponent<eng::Rigidbody2D>();
    rb->set_collisionDetectionMode(eng::CollisionDetectionMode2D::Continuous);
    rb->set_sharedMaterial(eng::PhysicsMaterial2D{0, 0});
    rigidBody = rb;
  }
  if (auto* rb = rigidBody.get()) {
    rb->set_gravityScale(0);
    rb->set_bodyType(eng::RigidbodyType2D::Kinematic);
    rb->set_constraints(eng::RigidbodyConstraints2D::FreezeRotation);
  }
  // Children are collected only when the layout listed no members; a filled list is kept as it is.
  if (LinkBlock.empty())
    for (int i = 0; i < transform()->childCount(); ++i)
      if (auto* b = transform()->GetChild(i)->gameObject()->GetComponent<VYQBlock>()) LinkBlock.push_back(b);
}

void VYQLinkBlock::Start() {
  if (auto* rb = rigidBody.get()) rb->set_bodyType(eng::RigidbodyType2D::Kinematic);
  if (!outline) outline = GetComponent<TestOutline>();
  if (!outline) {
    auto* o = gameObject()->AddComponent<TestOutline>();
    o->lineWidth = VYQBlock::kOutlineWidth;
    outline = o;
  }
  if (TestOutline* o = outline.get()) o->set_enabled(false);
}

void VYQLinkBlock::UpdateDisplay() { SnapToGrid(); }

bool VYQLinkBlock::IsDrag() const { return VYQJGameService::Instance()->IsPlaying() && isDragging; }

std::vector<VYQBlock*> VYQLinkBlock::LiveMembers() const {
  std::vector<VYQBlock*> out;
  for (const auto& ref : LinkBlock)
    if (VYQBlock* b = ref.get(); b && !b->IsBroken()) out.push_back(b);
  return out;
}

VYQBlock* VYQLinkBlock::GetTouchedMember() const {
  eng::RaycastHit2D hit = eng::Physics2D::GetRayIntersection(GetTouchRay(0));
  if (!hit) return nullptr;
  // The cell sits two levels under its block; a chain piece deeper, so take the nearest block.
  VYQBlock* b = hit.collider->gameObject()->GetComponentInParent<VYQBlock>(true);
  if (!b || b->IsBroken()) return nullptr;
  // The nearest block may belong to no group or to another one, so only a listed member counts.
  for (const auto& ref : LinkBlock)
    if (ref.get() == b) return b;
  return nullptr;
}

void VYQLinkBlock::OnTouchDown() {
  auto* game = VYQJGameService::Instance();
  auto* flow = VYQGameService::Instance();
  // Comes before the prop tests, so a first touch that only uses a prop also starts the level.
  if (game->Status() == GameEnumStatus::GameReady) {
    flow->SetPlayState(GameStatus::Playing);
    game->RequestGameStatus(GameEnumStatus::GamePlaying);
  }
  VYQBlock* member = GetTouchedMember();
  // A touch while a prop waits is no drag, also when it finds nothing to act on: the group stays.
  if (flow->ArmedProp() == LevelProps::Cleaner) {
    // Set before any return, because BeginDrag marks the group as dragged even after a prop touch;
    // FixedUpdate reads this flag and leaves the body where it is.
    propTouch_ = true;
    if (!member || member->IsIceBlock()) return;
    flow->UseCleanerOnBlock(member->GetSorvane());
    return;
  }
  if (flow->ArmedProp() == LevelProps::Hammer) {
    propTouch_ = true;
    if (!member) return;
    member->BrokenBlockByHammer();
    flow->UseHammerOnBlock();
    return;
  }
  propTouch_ = false;
  if (auto* rb = rigidBody.get()) rb->set_bodyType(eng::RigidbodyType2D::Dynamic);
  touchPoint_ = BoardPointOfTouch();
  // Keeps the grabbed spot under the finger. A group at (4, 2) touched at (4.5, 1.5) gets the
  // offset (-0.5, 0.5); with the touch at (6.5, 1.5) the goal is (6, 2).
  offset_ = transform()->position() - touchPoint_;
  offset_.z = 0;
  sounds_.PickedUp(transform()->position());
  if (TestOutline* o = outline.get()) o->set_enabled(true);
  if (InGuide())
    if (VYQGameForm* form = VYQGameForm::Current()) form->HideGuideFinger();
  VYQJGameService::DragStarted.Invoke(this);
}

void VYQLinkBlock::OnDrag() { touchPoint_ = BoardPointOfTouch(); }

void VYQLinkBlock::FixedUpdate() {
  if (!IsDrag() || propTouch_) return;
  eng::Rigidbody2D* rb = rigidBody.get();
  if (!rb) return;
  // The share of the remaining way covered in one physics step: speed 15 with a step of 0.02 s
  // gives 0.3. The upper limit of 1 keeps a long step from overshooting the goal.
  const float t = eng::Mathf::Clamp(speed * eng::Time::fixedDeltaTime(), 0.0f, 1.0f);
  const eng::Vector3 p = transform()->position();
  const eng::Vector3 goal = touchPoint_ + offset_;
  sounds_.Step(p, {(goal.x - p.x) * t, (goal.y - p.y) * t});
  rb->MovePosition({p.x + (goal.x - p.x) * t, p.y + (goal.y - p.y) * t});
}

void VYQLinkBlock::OnTouchUp() {
  if (auto* rb = rigidBody.get()) rb->set_bodyType(eng::RigidbodyType2D::Kinematic);
  // The tween outlives this call, so it holds a reference and checks it: the group may be gone
  // after 0.2 s.
  eng::DoMove(transform(), GetSnappedPosition(), 0.2f).OnComplete([life = eng::Ref<VYQLinkBlock>(this)] {
    if (VYQLinkBlock* l = life.get()) l->sounds_.Settled(l->transform()->position());
  });
  if (TestOutline* o = outline.get()) o->set_enabled(false);
  if (InGuide())
    if (VYQGameForm* form = VYQGameForm::Current()) form->ShowGuideFinger();
  PlayFx::PlaySound(15);
  VYQJGameService::DragEnded.Invoke(this);
  propTouch_ = false;
}

void VYQLinkBlock::ResetDrag() {
  VYQDragHandler::ResetDrag();
  if (auto* rb = rigidBody.get()) rb->set_bodyType(eng::RigidbodyType2D::Kinematic);
  // A snap tween from an earlier release could still be running and would move the group off the
  // position set next.
  eng::Tweens::Kill(transform());
  SnapToGrid();
  if (TestOutline* o = outline.get()) o->set_enabled(false);
}

void VYQLinkBlock::EndDrag() {
  propTouch_ = false;
  for (VYQBlock* b : LiveMembers()) b->CheckChainCollisions();
  ResetDrag();
  // Coming apart happens once; later calls for the remaining members stop here.
  if (apart_ || !IsPartBroken()) return;
  if (auto* rb = rigidBody.get()) rb->set_bodyType(eng::RigidbodyType2D::Kinematic);
  SnapToGrid();
  if (TestOutline* o = outline.get()) o->set_enabled(false);
  VYQDragHandler::ResetDrag();
  SetMembersLinked(false);
  apart_ = true;
}

// Parts must be keyed 0, 1, 2 and so on, since the loop counts up to the map's size. With part 0
// holding one live block and part 1 holding one broken block, key 1 finds nothing alive and the
// answer is true. A member whose reference is empty counts as gone.
bool VYQLinkBlock::IsPartBroken() const {
  const int n = int(UnLinkBlock.size());
  for (int key = 0; key < n; ++key) {
    auto it = UnLinkBlock.find(key);
    if (it == UnLinkBlock.end()) continue;
    bool all = true;
    for (const auto& ref : it->second)
      if (VYQBlock* b = ref.get(); b && !b->IsBroken()) all = false;
    if (all) return true;
  }
  return false;
}

void VYQLinkBlock::SetMembersLinked(bool linked) {
  for (VYQBlock* b : LiveMembers()) b->SetLinkStatus(linked);
}

// ---- chain pieces ------------------------------------------------------------------------------

void VYQChain::RefreshDelayed() { Timer::Register(0.1f, [this] { HideIfUnlinked(); }, {}, false, false, this); }

void VYQChain::HideIfUnlinked() {
  if (!gameObject()->activeInHierarchy()) return;
  eng::GameObject* at = meshChainTF ? meshChainTF.get() : gameObject();
  const eng::Vector3 p = at->transform()->position();
  static const uint32_t mask = eng::Layers::GetMask({"Chain"});
  std::vector<eng::Collider2D*> hits;
  eng::Physics2D::OverlapBoxAll({p.x, p.y}, {1, 1}, 0, hits, mask);
  // The overlap can also return this piece's own collider, so only a hit on another object keeps
  // the piece shown.
  for (eng::Collider2D* c : hits)
    if (c && c->gameObject() != gameObject()) return;
  gameObject()->SetActive(false);
}

void VYQChain::RefreshMaterial() {
  VYQGameMaterial* mats = VYQJGameService::Instance()->Material().get();
  if (!mats) return;
  auto m = VYQGameMaterial::Find(mats->MaterialGroups, colorChain);
  if (!m) return;
  for (auto& r : renderersChain)
    if (r) r->set_sharedMaterial(m);
}

void VYQChain::ApplyDirection() {
  transform()->set_localEulerAngles({0, 0, DirectionAngle(directionChain)});
}
