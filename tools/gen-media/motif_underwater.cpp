// Under the sea: light falling through the water onto a reef, a kelp forest or the open blue,
// with fish, jellyfish, a whale far off and bubbles rising.
#include "tools/gen-media/motifs.h"
#include "tools/gen-media/scenery.h"

namespace genmedia {
namespace {
// The shape is built facing right round (0, 0), and dir of 1 or -1 mirrors it. A caller that moves
// the fish has to pass the dir that matches the motion.
void DrawFish(Canvas& c, float x, float y, float s, float dir, float wag, Col body, Col fin, bool stripes) {
  // Both tail tips move by the same amount, up to a quarter of s, so the tail swings as a whole
  // and doesn't open or close.
  const float tail = std::sin(wag) * 0.25f;
  c.Paint(
      x - s * 1.2f, y - s * 0.7f, x + s * 1.2f, y + s * 0.7f,
      [=](float px, float py) {
        const float qx = (px - x) * dir, qy = py - y;
        float d = SdEllipse(qx, qy, 0, 0, s * 0.62f, s * 0.32f);
        d = std::min(d, SdTriangle(qx, qy, -s * 0.5f, 0, -s * 1.0f, -s * (0.35f - tail), -s * 1.0f,
                                   s * (0.35f + tail)));
        d = std::min(d,
                     SdTriangle(qx, qy, -s * 0.1f, -s * 0.25f, s * 0.2f, -s * 0.28f, -s * 0.2f, -s * 0.5f));
        return d;
      },
      [=](float px, float py) {
        const float qx = (px - x) * dir, qy = py - y;
        // Fins are told from the body by place alone: behind -0.55 s is tail, above -0.29 s is the
        // back fin.
        if (qx < -s * 0.55f || qy < -s * 0.29f) return fin;
        Col k = Mix(Shade(body, 0.2f), body * 0.75f, Clamp01(0.5f + qy / (s * 0.6f)));
        // Adding 2 s keeps the argument of fmod positive over the whole box, which starts at -1.2
        // s; a negative one would shift the stripes. They repeat every 0.42 s and are 0.1 s wide.
        if (stripes && std::fabs(std::fmod(qx + s * 2, s * 0.42f) - s * 0.21f) < s * 0.05f) k = Hex(0xf8f8f8);
        return k;
      });
  const float ex = x + dir * s * 0.38f, ey = y - s * 0.06f;
  c.Disc(ex, ey, s * 0.08f, Hex(0xffffff));
  c.Disc(ex + dir * s * 0.015f, ey, s * 0.045f, Hex(0x101018));
}

// Draws one branch, then calls itself for two or three shorter ones from its tip until depth is 0.
// Sway takes no part in the random draws, so the coral keeps its shape while it moves. Depth 4 can
// reach 121 branches, so cost rises fast with it.
void DrawCoral(Canvas& c, Rng& r, float x, float y, float len, float ang, int depth, Col col, float sway) {
  // The tip shifts sideways by a share of the length. The next branches start from the shifted tip
  // with a stronger sway, so movement adds up towards the ends.
  const float ex = x + std::cos(ang) * len + sway * len, ey = y + std::sin(ang) * len;
  // A floor of 0.8 pixel on the radius keeps the thinnest twigs from breaking up.
  const float th = std::max(len * 0.12f, c.pix * 0.8f);
  c.Fill(
      std::min(x, ex) - th, std::min(y, ey) - th, std::max(x, ex) + th, std::max(y, ey) + th,
      [=](float px, float py) { return SdSegment(px, py, x, y, ex, ey, th); }, col);
  if (depth == 0) {
    c.Disc(ex, ey, th * 1.3f, Shade(col, 0.2f));
    return;
  }
  const int kids = 2 + (r.chance(0.3f) ? 1 : 0);
  for (int k = 0; k < kids; ++k)
    DrawCoral(c, r, ex, ey, len * r.range(0.6f, 0.8f), ang + r.range(-0.7f, 0.7f), depth - 1,
              Mix(col, Shade(col, 0.2f), 0.2f), sway * 1.2f);
}
}  // namespace

void DrawUnderwater(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  // The variant and a coin toss pick the scene together: variant 2 gives open blue or, through 3 %
  // 3, the reef.
  const int scene = (a.variant + r.below(2)) % 3;  // 0 reef, 1 kelp forest, 2 open blue
  static const uint32_t kWater[4][2] = {
      {0x7fe6e0, 0x063e72}, {0x48a8e0, 0x03143a}, {0x8fdcb0, 0x083e48}, {0x7fa0e6, 0x140c40}};
  const int pal = (a.variant / 3 + r.below(4)) % 4;
  const Col top = Hex(kWater[pal][0]), deep = Hex(kWater[pal][1]);
  const Col stops[3] = {top, Mix(top, deep, 0.55f), deep};
  // The power below 1 darkens the water sooner: halfway down, the ramp is already at about 0.57.
  c.All([&](float, float y, Col& p) { p = Ramp(stops, 3, std::pow(y / c.H, 0.8f)); });

  // The rippled surface seen from below.
  const Noise water(a.seed + 1);
  c.Field<float>(
      0, 0, 1, 0.12f, [&](float x, float y) { return water.loop(x * 6, y * 30, 3, t, 1.5f); },
      [&](float, float y, float n, Col& p) {
        // The ripples fade to nothing at 0.12, the lower end of the field, so no edge shows there.
        const float k = Smooth(0.55f, 0.8f, n) * (1 - y / 0.12f);
        p = Mix(p, Col{1, 1, 1}, k * 0.5f);
      });
  // Shafts of light from above, slanting, each breathing at its own pace.
  const int rays = 4 + r.below(5);
  const float slant = r.range(-0.35f, 0.35f);
  float rx[9], rw[9], rp[9];
  for (int i = 0; i < rays; ++i) rx[i] = r.range(-0.1f, 1.1f), rw[i] = r.range(0.02f, 0.07f), rp[i] = r.uni();
  c.All([&](float x, float y, Col& p) {
    float k = 0;
    for (int i = 0; i < rays; ++i) {
      // Distance from the slanting centre line in units of the half width, which grows with depth
      // so the shafts spread.
      const float d = std::fabs(x - rx[i] - slant * y) / (rw[i] * (1 + y));
      // The rays share one cycle per loop; rp only shifts where in the cycle each of them starts.
      if (d < 1) k += (1 - d) * (1 - d) * (0.5f + 0.5f * std::sin(kTau * (t + rp[i])));
    }
    p = p + top * (0.22f * k * (1 - Smooth(0, c.H * 0.9f, y)));
  });

  // Something big and far in the blue.
  if (scene == 2 || r.chance(0.25f)) {
    const float wx = r.range(0.2f, 0.8f), wy = r.range(0.35f, 0.8f), ws = r.range(0.2f, 0.35f);
    const float dir = r.chance(0.5f) ? 1.0f : -1.0f;
    const float drift = 0.03f * std::sin(kTau * t);
    const float fluke = 0.05f * std::sin(kTau * t * 2);
    c.Fill(
        wx - ws * 1.3f, wy - ws * 0.6f, wx + ws * 1.3f, wy + ws * 0.6f,
        [=](float px, float py) {
          const float qx = (px - wx - drift) * dir, qy = py - wy;
          float d = SdEllipse(qx, qy, 0, 0, ws * 0.8f, ws * 0.2f);
          d = SmoothMin(d, SdEllipse(qx, qy, ws * 0.35f, ws * 0.05f, ws * 0.45f, ws * 0.18f), ws * 0.1f);
          // Both points of the tail move the same way with fluke, which beats twice per loop.
          d = std::min(d, SdTriangle(qx, qy, -ws * 0.7f, 0, -ws * 1.15f, -ws * (0.22f + fluke), -ws * 1.1f,
                                     ws * (0.12f - fluke)));
          d = std::min(
              d, SdTriangle(qx, qy, ws * 0.1f, ws * 0.12f, ws * 0.35f, ws * 0.15f, -ws * 0.05f, ws * 0.42f));
          return d;
        },
        Mix(deep, top, 0.25f), 0.55f);
  }

  // The sea floor with light playing on it.
  const float floorY = c.H - r.range(0.14f, 0.3f);
  const Noise sand(a.seed + 2);
  const Col sandCol = Mix(Hex(0xd8c490), deep, 0.3f);
  std::vector<float> edgeAt(size_t(c.w));
  // The outline of the floor depends on x alone, so it is worked out once per column and not for
  // each pixel. It strays at most about 0.025 from floorY, well inside the 0.08 margin of the
  // field below.
  for (int i = 0; i < c.w; ++i)
    edgeAt[size_t(i)] = floorY + 0.05f * (sand.fbm((i + 0.5f) * c.pix * 2, 4, 3) - 0.5f);
  c.Field<float>(
      0, floorY - 0.08f, 1, c.H, [&](float x, float y) { return sand.loop(x * 9, y * 18, 2, t, 1.0f); },
      [&](float x, float y, float n, Col& p) {
        // The min keeps x = 1 from reading one past the last column.
        const float edge = edgeAt[size_t(std::min(c.w - 1, int(x * c.w)))];
        const float a2 = Clamp01((y - edge) / c.pix + 0.5f);
        if (a2 <= 0) return;
        // Bright lines appear where the noise crosses 0.5: there the value is 1, and at 0.6 it has
        // dropped to about 0.26.
        const float caustic = std::pow(1 - std::fabs(2 * n - 1), 6.0f);
        Col k = Mix(sandCol, sandCol * 0.7f, Clamp01((y - edge) * 2));
        k = k + top * (0.28f * caustic);
        p = Mix(p, k, a2);
      });

  if (scene == 0) {
    const int corals = 7 + r.below(5);
    const Col coralCols[4] = {Hex(0xff7a6a), Hex(0xff9f45), Hex(0xc56ae0), Hex(0xf4c04a)};
    for (int i = 0; i < corals; ++i) {
      // Each coral has its own generator, so the number of draws a branching one uses changes
      // neither its neighbours nor what r gives later.
      Rng cr(a.seed * 7 + uint32_t(i));
      const float x = cr.uni(), y = floorY + cr.range(0.0f, 0.1f);
      if (cr.chance(0.35f)) {
        const float rr = cr.range(0.05f, 0.1f);
        const Col col = coralCols[cr.below(4)];
        c.Paint(
            x - rr, y - rr, x + rr, y + rr * 0.2f,
            [=](float px, float py) {
              return std::max(SdEllipse(px, py, x, y, rr, rr * 0.8f), py - y - rr * 0.1f);
            },
            [=](float px, float py) {
              // Rings round the foot, twisted by the angle. The factor 3 is whole, so the pattern
              // joins up where atan2 jumps.
              const float groove = std::sin(Len(px - x, py - y) * 260 + std::atan2(py - y, px - x) * 3);
              return col * (0.8f + 0.2f * groove);
            });
      } else {
        DrawCoral(c, cr, x, y, cr.range(0.06f, 0.12f), -kPi / 2 + cr.range(-0.3f, 0.3f), 3 + cr.below(2),
                  coralCols[cr.below(4)], 0.05f * std::sin(kTau * (t + cr.uni())));
      }
    }
  }
  const int kelp = scene == 1 ? 7 + r.below(5) : r.below(4);
  for (int i = 0; i < kelp; ++i) {
    const float x0 = r.uni(), y0 = floorY + r.range(0.02f, 0.1f);
    const float hgt = scene == 1 ? r.range(0.6f, 1.2f) : r.range(0.15f, 0.35f);
    const Col col = Hsv(r.range(0.2f, 0.32f), 0.6f, r.range(0.35f, 0.55f));
    const float ph = r.uni();
    float px = x0, py = y0;
    for (int k = 1; k <= 14; ++k) {
      const float u = float(k) / 14;
      // The sway grows with u, so the root stays put and the tip moves most. The u * 4 delays it
      // along the stem, which gives a travelling bend.
      const float nx = x0 + 0.06f * u * std::sin(kTau * (t + ph) + u * 4), ny = y0 - hgt * u;
      const float th = 0.012f * (1 - 0.6f * u);
      c.Fill(
          std::min(px, nx) - th, ny - th, std::max(px, nx) + th, py + th,
          [=](float qx, float qy) { return SdSegment(qx, qy, px, py, nx, ny, th); }, col);
      // Leaves sit at joints 3, 6, 9 and 12. Odd ones point right and even ones left, so they
      // alternate.
      if (k % 3 == 0)
        c.Fill(
            nx - 0.05f, ny - 0.05f, nx + 0.05f, ny + 0.05f,
            [=](float qx, float qy) {
              return SdEllipse(qx, qy, nx + (k % 2 ? 0.02f : -0.02f), ny, 0.025f, 0.007f);
            },
            Shade(col, 0.1f));
      // The next segment starts where this one ended, so the stem has no gaps. This has to come
      // after the drawing above, which uses the old point.
      px = nx;
      py = ny;
    }
  }

  // Fish: a school wheeling round, and a few bright ones crossing.
  const int school = 10 + r.below(16);
  const float sx = r.range(0.3f, 0.7f), sy = r.range(0.35f, floorY - 0.25f), srad = r.range(0.15f, 0.3f);
  const Col schoolCol = Mix(deep, top, r.range(0.3f, 0.6f));
  for (int i = 0; i < school; ++i) {
    // The school fills about a third of its ring, with a little jitter so the spacing looks loose.
    const float ph = float(i) / float(school) * 0.35f + r.range(0, 0.04f);
    const float ang = kTau * (t + ph);
    const float x = sx + srad * std::cos(ang) + r.range(-0.04f, 0.04f);
    const float y = sy + srad * 0.35f * std::sin(ang) + r.range(-0.04f, 0.04f);
    // With x following the cosine, a fish moves left while the sine is positive, so dir is -1
    // there.
    DrawFish(c, x, y, r.range(0.015f, 0.025f), std::sin(ang) > 0 ? -1.0f : 1.0f, kTau * 6 * t + ph * 10,
             schoolCol, schoolCol * 0.9f, false);
  }
  const int bright = scene == 2 ? 1 : 2 + r.below(3);
  for (int i = 0; i < bright; ++i) {
    const Col body = Hsv(r.range(0.0f, 1.0f), 0.8f, 0.98f);
    const float y = r.range(0.3f, floorY - 0.05f), s = r.range(0.05f, 0.09f), ph = r.uni();
    const float dir = r.chance(0.5f) ? 1.0f : -1.0f;
    // The path runs from -0.15 to 1.15 or back. A fish reaches at most 1.2 * 0.09 = 0.108 from its
    // centre, so it is out of sight when Fract wraps.
    const float x = dir > 0 ? Fract(t + ph) * 1.3f - 0.15f : 1.15f - Fract(t + ph) * 1.3f;
    DrawFish(c, x, y + 0.01f * std::sin(kTau * 2 * t + ph * 6), s, dir, kTau * 4 * t, body, body * 0.8f,
             r.chance(0.5f));
  }
  if (scene == 2 || r.chance(0.3f)) {
    const int jellies = 2 + r.below(4);
    for (int i = 0; i < jellies; ++i) {
      const float jx = r.uni(), jy0 = r.range(0.2f, 1.0f), js = r.range(0.03f, 0.07f), ph = r.uni();
      const float pulse = std::sin(kTau * (2 * t + ph));
      const float jy = jy0 - 0.02f * std::sin(kTau * (t + ph));
      const Col glow = Hsv(r.range(0.75f, 0.95f), 0.45f, 1);
      for (int k = 0; k < 5; ++k) {
        const float tx = jx + js * (float(k) - 2) * 0.3f;
        c.Fill(
            tx - js, jy, tx + js, jy + js * 3,
            [=](float qx, float qy) {
              const float u = (qy - jy) / (js * 2.5f);
              // A wavy line with a thin half width. Adding 1 past u 1 puts the rest outside the
              // shape, which ends the tentacle 2.5 js below the bell.
              return std::fabs(qx - tx - js * 0.15f * std::sin(u * 6 + kTau * t + float(k))) - js * 0.03f +
                     (u > 1 ? 1.0f : 0.0f);
            },
            glow, 0.6f);
      }
      // The bell widens as it flattens: pulse 1 gives 1.1 js by 0.65 js, pulse -1 gives 0.9 by
      // 0.85. It is painted after the tentacles and covers their tops.
      const float bw = js * (1 + 0.1f * pulse), bh = js * (0.75f - 0.1f * pulse);
      c.Glow(jx, jy, js * 3, glow * 0.3f, 1);
      c.Paint(
          jx - bw, jy - bh, jx + bw, jy + js * 0.1f,
          [=](float qx, float qy) { return std::max(SdEllipse(qx, qy, jx, jy, bw, bh), qy - jy); },
          [=](float, float qy) { return Mix(Shade(glow, 0.5f), glow, Clamp01((qy - jy + bh) / bh)); }, 0.8f);
    }
  }
  // Bubbles rising in a column.
  const float bx = r.range(0.1f, 0.9f);
  for (int i = 0; i < 14; ++i) {
    const float ph = r.uni(), br = r.range(0.004f, 0.012f);
    // A bubble rises from the floor to 0.05 above the picture before it starts again, so the jump
    // is hidden at the top.
    const float y = floorY - Fract(ph + t) * (floorY + 0.05f);
    const float x = bx + 0.02f * std::sin(kTau * (2 * t + ph)) + r.range(-0.02f, 0.02f);
    c.Fill(
        x - br * 1.5f, y - br * 1.5f, x + br * 1.5f, y + br * 1.5f,
        [=](float px, float py) {
          // Only a ring is drawn, so the water shows through. Its half width is at least half a
          // pixel, or small bubbles would vanish.
          return std::fabs(SdCircle(px, py, x, y, br)) - std::max(c.pix * 0.5f, br * 0.15f);
        },
        Col{1, 1, 1}, 0.7f);
    c.Disc(x - br * 0.35f, y - br * 0.35f, br * 0.25f, Col{1, 1, 1}, 0.8f);
  }
}

}  // namespace genmedia
