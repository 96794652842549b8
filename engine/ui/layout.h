// Auto layout: elements report min/preferred/flexible sizes, controllers size and place rects.
//
// A rebuild runs per layout root: sizes are calculated bottom-up (children before parents) and
// applied top-down (parents before children), first the horizontal axis, then the vertical one, so
// heights can depend on widths (wrapped text). Self controllers (ContentSizeFitter) size their own
// rect before groups on the same object place the children. Pending rebuilds run once per frame
// before drawing (UISystem); ForceRebuildLayoutImmediate runs one at once. Units: reference pixels.
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/scene/game_object.h"
#include "engine/text/text_layout.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  /// Negative values mean "not set" (another element on the object, or 0, decides).
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  /// Among several elements on one object the highest priority with a value set wins.
  virtual int layoutPriority() const = 0;
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
/// Controls the rects of its children.
class ILayoutGroup : public ILayoutController {};
/// Controls its own rect.
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

class LayoutUtility {
 public:
  static float GetMinSize(RectTransform* rect, int axis);
  static float GetPreferredSize(RectTransform* rect, int axis);
  static float GetFlexibleSize(RectTransform* rect, int axis);
  static float GetMinWidth(RectTransform* rect);
  static float GetPreferredWidth(RectTransform* rect);
  static float GetFlexibleWidth(RectTransform* rect);
  static float GetMinHeight(RectTransform* rect);
  static float GetPreferredHeight(RectTransform* rect);
  static float GetFlexibleHeight(RectTransform* rect);
  /// The winning value of `property` among the enabled layout elements of the rect's object.
  template <class F>
  static float GetLayoutProperty(RectTransform* rect, F property, float defaultValue,
                                 ILayoutElement** source = nullptr);
};

class LayoutRebuilder {
 public:
  /// Queues the layout root above `rect` (the topmost parent chain of active layout groups) for a
  /// rebuild before the next frame is drawn. Ignored while a rebuild runs.
  static void MarkLayoutForRebuild(RectTransform* rect);
  /// Rebuilds the layout of `layoutRoot` and below now.
  static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
  /// Rebuilds every queued root (the UI system calls this once a frame before drawing).
  static void RebuildPending();
  static bool IsRebuilding();
  static int pendingCount();
};

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
  template <class B>
  static void Reflect(B& b) {
    b.Field("left", &RectOffset::left);
    b.Field("right", &RectOffset::right);
    b.Field("top", &RectOffset::top);
    b.Field("bottom", &RectOffset::bottom);
  }
};

/// Overrides the sizes the other elements of its object report (values below 0 are not set).
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
  ENG_COMPONENT(LayoutElement)
 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  void set_ignoreLayout(bool v);
  float minWidth() const override { return minWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredWidth() const override { return preferredWidth_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }
  void set_minWidth(float v) { Set(minWidth_, v); }
  void set_minHeight(float v) { Set(minHeight_, v); }
  void set_preferredWidth(float v) { Set(preferredWidth_, v); }
  void set_preferredHeight(float v) { Set(preferredHeight_, v); }
  void set_flexibleWidth(float v) { Set(flexibleWidth_, v); }
  void set_flexibleHeight(float v) { Set(flexibleHeight_, v); }
  void set_layoutPriority(int v);
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
    b.Field("ignoreLayout", &LayoutElement::ignoreLayout_);
    b.Field("minWidth", &LayoutElement::minWidth_);
    b.Field("minHeight", &LayoutElement::minHeight_);
    b.Field("preferredWidth", &LayoutElement::preferredWidth_);
    b.Field("preferredHeight", &LayoutElement::preferredHeight_);
    b.Field("flexibleWidth", &LayoutElement::flexibleWidth_);
    b.Field("flexibleHeight", &LayoutElement::flexibleHeight_);
    b.Field("layoutPriority", &LayoutElement::layoutPriority_);
  }

 private:
  void Set(float& field, float v);
  void SetDirty();
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1, flexibleWidth_ = -1,
        flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

