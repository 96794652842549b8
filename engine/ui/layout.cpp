/*
 * Turns layout changes into sizes and positions for RectTransforms. A change queues the topmost
 * rect it can affect, and RebuildPending later runs four passes over each queued root: calculate
 * widths bottom-up, apply them top-down, then do the same for heights. Heights come second because
 * they may depend on widths already applied. The horizontal calculation also gathers each group's
 * children, and the three later passes reuse that list. The queue, the list of enabled groups and
 * the rebuilding flag are shared globals without locks, so all calls belong on one thread.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {

// Roots waiting for RebuildPending. They are held as Refs because an object may be gone by the
// time its turn comes; each one is tested again before use.
std::vector<Ref<RectTransform>>& Pending() {
  static std::vector<Ref<RectTransform>> v;
  return v;
}
// Enabled groups, polled by CheckLayoutGroupChildren. The pointers are raw, so OnDisable and the
// destructor must both take a group out.
std::vector<LayoutGroup*>& Groups() {
  static std::vector<LayoutGroup*> v;
  return v;
}
// While set, MarkLayoutForRebuild drops marks instead of deferring them. Placing children changes
// their dimensions, which would otherwise queue the same roots again and again.
bool gRebuilding = false;

bool HasActive(const GameObject* go, bool (*pred)(Component*)) {
  for (Component* c : go->components())
    if (pred(c) && c->isActiveAndEnabled()) return true;
  return false;
}
bool IsGroup(Component* c) { return dynamic_cast<ILayoutGroup*>(c) != nullptr; }
bool IsController(Component* c) { return dynamic_cast<ILayoutController*>(c) != nullptr; }

RectTransform* AsRect(GameObject* go) { return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr; }

// Bottom-up: children's sizes are known before their parents ask for them. A subtree without
// layout elements or groups is skipped: groups deeper down are layout roots of their own.
template <class F>
void PerformCalculation(GameObject* go, F&& action) {
  if (!go || !AsRect(go)) return;
  bool any = false;
  bool group = false;
  for (Component* c : go->components()) {
    if (dynamic_cast<ILayoutElement*>(c) && c->isActiveAndEnabled()) any = true;
    // A group counts here even when disabled, so the walk still reaches the elements below it;
    // only the action itself asks for an enabled component.
    if (dynamic_cast<ILayoutGroup*>(c)) group = true;
  }
  if (!any && !group) return;
  for (GameObject* ch : go->children()) PerformCalculation(ch, action);
  // Index loop: an action may add components (it should not, but stay safe).
  const auto& comps = go->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    auto* e = dynamic_cast<ILayoutElement*>(comps[i]);
    if (e && comps[i]->isActiveAndEnabled()) action(e);
  }
}

// Top-down: a parent's own size is settled before it places its children.
template <class F>
void PerformControl(GameObject* go, F&& action) {
  if (!go || !AsRect(go)) return;
  const auto& comps = go->components();
  bool any = false;
  for (size_t i = 0; i < comps.size(); ++i) {
    auto* c = dynamic_cast<ILayoutController*>(comps[i]);
    if (!c || !comps[i]->isActiveAndEnabled()) continue;
    any = true;
    // Controllers that size their own rect run first, because the groups in the second loop read
    // that rect to place children.
    if (dynamic_cast<ILayoutSelfController*>(comps[i])) action(c);
  }
  // Without an enabled controller the walk ends here. Unlike in PerformCalculation, a disabled
  // group does not keep it going.
  if (!any) return;
  for (size_t i = 0; i < comps.size(); ++i) {
    auto* c = dynamic_cast<ILayoutController*>(comps[i]);
    if (!c || !comps[i]->isActiveAndEnabled() || dynamic_cast<ILayoutSelfController*>(comps[i])) continue;
    action(c);
  }
  for (GameObject* ch : go->children()) PerformControl(ch, action);
}

// The order of the passes matters: the first one fills each group's rectChildren_, and the third
// may read widths set by the second, as a flexible grid does to count its rows.
void Rebuild(RectTransform* root) {
  GameObject* go = root->gameObject();
  if (!go || !go->activeInHierarchy()) return;
  PerformCalculation(go, [](ILayoutElement* e) { e->CalculateLayoutInputHorizontal(); });
  PerformControl(go, [](ILayoutController* c) { c->SetLayoutHorizontal(); });
  PerformCalculation(go, [](ILayoutElement* e) { e->CalculateLayoutInputVertical(); });
  PerformControl(go, [](ILayoutController* c) { c->SetLayoutVertical(); });
}

}  // namespace

// ---- utility ---------------------------------------------------------------------------------------

float LayoutUtility::GetMinWidth(RectTransform* r) {
  return GetLayoutProperty(r, [](ILayoutElement* e) { return e->minWidth(); }, 0);
}
float LayoutUtility::GetMinHeight(RectTransform* r) {
  return GetLayoutProperty(r, [](ILayoutElement* e) { return e->minHeight(); }, 0);
}
float LayoutUtility::GetPreferredWidth(RectTransform* r) {
  // Preferred never falls below minimum: an element with minimum 50 and preferred 30 reports 50.
  return std::max(GetLayoutProperty(r, [](ILayoutElement* e) { return e->minWidth(); }, 0),
                  GetLayoutProperty(r, [](ILayoutElement* e) { return e->preferredWidth(); }, 0));
}
float LayoutUtility::GetPreferredHeight(RectTransform* r) {
  return std::max(GetLayoutProperty(r, [](ILayoutElement* e) { return e->minHeight(); }, 0),
                  GetLayoutProperty(r, [](ILayoutElement* e) { return e->preferredHeight(); }, 0));
}
float LayoutUtility::GetFlexibleWidth(RectTransform* r) {
  return GetLayoutProperty(r, [](ILayoutElement* e) { return e->flexibleWidth(); }, 0);
}
float LayoutUtility::GetFlexibleHeight(RectTransform* r) {
  return GetLayoutProperty(r, [](ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}
float LayoutUtility::GetMinSize(RectTransform* r, int axis) { return axis == 0 ? GetMinWidth(r) : GetMinHeight(r); }
float LayoutUtility::GetPreferredSize(RectTransform* r, int axis) {
  return axis == 0 ? GetPreferredWidth(r) : GetPreferredHeight(r);
}
float LayoutUtility::GetFlexibleSize(RectTransform* r, int axis) {
  return axis == 0 ? GetFlexibleWidth(r) : GetFlexibleHeight(r);
}

// ---- rebuilder -------------------------------------------------------------------------------------

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect || !rect->gameObject() || gRebuilding) return;
  RectTransform* root = rect;
  // Climbs as long as the parent has an enabled group, since that group's size may depend on this
  // rect. For a label in a row inside a column, the column becomes the root. The first parent
  // without a group ends the climb, even if there are groups further up.
  for (GameObject* p = rect->gameObject()->parent(); p; p = p->parent()) {
    RectTransform* pr = AsRect(p);
    if (!pr || !HasActive(p, IsGroup)) break;
    root = pr;
  }
  // With no group above and no controller on the rect itself, a rebuild would have nothing to
  // place, so none is queued.
  if (root == rect && !HasActive(root->gameObject(), IsController)) return;
  auto& q = Pending();
  // A root is queued once however many changes reach it before the next rebuild.
  for (auto& r : q)
    if (r.get() == root) return;
  q.push_back(root);
}

// Starts exactly at the given rect without climbing to its layout root, and leaves the queue
// alone, so a root already pending is rebuilt again later.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
  if (!layoutRoot) return;
  // The earlier flag is restored rather than cleared, so a call made from inside a running rebuild
  // does not let marks through for the rest of it.
  bool was = gRebuilding;
  gRebuilding = true;
  Rebuild(layoutRoot);
  gRebuilding = was;
}

void LayoutRebuilder::RebuildPending() {
  auto& q = Pending();
  if (q.empty() || gRebuilding) return;
  gRebuilding = true;
  // Parents first: a root that is an ancestor of another lays out its subtree anyway.
  std::vector<Ref<RectTransform>> work;
  work.swap(q);
  // Counts the object and its ancestors, so a live top-level object has depth 1. Dead entries get
  // 0 below, sort to the front and are skipped by the loop.
  auto depthOf = [](RectTransform* r) {
    int d = 0;
    for (GameObject* g = r->gameObject(); g; g = g->parent()) ++d;
    return d;
  };
  std::stable_sort(work.begin(), work.end(), [&](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
    int da = a ? depthOf(a.get()) : 0, db = b ? depthOf(b.get()) : 0;
    return da < db;
  });
  for (auto& r : work)
    if (RectTransform* rt = r.get()) Rebuild(rt);
  gRebuilding = false;
  work.clear();
  if (q.empty()) q.swap(work);  // keep the capacity
}

bool LayoutRebuilder::IsRebuilding() { return gRebuilding; }
int LayoutRebuilder::pendingCount() { return int(Pending().size()); }

// Sets the final size, not sizeDelta: the rect's size is the anchors' share of the parent plus
// sizeDelta, so that share is subtracted. With a parent 400 wide and anchors at 0.25 and 0.75 the
// share is 200, and a size of 150 gives sizeDelta.x = -50.
void SetSizeAlongAxis(RectTransform* rt, int axis, float size) {
  if (!rt) return;
  Rect parent;
  if (auto* p = dynamic_cast<RectTransform*>(rt->parent())) parent = p->rect();
  Vector2 sd = rt->sizeDelta();
  float span = (axis == 0 ? parent.width : parent.height) *
               (axis == 0 ? rt->anchorMax().x - rt->anchorMin().x : rt->anchorMax().y - rt->anchorMin().y);
  if (axis == 0) sd.x = size - span;
  else sd.y = size - span;
  rt->SetPlacement(rt->anchorMin(), rt->anchorMax(), rt->anchoredPosition(), sd);
}

// ---- layout element --------------------------------------------------------------------------------

void LayoutElement::set_ignoreLayout(bool v) {
  if (v == ignoreLayout_) return;
  ignoreLayout_ = v;
  SetDirty();
}

void LayoutElement::set_layoutPriority(int v) {
  if (v == layoutPriority_) return;
  layoutPriority_ = v;
  SetDirty();
}

// Common path of the float setters; writing the value already held does not queue a layout.
void LayoutElement::Set(float& field, float v) {
  if (field == v) return;
  field = v;
  SetDirty();
}

void LayoutElement::SetDirty() {
  if (!isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutElement::OnEnable() { SetDirty(); }
// Marks directly instead of through SetDirty, whose enabled test could swallow the mark; the
// parent group still has to lay out without this element's values.
void LayoutElement::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }
void LayoutElement::OnTransformParentChanged() { SetDirty(); }

// ---- layout group ----------------------------------------------------------------------------------

LayoutGroup::LayoutGroup() { uiKind_ = kLayoutGroup; }
// CheckLayoutGroupChildren dereferences every entry, so a destroyed group must not stay listed.
LayoutGroup::~LayoutGroup() { std::erase(Groups(), this); }

void LayoutGroup::set_padding(const RectOffset& p) { SetProperty(padding_, p); }
void LayoutGroup::set_childAlignment(TextAnchor a) { SetProperty(childAlignment_, a); }

// Rebuilds the list of children to lay out. Subclasses call this before their own sums, and the
// vertical and placing passes rely on the same list.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  GameObject* go = gameObject();
  if (!go) return;
  for (GameObject* ch : go->children()) {
    RectTransform* rt = AsRect(ch);
    if (!rt || !ch->activeInHierarchy() || ch->IsDestroying()) continue;
    // A child is left out only if it has an enabled ignorer and all its enabled ignorers say so. A
    // single one answering false ends the loop and keeps the child in.
    bool ignored = false, anyIgnorer = false;
    for (Component* c : ch->components()) {
      auto* ig = dynamic_cast<ILayoutIgnorer*>(c);
      if (!ig || !c->isActiveAndEnabled()) continue;
      anyIgnorer = true;
      if (!ig->ignoreLayout()) {
        ignored = false;
        break;
      }
      ignored = true;
    }
    if (!anyIgnorer || !ignored) rectChildren_.push_back(rt);
  }
  // Taken at the moment the list is gathered, so a later mismatch means the children changed after
  // this layout.
  lastChildrenSignature = ChildrenSignature();
}

// Hashes each child's address and active flag in sibling order, so adding, removing, reordering or
// toggling a child changes the result, barring a collision. Sizes and ignore flags are not part of
// it; a LayoutElement marks the layout itself when those change.
uint64_t LayoutGroup::ChildrenSignature() const {
  uint64_t h = 1469598103934665603ull;
  if (GameObject* go = gameObject())
    for (GameObject* ch : go->children()) {
      h = (h ^ uint64_t(reinterpret_cast<uintptr_t>(ch))) * 1099511628211ull;
      h = (h ^ uint64_t(ch->activeSelf() ? 1 : 2)) * 1099511628211ull;
    }
  return h;
}

// Distance from the left or top edge to the content. With width 300, padding 10 on both sides and
// content 180, the surplus is 100 and centred content starts at 10 + 50 = 60. Content that is too
// large makes the surplus negative: at -40, centred content starts at -10 and overflows evenly.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + float(axis == 0 ? padding_.horizontal() : padding_.vertical());
  RectTransform* rt = rectTransform();
  float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0;
  float surplus = available - required;
  return float(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

// The anchors are numbered row by row from the top left, three to a row. Value 5 gives 5 % 3 = 2,
// so 1.0 (right) horizontally, and 5 / 3 = 1, so 0.5 (middle) vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = int(childAlignment_);
  return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  if (axis == 0) {
    totalMin_.x = totalMin;
    totalPreferred_.x = totalPreferred;
    totalFlexible_.x = totalFlexible;
  } else {
    totalMin_.y = totalMin;
    totalPreferred_.y = totalPreferred;
    totalFlexible_.y = totalFlexible;
  }
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
  SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
  SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

// Moves the child but keeps its sizeDelta. As both anchors end up on the parent's top-left corner,
// sizeDelta is from then on the child's whole unscaled size.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
  if (!rect) return;
  Vector2 ap = rect->anchoredPosition();
  Vector2 sd = rect->sizeDelta();
  Vector2 pv = rect->pivot();
  if (axis == 0) ap.x = pos + sd.x * pv.x * scaleFactor;
  else ap.y = -pos - sd.y * (1.0f - pv.y) * scaleFactor;
  rect->SetPlacement(Vector2::up(), Vector2::up(), ap, sd);
}

// pos runs from the parent's left or top edge, while anchoredPosition locates the pivot with y
// pointing up, hence the minus signs. With pivot 0.5, pos 20 and width 100 give x = 70; pos 10 and
// height 40 give y = -30. The scale only affects the pivot distance; the stored size stays
// unscaled.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
  if (!rect) return;
  Vector2 ap = rect->anchoredPosition();
  Vector2 sd = rect->sizeDelta();
  Vector2 pv = rect->pivot();
  if (axis == 0) {
    sd.x = size;
    ap.x = pos + size * pv.x * scaleFactor;
  } else {
    sd.y = size;
    ap.y = -pos - size * (1.0f - pv.y) * scaleFactor;
  }
  rect->SetPlacement(Vector2::up(), Vector2::up(), ap, sd);
}

bool LayoutGroup::isRootLayoutGroup() const {
  GameObject* go = gameObject();
  GameObject* p = go ? go->parent() : nullptr;
  return !p || !HasActive(p, IsGroup);
}

void LayoutGroup::SetDirty() {
  if (!isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnEnable() {
  // Enabling again must not list the group twice.
  if (std::find(Groups().begin(), Groups().end(), this) == Groups().end()) Groups().push_back(this);
  SetDirty();
}

void LayoutGroup::OnDisable() {
  std::erase(Groups(), this);
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange() {
  // A nested group is resized by the group above it, whose rebuild walks down to this one anyway,
  // so only the outermost group reacts.
  if (isRootLayoutGroup()) SetDirty();
}

void LayoutGroup::OnTransformParentChanged() { SetDirty(); }

namespace ui_detail {
// Finds changes in the child lists by polling. A group keeps mismatching until its next horizontal
// calculation refreshes the signature; the repeated marks collapse into one queue entry.
void CheckLayoutGroupChildren() {
  auto& gs = Groups();
  for (size_t i = 0; i < gs.size(); ++i) {
    LayoutGroup* g = gs[i];
    if (g->isActiveAndEnabled() && g->ChildrenSignature() != g->lastChildrenSignature) g->SetDirty();
  }
}
}  // namespace ui_detail

// ---- horizontal / vertical -------------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
  // A child whose size is not controlled counts with its present sizeDelta as both minimum and
  // preferred, and its layout elements are not asked.
  if (!controlSize) {
    min = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion gives a weight of at least 1; a child already asking for 3 keeps 3.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = float(axis == 0 ? padding_.horizontal() : padding_.vertical());
  const bool controlSize = axis == 0 ? controlWidth_ : controlHeight_;
  const bool useScale = axis == 0 ? scaleWidth_ : scaleHeight_;
  const bool forceExpand = axis == 0 ? forceExpandWidth_ : forceExpandHeight_;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True when the axis runs across the stacking direction: widths in a vertical group, heights in
  // a horizontal one. Across, the largest child decides; along, the children add up.
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  for (RectTransform* child : rectChildren_) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (useScale) {
      float s = axis == 0 ? child->localScale().x : child->localScale().y;
      min *= s;
      preferred *= s;
      flexible *= s;
    }
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop adds spacing after every child, one too many. With padding 20, children 50 and 30 and
  // spacing 5, the sum 20 + 55 + 35 loses 5 and gives 105. An empty group keeps just its padding.
  if (!alongOtherAxis && !rectChildren_.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  RectTransform* self = rectTransform();
  if (!self) return;
  const float size = axis == 0 ? self->rect().width : self->rect().height;
  const bool controlSize = axis == 0 ? controlWidth_ : controlHeight_;
  const bool useScale = axis == 0 ? scaleWidth_ : scaleHeight_;
  const bool forceExpand = axis == 0 ? forceExpandWidth_ : forceExpandHeight_;
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const int n = int(rectChildren_.size());
  // Reversing only changes the order of placement; rectChildren_ itself stays in sibling order.
  auto childAt = [&](int k) { return rectChildren_[size_t(reverse_ ? n - 1 - k : k)]; };
  auto scaleOf = [&](RectTransform* c) {
    return useScale ? (axis == 0 ? c->localScale().x : c->localScale().y) : 1.0f;
  };

  if (alongOtherAxis) {
    const float inner = size - float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    for (int k = 0; k < n; ++k) {
      RectTransform* child = childAt(k);
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      float s = scaleOf(child);
      // A flexible child fills the inner space, others stop at their preferred size, and neither
      // goes below its minimum. With size 300, inner 280, minimum 50 and preferred 120, the result
      // is 120, or 280 if flexible; with inner 30 it is 50 and the child overflows.
      float required = Mathf::Clamp(inner, min, flexible > 0 ? size : preferred);
      float start = GetStartOffset(axis, required * s);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, start, required, s);
      } else {
        // The child keeps its size and is aligned within its cell: a child of 100 in a cell of
        // 280, centred, moves by 90.
        float offsetInCell = (required - (axis == 0 ? child->sizeDelta().x : child->sizeDelta().y)) * alignment;
        SetChildAlongAxisWithScale(child, axis, start + offsetInCell, s);
      }
    }
    return;
  }

  float pos = float(axis == 0 ? padding_.left : padding_.top);
  float itemFlexibleMultiplier = 0;
  const float totalPreferred = GetTotalPreferredSize(axis), totalMin = GetTotalMinSize(axis),
              totalFlexible = GetTotalFlexibleSize(axis);
  // Space beyond the preferred total either shifts the whole block by the alignment, when no child
  // is flexible, or is shared by weight. With size 400, preferred 300 and weights 1 and 3, the
  // multiplier is 25 and the children gain 25 and 75. Padding is taken off the total because
  // GetStartOffset adds it again.
  const float surplus = size - totalPreferred;
  if (surplus > 0) {
    if (totalFlexible == 0)
      pos = GetStartOffset(axis, totalPreferred - float(axis == 0 ? padding_.horizontal() : padding_.vertical()));
    else if (totalFlexible > 0)
      itemFlexibleMultiplier = surplus / totalFlexible;
  }
  float minMaxLerp = 0;
  // Below the preferred total, all children shrink by the same fraction towards their minimum:
  // totals of 100 and 300 in a size of 200 give 0.5. Equal totals are excluded because they would
  // divide by zero.
  if (totalMin != totalPreferred) minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
  for (int k = 0; k < n; ++k) {
    RectTransform* child = childAt(k);
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    float s = scaleOf(child);
    float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, s);
    } else {
      float offsetInCell = (childSize - (axis == 0 ? child->sizeDelta().x : child->sizeDelta().y)) * alignment;
      SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, s);
    }
    // Advances by the scaled size, matching the scaled sums of CalcAlongAxis.
    pos += childSize * s + spacing_;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Must come first: CalcAlongAxis sums over the list gathered here.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- grid ------------------------------------------------------------------------------------------

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int n = int(rectChildren_.size());
  int minColumns, preferredColumns;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    // The small subtraction keeps a quotient that rounding left just above a whole number from
    // adding a column; 7 children in 3 rows still give 3 columns.
    minColumns = preferredColumns = Mathf::CeilToInt(float(n) / float(constraintCount_) - 0.001f);
  } else {
    minColumns = 1;
    // Prefers a roughly square grid: 10 children give a root of about 3.16, so 4 columns.
    preferredColumns = Mathf::CeilToInt(std::sqrt(float(n)));
  }
  const float ph = float(padding_.horizontal());
  SetLayoutInputForAxis(ph + (cellSize_.x + spacing_.x) * float(minColumns) - spacing_.x,
                        ph + (cellSize_.x + spacing_.x) * float(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int n = int(rectChildren_.size());
  int minRows;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = Mathf::CeilToInt(float(n) / float(constraintCount_) - 0.001f);
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    // Reads the width applied by the preceding pass. One spacing is added because n cells have
    // only n - 1 gaps: width 320, padding 20, cells of 90 and spacing 10 give 310 / 100, so 3
    // columns, and 10 children need 4 rows. The 0.001 keeps an exact fit from losing a column to
    // rounding.
    RectTransform* rt = rectTransform();
    float width = rt ? rt->rect().width : 0;
    int cellCountX = std::max(
        1, Mathf::FloorToInt((width - float(padding_.horizontal()) + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x)));
    minRows = Mathf::CeilToInt(float(n) / float(cellCountX));
  }
  float minSpace = float(padding_.vertical()) + (cellSize_.y + spacing_.y) * float(minRows) - spacing_.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const int n = int(rectChildren_.size());
  if (axis == 0) {
    // The horizontal pass only sizes the cells; positions need the vertical pass' row count.
    for (RectTransform* rt : rectChildren_) rt->SetPlacement(Vector2::up(), Vector2::up(), rt->anchoredPosition(), cellSize_);
    return;
  }
  RectTransform* self = rectTransform();
  if (!self) return;
  const float width = self->rect().width, height = self->rect().height;
  int cellCountX = 1, cellCountY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellCountX = constraintCount_;
    // Integer division rounded up: 10 children in 3 columns take 4 rows.
    if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellCountY = constraintCount_;
    if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
  } else {
    // A cell pitch of zero or less cannot be divided by, so the count becomes practically
    // unlimited; the clamps below bring it back to what the children use.
    if (cellSize_.x + spacing_.x <= 0)
      cellCountX = 1 << 30;
    else
      cellCountX = std::max(1, Mathf::FloorToInt((width - float(padding_.horizontal()) + spacing_.x + 0.001f) /
                                                 (cellSize_.x + spacing_.x)));
    if (cellSize_.y + spacing_.y <= 0)
      cellCountY = 1 << 30;
    else
      cellCountY = std::max(1, Mathf::FloorToInt((height - float(padding_.vertical()) + spacing_.y + 0.001f) /
                                                 (cellSize_.y + spacing_.y)));
  }
  // The corner number holds right in its remainder by 2 and bottom in its half: 3 is the bottom
  // right.
  const int cornerX = int(startCorner_) % 2, cornerY = int(startCorner_) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis_ == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    // Counts only the columns and rows in use, so the alignment moves the filled block: 2 children
    // where 5 would fit give 2 columns.
    actualX = Mathf::Clamp(cellCountX, 1, std::max(1, n));
    actualY = Mathf::Clamp(cellCountY, 1, std::max(1, Mathf::CeilToInt(float(n) / float(cellsPerMainAxis))));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = Mathf::Clamp(cellCountY, 1, std::max(1, n));
    actualX = Mathf::Clamp(cellCountX, 1, std::max(1, Mathf::CeilToInt(float(n) / float(cellsPerMainAxis))));
  }
  Vector2 required{float(actualX) * cellSize_.x + float(actualX - 1) * spacing_.x,
                   float(actualY) * cellSize_.y + float(actualY - 1) * spacing_.y};
  Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    // With 3 cells per line, child 5 lands in column 2, row 1 when filling rows, and in column 1,
    // row 2 when filling columns.
    if (startAxis_ == Axis::Horizontal) {
      px = i % cellsPerMainAxis;
      py = i / cellsPerMainAxis;
    } else {
      px = i / cellsPerMainAxis;
      py = i % cellsPerMainAxis;
    }
    // Mirrors within the used cells, so in 3 columns the first child goes to column 2 and filling
    // runs leftwards.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(rectChildren_[size_t(i)], 0, start.x + (cellSize_.x + spacing_.x) * float(px), cellSize_.x);
    SetChildAlongAxis(rectChildren_[size_t(i)], 1, start.y + (cellSize_.y + spacing_.y) * float(py), cellSize_.y);
  }
}

// ---- content size fitter ---------------------------------------------------------------------------

void ContentSizeFitter::set_horizontalFit(FitMode m) {
  if (m == horizontalFit_) return;
  horizontalFit_ = m;
  SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode m) {
  if (m == verticalFit_) return;
  verticalFit_ = m;
  SetDirty();
}

// Reads the sizes of the layout elements on its own object, which the calculation pass just before
// has brought up to date for this axis.
void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
  FitMode fit = axis == 0 ? horizontalFit_ : verticalFit_;
  if (fit == FitMode::Unconstrained) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  SetSizeAlongAxis(rt, axis, size);
}

void ContentSizeFitter::SetLayoutHorizontal() { HandleSelfFittingAlongAxis(0); }
void ContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

void ContentSizeFitter::SetDirty() {
  if (!isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::OnEnable() { SetDirty(); }
void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }
// The fitter's own resizing can lead back here; the rebuilding flag drops that mark, so fitting
// does not queue itself forever.
void ContentSizeFitter::OnRectTransformDimensionsChange() { SetDirty(); }

}  // namespace eng
