// Value types of the engine: vectors, quaternions, colours, rects, matrices.
// Coordinates are left-handed: x right, y up, z away from the camera.
// Angles at this surface are degrees; quaternions are (x, y, z, w).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace eng {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, not the gap between 1 and the next float; adding it to 1 changes
// nothing.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = INFINITY;

// NaN fails both comparisons and passes through unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is held to 0..1, so the result stays between a and b; the Unclamped form extrapolates instead.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works for a falling range: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75. Equal ends give 0
// instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Uses floor rather than fmod so that negative input wraps upward: Repeat(-30, 360) is -30 + 360 =
// 330. The clamp catches rounding just outside the range. length must be positive.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Folds a sawtooth of twice the length into a triangle wave. With length 3, t = 4 gives 3 - |4 -
// 3| = 2, already on the way back.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// Eases with 3t² - 2t³, which is flat at both ends; t = 0.25 gives 0.15625. Here t is a fraction,
// unlike the shader function of this name, where it is a value between the edges.
inline float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Testing the remaining distance first makes the value land exactly on the target rather than
  // swing around it. A negative maxDelta moves away from the target.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
// Gives the signed short way round, in (-180, 180]. From 350 to 10 is 20; from 10 to 350 wraps to
// 340 and becomes -20.
inline float DeltaAngle(float cur, float target) {
  float d = Repeat(target - cur, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// The tolerance grows with the larger value, so 1000000 and 1000000.5 match while 1 and 1.00001 do
// not. The small floor is needed for two zeros, because the comparison is strict.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// Zero counts as positive, so the result is 1 or -1 and can be used directly as a factor.
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
// Rounds half to even, as the platform's float-to-int rounding does.
inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
// Goes toward minus infinity, where a plain cast goes toward zero: -0.5 gives -1.
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Equal means less than 1e-5 apart. This is not transitive and can match values with different
  // bits, so do not pair it with a hash of the raw floats.
  bool operator==(const Vector2& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(const Vector2& o) const { return !(*this == o); }
  // Index 0 is x and every other index is y; there is no range check.
  float operator[](int i) const { return i == 0 ? x : y; }
  float& operator[](int i) { return i == 0 ? x : y; }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // A vector of length 1e-5 or less becomes zero instead of being divided by almost nothing, so
  // callers can test the result for zero.
  Vector2 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
  // Moves along the straight line, so speed does not depend on direction: from (0, 0) toward (3,
  // 4) with maxDelta 1 gives (0.6, 0.8).
  static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
    Vector2 d = target - cur;
    float m = d.magnitude();
    // The zero test matters when maxDelta is negative; without it d / m would divide by zero.
    if (m <= maxDelta || m == 0) return target;
    return cur + d / m * maxDelta;
  }
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// Integer pair with exact comparison, unlike the float vectors.
struct Vector2Int {
  int x = 0, y = 0;
  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
  constexpr bool operator==(const Vector2Int& o) const = default;
  // Orders by x, then by y, so (0, 5) comes before (1, 0). It agrees with ==, which lets the type
  // serve as a key in ordered containers.
  constexpr bool operator<(const Vector2Int& o) const { return x != o.x ? x < o.x : y < o.y; }
  Vector2 ToVector2() const { return {float(x), float(y)}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Widening from 2D is implicit with z = 0; the way back is explicit because it drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // Same tolerance as Vector2: distance below 1e-5, whatever the size of the vectors.
  bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(const Vector3& o) const { return !(*this == o); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  explicit operator Vector2() const { return {x, y}; }
  Vector2 xy() const { return {x, y}; }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Yields zero for lengths up to 1e-5; Quaternion::LookRotation depends on this to detect
  // unusable directions.
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Perpendicular to both inputs, and zero when they are parallel. Order decides the sign:
  // Cross(up, forward) is right, and swapping the arguments gives left.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0) return target;
    return cur + d / m * maxDelta;
  }
  // Dividing by n·n means n need not be of unit length: v = (3, 4, 0) on n = (2, 0, 0) is n * 6 /
  // 4 = (3, 0, 0). A zero n gives zero.
  static Vector3 Project(Vector3 v, Vector3 n) {
    float s = Dot(n, n);
    return s < Mathf::Epsilon ? zero() : n * (Dot(v, n) / s);
  }
  // Unsigned angle from 0 to 180. Rounding can push the cosine slightly past 1, where acos returns
  // NaN, hence the clamp. Zero vectors give 0.
  static float Angle(Vector3 a, Vector3 b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0;
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  // Compares each component on its own, not by distance as Vector2 and Vector3 do.
  bool operator==(const Vector4& o) const {
    return std::fabs(x - o.x) < 1e-5f && std::fabs(y - o.y) < 1e-5f && std::fabs(z - o.z) < 1e-5f &&
           std::fabs(w - o.w) < 1e-5f;
  }
  static Vector4 Lerp(Vector4 a, Vector4 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
};

// Rotation stored as axis * sin(half angle) and cos(half angle). q and -q describe the same
// rotation, so comparing, blending and measuring must all cope with either sign.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // The right operand rotates first, and swapping the operands generally gives a different
  // rotation.
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Multiplies by the equivalent rotation matrix, written out from doubled products. It does not
  // normalise, so a quaternion that has drifted from unit length also distorts the vector.
  Vector3 operator*(const Vector3& v) const {
    float x2 = x * 2, y2 = y * 2, z2 = z * 2;
    float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
    float wx = w * x2, wy = w * y2, wz = w * z2;
    return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
  }
  // The dot product of unit quaternions is the cosine of half the angle between them, and fabs
  // makes q equal -q. Rotations less than about 0.16 degrees apart count as equal. Both sides
  // should be of unit length.
  bool operator==(const Quaternion& o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }
  bool operator!=(const Quaternion& o) const { return !(*this == o); }

  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Long chains of products drift from unit length; this restores it. An almost zero quaternion
  // has no direction to keep and becomes identity.
  Quaternion normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-6f) return identity();
    return {x / m, y / m, z / m, w / m};
  }
  static Quaternion Inverse(const Quaternion& q) {
    // Dividing by the squared length gives a true inverse even when q is not normalised; for unit
    // length it is just the negated axis part.
    float n = Dot(q, q);
    if (n < 1e-12f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
  }
  // Uses half the angle because applying a quaternion doubles it: 90 degrees about up is about (0,
  // 0.707, 0, 0.707). The axis may have any length above 1e-5.
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    axis = axis.normalized();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
  }
  // Rotation by z, then x, then y (the platform's Euler order).
  static Quaternion Euler(float ex, float ey, float ez) {
    // The rightmost factor acts first. eulerAngles() inverts exactly this product, so a change of
    // order here must be made there too.
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  Vector3 eulerAngles() const;
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // Blends in a straight line and renormalises. This follows the same arc as Slerp but not at an
  // even speed. The sign flip takes the short way round; without it the blend could pass close to
  // zero.
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
  }
  // Result is 0 to 180 degrees. min keeps acos in its domain, and the snap to 0 uses the same
  // limit as ==, so equal rotations measure exactly zero.
  static float Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
  }
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
};

// Float colour, 0..1 per channel.
struct Color {
  // Alpha starts at 1, so a default colour is opaque black rather than transparent.
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Green and blue are 235/255 and 4/255, so this does not equal the (1, 1, 0) that
  // TryParseHtmlColor returns for "yellow".
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  // Tints channel by channel, alpha included, as the scalar form also does. Nothing is clamped
  // here, so results may leave 0..1 until converted to Color32.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // The tolerance is far below one 8-bit step (1/255, about 0.0039), so neighbouring byte levels
  // stay distinct.
  bool operator==(const Color& o) const {
    return std::fabs(r - o.r) < 1e-4f && std::fabs(g - o.g) < 1e-4f && std::fabs(b - o.b) < 1e-4f &&
           std::fabs(a - o.a) < 1e-4f;
  }
  bool operator!=(const Color& o) const { return !(*this == o); }
  static Color Lerp(Color a, Color b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  // Weighted brightness with green counting most. The weights sum to 1, so a grey keeps its value;
  // alpha is ignored.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Colour with 8 bits per channel. It converts implicitly to and from Color, and a byte survives
// the round trip unchanged.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  // Clamping first keeps the cast within a byte, and adding 0.5 rounds to nearest: 0.5 becomes
  // 127.5 + 0.5 = 128.
  Color32(const Color& c)
      : r(uint8_t(Mathf::Clamp01(c.r) * 255.0f + 0.5f)),
        g(uint8_t(Mathf::Clamp01(c.g) * 255.0f + 0.5f)),
        b(uint8_t(Mathf::Clamp01(c.b) * 255.0f + 0.5f)),
        a(uint8_t(Mathf::Clamp01(c.a) * 255.0f + 0.5f)) {}
  operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  constexpr bool operator==(const Color32& o) const = default;
};

// Parses "#RGB", "#RRGGBB", "#RRGGBBAA" and a few colour names; false on anything else.
bool TryParseHtmlColor(const std::string& text, Color& out);
// "#RRGGBBAA" (upper case).
std::string ToHtmlColor(const Color& c);

// Stored as minimum corner plus size, so changing x or y moves the whole rectangle and leaves its
// size alone.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Minimum edges are inside and maximum edges outside, so a point on the border of two adjacent
  // rectangles belongs to just one. A rectangle of zero width or height contains nothing.
  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  bool Overlaps(const Rect& o) const {
    // Strict comparisons: rectangles that only share an edge do not overlap.
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // Takes two corners without sorting them; x1 below x0 gives a negative width, and Contains is
  // then false for every point.
  static Rect MinMax(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }
  bool operator==(const Rect& o) const {
    return std::fabs(x - o.x) < 1e-4f && std::fabs(y - o.y) < 1e-4f && std::fabs(width - o.width) < 1e-4f &&
           std::fabs(height - o.height) < 1e-4f;
  }
};

struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const RectInt& o) const = default;
};

