// The open sea to the horizon: rolling waves and the sun's path on them, with a lighthouse on its
// cliff, sailing boats, islands, rocks, a beach and gulls, as the row's seed picks them.
#include "tools/gen-media/motifs.h"
#include "tools/gen-media/scenery.h"

namespace genmedia {
namespace {
// The shapes are written for an upright boat of size s with its origin at (x, y), and up is
// negative. The hull and mast share one colour; the sails need a second fill with the same box and
// the same turn.
void DrawBoat(Canvas& c, float x, float y, float s, float tilt, Col hull, Col sail) {
  const float cs = std::cos(tilt), sn = std::sin(tilt);
  // Turns a pixel back by the tilt into the boat's frame, so the whole boat leans about (x, y).
  auto local = [=](float px, float py, float& qx, float& qy) {
    qx = (px - x) * cs + (py - y) * sn;
    qy = -(px - x) * sn + (py - y) * cs;
  };
  const float b = s * 1.3f;
  c.Fill(
      x - b, y - b * 1.6f, x + b, y + b * 0.4f,
      [=](float px, float py) {
        float qx, qy;
        local(px, py, qx, qy);
        // Hull: a box with its lower corners cut, under a mast and two sails.
        float d = std::max(SdBox(qx, qy, 0, s * 0.08f, s * 0.6f, s * 0.09f),
                           qy - s * 0.17f + std::fabs(qx) * 0.25f);
        d = std::min(d, SdSegment(qx, qy, 0, 0, 0, -s * 1.25f, s * 0.018f));
        return d;
      },
      hull);
  c.Fill(
      x - b, y - b * 1.6f, x + b, y + b * 0.4f,
      [=](float px, float py) {
        float qx, qy;
        local(px, py, qx, qy);
        const float main =
            SdTriangle(qx, qy, s * 0.03f, -s * 1.2f, s * 0.03f, -s * 0.08f, s * 0.55f, -s * 0.1f);
        const float jib =
            SdTriangle(qx, qy, -s * 0.03f, -s * 1.1f, -s * 0.03f, -s * 0.1f, -s * 0.45f, -s * 0.1f);
        return std::min(main, jib);
      },
      sail);
}

// y is the foot of the tower and s its height, with lamp room and roof above that. The light is
// added last, over the finished building.
void DrawLighthouse(Canvas& c, float x, float y, float s, float t, const SkyLook& sky, bool lit) {
  const Col white = Lit(Hex(0xf2efe8), sky, 0), red = Lit(Hex(0xd2413a), sky, 0);
  // Tower: a tapering box in bands.
  c.Paint(
      x - s * 0.2f, y - s, x + s * 0.2f, y,
      [=](float px, float py) {
        // f is 0 at the foot and 1 at the top, so the half width narrows from 0.14 s to 0.09 s.
        const float f = (y - py) / s;
        return std::max(std::fabs(px - x) - s * (0.14f - 0.05f * f),
                        std::fabs(py - (y - s * 0.5f)) - s * 0.5f);
      },
      [=](float px, float py) {
        // Five bands, each a fifth of the height: 0, 2 and 4 are white, 1 and 3 red, so both foot
        // and top are white.
        const int band = int((y - py) / (s * 0.2f));
        const float side = Clamp01(0.5f + (px - x) / (s * 0.3f));
        return (band % 2 ? red : white) * (0.75f + 0.25f * side);
      });
  const float ly = y - s * 1.08f;
  c.Fill(
      x - s * 0.12f, ly - s * 0.1f, x + s * 0.12f, ly + s * 0.1f,
      [=](float px, float py) { return SdBox(px, py, x, ly, s * 0.08f, s * 0.08f); },
      lit ? Hex(0xfff3b0) : Lit(Hex(0xcfe3ea), sky, 0));
  c.Fill(
      x - s * 0.14f, ly - s * 0.25f, x + s * 0.14f, ly - s * 0.06f,
      [=](float px, float py) {
        return SdTriangle(px, py, x - s * 0.13f, ly - s * 0.07f, x + s * 0.13f, ly - s * 0.07f, x,
                          ly - s * 0.22f);
      },
      Lit(Hex(0x3a3a44), sky, 0));
  if (!lit) return;
  // The beam turns once a loop; it is brightest when it sweeps towards us.
  const float ang = kTau * t;
  const float facing = 0.5f + 0.5f * std::cos(ang);
  const float dir = std::sin(ang) >= 0 ? 1.0f : -1.0f;
  // The length stands for the turn seen from the side: 0.27 when the beam points at us or away,
  // 0.9 when it points sideways. The side given by dir flips just where the beam is shortest,
  // which hides the change.
  const float len = 0.9f * (0.3f + 0.7f * std::fabs(std::sin(ang)));
  const float spread = 0.02f + 0.05f * facing;
  c.Each(x - 1, ly - 0.4f, x + 1, ly + 0.4f, [&](float px, float py, Col& p) {
    const float dx = (px - x) * dir;
    if (dx <= 0 || dx > len) return;
    // 0 on the axis and 1 at the rim of the cone. The s * 0.05f is the width at the lamp and keeps
    // the divisor above zero there.
    const float off = std::fabs(py - ly) / (spread * dx + s * 0.05f);
    if (off > 1) return;
    const float k = (1 - off) * (1 - dx / len) * (0.25f + 0.35f * facing);
    p = p + Hex(0xfff2c0) * k;
  });
  c.Glow(x, ly, s * (0.6f + 0.6f * facing), Hex(0xfff0b0), 0.6f + 0.4f * facing);
}
}  // namespace

// Paints from the sky down to the gulls. The water overwrites what lies below hz, so the sky and
// islands must come before it and the rocks, boats, cliff and beach after it. Layout comes from
// generators seeded with a.seed, and t only moves things, so frames of one Art match.
void DrawSeascape(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  const TimeOfDay time = TimeOfDay((a.variant + 2) % 4);
  const SkyLook sky = SkyFor(time, r);
  const float hz = r.range(0.52f, 0.86f);
  DrawSky(c, sky, hz);
  const float sunX = r.range(0.2f, 0.8f);
  // Night leaves the moon free between 0.15 and hz - 0.15, a valid range because hz is at least
  // 0.52. At dawn and dusk the sun stands just above the horizon.
  const float sunY = time == TimeOfDay::Day ? r.range(0.12f, 0.3f)
                     : sky.night            ? r.range(0.15f, hz - 0.15f)
                                            : hz - r.range(0.02f, 0.12f);
  const float sunR = r.range(0.04f, 0.075f);
  if (sky.night) {
    DrawStars(c, a.seed, 220, hz, t);
    DrawMoon(c, sunX, sunY, sunR * 0.8f, sky.sun, r.chance(0.5f) ? 0 : r.range(0.3f, 0.6f), a.seed + 9);
  } else {
    DrawSun(c, sunX, sunY, sunR, sky.sun, time == TimeOfDay::Day ? 0.4f : 1.0f);
  }
  const Noise clouds(a.seed + 1);
  DrawClouds(c, clouds, r.range(0.03f, 0.15f), hz - 0.02f, t, Mix(sky.sun, Col{1, 1, 1}, 0.4f),
             Mix(sky.mid, sky.top, 0.4f), r.range(0.2f, 0.5f), r.range(2.0f, 4.0f), sky.night ? 0.25f : 0.9f);

  // Islands on the horizon, before the water so the sea meets them.
  const int islands = r.below(3);
  for (int i = 0; i < islands; ++i) {
    const float ix = r.uni(), iw = r.range(0.08f, 0.25f), ih = r.range(0.015f, 0.05f);
    c.Fill(
        ix - iw, hz - ih, ix + iw, hz + 0.002f,
        [=](float px, float py) { return std::max(SdEllipse(px, py, ix, hz, iw, ih), py - hz); },
        Lit(Hex(0x50607a), sky, 0.6f));
  }

  // The sea: the sky's colour near the horizon, deep water in front, travelling waves, the sun's
  // glitter below the sun.
  const Col deep = time == TimeOfDay::Day    ? Hex(0x15507e)
                   : time == TimeOfDay::Dawn ? Hex(0x3b4a7c)
                   : time == TimeOfDay::Dusk ? Hex(0x33284f)
                                             : Hex(0x0a1430);
  const Col far = Mix(sky.low, deep, 0.35f);
  const float glitterW = r.range(0.02f, 0.05f);
  const Col sparkle = Mix(sky.sun, Col{1, 1, 1}, 0.3f);
  // Travelling waves on the water, seen in perspective: the depth of a point grows as one over its
  // height below the horizon. Faces turned to us mirror the sky, the others show the deep water;
  // waves too fine for a pixel at their distance fade out.
  struct Wave {
    float kx, kz, amp, len, ph;
    int cycles;
  };
  Wave waves[7];
  const float heading = r.range(-0.5f, 0.5f);
  for (int i = 0; i < 7; ++i) {
    // Each wave is 0.6 times as long as the one before: 0.3, 0.18, 0.108 and so on.
    const float len = 0.3f * std::pow(0.6f, float(i)), ang = heading + r.range(-0.6f, 0.6f);
    const float k = kTau / len;
    // The height follows the length, so k * amp is kTau * 0.045, about 0.28, for all seven: short
    // waves are as steep as long ones. The cycles are 1, 1, 2, 2, 3, 3, 4, so shorter waves pass
    // more often.
    waves[i] = {k * std::sin(ang), k * std::cos(ang), len * 0.045f, len, r.uni() * kTau, 1 + i / 2};
  }
  const Col reflect = Mix(sky.low, sky.mid, 0.35f);
  c.Each(0, hz, 1, c.H, [&](float x, float y, Col& p) {
    const float d = y - hz;
    // The 0.002 keeps the depth finite on the horizon, at 25; it is about 1 at 0.05 below it and
    // 0.2 at 0.25 below. foot is the slope of this curve times the pixel size, that is, how much
    // depth one pixel spans.
    const float depth = 0.05f / (d + 0.002f), foot = depth * depth / 0.05f * c.pix;
    const float wx = (x - 0.5f) * depth * 1.3f;
    float sx = 0, sz = 0;
    for (const Wave& w : waves) {
      // A wave shorter than three pixel spans is dropped and one longer than six counts fully.
      // Without this the distant water would flicker with waves finer than the pixels.
      const float fade = Smooth(3 * foot, 6 * foot, w.len);
      if (fade <= 0) continue;
      // The cosine is the slope of a sine wave, so sx and sz add up the tilt of the surface
      // sideways and in depth, not its height.
      const float cs = std::cos(w.kx * wx + w.kz * depth - kTau * float(w.cycles) * t + w.ph) * w.amp * fade;
      sx += w.kx * cs;
      sz += w.kz * cs;
    }
    const float near = Clamp01(d / (c.H - hz));
    // Flat water gives 0.5, so its faces count as half turned to us.
    const float facing = Clamp01(0.5f + 0.9f * sz);
    // Water seen at a low angle mirrors more: 0.85 at the horizon, down to 0.3 at the bottom edge.
    const float fresnel = 0.3f + 0.55f * (1 - std::sqrt(near));
    Col col = Mix(Mix(far, deep, std::sqrt(near)), reflect, fresnel * facing);
    col = col * (0.85f + 0.25f * facing);
    // The path of light: a band under the sun that widens towards us, glinting on the faces that
    // tip towards it.
    const float spread = glitterW + d * 0.35f;
    const float band = std::exp(-(x - sunX) * (x - sunX) / (spread * spread));
    // Positive left of the sun and negative right of it, so a sideways slope towards the sun adds
    // to the glint on both sides.
    const float towards = std::clamp((sunX - x) / (spread * 0.5f), -1.0f, 1.0f);
    const float glint = Smooth(0.55f, 0.85f, facing + 0.6f * sx * towards);
    // The last term is a faint glow along the path that stays where no wave glints.
    col = col + sparkle * (band * glint * (sky.night ? 0.55f : 0.8f) + band * 0.08f);
    p = col;
  });
  c.Glow(sunX, hz, 0.25f, sky.sun * 0.25f, sky.night ? 0.5f : 1.0f);

  // What stands in the water, picked by the seed with one of them always there.
  const int pick = a.variant % 3;
  const bool beach = pick == 0 || r.chance(0.3f);
  const bool house = pick == 1 || r.chance(0.25f);
  const bool boats = pick == 2 || r.chance(0.5f);
  const bool leftSide = r.chance(0.5f);
  if (r.chance(0.5f)) {
    const int rocks = 1 + r.below(4);
    for (int i = 0; i < rocks; ++i) {
      // Size grows with the distance below the horizon: 0.1 below gives 0.015. Boats follow the
      // same idea with their own numbers.
      const float rx = r.uni(), ry = hz + r.range(0.1f, 0.35f) * (c.H - hz), rs = 0.01f + 0.05f * (ry - hz);
      const float foam = 0.5f + 0.5f * std::sin(kTau * (t * 2 + rx));
      c.Fill(
          rx - rs * 2.5f, ry - rs * 1.5f, rx + rs * 2.5f, ry + rs * 0.3f,
          [=](float px, float py) { return std::max(SdEllipse(px, py, rx, ry, rs * 2, rs * 1.2f), py - ry); },
          Lit(Hex(0x3a3c48), sky, 0.2f));
      // The foam comes after the rock to cover its flat base, and widens and narrows twice a loop.
      c.Fill(
          rx - rs * 2.8f, ry - rs * 0.3f, rx + rs * 2.8f, ry + rs * 0.4f,
          [=](float px, float py) {
            return SdEllipse(px, py, rx, ry + rs * 0.05f, rs * (2.2f + 0.4f * foam), rs * 0.18f);
          },
          Lit(Hex(0xf4f6f8), sky, 0.1f), 0.7f);
    }
  }
  if (boats) {
    const int n = 1 + r.below(3);
    for (int i = 0; i < n; ++i) {
      const float by = hz + r.range(0.05f, 0.45f) * (c.H - hz);
      const float s = 0.015f + 0.22f * (by - hz);
      const float bx = r.range(0.1f, 0.9f) + 0.01f * std::sin(kTau * t + i);
      const float bob = 0.004f * std::sin(kTau * (t + r.uni()));
      const float tilt = 0.06f * std::sin(kTau * (t + r.uni()));
      const Col sail = r.chance(0.7f) ? Hex(0xf6f1e6) : Hsv(r.uni(), 0.55f, 0.9f);
      DrawBoat(c, bx, by + bob, s, tilt, Lit(Hex(0x4a2e28), sky, 0.1f), Lit(sail, sky, 0.05f));
    }
  }
  if (house) {
    // A cliff rises from one side with the lighthouse on its edge.
    const Noise cliff(a.seed + 5);
    const float top = hz - r.range(0.05f, 0.18f), reach = r.range(0.22f, 0.36f);
    const Col rock = Lit(Hex(0x5d5148), sky, 0.1f), grass = Lit(Hex(0x5f8a46), sky, 0.1f);
    c.Paint(
        0, top - 0.05f, 1, c.H,
        [=](float px, float py) {
          // Measures from the side the cliff grows out of, so one set of formulas serves both
          // sides.
          const float u = leftSide ? px : 1 - px;
          // The edge moves out by a quarter of the way down, so the cliff is wider at its foot:
          // 0.4 below top adds 0.1.
          const float edge = reach + 0.06f * (cliff.fbm(py * 6, 2, 3) - 0.5f) + (py - top) * 0.25f;
          // The top drops by up to 0.05 over the last 0.12 before the edge, which rounds the
          // corner.
          const float crest = top + 0.02f * cliff.fbm(u * 8, 5, 3) + Smooth(edge - 0.12f, edge, u) * 0.05f;
          return std::max(u - edge, crest - py);
        },
        [=](float px, float py) {
          const float u = leftSide ? px : 1 - px;
          const float layer = cliff.fbm(u * 3, py * 25, 3);
          Col col = Mix(rock * 0.8f, rock * 1.15f, layer);
          return py < top + 0.02f + 0.01f * std::sin(u * 40) ? grass : col;
        });
    const float lx = leftSide ? reach * 0.55f : 1 - reach * 0.55f;
    DrawLighthouse(c, lx, top + 0.012f, r.range(0.12f, 0.18f), t, sky, time != TimeOfDay::Day);
  }
  if (beach) {
    // Sand in front with the foam of the last wave running up and back.
    const float by = c.H - r.range(0.12f, 0.25f), tiltB = r.range(-0.12f, 0.12f);
    const Noise shore(a.seed + 6);
    const float run = 0.012f * std::sin(kTau * t);
    const Col sand = Lit(Hex(0xe9cf9f), sky, 0), wet = Lit(Hex(0xb99a72), sky, 0);
    c.Paint(
        0, by - 0.1f, 1, c.H,
        [=](float px, float py) {
          // Negative below the shoreline, so the sand fills down to the bottom. The noise term is
          // repeated in the foam below; if only one changes, the foam leaves the shore.
          return by + tiltB * (px - 0.5f) + 0.03f * (shore.fbm(px * 3, 1, 3) - 0.5f) - py;
        },
        [=](float px, float py) {
          const float e = by + tiltB * (px - 0.5f);
          // Wet at the water's edge and dry from 0.05 further down.
          return Mix(wet, sand, Smooth(0, 0.05f, py - e)) * (0.95f + 0.1f * shore.at(px * 200, py * 200));
        });
    c.Paint(
        0, by - 0.1f, 1, c.H,
        [=](float px, float py) {
          const float e = by + tiltB * (px - 0.5f) + 0.03f * (shore.fbm(px * 3, 1, 3) - 0.5f);
          const float lace = 0.008f * shore.loop(px * 30, 9, 2, t, 1.0f);
          return std::fabs(py - e - run - 0.01f - lace) - 0.004f;
        },
        [=](float, float) { return Lit(Hex(0xffffff), sky, 0); }, 0.85f);
  }
  if (!sky.night && r.chance(0.7f)) {
    const int gulls = 2 + r.below(4);
    for (int i = 0; i < gulls; ++i) {
      const float cx = r.uni(), cy = r.range(0.12f, hz - 0.08f), rad = r.range(0.04f, 0.12f), ph = r.uni();
      // The gull flies one flattened circle a loop and beats its wings twice, so both end where
      // they began.
      const float ang = kTau * (t + ph);
      DrawBird(c, cx + rad * std::cos(ang), cy + rad * 0.3f * std::sin(ang), r.range(0.02f, 0.035f),
               kTau * (2 * t + ph), Lit(Hex(0xf7f7f7), sky, 0.1f) * 0.9f);
    }
  }
}

}  // namespace genmedia
