#include "tools/gen-media/art.h"

#include <algorithm>
#include <cmath>

namespace genmedia {
namespace {
constexpr float kPi = 3.14159265f;

struct Col {
  float r, g, b;
};
Col Mix(Col a, Col b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb ToRgb(Col c) {
  auto q = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {q(c.r), q(c.g), q(c.b)};
}
Col Hsv(float h, float s, float v) {
  h = h - std::floor(h);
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

/// Small deterministic generator per seed.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) { next(); }
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  float uni() { return float(next() & 0xFFFFFF) / float(0x1000000); }
  float range(float a, float b) { return a + (b - a) * uni(); }
};

/// 1-D value noise with smooth steps, period 256.
struct Noise1 {
  float v[256];
  explicit Noise1(Rng& r) {
    for (float& x : v) x = r.uni();
  }
  float at(float x) const {
    const float f = std::floor(x);
    const int i = int(f) & 255;
    const float t = x - f, s = t * t * (3 - 2 * t);
    return v[i] + (v[(i + 1) & 255] - v[i]) * s;
  }
  float fbm(float x, int octaves) const {
    float sum = 0, amp = 0.5f, freq = 1;
    for (int o = 0; o < octaves; ++o, amp *= 0.5f, freq *= 2.03f) sum += amp * at(x * freq + o * 17.3f);
    return sum;
  }
};

void Landscape(uint32_t seed, float t, Frame& f) {
  Rng r(seed);
  const float hue = r.uni();
  const Col skyTop = Hsv(hue + 0.55f, 0.55f, 0.55f), skyLow = Hsv(hue + 0.05f, 0.45f, 1.0f);
  const Col sun = Hsv(hue + 0.08f, 0.35f, 1.0f);
  const int layers = 3 + int(r.next() % 3);
  Noise1 ridge(r);
  float base[6], rough[6], offs[6];
  Col tone[6];
  for (int l = 0; l < layers; ++l) {
    base[l] = 0.45f + 0.12f * l + r.range(-0.03f, 0.03f);
    rough[l] = r.range(0.08f, 0.2f) / (1 + l * 0.4f);
    offs[l] = r.range(0, 200);
    tone[l] = Mix(Hsv(hue + 0.6f + 0.05f * l, 0.45f, 0.65f - 0.1f * l), skyLow, 0.55f / (l + 1));
  }
  const float sunX = 0.3f + 0.4f * r.uni() + 0.08f * std::sin(2 * kPi * t);
  const float sunY = 0.28f + 0.05f * r.uni() + 0.03f * std::cos(2 * kPi * t);
  const float waterLine = base[layers - 1] + 0.12f;
  for (int x = 0; x < f.w; ++x) {
    const float u = float(x) / f.w;
    float heights[6];
    for (int l = 0; l < layers; ++l) {
      const float drift = t * (0.6f + 0.8f * l);  // near layers move more: parallax
      heights[l] = base[l] - rough[l] * ridge.fbm(u * (3 + 2 * l) + offs[l] + drift, 4) * 2.2f;
    }
    for (int y = 0; y < f.h; ++y) {
      const float v = float(y) / f.h;
      float vy = v;
      const bool water = v > waterLine;
      if (water) vy = 2 * waterLine - v + 0.004f * std::sin(v * 400 + t * 2 * kPi * 3);
      Col c = Mix(skyTop, skyLow, std::clamp(vy / waterLine, 0.0f, 1.0f));
      const float dx = (u - sunX) * f.w / f.h, dy = vy - sunY, d = std::sqrt(dx * dx + dy * dy);
      if (d < 0.06f)
        c = sun;
      else
        c = Mix(c, sun, std::max(0.0f, 0.5f - d * 2.2f));
      for (int l = 0; l < layers; ++l)
        if (vy > heights[l]) c = Mix(tone[l], c, 0.15f * std::max(0.0f, 1 - (vy - heights[l]) * 8));
      if (water) c = Mix(c, Col{0.05f, 0.15f, 0.3f}, 0.35f + 0.3f * (v - waterLine));
      f.at(x, y) = ToRgb(c);
    }
  }
}

void Pattern(uint32_t seed, float t, Frame& f) {
  Rng r(seed);
  const float hue = r.uni(), spread = r.range(0.2f, 0.6f);
  const int folds = 3 + int(r.next() % 6);
  const float k1 = r.range(6, 14), k2 = r.range(3, 9), k3 = r.range(10, 22);
  const float phase = 2 * kPi * t;
  const float cx = f.w * 0.5f, cy = f.h * 0.5f, scale = 1.0f / std::min(f.w, f.h);
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      const float dx = (x - cx) * scale, dy = (y - cy) * scale;
      const float rad = std::sqrt(dx * dx + dy * dy);
      float ang = std::atan2(dy, dx) + phase / folds;
      const float seg = 2 * kPi / folds;
      ang = std::fabs(std::fmod(ang + 8 * kPi, seg) - seg / 2);  // kaleidoscope fold
      const float px = rad * std::cos(ang), py = rad * std::sin(ang);
      const float v = std::sin(px * k1 + phase) + std::sin(py * k2 * 2 - phase) +
                      std::sin((px + py) * k3 + rad * 4) + std::sin(rad * k1 * 1.5f - phase * 2);
      const float w = v * 0.25f;
      Col c = Hsv(hue + spread * w + rad * 0.3f, 0.65f + 0.25f * std::sin(v),
                  0.55f + 0.4f * std::fabs(std::sin(v * 1.7f)));
      c = Mix(c, Col{0.02f, 0.02f, 0.06f}, std::clamp(rad * 0.9f - 0.35f, 0.0f, 0.6f));  // vignette
      f.at(x, y) = ToRgb(c);
    }
}

void Night(uint32_t seed, float t, Frame& f) {
  Rng r(seed);
  const float hue = r.uni();
  const Col top = Hsv(0.55f + hue * 0.2f, 0.7f, 0.12f), low = Hsv(0.5f + hue * 0.6f, 0.55f, 0.5f);
  Noise1 hills(r);
  const float moonX = r.range(0.2f, 0.8f), moonY = r.range(0.12f, 0.3f), moonR = r.range(0.05f, 0.09f);
  const float hillBase = r.range(0.68f, 0.78f);
  const float treeDensity = r.range(0.25f, 0.6f);
  const float off = r.range(0, 100);
  for (int y = 0; y < f.h; ++y) {
    const float v = float(y) / f.h;
    const Col sky = Mix(top, low, v * v);
    for (int x = 0; x < f.w; ++x) f.at(x, y) = ToRgb(sky);
  }
  // Stars twinkle with the loop.
  const int stars = f.w * f.h / 900;
  for (int i = 0; i < stars; ++i) {
    const int x = int(r.uni() * f.w), y = int(r.uni() * f.h * 0.65f);
    const float tw = 0.55f + 0.45f * std::sin(2 * kPi * (t * (1 + i % 3) + r.uni()));
    const uint8_t b = uint8_t(150 + 105 * tw);
    f.at(x, y) = {b, b, uint8_t(std::min(255, b + 20))};
    if (i % 7 == 0 && x + 1 < f.w && y + 1 < f.h)
      f.at(x + 1, y) = f.at(x, y + 1) = {uint8_t(b / 2), uint8_t(b / 2), uint8_t(b / 2)};
  }
  const Col moon = Hsv(0.13f + hue * 0.05f, 0.15f, 1.0f);
  const float aspect = float(f.w) / f.h;
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      const float u = float(x) / f.w, v = float(y) / f.h;
      // A ribbon of light that waves through the loop.
      const float band = v - (0.3f + 0.08f * std::sin(u * 6 + off + 2 * kPi * t));
      if (std::fabs(band) < 0.08f) {
        Rgb& p = f.at(x, y);
        const Col glow = Hsv(hue + 0.3f + u * 0.2f, 0.7f, 0.9f);
        p = ToRgb(
            Mix(Col{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f}, glow, 0.35f * (1 - std::fabs(band) / 0.08f)));
      }
      const float dx = (u - moonX - 0.05f * std::sin(2 * kPi * t)) * aspect, dy = v - moonY,
                  d = std::sqrt(dx * dx + dy * dy);
      if (d < moonR * 3) {
        Rgb& p = f.at(x, y);
        Col c{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f};
        c = d < moonR ? moon : Mix(c, moon, 0.25f * (1 - d / (moonR * 3)));
        p = ToRgb(c);
      }
      // Rolling hills with trees; the far hill drifts slowly.
      const float h1 = hillBase - 0.1f * hills.fbm(u * 3 + off + t * 0.5f, 3);
      const float h2 = hillBase + 0.08f - 0.08f * hills.fbm(u * 5 + off * 2 + t, 3);
      const float tree = std::max(0.0f, std::sin(u * 90 + off) - (1 - treeDensity)) * 0.25f;
      if (v > h2 - tree)
        f.at(x, y) = ToRgb(Col{0.02f, 0.03f, 0.05f});
      else if (v > h1)
        f.at(x, y) = ToRgb(Mix(Hsv(0.65f + hue * 0.1f, 0.5f, 0.2f), low, 0.2f));
    }
}
}  // namespace

Style StyleOf(uint32_t seed) { return Style((seed * 7919u + 13u) % 3u); }

void Draw(uint32_t seed, float t, Frame& frame) {
  switch (StyleOf(seed)) {
    case Style::Landscape:
      Landscape(seed, t, frame);
      break;
    case Style::Pattern:
      Pattern(seed, t, frame);
      break;
    case Style::Night:
      Night(seed, t, frame);
      break;
  }
}

}  // namespace genmedia
