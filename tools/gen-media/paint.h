// The painting kit the motifs draw with: colours, a seeded generator, tileable noise and a float
// canvas that blends anti-aliased shapes given as signed distances.
//
// Scene units: the canvas is 1 wide and h/w high (1.5 for the 2:3 pictures), so a motif lays out
// the same composition at every size and its edges stay one pixel soft, sharp at full size.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/gen-media/art.h"

namespace genmedia {

constexpr float kPi = 3.14159265f;
constexpr float kTau = 2 * kPi;

struct Col {
  float r = 0, g = 0, b = 0;
};
inline Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Col operator-(Col a, Col b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Col operator*(Col a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Col operator*(Col a, Col b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Col Mix(Col a, Col b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline float Fract(float v) { return v - std::floor(v); }
inline float Luma(Col c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
/// A colour made lighter (s > 0) towards white or darker (s < 0) towards black.
inline Col Shade(Col c, float s) { return s >= 0 ? Mix(c, Col{1, 1, 1}, s) : c * (1 + s); }
Col Hsv(float h, float s, float v);
Col Hex(uint32_t rgb);
/// Colour along evenly spaced stops, t in [0, 1].
Col Ramp(const Col* stops, int n, float t);

/// Small deterministic generator.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) {
    if (s == 0) s = 1;
    next();
  }
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  float uni() { return float(next() & 0xFFFFFF) / float(0x1000000); }
  float range(float a, float b) { return a + (b - a) * uni(); }
  int below(int n) { return n <= 0 ? 0 : int(next() % uint32_t(n)); }
  bool chance(float p) { return uni() < p; }
};

/// Value noise on a lattice that repeats every 256 cells both ways, in [0, 1].
class Noise {
 public:
  explicit Noise(uint32_t seed);
  float at(float x, float y) const;
  /// Octaves of `at`, each twice the frequency and half the weight; about [0, 1].
  float fbm(float x, float y, int octaves) const;
  /// `at` and `fbm` repeating every `period` cells along x (a whole number up to 256), for
  /// textures round a sphere; each octave doubles the period with the frequency.
  float atWrap(float x, float y, int period) const;
  float fbmWrap(float x, float y, int octaves, int period) const;
  /// Drifting fbm that loops: two copies slid by `dx` per loop, cross-faded so t = 1 meets t = 0.
  float loop(float x, float y, int octaves, float t, float dx) const;

 private:
  uint8_t perm_[512];
  float val_[256];
};

// Signed distances in scene units, negative inside.
inline float Len(float x, float y) { return std::sqrt(x * x + y * y); }
inline float SdCircle(float x, float y, float cx, float cy, float r) { return Len(x - cx, y - cy) - r; }
float SdEllipse(float x, float y, float cx, float cy, float rx, float ry);
/// A box of half sides hw, hh with corners rounded by `round`.
float SdBox(float x, float y, float cx, float cy, float hw, float hh, float round = 0);
/// A segment from a to b, `r` thick on each side.
float SdSegment(float x, float y, float ax, float ay, float bx, float by, float r);
/// A triangle, corners in any order.
float SdTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy);
/// Union of two distances that melts them together over `k`.
inline float SmoothMin(float a, float b, float k) {
  const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
  return b + (a - b) * h - k * h * (1 - h);
}

/// A float canvas in scene units.
struct Canvas {
  int w, h;
  float H;    // height in scene units
  float pix;  // one pixel in scene units
  std::vector<Col> px;
  Canvas(int width, int height)
      : w(width), h(height), H(float(height) / width), pix(1.0f / width), px(size_t(width) * height) {}
  Col& at(int x, int y) { return px[size_t(y) * w + x]; }

  /// Calls f(x, y, colour) for every pixel whose centre lies in the box (scene units).
  template <class F>
  void Each(float x0, float y0, float x1, float y1, F&& f) {
    const int ax = std::max(0, int(std::floor(x0 * w))), bx = std::min(w - 1, int(std::ceil(x1 * w)));
    const int ay = std::max(0, int(std::floor(y0 * w))), by = std::min(h - 1, int(std::ceil(y1 * w)));
    for (int y = ay; y <= by; ++y) {
      const float sy = (y + 0.5f) * pix;
      Col* row = &px[size_t(y) * w];
      for (int x = ax; x <= bx; ++x) f((x + 0.5f) * pix, sy, row[x]);
    }
  }
  template <class F>
  void All(F&& f) {
    Each(0, 0, 1, H, f);
  }
  /// For soft fields (clouds, nebulae, ripples): value(x, y) is worked out on a grid about 1/270
  /// of the width apart and blended between, then apply(x, y, value, colour) runs per pixel. T is
  /// float or Col.
  template <class T, class V, class A>
  void Field(float x0, float y0, float x1, float y1, V&& value, A&& apply) {
    const int step = std::max(1, (w + 135) / 270);
    const int ax = std::max(0, int(std::floor(x0 * w))), bx = std::min(w - 1, int(std::ceil(x1 * w)));
    const int ay = std::max(0, int(std::floor(y0 * w))), by = std::min(h - 1, int(std::ceil(y1 * w)));
    if (ax > bx || ay > by) return;
    if (step == 1) {
      Each(x0, y0, x1, y1, [&](float x, float y, Col& c) { apply(x, y, T(value(x, y)), c); });
      return;
    }
    const int gw = (bx - ax) / step + 2, gh = (by - ay) / step + 2;
    std::vector<T> grid(size_t(gw) * gh);
    for (int j = 0; j < gh; ++j)
      for (int i = 0; i < gw; ++i)
        grid[size_t(j) * gw + i] = value((ax + i * step + 0.5f) * pix, (ay + j * step + 0.5f) * pix);
    const float inv = 1.0f / float(step);
    for (int y = ay; y <= by; ++y) {
      const int j = (y - ay) / step;
      const float fy = float((y - ay) % step) * inv;
      const T* r0 = &grid[size_t(j) * gw];
      const T* r1 = r0 + gw;
      Col* row = &px[size_t(y) * w];
      for (int x = ax; x <= bx; ++x) {
        const int i = (x - ax) / step;
        const float fx = float((x - ax) % step) * inv;
        const T top = r0[i] + (r0[i + 1] - r0[i]) * fx, bottom = r1[i] + (r1[i + 1] - r1[i]) * fx;
        apply((x + 0.5f) * pix, (y + 0.5f) * pix, T(top + (bottom - top) * fy), row[x]);
      }
    }
  }
  /// Coverage of a distance: one pixel of edge, or `soft` scene units for a blurred one.
  float Cover(float d, float soft = 0) const {
    const float e = std::max(soft, pix);
    return Clamp01(0.5f - d / e);
  }
  /// Blends `paint(x, y)` over the pixels of the box where sdf(x, y) < 0.
  template <class S, class P>
  void Paint(float x0, float y0, float x1, float y1, S&& sdf, P&& paint, float alpha = 1, float soft = 0) {
    const float m = std::max(soft, pix);
    Each(x0 - m, y0 - m, x1 + m, y1 + m, [&](float x, float y, Col& c) {
      const float a = Cover(sdf(x, y), soft) * alpha;
      if (a > 0) c = Mix(c, paint(x, y), a);
    });
  }
  template <class S>
  void Fill(float x0, float y0, float x1, float y1, S&& sdf, Col col, float alpha = 1, float soft = 0) {
    Paint(
        x0, y0, x1, y1, sdf, [col](float, float) { return col; }, alpha, soft);
  }
  void Disc(float cx, float cy, float r, Col col, float alpha = 1, float soft = 0) {
    Fill(
        cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return SdCircle(x, y, cx, cy, r); }, col,
        alpha, soft);
  }
  /// A round glow: `col` added with weight alpha * (1 - d / r)^2 out to r.
  void Glow(float cx, float cy, float r, Col col, float alpha);
  /// Writes the canvas into the frame, with a faint fixed dither against banding in gradients.
  void ToFrame(Frame& f) const;
};

}  // namespace genmedia
