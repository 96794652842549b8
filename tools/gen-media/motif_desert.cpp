// Deserts: dunes in light and shade under a low sun or the moon, far table mountains, cacti,
// resting camels on a crest and a hawk circling.
#include "tools/gen-media/motifs.h"
#include "tools/gen-media/scenery.h"

namespace genmedia {
namespace {
// (x, y) is the foot and h the trunk's height, with arms and thickness in proportion. Joining the
// five strokes with min in a single fill gives one silhouette without seams at the elbows. The box
// allows w above the trunk for its round tip and cuts the foot off flat at y.
void DrawCactus(Canvas& c, float x, float y, float h, Col col) {
  const float w = h * 0.09f;
  const float ay = y - h * 0.55f, by = y - h * 0.4f;
  c.Fill(
      x - h * 0.4f, y - h - w, x + h * 0.4f, y,
      [=](float px, float py) {
        float d = SdSegment(px, py, x, y, x, y - h, w);
        d = std::min(d, SdSegment(px, py, x, ay, x - h * 0.22f, ay, w * 0.75f));
        d = std::min(d, SdSegment(px, py, x - h * 0.22f, ay, x - h * 0.22f, ay - h * 0.28f, w * 0.75f));
        d = std::min(d, SdSegment(px, py, x, by, x + h * 0.2f, by, w * 0.7f));
        d = std::min(d, SdSegment(px, py, x + h * 0.2f, by, x + h * 0.2f, by - h * 0.22f, w * 0.7f));
        return d;
      },
      col);
}

// SmoothMin melts hump and neck into the body, while head, legs and tail join with a plain min and
// keep crisp edges. bob moves the head and the upper neck; the neck's root stays on the body. The
// result is in the camel's own units, so a caller that scales the input must scale the distance
// back.
float CamelDistance(float x, float y, float bob) {
  // In its own units, standing on (0, 0), facing +x.
  float d = SdEllipse(x, y, 0, -0.62f, 0.32f, 0.14f);
  d = SmoothMin(d, SdCircle(x, y, -0.02f, -0.76f, 0.15f), 0.08f);
  d = SmoothMin(d, SdSegment(x, y, 0.28f, -0.62f, 0.44f, -0.82f + bob, 0.06f), 0.05f);
  d = SmoothMin(d, SdSegment(x, y, 0.44f, -0.82f + bob, 0.52f, -0.95f + bob, 0.05f), 0.03f);
  d = std::min(d, SdSegment(x, y, 0.5f, -0.97f + bob, 0.62f, -0.93f + bob, 0.04f));
  const float lx[4] = {-0.22f, -0.14f, 0.16f, 0.24f};
  for (float l : lx) d = std::min(d, SdSegment(x, y, l, -0.55f, l + 0.01f, 0, 0.025f));
  d = std::min(d, SdSegment(x, y, -0.31f, -0.64f, -0.36f, -0.42f, 0.015f));
  return d;
}
}  // namespace

void DrawDesert(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  // As 3 and 4 share no factor, variants 0 to 3 give the four different values 2, 1, 0 and 3.
  const TimeOfDay time = TimeOfDay((a.variant * 3 + 2) % 4);
  const SkyLook sky = SkyFor(time, r);
  const float hz = r.range(0.7f, 1.0f);
  DrawSky(c, sky, hz);
  const float sunX = r.range(0.15f, 0.85f);
  // High by day, somewhat freer for the moon, and otherwise 0.03 to 0.15 above the horizon for a
  // low sun.
  const float sunY = time == TimeOfDay::Day ? r.range(0.12f, 0.3f)
                     : sky.night            ? r.range(0.15f, 0.4f)
                                            : hz - r.range(0.03f, 0.15f);
  if (sky.night) {
    DrawStars(c, a.seed, 360, hz, t);
    DrawMoon(c, sunX, sunY, r.range(0.04f, 0.09f), sky.sun, r.chance(0.5f) ? 0 : r.range(0.2f, 0.5f),
             a.seed + 3);
  } else {
    DrawSun(c, sunX, sunY, r.range(0.05f, 0.1f), sky.sun, time == TimeOfDay::Day ? 0.5f : 1.2f);
  }
  // +1 when the sun or moon is in the right half, else -1. The mesas, dunes and blowing sand share
  // it, so their lit sides agree.
  const float light = sunX > 0.5f ? 1.0f : -1.0f;
  // Thin high clouds drift over.
  const Noise clouds(a.seed + 4);
  DrawClouds(c, clouds, r.range(0.03f, 0.12f), hz * r.range(0.45f, 0.75f), t,
             Mix(sky.sun, Col{1, 1, 1}, 0.5f), Mix(sky.mid, sky.top, 0.3f), r.range(0.2f, 0.4f),
             r.range(1.5f, 3.0f), sky.night ? 0.2f : 0.7f);

  // Table mountains far off.
  if (r.chance(0.6f)) {
    const int mesas = 1 + r.below(3);
    for (int i = 0; i < mesas; ++i) {
      const float mx = r.uni(), mw = r.range(0.06f, 0.18f), mh = r.range(0.05f, 0.14f);
      const float top = hz + 0.02f - mh;
      c.Paint(
          mx - mw * 1.6f, top, mx + mw * 1.6f, hz + 0.05f,
          [=](float px, float py) {
            // A flat top with sides that spread by 0.6 of the depth: with mw 0.1, the half width
            // is 0.13 at 0.05 below the top.
            const float half = mw + (py - top) * 0.6f;
            return std::max(std::fabs(px - mx) - half, top - py);
          },
          [=](float px, float) {
            const Col rock = Lit(Hex(0xb0603a), sky, 0.55f);
            // The product is positive on the side towards the light, whichever side that is.
            return (px - mx) * light > 0 ? Shade(rock, 0.08f) : rock * 0.8f;
          });
    }
  }
  // Dunes, far to near, their crests sharp and their faces lit from the sun's side.
  const Noise dunes(a.seed + 1);
  const int layers = 3 + r.below(2);
  const Col sand = Hsv(r.range(0.06f, 0.1f), r.range(0.45f, 0.65f), 0.92f);
  // Carries the last dune's shape out of the loop, because the blowing sand needs it to find the
  // nearest crest.
  float lastBase = hz, lastAmp = 0.05f, lastOff = 0, lastFreq = 1, lastSharp = 0.5f;
  for (int l = 0; l < layers; ++l) {
    // From 1 at the back to 0 in front. There are at least three layers, so the divisor can't be
    // zero.
    const float far = 1 - float(l) / float(layers - 1);
    // Puts the bases at 0.12, 0.37, 0.62 and 0.87 of the way from the horizon to the bottom edge.
    const float base = hz + (c.H - hz) * (0.12f + 0.25f * float(l));
    const float amp = r.range(0.08f, 0.18f) * (0.6f + 0.4f * float(l));
    const float off = r.range(0, 100);
    const Col col = Lit(sand * (0.85f + 0.1f * float(l)), sky, far * 0.6f);
    const float freq = r.range(0.6f, 1.2f), sharp = r.range(0.5f, 0.85f);
    // Dunes keep their light and shaded sides all the way down.
    DrawRidge(c, dunes, base, amp, freq, sharp, off, Shade(col, 0.05f), col * 0.92f, 0, {}, 1.0f, light,
              5.0f);
    lastBase = base, lastAmp = amp, lastOff = off, lastFreq = freq, lastSharp = sharp;
    // The camels are painted between the second dune and the third, so nearer dunes can hide them.
    if (l == 1 && r.chance(0.6f)) {
      // Camels resting on the crest.
      const int camels = 1 + r.below(4);
      const float cx0 = r.range(0.2f, 0.8f), cs = r.range(0.05f, 0.09f);
      for (int k = 0; k < camels; ++k) {
        // The distance from cx0 grows with k, so no two camels share a spot even when they fall on
        // the same side.
        const float cx = cx0 + float(k) * cs * 1.2f * (r.chance(0.5f) ? 1 : -1);
        // Takes the same noise and shape values as the DrawRidge call above; if they differ, the
        // camels float or sink. The 0.004 sets the feet slightly into the sand.
        const float cy = RidgeHeight(dunes, cx, base, amp, freq, sharp, off) + 0.004f;
        const float bob = 0.04f * std::sin(kTau * (t + float(k) * 0.3f));
        const float dir = k % 2 ? 1.0f : -1.0f;
        const Col ink = Lit(Hex(0x2a1a14), sky, far * 0.3f);
        // Coordinates are divided by cs and the distance multiplied back, so edges keep their
        // width at any size. dir mirrors the even camels to face left.
        c.Fill(
            cx - cs, cy - cs * 1.1f, cx + cs, cy + 0.005f,
            [=](float px, float py) { return CamelDistance((px - cx) / cs * dir, (py - cy) / cs, bob) * cs; },
            ink);
      }
    }
  }
  // Sand streaming off the nearest crest.
  for (int i = 0; i < 60; ++i) {
    const float x0 = r.uni(), ph = r.uni();
    // Two trips a loop. A grain drifts away from the light, rises by 0.02 and fades to nothing as
    // u nears 1, which hides its jump back to the crest.
    const float u = Fract(t * 2 + ph);
    const float x = x0 - light * u * 0.08f;
    const float y = RidgeHeight(dunes, x0, lastBase, lastAmp, lastFreq, lastSharp, lastOff) - u * 0.02f;
    c.Disc(x, y, 0.0015f, Lit(sand, sky, 0), 0.5f * (1 - u));
  }
  // Cacti in front.
  const int cacti = r.below(4);
  for (int i = 0; i < cacti; ++i) {
    const float x = r.uni(), y = c.H - r.range(0.0f, 0.12f);
    DrawCactus(c, x, y, r.range(0.15f, 0.35f), Lit(Hex(0x3a5a30), sky, 0.05f));
  }
  // A hawk circling.
  if (!sky.night) {
    const float cx = r.range(0.25f, 0.75f), cy = r.range(0.15f, 0.4f), rad = r.range(0.05f, 0.12f);
    // One circle a loop, flattened to 0.4 in height, with two wingbeats; both are whole numbers,
    // so the motion closes.
    const float ang = kTau * t;
    DrawBird(c, cx + rad * std::cos(ang), cy + rad * 0.4f * std::sin(ang), 0.05f,
             0.4f + 0.3f * std::sin(kTau * 2 * t), Lit(Hex(0x2a1a14), sky, 0.2f));
  }
}

}  // namespace genmedia
