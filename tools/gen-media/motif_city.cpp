// A skyline at night: rows of towers with lit windows under a night sky, mirrored in a river with
// a bridge or standing behind a street with lamps.
#include "tools/gen-media/motifs.h"
#include "tools/gen-media/scenery.h"

namespace genmedia {
namespace {
// Unsigned arithmetic wraps, so the products may overflow freely and the same three inputs give
// the same bits in every frame. The constants added to b and c keep a zero there from cancelling
// its term. The shifts and the last multiply carry high bits down, since callers cut out separate
// bit fields.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}
// Keeps 24 bits, as many as a float holds exactly, so the quotient can reach 0 but stays below 1.
float Hash01(uint32_t a, uint32_t b, uint32_t c) {
  return float(Hash(a, b, c) & 0xFFFFFF) / float(0x1000000);
}

// Kinds 0 to 2 have their own palettes and any other value gets the magenta one. It also draws
// from r, so a call moves the caller's random sequence on.
SkyLook NightSky(int kind, Rng& r) {
  SkyLook s;
  s.night = true;
  switch (kind) {
    case 0:  // deep blue
      s = {Hex(0x040818), Hex(0x0f1c48), Hex(0x2d4a86), Hex(0xf6f1dc), Hex(0x8090c0), Hex(0x2a3d70)};
      break;
    case 1:  // the last light of dusk
      s = {Hex(0x131339), Hex(0x3d2d6e), Hex(0xe08a5c), Hex(0xfff0d0), Hex(0x9a88b0), Hex(0x6a4f7c)};
      break;
    case 2:  // teal
      s = {Hex(0x021216), Hex(0x0b3440), Hex(0x2a7a80), Hex(0xe8fff6), Hex(0x7ab0b0), Hex(0x1c4e58)};
      break;
    default:  // magenta haze
      s = {Hex(0x12061e), Hex(0x3c0f4a), Hex(0xb0407a), Hex(0xffe6f0), Hex(0xb080a8), Hex(0x5a2456)};
      break;
  }
  // Each case assigns a whole new SkyLook, which replaces the flag set at the top, so it has to be
  // set again after the switch.
  s.night = true;
  // Shifts the middle colour by at most 15 percent towards a random dim hue, so that one palette
  // varies between seeds.
  s.mid = Mix(s.mid, Hsv(r.uni(), 0.5f, 0.3f), 0.15f * r.uni());
  return s;
}
}  // namespace

// The layout comes from one generator seeded by a.seed, and no draw depends on t, so each frame of
// the loop rebuilds the same city. Adding, removing or moving a draw changes what follows it.
// Things are painted back to front, later shapes over earlier ones.
void DrawCity(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  // Adding 0 or 2 before the modulo leaves each variant two palettes: variant 1 gets 1 or 3,
  // variant 2 gets 2 or 0.
  const SkyLook sky = NightSky((a.variant + r.below(2) * 2) % 4, r);
  const bool river = r.chance(0.65f);
  // y grows downwards, so the river scene sets its towers higher and leaves room for the water
  // below.
  const float gy = river ? r.range(0.9f, 1.12f) : r.range(1.08f, 1.22f);  // where the towers stand
  DrawSky(c, sky, gy);
  DrawStars(c, a.seed, 120, gy - 0.2f, t, 0.8f);
  if (r.chance(0.75f)) {
    DrawMoon(c, r.range(0.15f, 0.85f), r.range(0.12f, 0.4f), r.range(0.035f, 0.07f), sky.sun,
             r.chance(0.5f) ? 0 : r.range(0.2f, 0.6f), a.seed + 3);
  }
  const Noise haze(a.seed + 1);
  DrawClouds(c, haze, gy - 0.45f, gy - 0.05f, t, Mix(sky.low, sky.sun, 0.3f), sky.mid, r.range(0.15f, 0.35f),
             3, 0.35f);
  // A plane's lights cross the sky once a loop.
  if (r.chance(0.5f)) {
    const float py = r.range(0.1f, 0.35f), dir = r.chance(0.5f) ? 1.0f : -1.0f;
    // Runs from 0.1 outside one edge to 0.1 outside the other, so the jump back when t wraps
    // happens out of view.
    const float px = dir > 0 ? -0.1f + 1.2f * t : 1.1f - 1.2f * t;
    // Eight flashes a loop, each bright for a fifth of its period. A whole number of flashes lets
    // the last frame join the first.
    const float blink = Fract(t * 8) < 0.2f ? 1.0f : 0.25f;
    c.Glow(px, py + 0.3f * (px - 0.5f) * 0.1f, 0.012f, Hex(0xff6060), blink);
    c.Disc(px, py + 0.3f * (px - 0.5f) * 0.1f, 0.0015f, Hex(0xffffff));
  }

  const Col warm = Hex(0xffd37a), cool = Hex(0xcfe6ff), amber = Hex(0xffa64a);
  const float centre = r.range(0.25f, 0.75f), spreadW = r.range(0.18f, 0.4f);
  const float lit = r.range(0.35f, 0.65f);
  // Far to near: far goes 1, 0.5, 0, so the back row takes most haze, while nearer rows stand
  // lower and have taller, wider towers.
  for (int layer = 0; layer < 3; ++layer) {
    const float far = 1 - float(layer) / 2;
    const float base = gy + 0.015f * float(layer);
    const Col body = Mix(Hex(0x0a0c16), sky.haze, 0.55f * far);
    const float tall = (0.25f + 0.25f * float(layer)) * r.range(0.7f, 1.1f);
    float x = r.range(-0.08f, 0);
    uint32_t b = 0;
    while (x < 1.05f) {
      ++b;
      const float bw = r.range(0.035f, 0.11f) * (1 + 0.35f * float(layer));
      // A bell curve, 1 at the centre and about 0.37 at spreadW from it. There the height factor
      // 0.3 + 0.7 * peak falls from 1 to about 0.56, which gathers the tall towers into a
      // downtown.
      const float peak = std::exp(-(x - centre) * (x - centre) / (spreadW * spreadW));
      const float bh = tall * (0.3f + 0.7f * peak) * r.range(0.45f, 1.0f) + 0.03f;
      const float x0 = x, x1 = x + bw, top = base - bh;
      const int roof = r.below(6);
      const float inset = bw * r.range(0.15f, 0.3f), step = bh * r.range(0.05f, 0.12f);
      const Col wall = body * r.range(0.85f, 1.15f);
      // The box reaches 1.6 widths above the wall so that the mast, 1.4 widths high, isn't
      // clipped.
      c.Fill(
          x0, top - bw * 1.6f, x1, base + 0.01f,
          [=](float px, float py) {
            // Moving the centre down by 0.005 and adding 0.005 to the half height keeps the top
            // edge in place and sinks the foot 0.01 below base. In the roof cases, min joins a
            // shape to the wall.
            float d =
                SdBox(px, py, (x0 + x1) / 2, (top + base) / 2 + 0.005f, bw / 2, (base - top) / 2 + 0.005f);
            const float mx = (x0 + x1) / 2;
            if (roof == 1) d = std::min(d, SdBox(px, py, mx, top - step / 2, bw / 2 - inset, step / 2));
            if (roof == 2)
              d = std::min(
                  d, SdTriangle(px, py, x0 + inset * 0.5f, top, x1 - inset * 0.5f, top, mx, top - bw * 1.2f));
            // The radius has a floor of 0.7 pixel, so a thin mast still shows in a small picture.
            if (roof == 3)
              d = std::min(
                  d, SdSegment(px, py, mx, top, mx, top - bw * 1.4f, std::max(c.pix * 0.7f, bw * 0.03f)));
            // The max keeps just the half of the circle above the wall top, which makes a dome.
            if (roof == 4) d = std::min(d, std::max(SdCircle(px, py, mx, top, bw * 0.4f), py - top));
            if (roof == 5) d = std::max(d, (py - top) - (px - x0) * 0.35f);
            return d;
          },
          wall);
      if (roof == 3) {
        // Two pulses a loop, with a phase hashed from the tower's number so that neighbours don't
        // blink together.
        const float blink = 0.5f + 0.5f * std::sin(kTau * (2 * t + Hash01(a.seed, b, 9)));
        c.Glow((x0 + x1) / 2, top - bw * 1.4f, 0.01f, Hex(0xff4040), 0.4f + 0.6f * blink);
      }
      // Windows in a grid; a few go on and off through the loop.
      const float cw = (0.006f + 0.004f * float(layer)), ch = cw * 1.5f;
      // The pane takes 0.55 of the cell's width and 0.6 of its height; the rest is wall between
      // windows.
      const float gx = cw * 0.55f, gyw = ch * 0.6f;
      const Col tints[3] = {warm, cool, amber};
      const int pal = r.below(3);
      c.Each(x0 + bw * 0.08f, top + ch + (roof == 5 ? bw * 0.4f : 0), x1 - bw * 0.08f, base - ch * 0.5f,
             [&](float px, float py, Col& p) {
               // Measured from the left edge of the visited area, so lx / cw cuts down to a column
               // number and leaves the position within the cell as its fraction.
               const float lx = px - x0 - bw * 0.08f, ly = py - top - ch;
               const int i = int(lx / cw), j = int(ly / ch);
               const float fx = lx / cw - float(i), fy = ly / ch - float(j);
               const float ex = std::min(fx, 1 - fx) * cw, ey = std::min(fy, 1 - fy) * ch;
               // ex and ey are distances to the nearest cell edge. Less the wall margin they turn
               // positive inside the pane, and dividing by the pixel size gives a soft edge one
               // pixel wide.
               const float inside = Clamp01(std::min(ex - (cw - gx) / 2, ey - (ch - gyw) / 2) / c.pix + 0.5f);
               if (inside <= 0) return;
               // One key per window, the same in each frame. i * 131 + j stays unique while a
               // tower has fewer than 131 rows; these sizes give about forty at most.
               const uint32_t key = Hash(a.seed + uint32_t(layer), b, uint32_t(i * 131 + j));
               const float h = float(key & 0xFFFF) / 65536.0f;
               bool on = h < lit;
               // About 4 percent of windows (10 of 256) ignore the lit share and burn for 55
               // percent of the loop, each from its own starting point.
               if (float((key >> 16) & 0xFF) < 10) on = Fract(t + float((key >> 24) & 0xFF) / 256) < 0.55f;
               if (!on) return;
               // Roughly one window in seven takes the next tint instead of the tower's own.
               const Col win = Mix(tints[(key >> 8) % 7 == 0 ? (pal + 1) % 3 : pal], Col{1, 1, 1}, 0.15f * h);
               p = Mix(p, Mix(win, sky.haze, 0.5f * far), inside * (0.75f + 0.25f * h));
             });
      // The back row stands wall to wall; nearer rows overlap by up to 0.01 or leave gaps of up to
      // 0.02.
      x = x1 + (layer == 0 ? 0 : r.range(-0.01f, 0.02f));
    }
  }

  if (river) {
    const float wy = gy + 0.04f;
    c.Fill(
        0, gy, 1, wy + 0.01f, [=](float, float py) { return std::max(gy + 0.01f - py, py - wy); },
        Hex(0x080a12));
    // It is handed no skyline, just the canvas, so it must come after the towers and before the
    // bridge.
    DrawReflection(c, wy, c.H, t, Mix(sky.top, Hex(0x000000), 0.3f), 0.15f, 0.006f);
    if (r.chance(0.45f)) {
      // A bridge over the river with its lamps and the cars crossing it.
      const float by = wy + r.range(0.05f, 0.12f), span = r.range(0.35f, 0.6f);
      const Col steel = Hex(0x151824);
      c.Fill(
          0, by - 0.01f, 1, by + 0.02f, [=](float, float py) { return std::fabs(py - by - 0.006f) - 0.006f; },
          steel);
      // Four pylons: a span of 0.5 puts them at -0.25, 0.25, 0.75 and 1.25. The outer two are out
      // of view, but their cables carry the bridge on towards the edges.
      for (int k = -1; k <= 2; ++k) {
        const float px = 0.5f + (float(k) - 0.5f) * span;
        c.Fill(
            px - 0.01f, by - 0.2f, px + 0.01f, c.H,
            [=](float qx, float qy) {
              return SdBox(qx, qy, px, (by - 0.18f + c.H) / 2, 0.006f, (c.H - by + 0.18f) / 2);
            },
            steel);
        for (int side = -1; side <= 1; side += 2) {
          c.Fill(
              px - span / 2 - 0.01f, by - 0.2f, px + span / 2 + 0.01f, by,
              [=](float qx, float qy) {
                const float u = (qx - px) / (span / 2) * float(side);
                // side mirrors u, so one formula serves both halves. The distance of 1 keeps this
                // pass off the other half.
                if (u < 0 || u > 1) return 1.0f;
                const float cy = by - 0.18f + 0.18f * u * u;
                return std::fabs(qy - cy) - std::max(c.pix * 0.5f, 0.0015f);
              },
              Mix(steel, warm, 0.25f));
        }
      }
      for (int l = 0; l < 24; ++l) c.Glow(float(l) / 23, by - 0.004f, 0.012f, warm, 0.7f);
      for (int car = 0; car < 6; ++car) {
        // Phases come from the hash, not from r. With ph 0.25 at t 0.5, a car going right is at
        // 0.8 and one going left at 0.2.
        const float ph = Hash01(a.seed, 77, uint32_t(car));
        const bool right = car % 2 == 0;
        const float cx = right ? Fract(t + ph) * 1.2f - 0.1f : 1.1f - Fract(t + ph) * 1.2f;
        c.Glow(cx, by + 0.003f, 0.008f, right ? Hex(0xfff4d0) : Hex(0xff5040), 0.9f);
      }
    }
  } else {
    // A street in front: pavement, lamp posts and trees in their light.
    const Col ground = Hex(0x0c0d14);
    c.Fill(
        0, gy, 1, c.H, [=](float, float py) { return gy + 0.01f - py; }, ground);
    const float ly = gy + r.range(0.12f, 0.2f);
    const int lamps = 3 + r.below(3);
    for (int i = 0; i < lamps; ++i) {
      // One lamp to a slot. Slots are at least 0.2 wide and the shift at most 0.03, so lamps can't
      // swap places.
      const float lx = (float(i) + 0.5f) / float(lamps) + r.range(-0.03f, 0.03f);
      const float lh = r.range(0.16f, 0.22f);
      c.Glow(lx, ly - lh, 0.14f, Hex(0xffc66a) * 0.45f, 1);
      c.Paint(
          lx - 0.15f, ly - 0.02f, lx + 0.15f, ly + 0.04f,
          [=](float px, float py) { return SdEllipse(px, py, lx, ly + 0.008f, 0.13f, 0.02f); },
          [](float, float) { return Hex(0x8a6a3c); }, 0.35f, 0.02f);
      c.Fill(
          lx - 0.01f, ly - lh - 0.02f, lx + 0.03f, ly,
          [=](float px, float py) {
            return std::min(SdSegment(px, py, lx, ly, lx, ly - lh, 0.0022f),
                            SdCircle(px, py, lx, ly - lh, 0.007f));
          },
          Hex(0x1c1a20));
      // Smaller than the dark head beneath it, so a rim of the housing stays visible.
      c.Disc(lx, ly - lh, 0.005f, Hex(0xfff0c0));
      // Trees go half a slot after a lamp, and none follows the last one.
      if (i + 1 < lamps) {
        const float tx = lx + 0.5f / float(lamps);
        DrawRoundTree(c, tx, ly + 0.01f, r.range(0.12f, 0.2f), Hex(0x14201c), Hex(0x0e0e12),
                      0.1f * std::sin(kTau * t + tx * 5));
      }
    }
  }
}

}  // namespace genmedia
