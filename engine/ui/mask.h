// Masks: clip the graphics below them to a rectangle.
//
// RectMask2D clips its subtree to its own rect (shrunk by padding); Mask clips to the rect of the
// Graphic on its object and can hide that graphic (showMaskGraphic). Nested masks intersect. The
// clip is axis-aligned in the root canvas' plane (a rotated mask clips to its bounding box) and is
// done on the CPU. Both also stop pointer rays outside their rect. A canvas that overrides sorting
// starts without the clips of the masks above it.
#pragma once

#include "engine/ui/ui_behaviour.h"

namespace eng {

class Graphic;

class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
  ENG_COMPONENT(RectMask2D)
 public:
  RectMask2D() { uiKind_ = kRectMask; }
  /// Insets of the clip rect: left, bottom, right, top.
  Vector4 padding;
  /// Kept for prefabs; edges are hard.
  Vector2Int softness;

  /// The clip rect in local space.
  Rect clipRect() const;
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

  void OnEnable() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
    b.Field("padding", &RectMask2D::padding);
    b.Field("softness", &RectMask2D::softness);
  }
};

class Mask : public UIBehaviour, public ICanvasRaycastFilter {
  ENG_COMPONENT(Mask)
 public:
  Mask() { uiKind_ = kMask; }
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void set_showMaskGraphic(bool v) { showMaskGraphic_ = v; }
  /// The Graphic on the same object (null when none).
  Graphic* graphic() const;
  /// Active and has a graphic.
  bool MaskEnabled() const;
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

  void OnEnable() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
    b.template Property<bool>(
        "showMaskGraphic", [](const Mask& m) { return m.showMaskGraphic(); },
        [](Mask& m, const bool& v) { m.set_showMaskGraphic(v); });
  }

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace eng
