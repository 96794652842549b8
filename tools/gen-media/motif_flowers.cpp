// Flowers: big blooms on soft light, a meadow running to the hills, or sunflowers against the sky,
// swaying in the breeze with a butterfly about.
#include "tools/gen-media/motifs.h"
#include "tools/gen-media/scenery.h"

namespace genmedia {
namespace {
struct Bloom {
  // Also a divisor in DrawBloom, so it must not be zero.
  int petals;
  float sharp;   // 0 petals touching, towards 1 apart
  // Cut to a whole number when drawn. Each ring is smaller by 0.28 of the radius, so three rings
  // measure 1, 0.72 and 0.44, and a fifth would go negative.
  float layers;  // rings of petals
  Col petal, centre;
  // Radius of the middle as a share of the whole head's.
  float centreSize;
};

/// One flower head of radius R at (x, y), turned by rot.
void DrawBloom(Canvas& c, float x, float y, float R, const Bloom& b, float rot) {
  // The widest ring goes first, and smaller, paler ones are laid over it.
  for (int layer = 0; layer < int(b.layers); ++layer) {
    const float lr = R * (1 - 0.28f * float(layer));
    // Turns each ring by half a petal, so its petals show between those below: with 5 petals, 72
    // degrees apart, the turn is 36.
    const float turn = rot + kPi / float(b.petals) * float(layer);
    const Col col = Mix(b.petal, Shade(b.petal, 0.35f), 0.25f * float(layer));
    c.Paint(
        x - lr, y - lr, x + lr, y + lr,
        [=](float px, float py) {
          const float dx = px - x, dy = py - y, len = Len(dx, dy);
          const float ang = std::atan2(dy, dx) - turn;
          // Zero along the middle of each petal and 1 between two petals. Taking the absolute
          // value gives one petal per full count and hides the jump of atan2 at half a turn, for
          // odd counts too.
          const float s = std::fabs(std::sin(float(b.petals) * ang * 0.5f));
          // The outline reaches lr at a petal's middle and drops to lr * (1 - sharp) between
          // petals, so sharp 0.55 leaves 0.45 of the radius there.
          const float rr = lr * (1 - b.sharp * std::pow(s, 0.7f));
          // Measured along the radius, the gap is larger than the true distance where the outline
          // slants, so it is scaled down.
          return (len - rr) * 0.7f;
        },
        [=](float px, float py) {
          const float dx = px - x, dy = py - y, len = Len(dx, dy) / lr;
          const float ang = std::atan2(dy, dx) - turn;
          const float vein = std::fabs(std::sin(float(b.petals) * ang * 0.5f));
          Col k = Mix(col * 0.7f, col, Smooth(0.1f, 0.8f, len));
          // Lightens a line down the middle of the petal, where vein is near zero, and more so
          // towards the tip.
          k = Mix(k, Shade(k, 0.25f), (1 - Smooth(0.0f, 0.25f, vein)) * 0.35f * len);
          // Light from above left.
          return k * (0.9f + 0.15f * Clamp01(0.5f - (dx + dy) / (lr * 2)));
        });
  }
  // The middle is painted after all the rings and covers the point where the petals meet.
  const float cr = R * b.centreSize;
  c.Paint(
      x - cr, y - cr, x + cr, y + cr, [=](float px, float py) { return SdCircle(px, py, x, y, cr); },
      [=](float px, float py) {
        const float dx = px - x, dy = py - y;
        // 0 at the centre and 1 at the rim. The two waves below wind in opposite directions and
        // cross into grains. Their factors 13 and 21 must stay whole numbers, or a seam shows
        // where atan2 jumps.
        const float rr = Len(dx, dy) / cr;
        // Seeds in a spiral, the way the heads hold them.
        const float spiral =
            std::sin(std::atan2(dy, dx) * 13 + rr * 40) * std::sin(std::atan2(dy, dx) * 21 - rr * 55);
        const Col k = Mix(Shade(b.centre, 0.25f), b.centre * 0.6f, rr);
        return k * (0.85f + 0.2f * spiral);
      });
}

// A quadratic curve from the root (x0, y0) to the head (x1, y1), drawn as six straight pieces.
// bend moves the control point sideways, and the curve's own middle shifts by half of that. The
// root comes first because the width tapers to 70 percent at the second end.
void DrawStem(Canvas& c, float x0, float y0, float x1, float y1, float bend, float width, Col col) {
  const float mx = (x0 + x1) / 2 + bend, my = (y0 + y1) / 2;
  // The curve stays within the span of its three control points, so their extremes plus some width
  // make a sufficient box.
  c.Fill(
      std::min({x0, x1, mx}) - width * 2, std::min(y0, y1), std::max({x0, x1, mx}) + width * 2,
      std::max(y0, y1),
      [=](float px, float py) {
        float d = 1e9f;
        float ax = x0, ay = y0;
        for (int i = 1; i <= 6; ++i) {
          const float u = float(i) / 6;
          const float bx = (1 - u) * (1 - u) * x0 + 2 * u * (1 - u) * mx + u * u * x1;
          const float by = (1 - u) * (1 - u) * y0 + 2 * u * (1 - u) * my + u * u * y1;
          d = std::min(d, SdSegment(px, py, ax, ay, bx, by, width * (1 - 0.3f * u)));
          ax = bx;
          ay = by;
        }
        return d;
      },
      col);
}

// (x, y) is where the leaf joins the stem and ang its direction in radians. As y grows downwards,
// negative angles point up: -0.6 to the upper right, -2.5 to the upper left.
void DrawLeaf(Canvas& c, float x, float y, float len, float ang, Col col) {
  const float cs = std::cos(ang), sn = std::sin(ang);
  const float cx = x + cs * len * 0.5f, cy = y + sn * len * 0.5f;
  c.Paint(
      cx - len, cy - len, cx + len, cy + len,
      [=](float px, float py) {
        // Turns the pixel into the leaf's own axes, so a plain upright ellipse can be used.
        const float qx = (px - cx) * cs + (py - cy) * sn, qy = -(px - cx) * sn + (py - cy) * cs;
        return SdEllipse(qx, qy, 0, 0, len * 0.5f, len * 0.16f);
      },
      [=](float px, float py) {
        const float qy = -(px - cx) * sn + (py - cy) * cs;
        // The sign of qy tells the two sides of the midrib apart, one lighter and one darker.
        return qy < 0 ? Shade(col, 0.12f) : col * 0.85f;
      });
}

void DrawButterfly(Canvas& c, float x, float y, float s, float flap, Col wing) {
  // Wings narrow to a quarter of their width but no further. The absolute cosine closes them twice
  // for each full turn of flap.
  const float open = 0.25f + 0.75f * std::fabs(std::cos(flap));
  for (int side = -1; side <= 1; side += 2) {
    const float wx = x + float(side) * s * 0.45f * open;
    c.Fill(
        x - s, y - s, x + s, y + s,
        [=](float px, float py) {
          // The added pixel keeps the wings visible when the butterfly is small and they are
          // nearly shut.
          return std::min(SdEllipse(px, py, wx, y - s * 0.25f, s * 0.45f * open + c.pix, s * 0.4f),
                          SdEllipse(px, py, x + float(side) * s * 0.3f * open, y + s * 0.3f,
                                    s * 0.3f * open + c.pix, s * 0.28f));
        },
        wing);
  }
  c.Fill(
      x - s * 0.1f, y - s * 0.5f, x + s * 0.1f, y + s * 0.5f,
      [=](float px, float py) { return SdEllipse(px, py, x, y, s * 0.06f, s * 0.45f); }, Hex(0x2a2230));
}

// Picks the petal count, shape and colours of a bloom for kinds 0 to 2; any other value gives the
// star form. The values are listed in the order of Bloom's fields, so reordering the struct would
// break the lists.
Bloom RandomBloom(Rng& r, int kind) {
  Bloom b;
  switch (kind) {
    case 0:  // daisy-like: many narrow petals
      b = {16 + r.below(10), 0.55f, 1, Hsv(r.range(0.0f, 1.0f), r.range(0.0f, 0.25f), 0.98f),
           Hex(0xf6c230),    0.28f};
      break;
    case 1:  // five round petals
      // Gives five or six petals. The hue range runs past 1 because red sits where the colour
      // circle closes.
      b = {5 + r.below(2), 0.35f, 2, Hsv(r.range(0.85f, 1.1f), r.range(0.45f, 0.8f), 0.95f),
           Hex(0xffd860),  0.2f};
      break;
    case 2:  // full, rose-like
      b = {7 + r.below(3), 0.25f, 3, Hsv(r.range(0.9f, 1.05f), r.range(0.6f, 0.9f), r.range(0.75f, 0.95f)),
           Hex(0xa8344a),  0.12f};
      break;
    default:  // star petals in blue and violet
      b = {6 + r.below(3), 0.6f, 2, Hsv(r.range(0.58f, 0.8f), r.range(0.45f, 0.75f), 0.92f),
           Hex(0xfff2a0),  0.18f};
      break;
  }
  return b;
}
}  // namespace

void DrawFlowers(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  // Each variant can give two of the three scenes: variant 1 the meadow or the sunflowers, variant
  // 2 the sunflowers or the close-up.
  const int kind = (a.variant + r.below(2)) % 3;
  // Drawn before the branches, since the stems in all three scenes use it.
  const Col leaf = Hsv(r.range(0.25f, 0.36f), r.range(0.45f, 0.7f), r.range(0.45f, 0.65f));
  if (kind == 0) {
    // Blooms close up on soft, out-of-focus light.
    const float hue = r.uni();
    const Col top = Hsv(hue, 0.35f, 0.95f), low = Hsv(hue + r.range(0.1f, 0.3f), 0.45f, 0.7f);
    const Col stops[3] = {top, Mix(top, low, 0.5f), low};
    c.All([&](float, float y, Col& p) { p = Ramp(stops, 3, y / c.H); });
    for (int i = 0; i < 26; ++i) {
      const float bx = r.uni(), by = r.range(0, c.H * 0.8f), br = r.range(0.03f, 0.11f);
      // One swing a loop, with a random phase so that the discs don't move as one.
      const float drift = 0.02f * std::sin(kTau * (t + r.uni()));
      c.Disc(bx + drift, by, br, Shade(Hsv(hue + r.range(-0.15f, 0.15f), 0.3f, 1), 0.3f),
             r.range(0.15f, 0.35f), br * 0.35f);
    }
    const int n = 3 + r.below(4);
    const int bloomKind = r.below(4);
    for (int i = 0; i < n; ++i) {
      // Each flower has its own generator, so a change to how many draws one takes leaves the
      // others as they were.
      Rng fr(a.seed * 31 + uint32_t(i));
      // Seven in ten take the shared kind and the rest choose freely, so a bunch looks mostly
      // alike.
      const Bloom b = RandomBloom(fr, fr.chance(0.7f) ? bloomKind : fr.below(4));
      const float R = fr.range(0.09f, 0.2f);
      const float sway = 0.012f * std::sin(kTau * (t + fr.uni()));
      // The sway goes into the head's position while the root stays put, so the stem bends along
      // with it.
      const float fx = fr.range(0.1f, 0.9f) + sway, fy = fr.range(0.25f, c.H * 0.75f);
      const float rootX = 0.5f + fr.range(-0.25f, 0.25f);
      DrawStem(c, rootX, c.H + 0.02f, fx, fy, fr.range(-0.15f, 0.15f), 0.008f, leaf * 0.85f);
      DrawLeaf(c, rootX + (fx - rootX) * 0.3f, fy + (c.H - fy) * 0.65f, fr.range(0.12f, 0.2f),
               fr.chance(0.5f) ? -0.6f : -2.5f, leaf);
      // Rocks the head by 0.08 radians either way around its random angle.
      DrawBloom(c, fx, fy, R, b, fr.uni() * kTau + 0.08f * std::sin(kTau * (t + fr.uni())));
    }
  } else if (kind == 1) {
    // A meadow running back to the hills.
    const SkyLook sky = SkyFor(a.variant % 2   ? TimeOfDay::Day
                               : a.variant % 4 ? TimeOfDay::Dusk
                                               : TimeOfDay::Dawn,
                               r);
    const float hz = r.range(0.4f, 0.95f);
    DrawSky(c, sky, hz);
    DrawSun(c, r.range(0.2f, 0.8f), r.range(0.1f, hz - 0.15f), 0.045f, sky.sun, 0.6f);
    const Noise clouds(a.seed + 1);
    DrawClouds(c, clouds, 0.04f, hz - 0.05f, t, Col{1, 1, 1}, Mix(sky.mid, sky.top, 0.3f),
               r.range(0.3f, 0.5f), 3.2f);
    const Noise land(a.seed + 2);
    DrawRidge(c, land, hz + 0.03f, 0.08f, 1.5f, 0.1f, r.range(0, 100), Lit(Hex(0x7fa7a0), sky, 0.6f),
              Lit(Hex(0x7fae7a), sky, 0.4f));
    DrawRidge(c, land, hz + 0.08f, 0.04f, 2.0f, 0, r.range(0, 100), Lit(Hex(0x7cbc5c), sky, 0.2f),
              Lit(Hex(0x4f9a3e), sky, 0));
    if (r.chance(0.6f)) {
      // A lone tree on the hill.
      const float tx = r.range(0.1f, 0.9f);
      DrawRoundTree(c, tx, hz + 0.07f, r.range(0.1f, 0.25f), Lit(Hex(0x3f7f3a), sky, 0.3f),
                    Lit(Hex(0x4a3428), sky, 0.3f), 0.05f * std::sin(kTau * t));
    }
    const int palette = r.below(3);
    const Col cols[3][3] = {{Hex(0xe8383a), Hex(0xf25a3a), Hex(0xfff2f0)},
                            {Hex(0xf6d23a), Hex(0xffffff), Hex(0xb58cf0)},
                            {Hex(0x8a6cf0), Hex(0xf08cc4), Hex(0xffffff)}};
    std::vector<float> ys(420);
    // The power crowds flowers towards the horizon: a draw of 0.5 becomes about 0.33. The range
    // ends 0.04 below the picture, so the front ones are cut by its edge.
    for (float& y : ys) y = hz + 0.09f + (c.H - hz - 0.05f) * std::pow(r.uni(), 1.6f);
    // Sorted from far to near, so that closer flowers are painted over those behind them.
    std::sort(ys.begin(), ys.end());
    for (float y : ys) {
      // Clamped because y may lie below the bottom edge.
      const float near = Clamp01((y - hz) / (c.H - hz));
      // The size grows with the square of nearness, from 0.004 at the horizon to as much as 0.064
      // in front.
      const float x = r.uni(), s = 0.004f + 0.05f * near * near * r.range(0.6f, 1.2f);
      // Daisies for the second palette and round petals for the others. The bloom's own petal
      // colour is replaced next, but its draws still move r on.
      Bloom b = RandomBloom(r, palette == 1 ? 0 : 1);
      b.petal = Lit(cols[palette][r.below(3)], sky, 0.2f * (1 - near));
      b.layers = 1;
      const float sway = 0.01f * near * std::sin(kTau * t + x * 8);
      // Small, distant heads go without a stem; with a size factor of 1, stems begin at a nearness
      // of about 0.47.
      if (s > 0.015f) DrawStem(c, x, y + s * 4, x + sway, y, 0.01f, s * 0.08f, leaf);
      DrawBloom(c, x + sway, y, s, b, r.uni() * kTau);
    }
  } else {
    // Sunflowers against a summer sky.
    const SkyLook sky = SkyFor(a.variant % 3 == 1 ? TimeOfDay::Dusk : TimeOfDay::Day, r);
    DrawSky(c, sky, c.H * 0.9f);
    // Only a light short of blue, a warm one, shows the sun.
    if (sky.light.b < 0.8f) DrawSun(c, r.range(0.2f, 0.8f), r.range(0.6f, 0.9f), 0.06f, sky.sun, 1);
    const Noise clouds(a.seed + 1);
    DrawClouds(c, clouds, 0.05f, c.H * 0.6f, t, Mix(sky.sun, Col{1, 1, 1}, 0.5f), Mix(sky.mid, sky.top, 0.3f),
               r.range(0.3f, 0.5f), 2.5f);
    const Noise land(a.seed + 2);
    const float hz = r.range(0.9f, 1.25f);
    DrawRidge(c, land, hz, 0.05f, 1.2f, 0, r.range(0, 100), Lit(Hex(0x8ab65a), sky, 0.2f),
              Lit(Hex(0x6a9a40), sky, 0));
    const float near = r.range(0.7f, 2.0f);
    // Larger flowers means fewer of them: near 1 gives 7 or 8, near 2 gives 3 or 4.
    const int n = std::max(2, int(7 / near) + r.below(2));
    for (int i = 0; i < n; ++i) {
      const float fx = (float(i) + r.range(0.2f, 0.8f)) / float(n), R = r.range(0.07f, 0.13f) * near;
      const float fy = r.range(0.35f, hz - 0.05f) + R * 0.5f;
      // The phase moves on by 0.13 from one flower to the next, so the breeze seems to travel
      // along the row.
      const float sway = 0.01f * std::sin(kTau * (t + float(i) * 0.13f));
      DrawStem(c, fx, c.H + 0.02f, fx + sway, fy, r.range(-0.04f, 0.04f), 0.011f, leaf * 0.9f);
      DrawLeaf(c, fx + sway * 0.5f, fy + (c.H - fy) * 0.4f, R * 1.4f, r.chance(0.5f) ? -0.4f : -2.7f, leaf);
      Bloom b{20 + r.below(8), 0.5f, 2, Hsv(r.range(0.11f, 0.14f), 0.9f, 1), Hex(0x6a3a1a), 0.42f};
      DrawBloom(c, fx + sway, fy, R, b, r.uni() * kTau);
    }
  }
  // A butterfly on its round through the loop.
  if (r.chance(0.7f)) {
    const float cx = r.range(0.3f, 0.7f), cy = r.range(0.3f, 0.8f), rad = r.range(0.1f, 0.2f), ph = r.uni();
    const float ang = kTau * (t + ph);
    // Sideways it follows one wave and up and down two, which traces a figure of eight and returns
    // to its start as the loop ends.
    DrawButterfly(c, cx + rad * std::cos(ang), cy + rad * 0.5f * std::sin(2 * ang), r.range(0.025f, 0.04f),
                  kTau * 8 * t, Hsv(r.uni(), 0.7f, 0.95f));
  }
}

}  // namespace genmedia
