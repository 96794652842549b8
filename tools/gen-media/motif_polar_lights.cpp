// Polar lights: curtains of green, violet or rose light waving over snowy hills and dark firs,
// mirrored in a still lake, a cabin's window lit.
#include "tools/gen-media/motifs.h"
#include "tools/gen-media/scenery.h"

namespace genmedia {

// Layers build from the sky forwards. The curtains and far firs come before the reflection because
// the water mirrors them; the near ridge, its firs and the cabin follow, so they stand in front of
// the lake.
void DrawPolarLights(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  static const uint32_t kGlow[4][2] = {
      {0x4dff9a, 0x7a5cff}, {0x5cffc8, 0x3a8cff}, {0xff6ad0, 0x8a5cff}, {0x9aff5c, 0xff5c8a}};
  const int pal = (a.variant + r.below(2)) % 4;
  const Col low = Hex(kGlow[pal][0]), high = Hex(kGlow[pal][1]);
  SkyLook sky = SkyFor(TimeOfDay::Night, r);
  // Tints the sky with the curtain's lower colour, and must happen before DrawSky uses it.
  sky.mid = Mix(sky.mid, low * 0.25f, 0.3f);
  const float hz = r.range(0.85f, 1.1f);
  DrawSky(c, sky, hz);
  DrawStars(c, a.seed, 320, hz, t);

  // Each curtain: a wavy lower edge, rays rising from it and fading up, drifting with the loop.
  const int curtains = 1 + r.below(3);
  const Noise rays(a.seed + 1);
  for (int k = 0; k < curtains; ++k) {
    const float base = r.range(0.35f, hz - 0.15f), a1 = r.range(0.04f, 0.12f), f1 = r.range(3, 7);
    const float a2 = r.range(0.01f, 0.04f), f2 = r.range(9, 16), p1 = r.range(0, kTau), p2 = r.range(0, kTau);
    const float tall = r.range(0.15f, 0.4f), tilt = r.range(-0.3f, 0.3f), power = r.range(0.5f, 0.9f);
    const float x0 = r.range(-0.2f, 0.3f), x1 = r.range(0.7f, 1.2f);
    // The rays depend on x alone: once per column.
    std::vector<float> rayAt(size_t(c.w));
    for (int i = 0; i < c.w; ++i)
      rayAt[size_t(i)] = 0.45f + 0.55f * rays.loop((i + 0.5f) * c.pix * 30 + float(k) * 7, float(k), 2, t, 2);
    // The lower bound is the deepest point the edge can reach, with both waves and the tilt at
    // their largest, plus 0.02 for the soft rim. A larger wave term must be added here too, or the
    // curtain is cut off.
    c.Each(0, 0, 1, base + a1 + a2 + std::fabs(tilt) * 0.5f + 0.02f, [&](float x, float y, Col& p) {
      // The two waves run in opposite directions, one and two whole cycles a loop.
      const float edge = base + tilt * (x - 0.5f) + a1 * std::sin(x * f1 + p1 + kTau * t) +
                         a2 * std::sin(x * f2 + p2 - kTau * 2 * t);
      // y grows downwards, so hgt is positive above the edge.
      const float hgt = edge - y;
      if (hgt < -0.02f) return;
      const float ray = rayAt[size_t(std::min(c.w - 1, int(x * c.w)))];
      // At one tall above the edge the light has fallen to about 0.37.
      const float up = std::exp(-std::max(0.0f, hgt) / tall);
      const float bottom = Smooth(-0.015f, 0.004f, hgt);
      // The second Smooth has its limits swapped, so it falls towards x1 while the first rises
      // from x0.
      const float ends = Smooth(x0, x0 + 0.2f, x) * Smooth(x1, x1 - 0.2f, x);
      const float k2 = up * bottom * ray * ends * power;
      const Col col = Mix(low, high, Clamp01(hgt / (tall * 1.5f)));
      // Light is added instead of blended, so crossing curtains brighten each other and the stars
      // show through.
      p = p + col * (k2 * 0.75f);
    });
  }

  // Snowy land with its firs; a lake in front of it.
  const Noise land(a.seed + 2);
  const bool lake = r.chance(0.55f);
  const Col snow = Mix(Hex(0xdfe6f8), low, 0.15f) * 0.62f;
  const float off1 = r.range(0, 100), off2 = r.range(0, 100);
  DrawRidge(c, land, hz, r.range(0.05f, 0.14f), r.range(1.5f, 3.0f), r.range(0.2f, 0.7f), off1, snow * 0.8f,
            snow * 0.6f, 0, {}, 0.5f, r.chance(0.5f) ? 1.0f : -1.0f);
  const int trees = 20 + r.below(30);
  const Col fir = Hex(0x060a12);
  for (int i = 0; i < trees; ++i) {
    const float x = r.uni();
    const float y = RidgeHeight(land, x, hz, 0.1f, 2, 0.4f, off1) + 0.03f;
    DrawPine(c, x, y, r.range(0.03f, 0.09f), fir);
  }
  float front = hz + 0.05f;
  if (lake) {
    DrawReflection(c, front, c.H, t, Hex(0x050a18), 0.25f, 0.002f);
    // With a lake the near shore moves down to 0.12 to 0.25 above the bottom edge, leaving water
    // between it and the far land.
    front = c.H - r.range(0.12f, 0.25f);
  }
  DrawRidge(c, land, front, 0.04f, 1.2f, 0, off2, snow, snow * 0.8f);
  const float gx = r.range(0.1f, 0.9f);
  const int near = 8 + r.below(8);
  for (int i = 0; i < near; ++i) {
    // Gathers the near firs within 0.25 of gx. The + 1 keeps the value positive before it wraps:
    // 0.1 - 0.25 + 1 gives 0.85, at the other side.
    const float x = Fract(gx + r.range(-0.25f, 0.25f) + 1);
    // Repeats the arguments of the near DrawRidge; both have to change together to keep the firs
    // on the snow.
    const float y = RidgeHeight(land, x, front, 0.04f, 1.2f, 0, off2) + 0.05f;
    DrawPine(c, x, y, r.range(0.12f, 0.3f), fir, 0.01f * std::sin(kTau * t + x * 4));
  }
  if (r.chance(0.5f)) {
    // A cabin with its window lit.
    const float cx = r.range(0.15f, 0.85f), cy = RidgeHeight(land, cx, front, 0.04f, 1.2f, 0, off2) + 0.02f;
    const float s = r.range(0.05f, 0.08f);
    c.Fill(
        cx - s * 1.3f, cy - s * 1.6f, cx + s * 1.3f, cy,
        [=](float px, float py) {
          // min joins walls and roof. The walls reach up to 0.9 s and the roof starts at 0.85 s,
          // so no gap shows.
          return std::min(SdBox(px, py, cx, cy - s * 0.45f, s, s * 0.45f),
                          SdTriangle(px, py, cx - s * 1.2f, cy - s * 0.85f, cx + s * 1.2f, cy - s * 0.85f, cx,
                                     cy - s * 1.5f));
        },
        Hex(0x0a0c14));
    c.Fill(
        cx - s * 1.25f, cy - s * 1.6f, cx + s * 1.25f, cy - s * 0.8f,
        [=](float px, float py) {
          // Turns the roof's filled triangle into a band along its outline, from 0.07 s inside to
          // 0.01 s outside.
          return std::fabs(SdTriangle(px, py, cx - s * 1.2f, cy - s * 0.85f, cx + s * 1.2f, cy - s * 0.85f,
                                      cx, cy - s * 1.5f) +
                           s * 0.03f) -
                 s * 0.04f;
        },
        snow * 1.3f);
    const float flicker = 0.9f + 0.1f * std::sin(kTau * 3 * t);
    // The glow goes down before the pane, so the window stays crisp on top. Both share flicker,
    // which runs between 0.8 and 1 three times a loop.
    c.Glow(cx + s * 0.4f, cy - s * 0.45f, s * 1.5f, Hex(0xffb050) * 0.5f, flicker);
    c.Fill(
        cx + s * 0.2f, cy - s * 0.65f, cx + s * 0.6f, cy - s * 0.25f,
        [=](float px, float py) {
          return SdBox(px, py, cx + s * 0.4f, cy - s * 0.45f, s * 0.16f, s * 0.16f);
        },
        Hex(0xffd080) * flicker);
  }
}

}  // namespace genmedia
