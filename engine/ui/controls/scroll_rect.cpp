/*
 * Moves a content rect inside a view rect in response to drags, wheel steps, scrollbars and
 * leftover velocity. Drag, wheel and per-frame motion each propose an anchored position;
 * CalculateOffset tells how far that would leave a gap at a view edge, and
 * SetContentAnchoredPosition applies the result and refreshes the bounds. UpdateBounds has to run
 * before viewBounds_ or contentBounds_ is read, and both are in the view's local space. LateUpdate
 * does the spring-back and inertia, then compares with the last recorded state to decide whether
 * scrollbars and listeners are told. Scrollbar changes come back in through SetNormalizedPosition.
 */
#include "engine/ui/controls/scroll_rect.h"

#include <cmath>

#include "engine/runtime/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform_utility.h"

namespace eng {

namespace {
bool IsLeft(const PointerEventData& e) { return e.button == PointerEventData::InputButton::Left; }
}  // namespace

ScrollRect::~ScrollRect() = default;

// Steps a critically damped spring in closed form, with decay as a polynomial approximation of
// exp(-omega * dt), so a long frame cannot make it blow up. The caller keeps velocity between
// frames. From 0 to 10 with zero velocity, smoothTime 0.1 and dt 0.016, omega is 20, decay about
// 0.726, and the step returns about 0.41 with velocity about 46.
float ScrollRect::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  // The floor keeps omega finite when elasticity is set to zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  // Limits the distance the spring sees, and so its speed; with an infinite maxSpeed, as
  // LateUpdate passes, the clamp changes nothing.
  float maxChange = maxSpeed * smoothTime;
  change = Mathf::Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((originalTarget - current > 0.0f) == (out > originalTarget)) {
    out = originalTarget;
    velocity = dt > 0 ? (out - originalTarget) / dt : 0.0f;
  }
  return out;
}

// Grows with the overshoot but stays below viewSize, and keeps the sign of over. With over 100 and
// viewSize 200 the fraction is 1 - 1/1.275, about 0.216, so the content shows about 43 units past
// the edge.
float ScrollRect::RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - (1 / ((std::fabs(over) * 0.55f / viewSize) + 1))) * viewSize * Mathf::Sign(over);
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return rectTransform();
}

// The listener id belongs to the old bar, so it is removed there before hbar_ changes. While this
// component is disabled no listener is added; OnEnable does that later, and an id of 0 marks that
// none is held.
void ScrollRect::set_horizontalScrollbar(Scrollbar* s) {
  if (Scrollbar* old = hbar_.get()) old->onValueChanged.RemoveListener(hbarListener_);
  hbar_ = s;
  hbarListener_ = 0;
  if (s && isActiveAndEnabled()) hbarListener_ = s->onValueChanged.AddListener(this, &ScrollRect::OnHorizontalBar);
}

void ScrollRect::set_verticalScrollbar(Scrollbar* s) {
  if (Scrollbar* old = vbar_.get()) old->onValueChanged.RemoveListener(vbarListener_);
  vbar_ = s;
  vbarListener_ = 0;
  if (s && isActiveAndEnabled()) vbarListener_ = s->onValueChanged.AddListener(this, &ScrollRect::OnVerticalBar);
}

void ScrollRect::OnEnable() {
  if (Scrollbar* h = hbar_.get()) hbarListener_ = h->onValueChanged.AddListener(this, &ScrollRect::OnHorizontalBar);
  if (Scrollbar* v = vbar_.get()) vbarListener_ = v->onValueChanged.AddListener(this, &ScrollRect::OnVerticalBar);
  layoutRebuilt_ = false;
}

void ScrollRect::OnDisable() {
  if (Scrollbar* h = hbar_.get()) h->onValueChanged.RemoveListener(hbarListener_);
  if (Scrollbar* v = vbar_.get()) v->onValueChanged.RemoveListener(vbarListener_);
  hbarListener_ = vbarListener_ = 0;
  // Drag and fling state is dropped so that enabling the component again does not resume an old
  // movement.
  dragging_ = false;
  scrolling_ = false;
  layoutRebuilt_ = false;
  velocity_ = Vector2::zero();
}

void ScrollRect::EnsureLayoutHasRebuilt() {
  // Pending layout is applied first so that the bounds are measured from current sizes. The
  // IsRebuilding() test avoids starting a rebuild from inside one that is already running.
  if (!LayoutRebuilder::IsRebuilding() && LayoutRebuilder::pendingCount() > 0) LayoutRebuilder::RebuildPending();
  layoutRebuilt_ = true;
}

// ---- bounds ------------------------------------------------------------------------------------

