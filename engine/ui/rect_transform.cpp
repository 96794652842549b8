/*
 * Converts between anchor-based placement (anchors, pivot, anchoredPosition, sizeDelta) and the
 * local position, using the parent's rect. Setters store their value and call Apply, which writes
 * localPosition_ and, when asked, runs NotifyDimensions; that calls Apply on child rects if the
 * size or pivot changed. OnLocalChanged goes the opposite way, and applying_ keeps the two
 * directions from feeding each other.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/game_object.h"

namespace eng {

RectTransform* RectTransform::ParentRect() const { return dynamic_cast<RectTransform*>(parent()); }

Rect RectTransform::ParentRectLocal() const {
  if (RectTransform* p = ParentRect()) return p->rect();
  return {0, 0, 0, 0};
}

Vector2 RectTransform::SizeFrom(const Rect& p) const {
  // A root size replaces the result of anchors and sizeDelta entirely.
  if (hasRootSize_) return rootSize_;
  // With a parent width of 200, anchors 0.25 and 0.75 and sizeDelta 10, the width is 100 + 10 =
  // 110.
  Vector2 span = Vector2::Scale(p.size(), anchorMax_ - anchorMin_);
  return span + sizeDelta_;
}

// The point anchoredPosition is measured from: the pivot's fraction of the way between the
// anchors. For a parent spanning -100 to 100, anchors 0 and 1 and pivot 0.25, x is -50.
Vector2 RectTransform::AnchorReference(const Rect& p) const {
  Vector2 amin = p.min() + Vector2::Scale(p.size(), anchorMin_);
  Vector2 amax = p.min() + Vector2::Scale(p.size(), anchorMax_);
  return amin + Vector2::Scale(amax - amin, pivot_);
}

Rect RectTransform::rect() const {
  Vector2 size = SizeFrom(ParentRectLocal());
  // The local origin is the pivot, so a width of 100 with pivot 0.5 starts at -50.
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Apply(bool notify) {
  if (hasRootSize_) {
    // A root keeps the position it was given.
  } else if (ParentRect()) {
    Vector2 ref = AnchorReference(ParentRectLocal());
    // While this is set OnLocalChanged returns at once, so the write below cannot overwrite
    // anchoredPosition_.
    applying_ = true;
    Vector3 lp = localPosition_;
    localPosition_ = {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
    MarkDirty();
    applying_ = false;
  }
  if (notify) NotifyDimensions();
}

void RectTransform::NotifyDimensions() {
  Vector2 size = rect().size();
  bool changed = size.x != lastSize_.x || size.y != lastSize_.y;
  // Stored before the callbacks run, so a nested call at the same size sees no change and does not
  // repeat them.
  lastSize_ = size;
  GameObject* go = gameObject();
  if (!go) return;
  if (changed) {
    // Iterates over a copy because a callback may add or remove components.
    std::vector<Ref<Component>> comps(go->components().begin(), go->components().end());
    for (auto& c : comps)
      if (c && c.get() != this) c->OnRectTransformDimensionsChange();
  }
  // Children are placed relative to this rect's size and pivot: re-apply them when either moved
  // (their sizes may change too). Otherwise their placement still holds, and the subtree is skipped.
  const bool pivotMoved = pivot_.x != lastPivot_.x || pivot_.y != lastPivot_.y;
  lastPivot_ = pivot_;
  if (!changed && !pivotMoved) return;
  for (GameObject* ch : go->children())
    if (auto* rt = dynamic_cast<RectTransform*>(ch->transform())) rt->Apply(true);
}

void RectTransform::set_anchorMin(Vector2 v) {
  anchorMin_ = v;
  Apply(true);
}
void RectTransform::set_anchorMax(Vector2 v) {
  anchorMax_ = v;
  Apply(true);
}
void RectTransform::set_anchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  // A move alters neither size nor pivot, so children need no new placement.
  Apply(false);
}
void RectTransform::set_anchoredPosition3D(Vector3 v) {
  anchoredPosition_ = {v.x, v.y};
  localPosition_.z = v.z;
  Apply(false);
}
void RectTransform::set_sizeDelta(Vector2 v) {
  sizeDelta_ = v;
  Apply(true);
}
void RectTransform::set_pivot(Vector2 v) {
  pivot_ = v;
  Apply(true);
}
void RectTransform::set_offsetMin(Vector2 v) {
  // Moves the min corner and keeps the max corner fixed. With d.x = 10 and pivot 0.25, the width
  // drops by 10 and the pivot moves 7.5.
  Vector2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += Vector2::Scale(d, Vector2::one() - pivot_);
  Apply(true);
}
void RectTransform::set_offsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ += d;
  anchoredPosition_ += Vector2::Scale(d, pivot_);
  Apply(true);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  Rect r = rect();
  out[0] = {r.xMin(), r.yMin(), 0};
  out[1] = {r.xMin(), r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  const Matrix4x4& m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(out[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = int(axis);
  Rect p = ParentRectLocal();
  // sizeDelta holds only the difference from the anchor span: size 100 over a span of 120 stores
  // -20.
  float span = (i == 0 ? p.width : p.height) * ((i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y));
  if (i == 0) sizeDelta_.x = size - span;
  else sizeDelta_.y = size - span;
  Apply(true);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float a = end ? 1.0f : 0.0f;
  if (axis == 0) {
    anchorMin_.x = anchorMax_.x = a;
    sizeDelta_.x = size;
    // Offsets from the far edge are negative: inset 10, size 100 and pivot 0.5 give -60 from the
    // right edge, but 60 from the left.
    anchoredPosition_.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchorMin_.y = anchorMax_.y = a;
    sizeDelta_.y = size;
    anchoredPosition_.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  Apply(true);
}

void RectTransform::SetRootSize(Vector2 size) {
  rootSize_ = size;
  hasRootSize_ = true;
  Apply(true);
}

void RectTransform::ClearRootSize() {
  if (!hasRootSize_) return;
  hasRootSize_ = false;
  Apply(true);
}

void RectTransform::SetPlacement(Vector2 amin, Vector2 amax, Vector2 pos, Vector2 size) {
  auto same = [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; };
  // Only changed anchors or size request notification; a pure move skips it, and identical values
  // return without any work.
  const bool sized = !same(anchorMin_, amin) || !same(anchorMax_, amax) || !same(sizeDelta_, size);
  if (!sized && same(anchoredPosition_, pos)) return;
  anchorMin_ = amin;
  anchorMax_ = amax;
  anchoredPosition_ = pos;
  sizeDelta_ = size;
  Apply(sized);
}

void RectTransform::ForceUpdate() { Apply(true); }

void RectTransform::OnLocalChanged() {
  if (applying_) return;
  // Moved through its local position (tweens, world placement): derive anchoredPosition.
  if (ParentRect()) {
    Vector2 ref = AnchorReference(ParentRectLocal());
    anchoredPosition_ = {localPosition_.x - ref.x, localPosition_.y - ref.y};
  } else {
    anchoredPosition_ = {localPosition_.x, localPosition_.y};
  }
}

void RectTransform::OnParentChanged(bool worldPositionStays) {
  if (worldPositionStays) {
    // The local position wins here and anchoredPosition is derived from it; in the other branch
    // anchoredPosition is kept and the local position recomputed. Both paths notify, since a new
    // parent can change the size.
    OnLocalChanged();
    NotifyDimensions();
  } else {
    Apply(true);
  }
}

void RectTransform::OnReplacedTransform() { OnLocalChanged(); }

}  // namespace eng
