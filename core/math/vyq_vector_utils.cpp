/*
 * Computes distances, overlaps, interceptions and tangents on plain vectors, and converts points
 * between world, screen and UI space. Overloads with absolute points shift them to a common origin
 * and pass them on, so each formula exists once. Results depend on the arguments, and in the main
 * camera forms on that camera too; nothing is remembered between calls. The conversions leave
 * projection to the camera or the rect utility and add the fallback values for missing objects.
 */
#include "core/math/vyq_vector_utils.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

using eng::Vector2;
using eng::Vector3;

namespace VYQVectorUtils {

namespace {
constexpr float kDeg2Rad = 0.017453292f;
// Compares squared lengths: 1e-10 stands for a length of 0.00001.
bool IsZero(Vector3 v) { return v.sqrMagnitude() < 1e-10f; }
}  // namespace

// Projects P onto the line through A and B, then clamps to the ends. AP = (3, 4, 0) with AB = (10,
// 0, 0) gives a dot product of 30, t = 0.3, offset (0, -4, 0) and 0. With AP = (12, 4, 0), t is
// 1.2, so B is nearest: offset (-2, -4, 0) and 1.
int PointToSegment(Vector3 AP, Vector3 AB, Vector3* offset) {
  Vector3 result;
  int where = 0;
  if (IsZero(AB)) {
    // A and B coincide, so A is the nearest point and the division by the squared length is
    // avoided.
    result = -AP;
  } else {
    float t = Vector3::Dot(AP, AB);
    // The sign is already final here, since the later division is by a positive number.
    if (t < 0) {
      result = -AP;
      where = -1;
    } else {
      t /= AB.sqrMagnitude();
      if (t > 1) {
        result = AB - AP;
        where = 1;
      } else {
        result = AB * t - AP;
      }
    }
  }
  // A caller that wants just the side may pass null.
  if (offset) *offset = result;
  return where;
}

Vector3 PointToSegment(Vector3 AP, Vector3 AB) {
  Vector3 r;
  PointToSegment(AP, AB, &r);
  return r;
}

Vector3 PointToSegment(Vector3 P, Vector3 A, Vector3 B) { return PointToSegment(P - A, B - A); }

int PointToSegment(Vector3 P, Vector3 A, Vector3 B, Vector3* offset) { return PointToSegment(P - A, B - A, offset); }

bool CircleAndRectOverlap(Vector2 rectSize, Vector2 circleCenter, float radius) {
  // The rectangle is symmetric, so the centre can be folded into one quadrant. For size (4, 2),
  // centre (-5, 0.5) and radius 3.5, a = 5 and b = 0.5; the swap below makes that a = 0.5, b = 5,
  // hx = 1, hy = 2, and 5 < 5.5 means overlap.
  float a = std::fabs(circleCenter.x), b = std::fabs(circleCenter.y);
  float hx = rectSize.x * 0.5f, hy = rectSize.y * 0.5f;
  // Work against the nearer edge: the centre lies rather beside a side than above the top.
  if (a / b > hx / hy) {
    std::swap(a, b);
    std::swap(hx, hy);
  }
  if (hx > a) return b < hy + radius;
  // Here the centre lies past both half sizes, so the corner is the nearest point; exact touching
  // gives false.
  return (hy - b) * (hy - b) + (hx - a) * (hx - a) < radius * radius;
}

bool RectOverlap(Vector2 size1, Vector2 delta, Vector2 size2) {
  return std::fabs(delta.x) < (size1.x + size2.x) * 0.5f && std::fabs(delta.y) < (size1.y + size2.y) * 0.5f;
}

Vector3 LineOnPlane(Vector3 linePointFromPlane, Vector3 lineDirection, Vector3 planeNormal) {
  Vector3 n = planeNormal.normalized();
  // t counts lengths of lineDirection, which need not be a unit vector: a point 6 above the plane
  // with direction (0, -2, 0) gives t = 3.
  float t = -Vector3::Dot(linePointFromPlane, n) / Vector3::Dot(lineDirection, n);
  return linePointFromPlane + lineDirection * t;
}

Vector3 LineOnPlane(Vector3 linePoint, Vector3 lineDirection, Vector3 planePoint, Vector3 planeNormal) {
  return planePoint + LineOnPlane(linePoint - planePoint, lineDirection, planeNormal);
}

int PredictionIntercept(Vector3& closePoint, Vector3& farPoint, Vector3 targetPosition, Vector3 interceptorPosition,
                        Vector3 targetVelocity, float interceptorSpeed) {
  closePoint = Vector3::zero();
  farPoint = Vector3::zero();
  if (interceptorSpeed <= 0) return 0;
  // A standing target is met where it stands, whatever the interceptor's distance.
  if (IsZero(targetVelocity)) {
    closePoint = targetPosition;
    return 1;
  }
  // Meeting at time t: |T + V t - I| = s t.
  Vector3 R = interceptorPosition - targetPosition;
  float vv = targetVelocity.sqrMagnitude();
  float ss = interceptorSpeed * interceptorSpeed;
  float rv = Vector3::Dot(R, targetVelocity);
  float rr = R.sqrMagnitude();
  // Equal speeds cancel the squared term, and the general formula would divide by zero. What
  // remains is rr - 2 * rv * t = 0; a negative t means the target is moving away.
  if (vv == ss) {
    float t = rr / (2 * rv);
    if (t > 0) {
      closePoint = targetPosition + targetVelocity * t;
      return 1;
    }
    return 0;
  }
  // Squaring the meeting condition gives a * t^2 + b * t + c = 0. Target at the origin with
  // velocity (1, 0, 0), interceptor at (10, 0, 0) with speed 4: a = -15, b = -20, c = 100, root =
  // 80, so the times are 2 and about -3.33, and the one meeting point is (2, 0, 0).
  float a = vv - ss, b = -2 * rv, c = rr;
  float disc = b * b - 4 * a * c;
  if (disc < 0) return 0;
  float root = std::sqrt(disc);
  float t1 = (-b - root) / (2 * a), t2 = (-b + root) / (2 * a);
  // A faster interceptor makes a negative, which reverses the two roots; the loop needs the
  // earlier time first to fill closePoint with it.
  if (t1 > t2) std::swap(t1, t2);
  int found = 0;
  for (float t : {t1, t2}) {
    if (t < 0) continue;
    if (found == 1 && t == t1) continue;  // a double root counts once
    Vector3 p = targetPosition + targetVelocity * t;
    if (found == 0) closePoint = p;
    else farPoint = p;
    ++found;
  }
  return found;
}

bool PredictionIntercept(Vector3& interceptPoint, Vector3 targetPosition, Vector3 interceptorPosition,
                         Vector3 targetVelocity, float interceptorSpeed) {
  Vector3 farPoint;
  return PredictionIntercept(interceptPoint, farPoint, targetPosition, interceptorPosition, targetVelocity,
                             interceptorSpeed) > 0;
}

// For radius 3 and point (5, 0), c = (1.8, 0) and e = sqrt(1.8 * 3.2) = 2.4, half the chord. Going
// that far along q, the direction to the point turned by 90 degrees, gives left (1.8, -2.4) and
// right (1.8, 2.4).
bool TangencyPoint(float radius, Vector2 point, Vector2& left, Vector2& right) {
  float a = point.sqrMagnitude();
  float rr = radius * radius;
  Vector2 c = point * (rr / a);  // foot of the chord of contact
  float e = std::sqrt(Vector2::Dot(c, point - c));
  Vector2 n = point.normalized();
  Vector2 q{-n.y, n.x};
  left = c - q * e;
  right = c + q * e;
  return rr < a;
}

Vector2 TangencyPoint(float radius, Vector2 point, bool left) {
  Vector2 l, r;
  TangencyPoint(radius, point, l, r);
  return left ? l : r;
}

Vector2 AngleToVector(float degrees) {
  float rad = degrees * kDeg2Rad;
  return {std::cos(rad), std::sin(rad)};
}

Vector2 WorldPointToScreenPoint(const eng::Camera* camera, Vector3 worldPoint) {
  // Without a camera, world and screen coordinates count as the same; ScreenPointToWorldPoint does
  // likewise.
  if (!camera) return worldPoint.xy();
  Vector3 s = camera->WorldToScreenPoint(worldPoint);
  return {s.x, s.y};
}

Vector3 ScreenPointToWorldPoint(const eng::Camera* camera, Vector2 screenPoint, float planeZ) {
  if (!camera) return {screenPoint.x, screenPoint.y, planeZ};
  return camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, planeZ});
}

