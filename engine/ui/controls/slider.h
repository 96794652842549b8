// Slider: a value between minValue and maxValue set by dragging on its track.
//
// The fill rect stretches from the start of its parent to the value (or, for a filled Image, its
// fill amount follows the value); the handle rect is anchored at the value inside its parent. A
// press on the track jumps to that point; a press on the handle keeps the grab offset. Dragging
// starts at once (no drag threshold).
#pragma once

#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/ui_event.h"

namespace eng {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  ENG_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  using SliderEvent = UIEvent<float>;

  SliderEvent onValueChanged;

  RectTransform* fillRect() const { return fillRect_.get(); }
  void set_fillRect(RectTransform* r);
  RectTransform* handleRect() const { return handleRect_.get(); }
  void set_handleRect(RectTransform* r);
  Direction direction() const { return direction_; }
  void set_direction(Direction d);
  float minValue() const { return minValue_; }
  void set_minValue(float v);
  float maxValue() const { return maxValue_; }
  void set_maxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void set_wholeNumbers(bool w);

  float value() const;
  /// Clamped to the range (rounded with wholeNumbers); raises onValueChanged when it changes.
  void set_value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  /// The value as 0..1 over the range (0 when the range is empty).
  float normalizedValue() const;
  void set_normalizedValue(float v);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnEnable() override;
  void OnRectTransformDimensionsChange() override;

  template <class B>
  static void Reflect(B& b) {
    Selectable::Reflect(b);
    b.Field("fillRect", &Slider::fillRect_);
    b.Field("handleRect", &Slider::handleRect_);
    b.Field("direction", &Slider::direction_);
    b.Field("minValue", &Slider::minValue_);
    b.Field("maxValue", &Slider::maxValue_);
    b.Field("wholeNumbers", &Slider::wholeNumbers_);
    b.Field("value", &Slider::value_);
  }

 private:
  int axis() const { return (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1; }
  bool reverseValue() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
  float ClampValue(float v) const;
  void Set(float v, bool sendCallback);
  void UpdateCachedReferences();
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e, Camera* cam);
  bool MayDrag(const PointerEventData& e) const;

  Ref<RectTransform> fillRect_, handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float minValue_ = 0, maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;

  Ref<RectTransform> fillContainer_, handleContainer_;
  Ref<Image> fillImage_;
  Vector2 offset_;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::Slider::Direction, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2},
               {"TopToBottom", 3})
