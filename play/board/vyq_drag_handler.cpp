/*
 * Runs a drag through two flags and one shared reference. A press that passes the pointer, level
 * and single-drag tests sets isDragging; held frames call OnDrag; a release calls OnTouchUp and
 * sets releasePending. The drag itself ends in LateUpdate, so the rest of that frame still sees
 * isDragging true. FinishRelease clears both flags together and gives up s_active.
 */
#include "play/board/vyq_drag_handler.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "play/board/vyq_input_controller.h"
#include "play/level/vyq_jgame_service.h"

namespace {
// The one piece being dragged: a touch never drags two pieces.
eng::Ref<VYQDragHandler> s_active;
}  // namespace

VYQDragHandler::~VYQDragHandler() {
  if (s_active.get() == this) s_active = nullptr;
}

VYQDragHandler* VYQDragHandler::Active() {
  VYQDragHandler* a = s_active.get();
  return a && a->isDragging ? a : nullptr;
}

void VYQDragHandler::ReleaseActive() {
  VYQDragHandler* a = Active();
  if (!a) return;
  // With a release already pending OnTouchUp has run, so only the late step is left to do.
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
  // Runs before isDragging is set, so an override still sees no drag under way.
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
  if (VYQInputController::IsPrimaryReleased()) ReleaseDrag();
  if (VYQInputController::IsPrimaryHeld() && isDragging && !releasePending) OnDrag();
}

void VYQDragHandler::LateUpdate() {
  if (releasePending) FinishRelease();
}

void VYQDragHandler::OnDisable() { FinishRelease(); }

void VYQDragHandler::FinishRelease() {
  // Lets OnDisable call this on an idle piece without a stray OnDragFinished.
  if (!isDragging && !releasePending) return;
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
  eng::Vector2 p = n < eng::Input::touchCount() ? eng::Input::GetTouch(n).position
                                                : eng::Vector2(eng::Input::mousePosition().x, eng::Input::mousePosition().y);
  return cam->ScreenPointToRay({p.x, p.y, 0});
}
