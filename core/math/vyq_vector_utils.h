// Vector geometry and coordinate conversions of the framework: nearest points on segments,
// circle/rectangle overlaps, interception of a moving target, tangent points, angle vectors, and
// world / screen / UI conversions. Single-precision floats; lengths of 0.00001 or less count as
// zero when normalising. Degenerate input may give values that are not numbers (tangents from a
// point inside the circle, a line parallel to a plane). Main thread for the camera forms.
#pragma once

#include "engine/math/math.h"

namespace eng {
class Camera;
class RectTransform;
}  // namespace eng

namespace VYQVectorUtils {

/// Vector from P to the nearest point of the segment A..B, with AP = P - A and AB = B - A.
eng::Vector3 PointToSegment(eng::Vector3 AP, eng::Vector3 AB);
/// The same with absolute points.
eng::Vector3 PointToSegment(eng::Vector3 P, eng::Vector3 A, eng::Vector3 B);
/// The vector goes to `offset`; returns -1 when the nearest point is A because P lies before A, 1
/// when it is B because P lies beyond B, 0 otherwise (also for a segment of zero length).
int PointToSegment(eng::Vector3 AP, eng::Vector3 AB, eng::Vector3* offset);
int PointToSegment(eng::Vector3 P, eng::Vector3 A, eng::Vector3 B, eng::Vector3* offset);

/// An axis-aligned rectangle of `rectSize` and a circle whose centre is given relative to the
/// rectangle's centre.
bool CircleAndRectOverlap(eng::Vector2 rectSize, eng::Vector2 circleCenter, float radius);
/// Two axis-aligned rectangles, `delta` from the centre of the first to that of the second;
/// touching edges do not overlap.
bool RectOverlap(eng::Vector2 size1, eng::Vector2 delta, eng::Vector2 size2);

/// Where the line (point, direction) meets the plane (point, normal), in world coordinates.
eng::Vector3 LineOnPlane(eng::Vector3 linePoint, eng::Vector3 lineDirection, eng::Vector3 planePoint,
                         eng::Vector3 planeNormal);
/// The same with the line point given relative to the plane point; the result is relative to it too.
eng::Vector3 LineOnPlane(eng::Vector3 linePointFromPlane, eng::Vector3 lineDirection, eng::Vector3 planeNormal);

inline eng::Vector3 IgnoreY(eng::Vector3 v) { return {v.x, 0, v.z}; }
inline void IgnoreYNonAlloc(eng::Vector3& v) { v.y = 0; }

/// Where an interceptor moving straight at `interceptorSpeed` can meet a target moving at a
/// constant velocity. Returns the number of distinct meeting points (0, 1 or 2); the earlier goes
/// to `closePoint`, the later to `farPoint`; both are zero when not set.
int PredictionIntercept(eng::Vector3& closePoint, eng::Vector3& farPoint, eng::Vector3 targetPosition,
                        eng::Vector3 interceptorPosition, eng::Vector3 targetVelocity, float interceptorSpeed);
/// True when a meeting point exists; the earliest goes to `interceptPoint`.
bool PredictionIntercept(eng::Vector3& interceptPoint, eng::Vector3 targetPosition, eng::Vector3 interceptorPosition,
                         eng::Vector3 targetVelocity, float interceptorSpeed);

/// Points where the tangents from `point` touch the circle of `radius` around the origin; true
/// when the point lies outside the circle.
bool TangencyPoint(float radius, eng::Vector2 point, eng::Vector2& left, eng::Vector2& right);
eng::Vector2 TangencyPoint(float radius, eng::Vector2 point, bool left);

/// Unit vector (cos, sin) of an angle in degrees.
eng::Vector2 AngleToVector(float degrees);

eng::Vector2 WorldPointToScreenPoint(const eng::Camera* camera, eng::Vector3 worldPoint);
/// The world point under the screen point at `planeZ` from the camera.
eng::Vector3 ScreenPointToWorldPoint(const eng::Camera* camera, eng::Vector2 screenPoint, float planeZ);
/// Screen position of a UI element's world position (null camera: an overlay canvas).
eng::Vector2 UIPointToScreenPoint(const eng::Camera* uiCamera, eng::Vector3 worldPoint);
/// World position on the plane of `rect` under the screen point (zero when the ray misses it).
eng::Vector3 ScreenPointToUIPoint(const eng::Camera* uiCamera, const eng::RectTransform* rect, eng::Vector2 screenPoint);
/// The same point in `parent`'s local coordinates.
eng::Vector2 ScreenPointToUILocalPoint(const eng::Camera* uiCamera, const eng::RectTransform* parent,
                                       eng::Vector2 screenPoint);
/// Whether the world-space boxes of two rects overlap (strictly).
bool IsRectTransformOverlap(const eng::RectTransform* rect1, const eng::RectTransform* rect2);

}  // namespace VYQVectorUtils

namespace VYQMath {
/// The world point where the main camera's ray through the screen position crosses z = 0 (zero,
/// logged, without a main camera).
eng::Vector3 GetWorldPos(eng::Vector3 screenPosition);
}  // namespace VYQMath

namespace VYQCameraUtils {
/// In the main camera's view: viewport x and y within 0..1 and in front of the camera.
bool IsInView(eng::Vector3 worldPoint);
bool IsInView(eng::Vector3 worldPoint, const eng::Camera* camera);
}  // namespace VYQCameraUtils
