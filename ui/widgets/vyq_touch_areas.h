// Touch areas: where a UI element takes touches, independent of what it draws.
//   VYQGraphicRect                  invisible, takes touches over its whole rectangle;
//   VYQCircleHollowVYQGraphicRect   the same with a round hole through which touches pass;
//   RectHollowVYQGraphicRect        the same with a rectangular hole (another element's rectangle);
//   VYQUIAlphaButton                an image that ignores touches on pixels with alpha below 0.5;
//   VYQUIPolygonButton              an invisible image whose touch area is its 2D polygon collider;
//   VYQGraphicRaycastGuide          a marker without behaviour.
// A graphic whose test answers false lets the touch reach what lies below. Main thread only.
#pragma once

#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {
class PolygonCollider2D;
class RectTransform;
}  // namespace eng

class VYQGraphicRect : public eng::MaskableGraphic {
  ENG_COMPONENT(VYQGraphicRect)
 protected:
  void OnPopulateMesh(eng::VertexHelper& vh) override;
};

class VYQCircleHollowVYQGraphicRect : public VYQGraphicRect, public eng::ICanvasRaycastFilter {
  ENG_COMPONENT(VYQCircleHollowVYQGraphicRect)
 public:
  /// The space the circle is given in (none: this element's own rectangle).
  eng::Ref<eng::RectTransform> CircleParent;
  eng::Vector2 Center;
  /// 0 or less: no hole.
  float Radius = 0;

  /// Blocks (true) outside the circle, passes (false) on or inside it, and off its own rectangle.
  bool IsRaycastLocationValid(eng::Vector2 screenPoint, eng::Camera* eventCamera) override;

  template <class B>
  static void Reflect(B& b) {
    VYQGraphicRect::Reflect(b);
    b.Field("CircleParent", &VYQCircleHollowVYQGraphicRect::CircleParent);
    b.Field("Center", &VYQCircleHollowVYQGraphicRect::Center);
    b.Field("Radius", &VYQCircleHollowVYQGraphicRect::Radius);
  }
};

class RectHollowVYQGraphicRect : public VYQGraphicRect, public eng::ICanvasRaycastFilter {
  ENG_COMPONENT(RectHollowVYQGraphicRect)
 public:
  /// The hole; empty or inactive: no hole.
  eng::Ref<eng::RectTransform> Hollow;

  bool IsRaycastLocationValid(eng::Vector2 screenPoint, eng::Camera* eventCamera) override;

  template <class B>
  static void Reflect(B& b) {
    VYQGraphicRect::Reflect(b);
    b.Field("Hollow", &RectHollowVYQGraphicRect::Hollow);
  }
};

class VYQUIAlphaButton : public eng::Component {
  ENG_COMPONENT(VYQUIAlphaButton)
 public:
  void Start() override;
};

class VYQUIPolygonButton : public eng::Image {
  ENG_COMPONENT(VYQUIPolygonButton)
 public:
  /// The polygon collider on this object (looked up on first use).
  eng::PolygonCollider2D* Polygon();
  bool IsRaycastLocationValid(eng::Vector2 screenPoint, eng::Camera* eventCamera) override;

 protected:
  void OnPopulateMesh(eng::VertexHelper& vh) override;

 private:
  eng::Ref<eng::PolygonCollider2D> areaPolygon;
};

class VYQGraphicRaycastGuide : public eng::Component {
  ENG_COMPONENT(VYQGraphicRaycastGuide)
};
