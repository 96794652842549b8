/*
 * Converts rotations between quaternions, Euler angles and direction vectors, builds and inverts
 * 4x4 matrices, and translates colours to and from HTML text. TRS turns a quaternion into matrix
 * columns, and a product of matrices applies its right operand first. Perspective leaves the depth
 * in w, which MultiplyPoint divides out, while MultiplyPoint3x4 and MultiplyVector ignore that
 * row. LookRotation answers a zero direction, and inverse a near-singular matrix, with identity
 * instead of an error. The only lasting state is the colour name table, built on first use.
 */
#include "engine/math/math.h"

#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "engine/text/utf8.h"

namespace eng {

// Reads the angles off entries of the equivalent rotation matrix. Pitch comes from asin, so it
// lies within 90 degrees of level, and other inputs return as an equal rotation with different
// numbers: Euler(100, 0, 0) gives (80, 180, 180).
Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  Quaternion q = normalized();
  float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  sinx = Mathf::Clamp(sinx, -1.0f, 1.0f);
  float ex, ey, ez;
  // Within about 0.8 degrees of straight up or down, cos(pitch) nears zero and the atan2 arguments
  // below would be mostly noise. Only yaw and roll combined can be recovered there: Euler(90, 30,
  // 10) gives (90, 20, 0).
  if (std::fabs(sinx) > 0.9999f) {
    ex = std::copysign(90.0f, sinx);
    ez = 0;
    // Gimbal lock: fold the whole yaw into y.
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
  } else {
    ex = std::asin(sinx) * Mathf::Rad2Deg;
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
  }
  // Maps to [0, 360), so -30 becomes 330. A tiny negative such as -1e-7 plus 360 rounds to 360 in
  // float, which the last test turns into 0.
  auto wrap = [](float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 359.9999f) a = 0;
    return a;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

// Weights both ends by sines, so the angle changes at a constant rate in t. Both inputs must be of
// unit length, since their dot product is used as a cosine. A t outside 0..1 continues along the
// same arc.
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping b picks the shorter of the two arcs.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For rotations less than about 3.6 degrees apart, sin(th) gets too small to divide by, and a
  // straight blend is practically the same.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  float th = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

// Builds three perpendicular unit axes with z along forward, then converts that matrix to a
// quaternion. up is only a hint for roll and need not be perpendicular to forward.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-10f) return identity();
  // The cross product vanishes when up is zero or parallel to forward. World z is tried next, then
  // world x in case forward lies along z itself. Looking straight up with the default up gives r =
  // (-1, 0, 0) and u = (0, 0, 1).
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r.sqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::forward(), f).normalized();
  if (r.sqrMagnitude() < 1e-10f) r = Vector3::right();
  // f and r are perpendicular unit vectors, so u already has length 1.
  Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  // The trace equals 4w² - 1. Each branch divides by four times a component that is large enough,
  // the biggest of x, y and z when w is small. Facing (0, 0, -1) gives diagonal -1, 1, -1 and
  // trace -1, so the y branch runs with s = 4 and yields (0, 1, 0, 0).
  float tr = m00 + m11 + m22;
  Quaternion q;
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

// The cross product with 1 + dot as w is an unnormalised half-angle quaternion, so no trigonometry
// is needed. Right to up gives (0, 0, 1, 1), which normalises to 90 degrees about z. A zero vector
// on either side ends up as identity.
Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // Opposite vectors leave both the cross product and 1 + d near zero, so the axis is undefined.
  // Any perpendicular one will do; up replaces right when a runs along x.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

// Each column is a scaled axis after rotation, so a point is scaled, then rotated, then moved.
// With no rotation, scale 2 and t = (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0). q must be
// of unit length.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  Matrix4x4 r;
  Vector3 cx = q * Vector3(s.x, 0, 0), cy = q * Vector3(0, s.y, 0), cz = q * Vector3(0, 0, s.z);
  r.m[0] = cx.x; r.m[1] = cx.y; r.m[2] = cx.z; r.m[3] = 0;
  r.m[4] = cy.x; r.m[5] = cy.y; r.m[6] = cy.z; r.m[7] = 0;
  r.m[8] = cz.x; r.m[9] = cz.y; r.m[10] = cz.z; r.m[11] = 0;
  r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z; r.m[15] = 1;
  return r;
}

// Near maps to -1 and far to 1 after the divide by w. With zNear 1 and zFar 3 the depth row is 2z
// - 3: z = 1 gives -1 / 1, z = 3 gives 3 / 3. The planes must differ, and aspect and field of view
// must not be zero.
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  Matrix4x4 r;
  float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
  // A new matrix is identity; the 1 at (3, 3) has to go, or w would be z + 1.
  for (float& v : r.m) v = 0;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (zFar + zNear) / (zFar - zNear);
  r.at(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  r.at(3, 2) = 1.0f;
  return r;
}