/// Base of the layout groups: padding, child alignment, the children it places, and the helpers
/// subclasses use to place them (a centred grid of the game derives from it).
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
 public:
  LayoutGroup();
  ~LayoutGroup() override;

  const RectOffset& padding() const { return padding_; }
  void set_padding(const RectOffset& p);
  TextAnchor childAlignment() const { return childAlignment_; }
  void set_childAlignment(TextAnchor a);

  /// Gathers the children to place (active, with a RectTransform, not ignoring layout).
  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_.x; }
  float preferredWidth() const override { return totalPreferred_.x; }
  float flexibleWidth() const override { return totalFlexible_.x; }
  float minHeight() const override { return totalMin_.y; }
  float preferredHeight() const override { return totalPreferred_.y; }
  float flexibleHeight() const override { return totalFlexible_.y; }
  int layoutPriority() const override { return 0; }

  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  /// Marks the layout for a rebuild.
  void SetDirty();
  /// Hash of the children (and their active flags) as last laid out; the UI system re-lays a group
  /// whose children changed.
  uint64_t ChildrenSignature() const;
  uint64_t lastChildrenSignature = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;
  void OnTransformParentChanged() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
    b.template Property<RectOffset>(
        "padding", [](const LayoutGroup& g) { return g.padding_; },
        [](LayoutGroup& g, const RectOffset& p) { g.set_padding(p); });
    b.template Property<TextAnchor>(
        "childAlignment", [](const LayoutGroup& g) { return g.childAlignment_; },
        [](LayoutGroup& g, const TextAnchor& a) { g.set_childAlignment(a); });
  }

 protected:
  float GetTotalMinSize(int axis) const { return axis == 0 ? totalMin_.x : totalMin_.y; }
  float GetTotalPreferredSize(int axis) const { return axis == 0 ? totalPreferred_.x : totalPreferred_.y; }
  float GetTotalFlexibleSize(int axis) const { return axis == 0 ? totalFlexible_.x : totalFlexible_.y; }
  /// Offset from the start edge (left, or top) where content of the given size begins, from the
  /// padding and the child alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  /// 0, 0.5 or 1 along the axis (left/centre/right, or top/middle/bottom).
  float GetAlignmentOnAxis(int axis) const;
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  /// Places the child at `pos` from the start edge of the axis (left or top), keeping its size.
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
  /// Places and sizes the child along the axis.
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
  void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor);
  void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor);
  bool isRootLayoutGroup() const;
  /// Setter helper: assigns and marks dirty when the value changed.
  template <class T>
  void SetProperty(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rectChildren_;

 private:
  Vector2 totalMin_, totalPreferred_, totalFlexible_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void set_spacing(float v) { SetProperty(spacing_, v); }
  bool childForceExpandWidth() const { return forceExpandWidth_; }
  void set_childForceExpandWidth(bool v) { SetProperty(forceExpandWidth_, v); }
  bool childForceExpandHeight() const { return forceExpandHeight_; }
  void set_childForceExpandHeight(bool v) { SetProperty(forceExpandHeight_, v); }
  bool childControlWidth() const { return controlWidth_; }
  void set_childControlWidth(bool v) { SetProperty(controlWidth_, v); }
  bool childControlHeight() const { return controlHeight_; }
  void set_childControlHeight(bool v) { SetProperty(controlHeight_, v); }
  bool childScaleWidth() const { return scaleWidth_; }
  void set_childScaleWidth(bool v) { SetProperty(scaleWidth_, v); }
  bool childScaleHeight() const { return scaleHeight_; }
  void set_childScaleHeight(bool v) { SetProperty(scaleHeight_, v); }
  bool reverseArrangement() const { return reverse_; }
  void set_reverseArrangement(bool v) { SetProperty(reverse_, v); }

  template <class B>
  static void Reflect(B& b) {
    LayoutGroup::Reflect(b);
    b.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing_);
    b.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::forceExpandWidth_);
    b.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::forceExpandHeight_);
    b.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::controlWidth_);
    b.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::controlHeight_);
    b.Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::scaleWidth_);
    b.Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::scaleHeight_);
    b.Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverse_);
  }

 protected:
  /// Totals along `axis` for a group that stacks vertically (isVertical) or horizontally.
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                     float& flexible) const;
  float spacing_ = 0;
  bool forceExpandWidth_ = true, forceExpandHeight_ = true;
  bool controlWidth_ = true, controlHeight_ = true;
  bool scaleWidth_ = false, scaleHeight_ = false;
  bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  ENG_COMPONENT(HorizontalLayoutGroup)
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  ENG_COMPONENT(VerticalLayoutGroup)
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup {
  ENG_COMPONENT(GridLayoutGroup)
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner() const { return startCorner_; }
  void set_startCorner(Corner c) { SetProperty(startCorner_, c); }
  Axis startAxis() const { return startAxis_; }
  void set_startAxis(Axis a) { SetProperty(startAxis_, a); }
  Vector2 cellSize() const { return cellSize_; }
  void set_cellSize(Vector2 v) { SetProperty(cellSize_, v); }
  Vector2 spacing() const { return spacing_; }
  void set_spacing(Vector2 v) { SetProperty(spacing_, v); }
  Constraint constraint() const { return constraint_; }
  void set_constraint(Constraint c) { SetProperty(constraint_, c); }
  int constraintCount() const { return constraintCount_; }
  void set_constraintCount(int n) { SetProperty(constraintCount_, std::max(1, n)); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  template <class B>
  static void Reflect(B& b) {
    LayoutGroup::Reflect(b);
    b.Field("startCorner", &GridLayoutGroup::startCorner_);
    b.Field("startAxis", &GridLayoutGroup::startAxis_);
    b.Field("cellSize", &GridLayoutGroup::cellSize_);
    b.Field("spacing", &GridLayoutGroup::spacing_);
    b.Field("constraint", &GridLayoutGroup::constraint_);
    b.Field("constraintCount", &GridLayoutGroup::constraintCount_);
  }

 private:
  void SetCellsAlongAxis(int axis);
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Vector2 cellSize_{100, 100};
  Vector2 spacing_;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

/// Sizes its own rect to the min or preferred size of its object's layout elements.
class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
  ENG_COMPONENT(ContentSizeFitter)
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit() const { return horizontalFit_; }
  void set_horizontalFit(FitMode m);
  FitMode verticalFit() const { return verticalFit_; }
  void set_verticalFit(FitMode m);

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
    b.Field("horizontalFit", &ContentSizeFitter::horizontalFit_);
    b.Field("verticalFit", &ContentSizeFitter::verticalFit_);
  }

 private:
  void SetDirty();
  void HandleSelfFittingAlongAxis(int axis);
  FitMode horizontalFit_ = FitMode::Unconstrained, verticalFit_ = FitMode::Unconstrained;
};

