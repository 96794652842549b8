// Conversions between screen points and RectTransforms.
//
// Screen points are pixels with the origin at the bottom-left (as eng::Input reports them). A null
// camera means a screen-space overlay canvas, whose world space is screen pixels.
#pragma once

#include "engine/math/math.h"

namespace eng {

class Camera;
class RectTransform;
class Transform;

class RectTransformUtility {
 public:
  /// The ray a screen point casts: from the camera, or straight along +z for no camera.
  static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
  /// Where the screen point's ray meets the rect's plane (world space). False when it misses.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                 Vector3& worldPoint);
  /// The same point in the rect's local space (origin at its pivot).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                 Vector2& localPoint);
  /// True when the point lies inside the rect shrunk by `offset` (left, bottom, right, top).
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                           Vector4 offset = {});
  /// Screen point of a world point (no camera: the point's x and y).
  static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
  /// Screen point of the rect's centre as its canvas shows it: the middle of its world corners
  /// through the root canvas's camera (none for an overlay canvas). Where a finger taps the rect.
  static Vector2 ScreenCenter(const RectTransform* rect);
  /// Screen rectangle covered by the rect's world corners.
  static Rect ScreenRect(const RectTransform* rect, const Camera* cam);
  /// Bounds of `child`'s rect (and its descendants' rects) in `root`'s local space.
  static Bounds CalculateRelativeRectTransformBounds(const Transform* root, const Transform* child);
};

}  // namespace eng
