// Scrollbar: a handle of relative `size` sliding inside its parent; `value` is 0..1 along the bar.
// Dragging the handle moves it with the pointer; pressing the bar outside the handle pages toward
// the press by one handle size per frame while held.
#pragma once

#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/ui_event.h"

namespace eng {

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler, public IInitializePotentialDragHandler {
  ENG_COMPONENT(Scrollbar)
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  using ScrollEvent = UIEvent<float>;

  ScrollEvent onValueChanged;

  RectTransform* handleRect() const { return handleRect_.get(); }
  void set_handleRect(RectTransform* r);
  Direction direction() const { return direction_; }
  void set_direction(Direction d);
  /// 0..1; with numberOfSteps > 1 it reads back snapped to the steps.
  float value() const;
  void set_value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  /// Handle length as a fraction of the bar (0..1).
  float size() const { return size_; }
  void set_size(float s);
  int numberOfSteps() const { return numberOfSteps_; }
  void set_numberOfSteps(int n);

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnRectTransformDimensionsChange() override;

  template <class B>
  static void Reflect(B& b) {
    Selectable::Reflect(b);
    b.Field("handleRect", &Scrollbar::handleRect_);
    b.Field("direction", &Scrollbar::direction_);
    b.Field("value", &Scrollbar::value_);
    b.Field("size", &Scrollbar::size_);
    b.Field("numberOfSteps", &Scrollbar::numberOfSteps_);
  }

 private:
  int axis() const { return (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1; }
  bool reverseValue() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
  void Set(float v, bool sendCallback);
  void UpdateCachedReferences();
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  bool MayDrag(const PointerEventData& e) const;
  void PageToward(Vector2 screenPoint, Camera* cam);

  Ref<RectTransform> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float value_ = 0;
  float size_ = 0.2f;
  int numberOfSteps_ = 0;

  Ref<RectTransform> container_;
  Vector2 offset_;
  bool pointerDownNotDragging_ = false;
  Vector2 pressPoint_;
  Ref<Camera> pressCamera_;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::Scrollbar::Direction, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2},
               {"TopToBottom", 3})
