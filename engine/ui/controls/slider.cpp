/*
 * Turns pointer presses and drags into a clamped value, and that value into anchors on the fill
 * and handle rects. Input runs through UpdateDrag and set_normalizedValue to Set, which stores the
 * value, redraws with UpdateVisuals and only then raises onValueChanged. UpdateCachedReferences
 * looks up the parents of the two rects; it has to run after a rect is assigned, because
 * UpdateVisuals and UpdateDrag work from those cached parents.
 */
#include "engine/ui/controls/slider.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform_utility.h"

namespace eng {

void Slider::set_fillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateCachedReferences();
  UpdateVisuals();
}
void Slider::set_handleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateCachedReferences();
  UpdateVisuals();
}
void Slider::set_direction(Direction d) {
  direction_ = d;
  UpdateVisuals();
}
void Slider::set_minValue(float v) {
  minValue_ = v;
  Set(value_, true);
  // Needed besides Set, which returns early when the value survives clamping: value 5 stays 5 when
  // the range 0..10 becomes 4..10, yet its normalized position drops from 0.5 to about 0.17.
  UpdateVisuals();
}
void Slider::set_maxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::set_wholeNumbers(bool w) {
  wholeNumbers_ = w;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::value() const { return wholeNumbers_ ? float(Mathf::RoundToInt(value_)) : value_; }

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue_, maxValue_)) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::set_normalizedValue(float v) { set_value(Mathf::Lerp(minValue_, maxValue_, v)); }

float Slider::ClampValue(float v) const {
  // Ordering the bounds first lets a range with minValue above maxValue clamp properly.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  float c = Mathf::Clamp(v, lo, hi);
  return wholeNumbers_ ? float(Mathf::RoundToInt(c)) : c;
}

void Slider::Set(float input, bool sendCallback) {
  float v = ClampValue(input);
  if (value_ == v) return;
  value_ = v;
  UpdateVisuals();
  if (sendCallback) onValueChanged.Invoke(v);
}

void Slider::UpdateCachedReferences() {
  fillContainer_ = nullptr;
  fillImage_ = nullptr;
  // The slider's own rect is refused, since driving its anchors would resize or move the slider
  // itself.
  if (RectTransform* f = fillRect_.get(); f && f != rectTransform()) {
    fillImage_ = f->GetComponent<Image>();
    fillContainer_ = dynamic_cast<RectTransform*>(f->parent());
  } else {
    fillRect_ = nullptr;
  }
  handleContainer_ = nullptr;
  if (RectTransform* h = handleRect_.get(); h && h != rectTransform()) {
    handleContainer_ = dynamic_cast<RectTransform*>(h->parent());
  } else {
    handleRect_ = nullptr;
  }
}

void Slider::UpdateVisuals() {
  const int a = axis();
  const float nv = normalizedValue();
  if (fillContainer_.get()) {
    Vector2 amin = Vector2::zero(), amax = Vector2::one();
    Image* img = fillImage_.get();
    if (img && img->type() == Image::Type::Filled) {
      // A filled image keeps the full 0..1 anchors and shows the value by its fill amount alone.
      img->set_fillAmount(nv);
    } else if (reverseValue()) {
      amin[a] = 1 - nv;
    } else {
      amax[a] = nv;
    }
    fillRect_->set_anchorMin(amin);
    fillRect_->set_anchorMax(amax);
  }
  if (handleContainer_.get()) {
    Vector2 amin = Vector2::zero(), amax = Vector2::one();
    // Equal anchors pin the handle to one point on the axis: at 0.25 it sits at 0.25, or at 0.75
    // when reversed, where the fill spans 0.75..1.
    amin[a] = amax[a] = reverseValue() ? 1 - nv : nv;
    handleRect_->set_anchorMin(amin);
    handleRect_->set_anchorMax(amax);
  }
}

bool Slider::MayDrag(const PointerEventData& e) const { return IsActive() && IsInteractable() && IsLeft(e); }

void Slider::UpdateDrag(const PointerEventData& e, Camera* cam) {
  RectTransform* click = handleContainer_.get() ? handleContainer_.get() : fillContainer_.get();
  if (!click) return;
  Rect r = click->rect();
  const int a = axis();
  // Avoids dividing by zero before layout has given the track a size.
  if (r.size()[a] <= 0) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(click, e.position, cam, local)) return;
  // The local point is relative to the pivot; this makes it relative to the rect's minimum corner.
  local -= r.min();
  // On a track 200 wide, a point 50 from the start gives 0.25, or 0.75 when reversed; over a range
  // of 0..10 that sets 2.5 or 7.5.
  float v = Mathf::Clamp01((local - offset_)[a] / r.size()[a]);
  set_normalizedValue(reverseValue() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  Selectable::OnPointerDown(e);
  // Clears the grab offset of an earlier drag, which would otherwise shift a press on the track.
  offset_ = Vector2::zero();
  RectTransform* h = handleRect_.get();
  Vector2 pressAt = e.pointerPressRaycast.screenPosition;
  if (handleContainer_.get() && h &&
      RectTransformUtility::RectangleContainsScreenPoint(h, pressAt, e.enterEventCamera())) {
    // Grabbing the handle: keep where it was grabbed so it does not jump.
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(h, pressAt, e.pressEventCamera(), local)) offset_ = local;
  } else {
    UpdateDrag(e, e.pressEventCamera());
  }
}

void Slider::OnDrag(PointerEventData& e) {
  if (!MayDrag(e)) return;
  UpdateDrag(e, e.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateCachedReferences();
  // Reflect writes the value and range fields directly, so the value is clamped here, without a
  // callback.
  Set(value_, false);
  UpdateVisuals();
}

void Slider::OnRectTransformDimensionsChange() {
  if (isActiveAndEnabled()) UpdateVisuals();
}

}  // namespace eng
