#include "samples/demo_drag.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/events/event_data.h"

namespace demo {

void DemoDrag::Awake() {
  body_ = gameObject()->GetComponent<eng::Rigidbody2D>();
  if (!body_) eng::Log::Warning("DemoDrag on '" + gameObject()->name() + "' has no Rigidbody2D; it cannot move");
}

void DemoDrag::OnDisable() { Release(); }

void DemoDrag::FixedUpdate() {
  if (dragging_ && body_) body_->MovePosition(target_);
}

void DemoDrag::OnInitializePotentialDrag(eng::PointerEventData& e) {
  // The block follows from the first move, as a board piece does.
  e.useDragThreshold = false;
}

void DemoDrag::OnBeginDrag(eng::PointerEventData& e) {
  eng::Vector2 p;
  // The grab is where the finger went down: the drag begins on the first move, already away.
  if (!body_ || !PointOnBoard(e, e.pressPosition, p)) return;
  grab_ = body_->position() - p;
  target_ = body_->position();
  dragging_ = true;
}

void DemoDrag::OnDrag(eng::PointerEventData& e) {
  eng::Vector2 p;
  if (dragging_ && PointOnBoard(e, e.position, p)) target_ = p + grab_;
}

void DemoDrag::OnEndDrag(eng::PointerEventData&) { Release(); }

void DemoDrag::OnCollisionEnter2D(const eng::Collision2D& c) {
  if (!debris || c.contactCount == 0) return;
  eng::Vector2 at;  // middle of the touching edge
  for (int i = 0; i < c.contactCount; ++i) at += c.contacts[i].point * (1.0f / float(c.contactCount));
  // In front of the block's face, so the chips are not hidden inside it.
  debris->transform()->set_position({at.x, at.y, -0.6f});
  debris->Play();
}

void DemoDrag::Release() {
  if (dragging_ && body_) body_->set_velocity({0, 0});  // no drift once the finger is gone
  dragging_ = false;
}

bool DemoDrag::PointOnBoard(const eng::PointerEventData& e, eng::Vector2 screen, eng::Vector2& out) const {
  eng::Camera* cam = e.pressEventCamera();
  if (!cam) cam = eng::Camera::main();
  if (!cam) return false;
  eng::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
  eng::Plane board({0, 0, -1}, {0, 0, 0});
  float d = 0;
  if (!board.Raycast(ray, d)) return false;
  eng::Vector3 hit = ray.GetPoint(d);
  out = {hit.x, hit.y};
  return true;
}

}  // namespace demo
