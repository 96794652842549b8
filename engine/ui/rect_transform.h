// RectTransform: the placement of a UI element as a rectangle relative to its parent's rectangle.
//
// The pivot sits at  lerp(anchorMinPos, anchorMaxPos, pivot) + anchoredPosition  in the parent's
// local space, where anchorMin/MaxPos are the anchors applied to the parent's rect; the size is
// (anchorMaxPos - anchorMinPos) + sizeDelta. Units are reference pixels of the canvas.
#pragma once

#include "engine/scene/transform.h"

namespace eng {

class RectTransform : public Transform {
  ENG_COMPONENT(RectTransform)
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition_.z}; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 pivot() const { return pivot_; }
  void set_anchorMin(Vector2 v);
  void set_anchorMax(Vector2 v);
  void set_anchoredPosition(Vector2 v);
  void set_anchoredPosition3D(Vector3 v);
  void set_sizeDelta(Vector2 v);
  /// Changes the pivot keeping anchoredPosition (the rect moves), as the platform does.
  void set_pivot(Vector2 v);
  Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
  Vector2 offsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_); }
  void set_offsetMin(Vector2 v);
  void set_offsetMax(Vector2 v);

  /// The rectangle in local space (its origin is the pivot).
  Rect rect() const;
  /// Corners in local space: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  void GetLocalCorners(Vector3 out[4]) const;
  void GetWorldCorners(Vector3 out[4]) const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  /// For a root rect (a canvas that sizes itself, e.g. to the screen): the size it spans. The rect
  /// then ignores its parent and keeps the local position it is given.
  void SetRootSize(Vector2 size);
  /// Back to placement by anchors inside the parent.
  void ClearRootSize();
  bool hasRootSize() const { return hasRootSize_; }

  /// Sets anchors, anchored position and size delta at once (layout controllers). Does nothing when
  /// the values are already those, so settled layouts cost no re-placement.
  void SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta);
  /// Recomputes the local position and size from the parent (normally automatic).
  void ForceUpdate();

  template <class B>
  static void Reflect(B& b) {
    Transform::Reflect(b);
    b.template Property<Vector2>(
        "anchorMin", [](const RectTransform& t) { return t.anchorMin(); },
        [](RectTransform& t, const Vector2& v) { t.set_anchorMin(v); });
    b.template Property<Vector2>(
        "anchorMax", [](const RectTransform& t) { return t.anchorMax(); },
        [](RectTransform& t, const Vector2& v) { t.set_anchorMax(v); });
    b.template Property<Vector2>(
        "pivot", [](const RectTransform& t) { return t.pivot(); },
        [](RectTransform& t, const Vector2& v) { t.set_pivot(v); });
    b.template Property<Vector2>(
        "sizeDelta", [](const RectTransform& t) { return t.sizeDelta(); },
        [](RectTransform& t, const Vector2& v) { t.set_sizeDelta(v); });
    b.template Property<Vector2>(
        "anchoredPosition", [](const RectTransform& t) { return t.anchoredPosition(); },
        [](RectTransform& t, const Vector2& v) { t.set_anchoredPosition(v); });
  }

 protected:
  void OnLocalChanged() override;
  void OnParentChanged(bool worldPositionStays) override;
  void OnReplacedTransform() override;

 private:
  RectTransform* ParentRect() const;
  Rect ParentRectLocal() const;
  Vector2 AnchorReference(const Rect& parent) const;
  Vector2 SizeFrom(const Rect& parent) const;
  // Applies anchoredPosition to the local position and notifies size changes down the tree.
  void Apply(bool notify);
  void NotifyDimensions();

  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 rootSize_;
  bool hasRootSize_ = false;
  Vector2 lastSize_{-1, -1};
  Vector2 lastPivot_{-1, -1};
  bool applying_ = false;
};

}  // namespace eng