Vector2 UIPointToScreenPoint(const eng::Camera* uiCamera, Vector3 worldPoint) {
  return eng::RectTransformUtility::WorldToScreenPoint(uiCamera, worldPoint);
}

Vector3 ScreenPointToUIPoint(const eng::Camera* uiCamera, const eng::RectTransform* rect, Vector2 screenPoint) {
  Vector3 world;
  if (!rect || !eng::RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screenPoint, uiCamera, world))
    return Vector3::zero();
  return world;
}

Vector2 ScreenPointToUILocalPoint(const eng::Camera* uiCamera, const eng::RectTransform* parent, Vector2 screenPoint) {
  Vector2 local;
  if (!parent || !eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, screenPoint, uiCamera, local))
    return Vector2::zero();
  return local;
}

bool IsRectTransformOverlap(const eng::RectTransform* rect1, const eng::RectTransform* rect2) {
  if (!rect1 || !rect2) return false;
  Vector3 c1[4], c2[4];
  rect1->GetWorldCorners(c1);
  rect2->GetWorldCorners(c2);
  // Corners 0 and 2 are taken as the ends of a diagonal, with corner 0 at the smaller x and y; z
  // plays no part.
  float x1 = c1[0].x, y1 = c1[0].y, w1 = std::fabs(c1[2].x - c1[0].x), h1 = std::fabs(c1[2].y - c1[0].y);
  float x2 = c2[0].x, y2 = c2[0].y, w2 = std::fabs(c2[2].x - c2[0].x), h2 = std::fabs(c2[2].y - c2[0].y);
  return x2 < x1 + w1 && x1 < x2 + w2 && y1 < y2 + h2 && y2 < y1 + h1;
}

}  // namespace VYQVectorUtils

namespace VYQMath {
Vector3 GetWorldPos(Vector3 screenPosition) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) {
    eng::Log::Warning("VYQMath.GetWorldPos: no main camera");
    return Vector3::zero();
  }
  eng::Ray ray = cam->ScreenPointToRay(screenPosition);
  // Scales the direction until z reaches 0: an origin z of -10 and a direction z of 0.5 give a
  // factor of 20.
  return ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
}
}  // namespace VYQMath

namespace VYQCameraUtils {
bool IsInView(Vector3 worldPoint) { return IsInView(worldPoint, eng::Camera::main()); }

bool IsInView(Vector3 worldPoint, const eng::Camera* camera) {
  if (!camera) return false;
  Vector3 vp = camera->WorldToViewportPoint(worldPoint);
  if (vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) return false;
  // A point behind the camera can also project into the 0..1 range, so the viewing direction has
  // to be tested as well.
  Vector3 dir = (worldPoint - camera->transform()->position()).normalized();
  return Vector3::Dot(dir, camera->transform()->forward()) > 0;
}
}  // namespace VYQCameraUtils
