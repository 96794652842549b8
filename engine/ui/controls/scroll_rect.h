// ScrollRect: drags and flings a content rect inside a viewport.
//
// Dragging moves the content with the pointer (over the edges with a rubber-band resistance when
// Elastic, not at all when Clamped). After release the content keeps its velocity and slows down
// by decelerationRate per second (inertia); an elastic content that is past an edge is pulled back
// with a critically damped spring that takes about `elasticity` seconds. Everything runs on
// unscaled time in LateUpdate. Content smaller than the viewport does not scroll: its bounds are
// padded to the viewport's size on the side opposite its pivot.
//
// normalizedPosition is (0,0) with the content's bottom-left at the viewport's bottom-left and
// (1,1) at the top-right; verticalNormalizedPosition 1 is the top.
#pragma once

#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler {
  ENG_COMPONENT(ScrollRect)
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };
  using ScrollRectEvent = UIEvent<Vector2>;

  ScrollRect() = default;
  ~ScrollRect() override;

  Ref<RectTransform> content;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Seconds the elastic pull-back takes, roughly.
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of the velocity kept after one second.
  float decelerationRate = 0.135f;
  /// Reference pixels per wheel step.
  float scrollSensitivity = 1.0f;
  /// The visible area (null: this object's own rect).
  Ref<RectTransform> viewport;
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
  /// Raised with normalizedPosition whenever the content or the view moved or resized.
  ScrollRectEvent onValueChanged;

  Scrollbar* horizontalScrollbar() const { return hbar_.get(); }
  void set_horizontalScrollbar(Scrollbar* s);
  Scrollbar* verticalScrollbar() const { return vbar_.get(); }
  void set_verticalScrollbar(Scrollbar* s);

  /// Reference pixels per second, as the content moves.
  Vector2 velocity() const { return velocity_; }
  void set_velocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2::zero(); }

  Vector2 normalizedPosition();
  void set_normalizedPosition(Vector2 v);
  float horizontalNormalizedPosition();
  void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition();
  void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  RectTransform* viewRect() const;
  /// Recomputes the content and view bounds now (after moving or resizing content by hand).
  void UpdateBounds();
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  /// Critically damped approach of `current` to `target` (the elastic return).
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
  /// Displacement left after dragging `overStretching` past an edge of a view of `viewSize`.
  static float RubberDelta(float overStretching, float viewSize);

  template <class B>
  static void Reflect(B& b);

 private:
  struct Box {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    bool operator==(const Box& o) const { return min == o.min && max == o.max; }
  };
  void SetNormalizedPosition(float v, int axis);
  void SetContentAnchoredPosition(Vector2 p);
  Vector2 CalculateOffset(Vector2 delta) const;
  Box ContentBoundsInView() const;
  static void AdjustBounds(const Box& view, Vector2 pivot, Vector2& size, Vector2& center);
  void UpdateScrollbars(Vector2 offset);
  void UpdateScrollbarVisibility();
  void EnsureLayoutHasRebuilt();
  void OnHorizontalBar(float v) { SetNormalizedPosition(v, 0); }
  void OnVerticalBar(float v) { SetNormalizedPosition(v, 1); }

  Ref<Scrollbar> hbar_, vbar_;
  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  bool layoutRebuilt_ = false;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  Box viewBounds_, contentBounds_;
  Box prevViewBounds_, prevContentBounds_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
  int hbarListener_ = 0, vbarListener_ = 0;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::ScrollRect::MovementType, {"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2})
ENG_ENUM_NAMES(eng::ScrollRect::ScrollbarVisibility, {"Permanent", 0}, {"AutoHide", 1},
               {"AutoHideAndExpandViewport", 2})

namespace eng {
template <class B>
void ScrollRect::Reflect(B& b) {
  UIBehaviour::Reflect(b);
  b.Field("content", &ScrollRect::content);
  b.Field("horizontal", &ScrollRect::horizontal);
  b.Field("vertical", &ScrollRect::vertical);
  b.Field("movementType", &ScrollRect::movementType);
  b.Field("elasticity", &ScrollRect::elasticity);
  b.Field("inertia", &ScrollRect::inertia);
  b.Field("decelerationRate", &ScrollRect::decelerationRate);
  b.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  b.Field("viewport", &ScrollRect::viewport);
  b.Field("horizontalScrollbar", &ScrollRect::hbar_);
  b.Field("verticalScrollbar", &ScrollRect::vbar_);
  b.Field("horizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility);
  b.Field("verticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility);
}
}  // namespace eng
