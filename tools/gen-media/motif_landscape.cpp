// Land under the sky through the year and the day: peaks, rolling hills or a valley lake, trees of
// the season, clouds, snow in winter, flowers in spring.
#include "tools/gen-media/motifs.h"
#include "tools/gen-media/scenery.h"

namespace genmedia {
namespace {
// The order matters: DrawLandscape casts a.variant % 4 straight to Season, so variant 0 is Spring
// and variant 3 is Winter.
enum Season { Spring, Summer, Autumn, Winter };

struct SeasonLook {
  Col land[4];    // far to near
  Col crowns[3];  // tree crowns
  Col trunk, pine, accent;
};

SeasonLook LookOf(Season s) {
  switch (s) {
    case Spring:
      return {{Hex(0x8fb8b0), Hex(0x8cc77c), Hex(0x62b058), Hex(0x4a9a48)},
              {Hex(0x6cbf5c), Hex(0xf3b6cc), Hex(0xfbe3ec)},
              Hex(0x6b4a3a),
              Hex(0x2f6a48),
              Hex(0xffe27a)};
    case Summer:
      return {{Hex(0x6f9fa6), Hex(0x5f9f4a), Hex(0x4a8c36), Hex(0x3c7a2c)},
              {Hex(0x3f8a34), Hex(0x559c3a), Hex(0x2f7a30)},
              Hex(0x5a3e2e),
              Hex(0x24553a),
              Hex(0xe8c456)};
    case Autumn:
      return {{Hex(0xa89c94), Hex(0xc48c4e), Hex(0xb0622e), Hex(0x8a4a26)},
              {Hex(0xe27a2c), Hex(0xd44a2a), Hex(0xf0b43a)},
              Hex(0x4e3426),
              Hex(0x3a4a3a),
              Hex(0xf2c14e)};
    // Winter arrives through default, so the function returns a look on every path.
    default:
      return {{Hex(0xc4d0e2), Hex(0xdde6f1), Hex(0xedf2f8), Hex(0xf9fbff)},
              {Hex(0xe9eef5), Hex(0xd5dee9), Hex(0xf2f5fa)},
              Hex(0x4a3a36),
              Hex(0x2c474e),
              Hex(0xffffff)};
  }
}
}  // namespace

// Paints from back to front, so later shapes cover earlier ones: sky, sun or moon, clouds, birds,
// land, flowers, a framing tree, then falling leaves or snow. The random draws do not depend on t,
// so frames of one Art share one layout. The motion written here takes t in whole cycles, which
// lets t = 1 meet t = 0. Adding or dropping a draw from r shifts the values after it and changes
// the picture.
void DrawLandscape(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  const Season season = Season(a.variant % 4);
  // The variant / 4 term moves the time on by one after four seasons, so sixteen variants in a row
  // cover the sixteen pairs. Variant 0 gives Spring with time 1, variant 4 gives Spring with (4 +
  // 1 + 1) % 4 = 2.
  const TimeOfDay time = TimeOfDay((a.variant + a.variant / 4 + 1) % 4);
  const SeasonLook look = LookOf(season);
  const SkyLook sky = SkyFor(time, r);
  const int kind = (a.variant / 2 + r.below(2)) % 3;  // 0 peaks, 1 rolling hills, 2 valley lake
  const float hz = r.range(0.62f, 0.82f);             // where the farthest land stands
  DrawSky(c, sky, hz + 0.12f);

  const float sunX = r.range(0.15f, 0.85f);
  const float sunY = time == TimeOfDay::Day ? r.range(0.14f, 0.32f)
                     : sky.night            ? r.range(0.16f, 0.4f)
                                            : hz - r.range(0.04f, 0.14f);
  const float sunR = r.range(0.035f, 0.06f);
  if (sky.night) {
    DrawStars(c, a.seed, 240, hz, t);
    DrawMoon(c, sunX, sunY, sunR * 0.9f, sky.sun, r.range(0, 0.6f), a.seed + 7);
  } else {
    DrawSun(c, sunX, sunY, sunR, sky.sun, time == TimeOfDay::Day ? 0.5f : 1.0f);
  }
  const Noise clouds(a.seed + 1);
  DrawClouds(c, clouds, r.range(0.02f, 0.12f), hz - r.range(0.0f, 0.12f), t, Mix(sky.sun, Col{1, 1, 1}, 0.5f),
             Mix(sky.mid, sky.top, 0.35f), r.range(0.25f, 0.55f), r.range(2.2f, 4.5f),
             sky.night ? 0.3f : 0.92f);

  // Birds cross the day sky once a loop.
  if (!sky.night && r.chance(0.6f)) {
    const int birds = 3 + r.below(5);
    const float by = r.range(0.15f, hz - 0.15f), dir = r.chance(0.5f) ? 1.0f : -1.0f;
    for (int i = 0; i < birds; ++i) {
      const float ox = r.range(0, 0.18f), oy = r.range(-0.05f, 0.05f), ph = r.uni();
      // Stretches 0..1 to -0.2..1.2, so the jump when Fract wraps happens outside the picture.
      const float x = Fract(t * dir + ox + 0.3f) * 1.4f - 0.2f;
      DrawBird(c, x, by + oy, 0.018f + 0.01f * r.uni(), kTau * (3 * t + ph), Lit(Hex(0x2a2a38), sky, 0.2f));
    }
  }

  const Noise land(a.seed + 2);
  const float light = sunX > 0.5f ? 1.0f : -1.0f;
  const int layers = kind == 1 ? 5 : 4;
  const float gap = (c.H - hz) / float(layers + 1);
  const bool lake = kind == 2 || r.chance(0.2f);
  // With no lake, -1 matches no layer and the water is never drawn.
  const int lakeAfter = lake ? 1 : -1;  // the water lies in front of this layer
  float waterY = 0, nearBase = c.H;
  for (int l = 0; l < layers; ++l) {
    const float far = 1 - float(l) / float(layers - 1);
    const bool peaks = kind == 0 ? l < 2 : kind == 2 && l == 0;
    // Layers in front of the water are spaced wider to leave it visible: layer 2 moves from 2.3 to
    // 2.8 gaps below hz, while the water starts at 1.3 + 0.35 = 1.65 gaps.
    const float base = hz + gap * float(l) * (lake && l > lakeAfter ? 1.25f : 1.0f) + gap * 0.3f;
    const float amp = peaks ? r.range(0.22f, 0.36f) * (l == 0 ? 1.0f : 0.7f) : r.range(0.04f, 0.1f);
    const float freq = peaks ? r.range(1.5f, 2.6f) : r.range(1.0f, 2.0f);
    const float sharp = peaks ? r.range(0.55f, 0.9f) : r.range(0.0f, 0.2f);
    const float off = r.range(0, 200);
    nearBase = base;
    // Moonlight takes the colour out of the land.
    const Col day = look.land[std::min(3, l * 4 / layers)];
    const Col col = sky.night ? Mix(day, Col{1, 1, 1} * Luma(day), 0.6f) * 1.25f : day;
    const Col top = Lit(Mix(col, peaks ? Hex(0x7a8aa0) : col, peaks ? 0.5f : 0), sky, far * 0.7f);
    const Col foot = Lit(col * 0.85f, sky, far * 0.55f);
    const float snow = season == Winter ? 0.95f : peaks ? r.range(0.15f, 0.3f) : 0;
    DrawRidge(c, land, base, amp, freq, sharp, off, top, foot, snow, Lit(Hex(0xf4f7fb), sky, far * 0.4f),
              peaks ? 0.85f : 0.3f, light);

    // Trees on the near hills, sized by how near they stand.
    if (l >= layers - 2 && !peaks) {
      const int trees = 4 + r.below(12);
      const float size = (l == layers - 1 ? 0.14f : 0.08f) * r.range(0.8f, 1.3f);
      const bool pines = season == Winter || r.chance(0.35f);
      for (int i = 0; i < trees; ++i) {
        const float x = r.range(-0.05f, 1.05f);
        // The ridge arguments must equal those given to DrawRidge above, or the trees leave the
        // ground. The added size * 0.12f sinks the foot a little into the hill.
        const float y = RidgeHeight(land, x, base, amp, freq, sharp, off) + size * 0.12f;
        const float hgt = size * r.range(0.6f, 1.2f);
        const float sway = 0.04f * std::sin(kTau * (t + x));
        if (pines) {
          DrawPine(c, x, y, hgt, Lit(look.pine, sky, far * 0.4f), sway * 0.4f);
        } else {
          const Col crown = look.crowns[r.below(3)];
          DrawRoundTree(c, x, y, hgt, Lit(crown, sky, far * 0.4f), Lit(look.trunk, sky, far * 0.4f),
                        sway * 0.5f);
        }
      }
    }
    if (l == lakeAfter) {
      waterY = base + gap * 0.35f;
      // The water reaches down to the bottom edge, so it has to come before the nearer layers,
      // which then cover its front part.
      DrawReflection(c, waterY, c.H, t, Lit(Hex(0x2d5f86), sky, 0.25f), 0.25f, 0.004f);
    }
  }

  // The near ground: flowers in the grass, larger as they come nearer.
  Rng d(a.seed + 3);
  if (season == Spring || season == Summer) {
    const int flowers = season == Spring ? 420 : 220;
    const Col cols[4] = {look.accent, Hex(0xffffff), Hex(0xf28fb2), Hex(0xb99cf0)};
    std::vector<float> ys(static_cast<size_t>(flowers));
    // nearBase still holds the base of the last, nearest layer. The power 0.8 pushes flowers
    // towards the viewer: a draw of 0.5 lands at about 0.57 of the way down.
    for (float& y : ys) y = nearBase + 0.02f + (c.H - nearBase) * std::pow(d.uni(), 0.8f);
    // Sorted from far to near, so the larger front flowers overlap the small ones behind.
    std::sort(ys.begin(), ys.end());
    for (float y : ys) {
      const float near = Clamp01((y - nearBase) / (c.H - nearBase));
      const float x = d.uni();
      const float s = 0.002f + 0.012f * near * near * d.range(0.5f, 1.0f);
      c.Disc(x + 0.003f * near * std::sin(kTau * t + x * 9), y, s,
             Lit(cols[d.below(4)], sky, 0.15f * (1 - near)));
    }
  }
  // A tree close by frames one side.
  if (r.chance(0.55f)) {
    const float x = r.chance(0.5f) ? r.range(-0.08f, 0.08f) : r.range(0.92f, 1.08f);
    const float hgt = r.range(0.5f, 0.8f);
    const float sway = 0.02f * std::sin(kTau * t);
    // In winter the test stops at the season and takes no draw from r, and the tree is a pine.
    if (season == Winter || r.chance(0.3f))
      DrawPine(c, x, c.H + 0.02f, hgt, Lit(look.pine * 0.8f, sky, 0), sway);
    else
      DrawRoundTree(c, x, c.H + 0.02f, hgt, Lit(look.crowns[r.below(3)], sky, 0), Lit(look.trunk, sky, 0),
                    sway);
  }

  if (season == Autumn) {
    for (int i = 0; i < 40; ++i) {
      const float x0 = d.uni(), ph = d.uni(), s = d.range(0.004f, 0.009f);
      // The fall runs from 0.05 above the picture to 0.05 below it. A leaf reaches at most 0.009 *
      // 1.6, about 0.014, from its centre, so its wrap is not seen.
      const float y = Fract(ph + t) * (c.H + 0.1f) - 0.05f;
      const float x = x0 + 0.03f * std::sin(kTau * (2 * t + ph));
      const float ang = kTau * (t * 2 + ph);
      const Col col = look.crowns[d.below(3)];
      c.Fill(
          x - s * 2, y - s * 2, x + s * 2, y + s * 2,
          [=](float px, float py) {
            const float cs = std::cos(ang), sn = std::sin(ang);
            // Turns the pixel into the leaf's own frame, so the ellipse can be written unrotated.
            // The box of s * 2 holds the long half-axis of s * 1.6 at any angle.
            const float qx = (px - x) * cs - (py - y) * sn, qy = (px - x) * sn + (py - y) * cs;
            return SdEllipse(qx, qy, 0, 0, s * 1.6f, s * 0.7f);
          },
          Lit(col, sky, 0));
    }
  }
  if (season == Winter) {
    for (int i = 0; i < 160; ++i) {
      const float x0 = d.uni(), ph = d.uni(), depth = d.uni();
      const float y = Fract(ph + t) * (c.H + 0.04f) - 0.02f;
      const float x = x0 + 0.015f * std::sin(kTau * (t + ph) + y * 6);
      // One depth value sets both size and opacity, so near flakes are larger and denser. The
      // largest radius, 0.0055, stays within the 0.02 margin of the fall.
      c.Disc(x, y, 0.0015f + 0.004f * depth, Lit(Hex(0xffffff), sky, 0.1f), 0.55f + 0.4f * depth, c.pix);
    }
  }
}

}  // namespace genmedia
