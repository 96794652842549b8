/*
 * Turns colours, seeds and shapes into the numbers the canvas blends, and turns the finished
 * canvas into bytes. The Noise constructor fills two tables from its seed and the lookups only
 * read them, so a seed gives the same texture in each frame. The fbm functions stack octaves of
 * the lattice lookups, and loop cross-fades two fbm samples. Canvas colours stay unclamped floats
 * until ToFrame rounds them, so it comes last.
 */
#include "tools/gen-media/paint.h"

namespace genmedia {

Col Hsv(float h, float s, float v) {
  h = Fract(h);
  s = Clamp01(s);
  v = Clamp01(v);
  // Fract can round a tiny negative hue up to 1, which makes i 6; the % 6 below folds that back to
  // red.
  const float i = std::floor(h * 6), f = h * 6 - i;
  const float p = v * (1 - s), q = v * (1 - f * s), u = v * (1 - (1 - f) * s);
  switch (int(i) % 6) {
    case 0:
      return {v, u, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, u};
    case 3:
      return {p, q, v};
    case 4:
      return {u, p, v};
    default:
      return {v, p, q};
  }
}

Col Hex(uint32_t rgb) {
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f};
}

Col Ramp(const Col* stops, int n, float t) {
  if (n <= 1) return stops[0];
  const float p = Clamp01(t) * float(n - 1);
  // The cap keeps i + 1 inside the array at t = 1. With four stops, t = 0.5 gives p = 1.5, halfway
  // between stops 1 and 2; t = 1 gives i = 2 with a full step to stop 3.
  const int i = std::min(n - 2, int(p));
  return Mix(stops[i], stops[i + 1], p - float(i));
}

Noise::Noise(uint32_t seed) {
  Rng r(seed ^ 0x5bd1e995u);
  for (int i = 0; i < 256; ++i) {
    perm_[i] = uint8_t(i);
    val_[i] = r.uni();
  }
  for (int i = 255; i > 0; --i) std::swap(perm_[i], perm_[r.below(i + 1)]);
  // The second copy spares the lookups a wrap: perm_[ix] + iy + 1 can reach 255 + 255 + 1 = 511,
  // the last entry.
  for (int i = 0; i < 256; ++i) perm_[256 + i] = perm_[i];
}

float Noise::at(float x, float y) const {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx) & 255, iy = int(fy) & 255;
  const float tx = x - fx, ty = y - fy;
  const float sx = tx * tx * tx * (tx * (tx * 6 - 15) + 10), sy = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  const int a = perm_[ix] + iy, b = perm_[(ix + 1) & 255] + iy;
  const float v00 = val_[perm_[a]], v01 = val_[perm_[a + 1]];
  const float v10 = val_[perm_[b]], v11 = val_[perm_[b + 1]];
  const float top = v00 + (v10 - v00) * sx, bottom = v01 + (v11 - v01) * sx;
  return top + (bottom - top) * sy;
}

float Noise::atWrap(float x, float y, int period) const {
  const float fx = std::floor(x), fy = std::floor(y);
  const int p = std::clamp(period, 1, 256);
  // C++ keeps the sign in %, so p is added and the remainder taken again: with a period of 4, cell
  // -1 gives -1, then 3.
  const int ix = ((int(fx) % p) + p) % p, iy = int(fy) & 255;
  const int jx = (ix + 1) % p;
  const float tx = x - fx, ty = y - fy;
  const float sx = tx * tx * tx * (tx * (tx * 6 - 15) + 10), sy = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  const int a = perm_[ix] + iy, b = perm_[jx] + iy;
  const float v00 = val_[perm_[a]], v01 = val_[perm_[a + 1]];
  const float v10 = val_[perm_[b]], v11 = val_[perm_[b + 1]];
  const float top = v00 + (v10 - v00) * sx, bottom = v01 + (v11 - v01) * sx;
  return top + (bottom - top) * sy;
}

// The period doubles along with x so that the octaves meet at the same seam: 8 cells round become
// 16 cells with a period of 16. Needs at least one octave, as norm would otherwise be zero.
float Noise::fbmWrap(float x, float y, int octaves, int period) const {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o, amp *= 0.5f) {
    sum += amp * atWrap(x, y + float(o) * 17.3f, period);
    norm += amp;
    x *= 2.0f;
    y *= 2.0f;
    period = std::min(256, period * 2);
  }
  return sum / norm;
}