ScrollRect::Box ScrollRect::ContentBoundsInView() const {
  // Converts the content's four world corners to view space and takes the box around them, so
  // scale and rotation between the two rects are accounted for. Without content the result is an
  // empty box at the origin.
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return {};
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Matrix4x4 toView = v->worldToLocalMatrix();
  // Inverted infinite limits let the first corner set both ends.
  Vector2 lo(Mathf::Infinity, Mathf::Infinity), hi(-Mathf::Infinity, -Mathf::Infinity);
  for (const Vector3& w : corners) {
    Vector3 p = toView.MultiplyPoint3x4(w);
    lo = Vector2::Min(lo, {p.x, p.y});
    hi = Vector2::Max(hi, {p.x, p.y});
  }
  return {lo, hi};
}

// Changes size and center in place. For a view 200 high, content 50 high and pivot y 1, excess is
// 150: the center drops by 75 and the height becomes 200, which leaves the top edge where it was.
void ScrollRect::AdjustBounds(const Box& view, Vector2 pivot, Vector2& size, Vector2& center) {
  // Content smaller than the view cannot scroll: pad it to the view's size, growing away from its
  // pivot (a top-pivoted list grows downward).
  Vector2 excess = view.size() - size;
  if (excess.x > 0) {
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = view.size().x;
  }
  if (excess.y > 0) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = view.size().y;
  }
}

void ScrollRect::UpdateBounds() {
  RectTransform* v = viewRect();
  if (v) {
    Rect r = v->rect();
    viewBounds_ = {r.min(), r.max()};
  } else {
    viewBounds_ = {};
  }
  RectTransform* c = content.get();
  if (!c) {
    contentBounds_ = {};
    return;
  }
  Box raw = ContentBoundsInView();
  Vector2 size = raw.size(), center = raw.center();
  Vector2 pivot = c->pivot();
  AdjustBounds(viewBounds_, pivot, size, center);
  contentBounds_ = {center - size * 0.5f, center + size * 0.5f};

  if (movementType == MovementType::Clamped) {
    // Content that shrank may now leave a gap at an edge: close it.
    Vector2 delta;
    // With a view of 0..100 and content of -250..50 on one axis, the gap at the max edge is 50 and
    // delta is min(250, 50) = 50.
    for (int a = 0; a < 2; ++a) {
      if (viewBounds_.max[a] > contentBounds_.max[a])
        delta[a] = std::min(viewBounds_.min[a] - contentBounds_.min[a], viewBounds_.max[a] - contentBounds_.max[a]);
      else if (viewBounds_.min[a] < contentBounds_.min[a])
        delta[a] = std::max(viewBounds_.min[a] - contentBounds_.min[a], viewBounds_.max[a] - contentBounds_.max[a]);
    }
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (delta.sqrMagnitude() > 1e-12f) {
      center += delta;
      contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
    }
  }
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min, mx = contentBounds_.max;
  if (horizontal) {
    mn.x += delta.x;
    mx.x += delta.x;
    float maxOffset = viewBounds_.max.x - mx.x;
    float minOffset = viewBounds_.min.x - mn.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    mn.y += delta.y;
    mx.y += delta.y;
    float maxOffset = viewBounds_.max.y - mx.y;
    float minOffset = viewBounds_.min.y - mn.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  // A locked axis keeps its present coordinate whatever the caller computed, so callers need not
  // filter their positions.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    c->set_anchoredPosition(p);
    UpdateBounds();
  }
}

// ---- normalized position ----------------------------------------------------------------------

float ScrollRect::horizontalNormalizedPosition() {
  // Measures how much of the hidden length lies before the view's min edge. With a view of 0..100
  // and content -50..250 that is 50 of 200, or 0.25.
  UpdateBounds();
  float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
  // With nothing hidden the division below would be by zero or nearly so, so the answer is one of
  // the two ends.
  if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
  return (viewBounds_.min.x - contentBounds_.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
  if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
  return (viewBounds_.min.y - contentBounds_.min.y) / (cs - vs);
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::set_normalizedPosition(Vector2 v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

// Inverts the normalized position getters for one axis (0 is x, 1 is y) by working out where the
// content's min edge must be. With a view of 0..100, content -50..250 and value 0.5, hidden is
// 200, contentMin is -100, and the position moves by -50. The value is not clamped, so one outside
// 0..1 places the content past an edge.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  float contentMin = viewBounds_.min[axis] - value * hidden;
  Vector2 pos = c->anchoredPosition();
  float target = pos[axis] + contentMin - contentBounds_.min[axis];
  // Moves of 0.01 or less are ignored, which also leaves the velocity alone; a real jump cancels
  // any fling on that axis.
  if (std::fabs(pos[axis] - target) > 0.01f) {
    pos[axis] = target;
    c->set_anchoredPosition(pos);
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

// ---- events -------------------------------------------------------------------------------------

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (!IsLeft(e)) return;
  velocity_ = Vector2::zero();  // a touch stops a fling
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!IsLeft(e) || !isActiveAndEnabled() || !content.get()) return;
  UpdateBounds();
  // The pointer and content positions are stored as a pair. OnDrag works from this pair rather
  // than from the last event, so rounding and edge corrections do not add up during a drag.
  pointerStartLocal_ = Vector2::zero();
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                           pointerStartLocal_);
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (!IsLeft(e)) return;
  dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !IsLeft(e) || !isActiveAndEnabled() || !content.get()) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), local))
    return;
  UpdateBounds();
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  // Past an edge the content follows the finger less and less.
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  // Adding the offset puts the content exactly on the edge, which is the final result when
  // Clamped. Elastic then gives part of the overshoot back: pulled 100 past the edge of a 200 wide
  // view, the content rests about 43 past it.
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content.get()) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  delta.y *= -1;  // wheel down shows what lies below
  // With a single scrolling axis, the stronger wheel component drives it, so a sideways wheel
  // still scrolls a vertical list. After the sign flip, a delta of (3, 1) becomes (0, 3).
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  // Lasts until the end of the next LateUpdate, where it makes the elastic return three times
  // slower so that the spring does not fight the wheel.
  if (e.IsScrolling()) scrolling_ = true;
  Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
  // Clamped content is corrected at once; elastic content may pass the edge here and is pulled
  // back in LateUpdate.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