/// Sets the rect's size along one axis keeping its anchors (no-op when unchanged).
void SetSizeAlongAxis(RectTransform* rt, int axis, float size);

// ---- template definitions ------------------------------------------------------------------

template <class F>
float LayoutUtility::GetLayoutProperty(RectTransform* rect, F property, float defaultValue, ILayoutElement** source) {
  if (source) *source = nullptr;
  if (!rect || !rect->gameObject()) return 0;
  float best = defaultValue;
  int maxPriority = -2147483647 - 1;
  for (Component* c : rect->gameObject()->components()) {
    auto* e = dynamic_cast<ILayoutElement*>(c);
    if (!e || !c->isActiveAndEnabled()) continue;
    int priority = e->layoutPriority();
    if (priority < maxPriority) continue;
    float prop = property(e);
    if (prop < 0) continue;
    if (priority > maxPriority) {
      best = prop;
      maxPriority = priority;
      if (source) *source = e;
    } else if (prop > best) {
      best = prop;
      if (source) *source = e;
    }
  }
  return best;
}

}  // namespace eng

ENG_ENUM_NAMES(eng::GridLayoutGroup::Corner, {"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3})
ENG_ENUM_NAMES(eng::GridLayoutGroup::Axis, {"Horizontal", 0}, {"Vertical", 1})
ENG_ENUM_NAMES(eng::GridLayoutGroup::Constraint, {"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2})
ENG_ENUM_NAMES(eng::ContentSizeFitter::FitMode, {"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2})
