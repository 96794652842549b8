/*
 * Turns pointer input into a 0..1 value and shows it by moving the handle's anchors within its
 * parent, the container. Dragging and paging both end in Set, which stores the value, redraws and
 * notifies. A press starts paging, which Update repeats until release, the start of a drag or
 * disabling. UpdateCachedReferences has to find the container before visuals or drags have any
 * effect.
 */
#include "engine/ui/controls/scrollbar.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/rect_transform_utility.h"

namespace eng {

void Scrollbar::set_handleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateCachedReferences();
  UpdateVisuals();
}
void Scrollbar::set_direction(Direction d) {
  direction_ = d;
  UpdateVisuals();
}
void Scrollbar::set_size(float s) {
  size_ = Mathf::Clamp01(s);
  UpdateVisuals();
}
void Scrollbar::set_numberOfSteps(int n) {
  numberOfSteps_ = n;
  Set(value_, true);
  UpdateVisuals();
}

// value_ keeps the raw position and snapping happens on reading. With 5 steps there are 4
// intervals, so 0.3 becomes 1.2, rounds to 1 and reads as 0.25. The test for more than one step
// also avoids dividing by zero.
float Scrollbar::value() const {
  float v = value_;
  if (numberOfSteps_ > 1) v = std::nearbyint(v * float(numberOfSteps_ - 1)) / float(numberOfSteps_ - 1);
  return v;
}

void Scrollbar::Set(float input, bool sendCallback) {
  float before = value();
  value_ = Mathf::Clamp01(input);
  // Compares snapped values, so movement within one step neither redraws nor notifies, though the
  // raw value is kept.
  if (before == value()) return;
  UpdateVisuals();
  if (sendCallback) onValueChanged.Invoke(value());
}

void Scrollbar::UpdateCachedReferences() {
  container_ = nullptr;
  // The cast gives null when the parent is not a RectTransform, and the bar then does not draw or
  // drag.
  if (RectTransform* h = handleRect_.get()) container_ = dynamic_cast<RectTransform*>(h->parent());
}

void Scrollbar::UpdateVisuals() {
  if (!container_.get() || !handleRect_.get()) return;
  const int a = axis();
  Vector2 amin = Vector2::zero(), amax = Vector2::one();
  // The handle can travel over what its own length leaves free. Size 0.2 and value 0.25 give a
  // movement of 0.2, so the anchors are 0.2..0.4, or 0.6..0.8 when reversed.
  float movement = Mathf::Clamp01(value()) * (1 - size_);
  if (reverseValue()) {
    amin[a] = 1 - movement - size_;
    amax[a] = 1 - movement;
  } else {
    amin[a] = movement;
    amax[a] = movement + size_;
  }
  handleRect_->set_anchorMin(amin);
  handleRect_->set_anchorMax(amax);
}

bool Scrollbar::MayDrag(const PointerEventData& e) const { return IsActive() && IsInteractable() && IsLeft(e); }

void Scrollbar::OnBeginDrag(PointerEventData& e) {
  pointerDownNotDragging_ = false;
  if (!MayDrag(e) || !container_.get()) return;
  // Remembers where on the handle it was gripped, so it does not jump under the pointer. A press
  // outside the handle leaves zero, which centres the handle on the pointer.
  offset_ = Vector2::zero();
  RectTransform* h = handleRect_.get();
  Vector2 pressAt = e.pointerPressRaycast.screenPosition;
  if (RectTransformUtility::RectangleContainsScreenPoint(h, pressAt, e.enterEventCamera())) {
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(h, pressAt, e.pressEventCamera(), local))
      offset_ = local - h->rect().center();
  }
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (!MayDrag(e)) return;
  if (container_.get()) UpdateDrag(e);
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
  RectTransform* c = container_.get();
  RectTransform* h = handleRect_.get();
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(c, e.position, e.pressEventCamera(), local)) return;
  Vector2 handleCenter = local - offset_ - c->rect().min();
  Vector2 handleCorner = handleCenter - (h->rect().size() - h->sizeDelta()) * 0.5f;
  float parentSize = axis() == 0 ? c->rect().width : c->rect().height;
  float remaining = parentSize * (1 - size_);
  // A handle as long as the bar has no room to move, and the divisions below would be by zero.
  // With a 200 long bar, size 0.2 and a corner at 80, remaining is 160 and the value 0.5.
  if (remaining <= 0) return;
  switch (direction_) {
    case Direction::LeftToRight: Set(Mathf::Clamp01(handleCorner.x / remaining), true); break;
    case Direction::RightToLeft: Set(Mathf::Clamp01(1 - handleCorner.x / remaining), true); break;
    case Direction::BottomToTop: Set(Mathf::Clamp01(handleCorner.y / remaining), true); break;
    case Direction::TopToBottom: Set(Mathf::Clamp01(1 - handleCorner.y / remaining), true); break;
  }
}

void Scrollbar::PageToward(Vector2 sp, Camera* cam) {
  RectTransform* h = handleRect_.get();
  // Paging stops by itself once the handle has reached the press point.
  if (!h || RectTransformUtility::RectangleContainsScreenPoint(h, sp, cam)) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(h, sp, cam, local)) return;
  float coord = axis() == 0 ? local.x : local.y;
  float change = coord < 0 ? -size_ : size_;
  set_value(value() + (reverseValue() ? -change : change));
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  Selectable::OnPointerDown(e);
  pointerDownNotDragging_ = true;
  pressPoint_ = e.pointerPressRaycast.screenPosition;
  pressCamera_ = e.enterEventCamera();  // paging starts in this frame's Update
}

void Scrollbar::OnPointerUp(PointerEventData& e) {
  pointerDownNotDragging_ = false;
  Selectable::OnPointerUp(e);
}

void Scrollbar::Update() {
  if (pointerDownNotDragging_) PageToward(pressPoint_, pressCamera_.get());
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  // The container has to be found before drawing. Set clamps the stored value without notifying,
  // but may return before it redraws, hence the separate UpdateVisuals call.
  UpdateCachedReferences();
  Set(value_, false);
  UpdateVisuals();
}

void Scrollbar::OnDisable() {
  pointerDownNotDragging_ = false;
  Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange() {
  if (isActiveAndEnabled()) UpdateVisuals();
}

}  // namespace eng