float Noise::fbm(float x, float y, int octaves) const {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o, amp *= 0.5f) {
    sum += amp * at(x + float(o) * 31.7f, y + float(o) * 17.3f);
    norm += amp;
    x *= 2.0f;
    y *= 2.0f;
  }
  return sum / norm;
}

float Noise::loop(float x, float y, int octaves, float t, float dx) const {
  // At t = 1 the second copy stands where the first stood at t = 0, so the loop closes.
  const float a = fbm(x - dx * t, y, octaves), b = fbm(x - dx * (t - 1), y, octaves);
  // Two samples mixed lose contrast mid-way; scale it back.
  const float wa = 1 - t, wb = t;
  // The result can leave [0, 1]: two samples of 1 at t = 0.5 give 0.5 + 0.5 / 0.707, about 1.21.
  return 0.5f + ((a - 0.5f) * wa + (b - 0.5f) * wb) / std::sqrt(wa * wa + wb * wb);
}

float SdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float px = (x - cx) / rx, py = (y - cy) / ry;
  const float k0 = Len(px, py);
  const float k1 = Len(px / rx, py / ry);
  // At the centre k0 and k1 both reach zero, so the division is replaced by the distance to the
  // nearest side.
  if (k1 < 1e-6f) return -std::min(rx, ry);
  return k0 * (k0 - 1) / k1;
}

float SdBox(float x, float y, float cx, float cy, float hw, float hh, float round) {
  const float qx = std::fabs(x - cx) - hw + round, qy = std::fabs(y - cy) - hh + round;
  return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
}

float SdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
  const float l = ex * ex + ey * ey;
  const float h = l > 0 ? Clamp01((px * ex + py * ey) / l) : 0;
  return Len(px - ex * h, py - ey * h) - r;
}

float SdTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  const float e0x = bx - ax, e0y = by - ay, e1x = cx - bx, e1y = cy - by, e2x = ax - cx, e2y = ay - cy;
  const float v0x = x - ax, v0y = y - ay, v1x = x - bx, v1y = y - by, v2x = x - cx, v2y = y - cy;
  auto edge = [](float vx, float vy, float ex, float ey) {
    const float h = Clamp01((vx * ex + vy * ey) / (ex * ex + ey * ey));
    const float dx = vx - ex * h, dy = vy - ey * h;
    return dx * dx + dy * dy;
  };
  // The sign of the winding flips the three edge tests together, which is why the corners may come
  // in either order.
  const float s = e0x * e2y - e0y * e2x > 0 ? 1.0f : -1.0f;
  const float d = std::min({edge(v0x, v0y, e0x, e0y), edge(v1x, v1y, e1x, e1y), edge(v2x, v2y, e2x, e2y)});
  const float c0 = s * (v0x * e0y - v0y * e0x), c1 = s * (v1x * e1y - v1y * e1x),
              c2 = s * (v2x * e2y - v2y * e2x);
  const bool inside = c0 >= 0 && c1 >= 0 && c2 >= 0;
  return inside ? -std::sqrt(d) : std::sqrt(d);
}

// Adds light instead of blending, so overlapping glows can push a channel past 1. Halfway out the
// weight is a quarter of alpha.
void Canvas::Glow(float cx, float cy, float r, Col col, float alpha) {
  Each(cx - r, cy - r, cx + r, cy + r, [&](float x, float y, Col& c) {
    const float d = Len(x - cx, y - cy) / r;
    if (d < 1) {
      const float k = (1 - d) * (1 - d) * alpha;
      c = c + col * k;
    }
  });
}

void Canvas::ToFrame(Frame& f) const {
  for (int y = 0; y < h && y < f.h; ++y)
    for (int x = 0; x < w && x < f.w; ++x) {
      // Ordered 4x4 dither, under half a step either way.
      static constexpr int kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
      // d runs from -0.469 to 0.469 and is scaled by 0.9, so a level of exactly 100 stays 100
      // everywhere, while 100.5 comes out as 100 on half the pixels and 101 on the rest. It
      // depends on the pixel position alone, so the grain stands still between frames.
      const float d = (float(kBayer[(y & 3) * 4 + (x & 3)]) + 0.5f) / 16.0f - 0.5f;
      const Col c = px[size_t(y) * w + x];
      // Clamping must come before the cast, because converting an out-of-range float to uint8_t is
      // undefined.
      auto q = [d](float v) { return uint8_t(std::clamp(v * 255.0f + 0.5f + d * 0.9f, 0.0f, 255.0f)); };
      f.at(x, y) = {q(c.r), q(c.g), q(c.b)};
    }
}

}  // namespace genmedia