// 4x4 matrix, column vectors: p' = M * p. Stored column-major.
struct Matrix4x4 {
  // Starts as identity. Ortho sets only the entries that differ from it, and inverse returns it
  // for singular input.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Turns row and column into the column-major index: the translation x at (0, 3) is m[12].
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
  static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }
  // Left-handed perspective: camera looks toward +z, depth in [-1,1].
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  // Same -1..1 depth range as Perspective, but w stays 1 and size does not shrink with distance.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(const Vector4& v) const;
  Vector3 MultiplyPoint(Vector3 p) const;        // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;     // affine
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 inverse() const;
};

// Axis-aligned box held as centre and half size. The default is a single point at the origin, so
// set center to the first point before growing it, or the origin will be included.
struct Bounds {
  Vector3 center, extents;
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  void Encapsulate(Vector3 p) {
    // Both corners are computed before any member changes, because min() and max() read center and
    // extents. On one axis, centre 0 with extent 1 grown to reach 3 spans -1..3, giving centre 1
    // and extent 2.
    Vector3 lo = Vector3::Min(min(), p), hi = Vector3::Max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  // Both ends are inclusive, unlike Rect::Contains, so a box of zero size still contains its own
  // centre.
  bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

struct Ray {
  Vector3 origin, direction;
  // d counts in lengths of direction, which is not normalised here; it is a true distance only for
  // a unit direction.
  Vector3 GetPoint(float d) const { return origin + direction * d; }
};

// Points p on the plane satisfy Dot(normal, p) + distance = 0.
struct Plane {
  Vector3 normal{0, 0, -1};
  float distance = 0;
  Plane() = default;
  // distance is computed from the already normalised normal, which works because normal is
  // declared first. A normal of (0, 2, 0) through (0, 5, 0) gives (0, 1, 0) and -5.
  Plane(Vector3 n, Vector3 point) : normal(n.normalized()), distance(-Vector3::Dot(normal, point)) {}
  // Distance along the ray to the plane; false when parallel or behind the origin.
  bool Raycast(const Ray& ray, float& enter) const {
    // Solves the plane equation for origin + direction * enter. For the plane y = 5 and a ray from
    // the origin straight up, ndot is 5 and vdot is 1, so enter is 5.
    float vdot = Vector3::Dot(ray.direction, normal);
    float ndot = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-7f) { enter = 0; return false; }
    // Still written when the plane lies behind, as a negative value. An origin on the plane gives
    // 0 and counts as no hit. The unit is the length of ray.direction.
    enter = ndot / vdot;
    return enter > 0.0f;
  }
};

}  // namespace eng
