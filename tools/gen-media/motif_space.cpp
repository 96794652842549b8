// Space: a ringed giant turning, a blue world with its moon, a spiral galaxy, or a world rising
// over a cratered horizon, among nebulae and stars, a comet going by.
#include "tools/gen-media/motifs.h"
#include "tools/gen-media/scenery.h"

namespace genmedia {
namespace {
/// A sphere of radius R at (x, y), lit from (lx, ly), coloured by paint(u, v, lat): u runs round
/// it in [0, 8) twice over (so spin by pi loops), v down it, lat in radians.
template <class P>
void DrawSphere(Canvas& c, float x, float y, float R, float lx, float ly, float spin, P&& paint, Col rim) {
  // The light's z follows from lx and ly so that the direction has unit length: (0.6, 0) gives
  // 0.8. The floor of 0.05 keeps the root real if a caller passes lx and ly that are too long
  // together.
  const float lz = std::sqrt(std::max(0.05f, 1 - lx * lx - ly * ly));
  c.Paint(
      x - R, y - R, x + R, y + R, [=](float px, float py) { return SdCircle(px, py, x, y, R); },
      [&](float px, float py) {
        const float nx = (px - x) / R, ny = (py - y) / R;
        // A point just outside the disc would put a negative number under the root. It gets nz 0
        // instead, as on the limb, and the clamp below protects asin in the same way.
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        const float lat = std::asin(std::clamp(ny, -1.0f, 1.0f));
        // The visible half spans pi of longitude, which is one full run of u, so adding pi to spin
        // gives the same texture again. That is why the turning worlds pass kPi * t.
        const float lon = std::atan2(nx, nz) + spin;
        // Texture coordinates: longitude in [0, 8) repeating twice round the sphere, latitude
        // on the same scale.
        const float u = Fract(lon / kPi) * 8, v = lat / kPi * 8 + 8;
        const float diff = std::max(0.0f, nx * lx + ny * ly + nz * lz);
        const Col surf = paint(u, v, lat);
        // The 0.04 keeps the night side faintly visible, and the power below 1 lifts the half-lit
        // zone: diff 0.5 counts as about 0.57.
        Col k = surf * (0.04f + 1.05f * std::pow(diff, 0.8f));
        // Atmosphere: a thin lit rim.
        k = k + rim * (std::pow(1 - nz, 3.0f) * (0.2f + 0.8f * diff));
        return k;
      });
  c.Glow(x, y, R * 1.25f, rim * 0.18f, 1);
}
}  // namespace

// Random choices come from a.seed and not from t, so the frames of one loop make the same draws in
// the same order and only the motion differs. Adding or removing a draw changes the values of
// those after it.
void DrawSpace(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  // Variants 0 to 3 give scenes 0 to 3, and the next group of four starts one scene later: 4 gives
  // 5 % 4 = 1, and 7 gives 8 % 4 = 0.
  const int scene = (a.variant + a.variant / 4) % 4;  // 0 ringed giant, 1 blue world, 2 galaxy, 3 world rise
  const float hue = r.uni();
  const Col deep = Hsv(hue, 0.7f, 0.08f), deep2 = Hsv(hue + 0.15f, 0.6f, 0.16f);
  c.All([&](float x, float y, Col& p) {
    p = Mix(deep, deep2, Clamp01(0.5f + 0.5f * std::sin(x * 2 + y * 1.5f + hue * 6)));
  });
  // Nebula: warped clouds in two colours, slowly drifting through the loop.
  const Noise neb(a.seed + 1);
  const Col n1 = Hsv(hue + r.range(0.0f, 0.15f), 0.75f, 0.9f),
            n2 = Hsv(hue + r.range(0.35f, 0.6f), 0.7f, 0.85f);
  // The galaxy has a fixed haze, thinner than the other scenes can get, and takes no number from r
  // here.
  const float amount = scene == 2 ? 0.35f : r.range(0.45f, 0.9f);
  const float ns = r.range(1.5f, 3.0f);
  c.Field<Col>(
      0, 0, 1, c.H,
      [&](float x, float y) {
        const float w = neb.fbm(x * ns + 3, y * ns + 7, 3);
        // The first noise value w bends the point at which the second is read, which pulls the
        // clouds into wisps. Only this sample depends on t.
        const float d = neb.loop(x * ns + w * 1.5f, y * ns + w, 5, t, 0.25f);
        const float k = Smooth(0.42f, 0.85f, d) * amount;
        const Col col = Mix(n1, n2, Smooth(0.3f, 0.7f, neb.fbm(x * ns * 0.7f + 11, y * ns * 0.7f, 3)));
        // The squared term makes dense cloud brighten faster than thin cloud: k 0.5 gives 0.375 of
        // the colour, k 0.9 gives about 0.82.
        return col * (k * 0.55f) + col * (k * k * 0.4f);
      },
      [](float, float, Col glow, Col& p) { p = p + glow; });
  DrawStars(c, a.seed, 500, c.H, t, 1.1f);

  const float lx = r.range(-0.8f, 0.8f), ly = r.range(-0.5f, 0.3f);
  const Noise surf(a.seed + 2);
  if (scene == 0) {
    const float R = r.range(0.2f, 0.38f), x = r.range(0.3f, 0.7f), y = r.range(0.45f, 1.05f);
    const float tilt = r.range(-0.45f, 0.45f), squash = r.range(0.18f, 0.38f);
    const Col b1 = Hsv(r.range(0.05f, 0.12f), r.range(0.3f, 0.6f), 0.9f),
              b2 = Hsv(r.range(0.0f, 0.6f), 0.35f, 0.7f);
    const float cs = std::cos(tilt), sn = std::sin(tilt);
    // Ring as a band of the ellipse; the back half first, then the planet, then the front.
    auto ring = [=](float px, float py, bool front) {
      // Turns the point into the ring's own axes and stretches the short one, so the ellipse can
      // be tested as a circle. With squash 0.25, a point 0.1 off the long axis counts as 0.4.
      const float qx = (px - x) * cs + (py - y) * sn, qy = (-(px - x) * sn + (py - y) * cs) / squash;
      const float rr = Len(qx, qy) / R;
      // y grows downwards, so positive qy is the lower half on screen, which passes in front of
      // the planet.
      if ((qy > 0) != front) return 0.0f;
      if (rr < 1.35f || rr > 2.3f) return 0.0f;
      const float bands = 0.55f + 0.45f * std::sin(rr * 40) * std::sin(rr * 13 + 1);
      // The second Smooth has its edges reversed and so falls from 1 at 2.1 to 0 at 2.3. The
      // narrow gap from 1.8 to 1.86 keeps a fifth of the brightness.
      return bands * Smooth(1.35f, 1.45f, rr) * Smooth(2.3f, 2.1f, rr) *
             (rr > 1.8f && rr < 1.86f ? 0.2f : 1.0f);
    };
    const Col ringCol = Mix(b1, Col{1, 1, 1}, 0.3f);
    // The box reaches 2.4 radii so that it holds the whole ring, which ends at 2.3.
    c.Each(x - R * 2.4f, y - R * 2.4f, x + R * 2.4f, y + R * 2.4f, [&](float px, float py, Col& p) {
      const float k = ring(px, py, false);
      if (k > 0) p = Mix(p, ringCol * 0.8f, k * 0.8f);
    });
    DrawSphere(
        c, x, y, R, lx, ly, kPi * t,
        [&](float u, float v, float lat) {
          // Noise shifts the latitude before the sine, which makes the bands wavy. The wrap of 8
          // equals the range of u, so no seam shows where u jumps from 8 to 0.
          const float band = std::sin(lat * 9 + 2.5f * surf.fbmWrap(u, v * 2.5f, 4, 8));
          return Mix(b1, b2, 0.5f + 0.5f * band);
        },
        Mix(b1, Col{1, 1, 1}, 0.4f));
    c.Each(x - R * 2.4f, y - R * 2.4f, x + R * 2.4f, y + R * 2.4f, [&](float px, float py, Col& p) {
      const float k = ring(px, py, true);
      if (k > 0) p = Mix(p, ringCol, k * 0.85f);
    });
  } else if (scene == 1) {
    const float R = r.range(0.28f, 0.5f), x = r.range(0.25f, 0.75f), y = r.range(0.7f, 1.2f);
    const float seaLevel = r.range(0.45f, 0.6f);
    DrawSphere(
        c, x, y, R, lx, ly, kPi * t,
        [&](float u, float v, float lat) {
          const float land = surf.fbmWrap(u, v, 5, 8);
          // Height above the sea level picks the land colour: with sea level 0.5, land 0.6 lies
          // halfway between green and sand. Below it, the ratio land / seaLevel runs from deep to
          // shallow blue.
          Col k = land > seaLevel ? Mix(Hex(0x5f8a3a), Hex(0xb8a070), Smooth(seaLevel, seaLevel + 0.2f, land))
                                  : Mix(Hex(0x0a2a6a), Hex(0x1a5a9a), land / seaLevel);
          if (std::fabs(lat) > 1.2f) k = Hex(0xf0f4f8);
          // Doubling u doubles its period, so the wrap must be 16 here. The offset of 40 reads
          // another part of the noise, so clouds don't follow the coasts.
          const float cloud = surf.fbmWrap(u * 2, v * 2 + 40, 4, 16);
          return Mix(k, Col{1, 1, 1}, Smooth(0.5f, 0.7f, cloud) * 0.9f);
        },
        Hex(0x6ab0ff));
    const float mr = R * r.range(0.12f, 0.22f), ang = r.uni() * kTau;
    // The moon's centre stays at least 1.5 R from the planet's, and its radius is at most 0.22 R,
    // so the two discs can't overlap. The fabs keeps it level with the planet or higher.
    const float mx = x + std::cos(ang) * R * 1.8f, my = y - std::fabs(std::sin(ang)) * R * 1.5f;
    DrawSphere(
        c, mx, my, mr, lx, ly, 0,
        [&](float u, float v, float) {
          return Hex(0xb0aca4) * (0.8f + 0.3f * surf.fbmWrap(u, v + 70, 4, 8));
        },
        Col{0.2f, 0.2f, 0.2f});
  } else if (scene == 2) {
    // A spiral galaxy seen at a slant, its arms turning slowly round the bright core.
    const float x = r.range(0.35f, 0.65f), y = r.range(0.5f, 1.0f), size = r.range(0.3f, 0.45f);
    // The arm count must be a whole number, or the cosine below would break where atan2 jumps from
    // pi to -pi.
    const float tilt = r.range(-0.8f, 0.8f), squash = r.range(0.35f, 0.8f), arms = float(2 + r.below(2));
    const float wind = r.range(2.5f, 4.5f);
    const Col coreCol = Hex(0xfff0d0), armCol = Mix(n2, Hex(0xa0c8ff), 0.5f);
    const float cs = std::cos(tilt), sn = std::sin(tilt);
    c.Each(x - size * 1.3f, y - size * 1.3f, x + size * 1.3f, y + size * 1.3f,
           [&](float px, float py, Col& p) {
             const float qx = (px - x) * cs + (py - y) * sn, qy = (-(px - x) * sn + (py - y) * cs) / squash;
             const float rr = Len(qx, qy) / size;
             if (rr > 1.2f) return;
             const float ang = std::atan2(qy, qx);
             // The logarithm winds the arms tighter towards the core, and the 0.05 keeps it finite
             // at rr 0.
             const float spiral = std::cos(arms * (ang - wind * std::log(rr + 0.05f)));
             // A wave of light runs out along the arms once a loop.
             const float wave = 0.85f + 0.15f * std::sin(kTau * t - rr * 9);
             const float armK = std::pow(0.5f + 0.5f * spiral, 3.0f) * std::exp(-rr * 2.2f) * wave;
             const float dust = surf.fbm(qx * 18 + 5, qy * 18, 3);
             const float core = std::exp(-rr * rr * 60);
             p = p + armCol * (armK * (0.6f + 0.8f * dust) * 0.9f) +
                 coreCol * (core * 1.2f + std::exp(-rr * 6) * 0.25f);
           });
  } else {
    // A world rises over a cratered horizon.
    const float R = r.range(0.12f, 0.25f), x = r.range(0.3f, 0.7f);
    const float hzn = r.range(0.95f, 1.2f);
    const Col w1 = Hsv(r.uni(), 0.5f, 0.85f), w2 = Hsv(r.uni(), 0.4f, 0.6f);
    // The centre lies less than one radius above the horizon, so the world's foot dips below it.
    // The ridge has to be drawn afterwards to cover that part.
    DrawSphere(
        c, x, hzn - R * r.range(0.3f, 0.9f), R, lx, ly, kPi * t,
        [&](float u, float v, float) {
          const float n = surf.fbmWrap(u, v, 5, 8);
          return Mix(w1, w2, Smooth(0.4f, 0.65f, n));
        },
        Mix(w1, Col{1, 1, 1}, 0.5f));
    const Noise ground(a.seed + 3);
    DrawRidge(c, ground, hzn, 0.03f, 3, 0.6f, r.range(0, 50), Hex(0x8a8680), Hex(0x3a3834), 0, {}, 0.6f,
              lx > 0 ? 1 : -1);
    for (int i = 0; i < 18; ++i) {
      // The power above 1 crowds craters towards the horizon: a draw of 0.5 lands about 0.41 of
      // the way down.
      const float cy = hzn + 0.03f + (c.H - hzn) * std::pow(r.uni(), 1.3f);
      const float near = (cy - hzn) / (c.H - hzn);
      const float cx = r.uni(), cr = (0.02f + 0.08f * near) * r.range(0.5f, 1.2f);
      c.Paint(
          cx - cr, cy - cr, cx + cr, cy + cr,
          [=](float px, float py) { return SdEllipse(px, py, cx, cy, cr, cr * 0.3f); },
          [=](float px, float py) {
            const float side = ((px - cx) / cr) * (lx > 0 ? 1.0f : -1.0f);
            const float rim = Smooth(0.7f, 1.0f, Len((px - cx) / cr, (py - cy) / (cr * 0.3f)));
            return Hex(0x5a5852) * (0.75f + 0.45f * side * (1 - rim) - 0.2f * rim);
          });
    }
  }
  // A comet crosses once a loop.
  if (r.chance(0.6f)) {
    const float y0 = r.range(0.1f, 0.6f), slope = r.range(-0.4f, 0.4f);
    const float u = Fract(t + r.uni());
    // The head runs from -0.3 to 1.3. Even at the far end its 0.18 tail is past the right edge, so
    // the jump back to the start isn't seen.
    const float hx = -0.3f + 1.6f * u, hy = y0 + slope * hx;
    const float tl = 0.18f;
    c.Each(hx - tl - 0.02f, hy - tl - 0.02f, hx + 0.02f, hy + tl + 0.02f, [&](float px, float py, Col& p) {
      const float dx = px - hx, dy = py - hy;
      // Distance behind the head, measured along the path; points ahead of it come out negative
      // and are dropped.
      const float along = -(dx + dy * slope) / std::sqrt(1 + slope * slope);
      if (along < 0 || along > tl) return;
      const float across = std::fabs(dy - dx * slope) / std::sqrt(1 + slope * slope);
      const float w = 0.002f + along * 0.04f;
      if (across > w) return;
      p = p + Hex(0xd8ecff) * ((1 - along / tl) * (1 - across / w) * 0.8f);
    });
    c.Glow(hx, hy, 0.015f, Hex(0xffffff), 1);
  }
}

}  // namespace genmedia