// ---- per frame ----------------------------------------------------------------------------------

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  // Overshoot at the current position, used both as the spring's distance and to shrink the
  // scrollbar handles.
  Vector2 offset = CalculateOffset(Vector2::zero());
  if (dt > 0.0f) {
    if (!dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
      Vector2 position = c->anchoredPosition();
      for (int a = 0; a < 2; ++a) {
        // Each axis picks its own motion, so one can spring back while the other still coasts. The
        // spring starts from the fling velocity, which lets a fling run into the edge smoothly.
        if (movementType == MovementType::Elastic && offset[a] != 0) {
          float speed = velocity_[a];
          float smooth = scrolling_ ? elasticity * 3.0f : elasticity;
          position[a] = SmoothDamp(c->anchoredPosition()[a], c->anchoredPosition()[a] + offset[a], speed, smooth,
                                   Mathf::Infinity, dt);
          // Speeds below one unit per second are cut to zero, or the movement would creep on
          // almost for ever.
          if (std::fabs(speed) < 1) speed = 0;
          velocity_[a] = speed;
        } else if (inertia) {
          // Raising the rate to dt makes the slowdown independent of frame rate. At 0.135 a
          // velocity of 1000 falls to 135 after one second, whether in one frame or in two of half
          // a second (about 367, then 135).
          velocity_[a] *= std::pow(decelerationRate, dt);
          if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
          position[a] += velocity_[a] * dt;
        } else {
          velocity_[a] = 0;
        }
      }
      if (movementType == MovementType::Clamped) {
        offset = CalculateOffset(position - c->anchoredPosition());
        position += offset;
      }
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      // The fling speed follows the finger, smoothed over about a tenth of a second.
      Vector2 now = (c->anchoredPosition() - prevPosition_) / dt;
      // At a dt of 0.02 the velocity closes a fifth of its distance to the newest speed, so one
      // jerky frame before release does not decide the fling.
      velocity_ = Vector2::Lerp(velocity_, now, dt * 10);
    }
  }
  // The first pass fills the scrollbars and the previous values without raising the event. Later,
  // the previous values are stored after the listeners have run, so a move that a listener makes
  // through set_normalizedPosition is already included in them.
  if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      c->anchoredPosition() != prevPosition_) {
    UpdateScrollbars(offset);
    if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
    prevPosition_ = c->anchoredPosition();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
  }
  UpdateScrollbarVisibility();
  scrolling_ = false;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  if (Scrollbar* h = hbar_.get()) {
    float cs = contentBounds_.size().x;
    // The handle shrinks while the content is past an edge: view 100, content 400 and offset 20
    // give 0.2 instead of 0.25.
    h->set_size(cs > 0 ? Mathf::Clamp01((viewBounds_.size().x - std::fabs(offset.x)) / cs) : 1.0f);
    // Setting the value silently breaks the loop in which the bar would call SetNormalizedPosition
    // and stop the fling.
    h->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (Scrollbar* v = vbar_.get()) {
    float cs = contentBounds_.size().y;
    v->set_size(cs > 0 ? Mathf::Clamp01((viewBounds_.size().y - std::fabs(offset.y)) / cs) : 1.0f);
    v->SetValueWithoutNotify(verticalNormalizedPosition());
  }
}

// Needed means that the content exceeds the view by more than 0.01; padded content equals the view
// in size and so hides the bar. SetActive is called just when the state differs.
void ScrollRect::UpdateScrollbarVisibility() {
  auto apply = [](Scrollbar* bar, ScrollbarVisibility vis, bool needed) {
    if (!bar || vis == ScrollbarVisibility::Permanent) return;
    GameObject* go = bar->gameObject();
    if (go->activeSelf() != needed) go->SetActive(needed);
  };
  apply(hbar_.get(), horizontalScrollbarVisibility, contentBounds_.size().x > viewBounds_.size().x + 0.01f);
  apply(vbar_.get(), verticalScrollbarVisibility, contentBounds_.size().y > viewBounds_.size().y + 0.01f);
}

}  // namespace eng