// Maps the box to -1..1 on each axis and relies on the identity default for the last row, so w
// stays 1. With l = 0 and rt = 800, x = 800 gives 2 - 1 = 1. Passing b greater than t flips y;
// opposite edges must differ.
Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f) {
  Matrix4x4 r;
  r.at(0, 0) = 2.0f / (rt - l);
  r.at(1, 1) = 2.0f / (t - b);
  r.at(2, 2) = 2.0f / (f - n);
  r.at(0, 3) = -(rt + l) / (rt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

// (a * b) * p equals a * (b * p), so the parent transform belongs on the left.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int rw = 0; rw < 4; ++rw) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rw, k) * o.at(k, c);
      r.at(rw, c) = s;
    }
  return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
          at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4(p.x, p.y, p.z, 1);
  // Keeps a point whose w is practically zero from dividing by zero; the result is then very
  // large.
  float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
  return {r.x / w, r.y / w, r.z / w};
}

// Leaves out the bottom row, so it matches MultiplyPoint only when that row is (0, 0, 0, 1), as
// TRS and Ortho produce.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Treats v as having w = 0, so translation has no effect but scale still changes the length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
  // Cofactor expansion (general 4x4).
  const float* a = m;
  // Holds signed 3x3 determinants, already transposed into place, so dividing by the determinant
  // finishes the inverse.
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses the first row of inv against the first column of a, because inv * a is the determinant
  // times identity.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // Too close to singular to divide, so the caller gets identity. The limit is absolute: a uniform
  // scale of 1e-7 has determinant 1e-21 and counts as singular.
  if (std::fabs(det) < 1e-20f) return r;
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
  return r;
}

// out is written only on success, so a caller can preset a default. The four-digit form with alpha
// is accepted too.
bool TryParseHtmlColor(const std::string& text, Color& out) {
  if (text.empty()) return false;
  if (text[0] == '#') {
    std::string h = text.substr(1);
    // Rejects bad digits first, so the two helpers below can use the digit values without
    // checking.
    for (char c : h)
      if (HexDigitValue(c) < 0) return false;
    auto byte = [&](int i) { return (HexDigitValue(h[i]) * 16 + HexDigitValue(h[i + 1])) / 255.0f; };
    // Times 17 repeats the digit, as in the long form: F is 15 * 17 = 255, and 8 is 136, which is
    // hex 88.
    auto nib = [&](int i) { return HexDigitValue(h[i]) * 17 / 255.0f; };
    switch (h.size()) {
      case 3: out = {nib(0), nib(1), nib(2), 1}; return true;
      case 4: out = {nib(0), nib(1), nib(2), nib(3)}; return true;
      case 6: out = {byte(0), byte(2), byte(4), 1}; return true;
      case 8: out = {byte(0), byte(2), byte(4), byte(6)}; return true;
      default: return false;
    }
  }
  // Keys must be lower case to match the lowered text. Some names differ from the Color constants:
  // "green" is half bright, and the full green of Color::green() is called "lime".
  static const std::unordered_map<std::string, Color> names = {
      {"red", Color::red()},     {"cyan", {0, 1, 1, 1}},     {"blue", Color::blue()},
      {"darkblue", {0, 0, 0.63f, 1}}, {"lightblue", {0.68f, 0.85f, 0.9f, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
      {"yellow", {1, 1, 0, 1}},  {"lime", {0, 1, 0, 1}},     {"fuchsia", {1, 0, 1, 1}},
      {"magenta", {1, 0, 1, 1}}, {"white", Color::white()},  {"silver", {0.75f, 0.75f, 0.75f, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"black", Color::black()},
      {"orange", {1, 0.65f, 0, 1}}, {"brown", {0.65f, 0.16f, 0.16f, 1}}, {"maroon", {0.5f, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}}, {"olive", {0.5f, 0.5f, 0, 1}}, {"navy", {0, 0, 0.5f, 1}},
      {"teal", {0, 0.5f, 0.5f, 1}}, {"aqua", {0, 1, 1, 1}},
  };
  std::string lower;
  // The cast matters because tolower is undefined for negative values, which bytes above 127 can
  // be where char is signed.
  for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
  auto it = names.find(lower);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

// Color32 clamps and rounds each channel first, so (1, 0.5, 0, 1) becomes "#FF8000FF" and text
// cannot exceed nine characters.
std::string ToHtmlColor(const Color& c) {
  Color32 k(c);
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", k.r, k.g, k.b, k.a);
  return buf;
}

}  // namespace eng
