/*
 * Carries one piece through a drag, from the press to the end of the release, and rounds cell
 * positions to grid numbers. BeginDrag records the piece in s_active, and Update then calls OnDrag
 * while the pointer is held. A release takes two steps: ReleaseDrag runs OnTouchUp and sets
 * releasePending, then LateUpdate calls FinishRelease, which clears both flags and s_active.
 * ReleaseActive and OnDisable call FinishRelease directly instead of waiting for LateUpdate.
 */
#include "play/vyq_frame.h"

#include <cfenv>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/scene/layers.h"
#include "play/vyq_block.h"
#include "play/vyq_door.h"
#include "play/vyq_jgame_service.h"

namespace {
// The one piece being dragged: a touch never drags two pieces.
eng::Ref<VYQDragHandler> s_active;
}  // namespace

// ---- VYQFrame ----------------------------------------------------------------------------------

void VYQFrame::SnapToGrid() { transform()->set_position(GetSnappedPosition()); }

eng::Vector3 VYQFrame::GetSnappedPosition() const { return VYQBlock::RoundPostion(transform()->position(), 2.0f); }

void VYQFrame::UpdateDisplay() { SnapToGrid(); }

// ---- VYQDragHandler ----------------------------------------------------------------------------

VYQDragHandler::~VYQDragHandler() {
  // Destroying a piece that is not the active one must leave the other piece's drag alone.
  if (s_active.get() == this) s_active = nullptr;
}

VYQDragHandler* VYQDragHandler::Active() {
  VYQDragHandler* a = s_active.get();
  return a && a->isDragging ? a : nullptr;
}

void VYQDragHandler::ReleaseActive() {
  VYQDragHandler* a = Active();
  if (!a) return;
  // Between Update and LateUpdate the release may already have run; OnTouchUp must not run a
  // second time for the same drag.
  if (!a->releasePending) a->OnTouchUp();
  a->FinishRelease();
}

void VYQDragHandler::OnPointerDown(eng::PointerEventData& eventData) {
  if (eventData.button != eng::PointerEventData::InputButton::Left) return;
  if (!IsAcceptEventMouseDown()) return;
  BeginDrag();
}

void VYQDragHandler::BeginDrag() {
  auto* game = VYQJGameService::Instance();
  if (game->Status() == GameEnumStatus::GamePause || game->PopupOpen() || IsDrag()) return;
  if (Active() && Active() != this) return;
  // The hook runs before the flag is set, so on a fresh press an override still sees isDragging
  // false.
  OnTouchDown();
  isDragging = true;
  s_active = this;
}

void VYQDragHandler::ReleaseDrag() {
  if (!isDragging || releasePending) return;
  OnTouchUp();
  releasePending = true;
}

void VYQDragHandler::Update() {
  // The release is tested first: it sets releasePending, which keeps OnDrag from running again
  // after OnTouchUp in the same frame.
  if (VYQInputController::IsPrimaryReleased()) ReleaseDrag();
  if (VYQInputController::IsPrimaryHeld() && isDragging && !releasePending) OnDrag();
}

void VYQDragHandler::LateUpdate() {
  if (releasePending) FinishRelease();
}

void VYQDragHandler::OnDisable() { FinishRelease(); }

void VYQDragHandler::FinishRelease() {
  // Makes repeated calls harmless: disabling a piece at rest does not trigger OnDragFinished.
  if (!isDragging && !releasePending) return;
  // Runs while isDragging is still true, so an override can tell that it is closing a real drag.
  OnDragFinished();
  isDragging = false;
  releasePending = false;
  if (s_active.get() == this) s_active = nullptr;
}

void VYQDragHandler::ResetDrag() {
  if (!isDragging) return;
  FinishRelease();
}

eng::Ray VYQDragHandler::GetTouchRay(int n) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return {};
  // The mouse also stands in for a touch index that is too high: with one finger down, n = 1 gives
  // the mouse position.
  eng::Vector2 p = n < eng::Input::touchCount() ? eng::Input::GetTouch(n).position
                                                : eng::Vector2(eng::Input::mousePosition().x, eng::Input::mousePosition().y);
  return cam->ScreenPointToRay({p.x, p.y, 0});
}

// ---- cells -------------------------------------------------------------------------------------

namespace VYQBoardGrid {
// For example 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
int RoundHalfEven(float v) {
  // nearbyint rounds by the current mode, which the game never changes from to-nearest-even.
  return int(std::nearbyint(v));
}
}  // namespace VYQBoardGrid

int VYQColliderBlock::posX() const { return VYQBoardGrid::RoundHalfEven(transform()->position().x); }
int VYQColliderBlock::posY() const { return VYQBoardGrid::RoundHalfEven(transform()->position().y); }

bool VYQColliderBlock::IsRayToDoor(eng::Vector2 direction, const VYQDoorInt* door) const {
  if (!door) return false;
  const eng::Vector3 p = transform()->position();
  eng::RaycastHit2D hit = eng::Physics2D::Raycast({p.x, p.y}, direction);
  if (!hit) return false;
  eng::GameObject* go = hit.collider->gameObject();
  static const int doorLayer = eng::Layers::Define("Door");
  // Only the first hit counts, so a collider on another layer in front of the door makes the
  // answer false.
  if (go->layer() != doorLayer) return false;
  auto* other = go->GetComponent<VYQDoor>();
  return other && other->GetDoorId() == door->GetDoorId();
}

int VYQColliderGD::posX() const { return VYQBoardGrid::RoundHalfEven(transform()->position().x); }
int VYQColliderGD::posY() const { return VYQBoardGrid::RoundHalfEven(transform()->position().y); }

// ---- pointer tests -----------------------------------------------------------------------------

bool VYQInputController::IsPrimaryReleased() {
  if (eng::Input::GetMouseButtonUp(0)) return true;
  if (eng::Input::touchCount() == 0) return false;
  const eng::TouchPhase ph = eng::Input::GetTouch(0).phase;
  // A cancelled touch counts as a release too; otherwise the piece would stay in its drag with no
  // finger on it.
  return ph == eng::TouchPhase::Ended || ph == eng::TouchPhase::Canceled;
}

bool VYQInputController::IsPrimaryHeld() {
  if (eng::Input::GetMouseButton(0)) return true;
  if (eng::Input::touchCount() == 0) return false;
  const eng::TouchPhase ph = eng::Input::GetTouch(0).phase;
  // Began is left out, so a touch alone gives no OnDrag in the frame in which it lands.
  return ph == eng::TouchPhase::Moved || ph == eng::TouchPhase::Stationary;
}
