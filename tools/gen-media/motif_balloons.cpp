// Hot-air balloons rising over a valley of fields, near ones big and bright, far ones small in the
// haze, bobbing on the air while the clouds go by.
#include "tools/gen-media/motifs.h"
#include "tools/gen-media/scenery.h"

namespace genmedia {
namespace {
// Hashes a grid cell and the seed, so a field keeps its colour in every frame and at every picture
// size. Negative coordinates are fine, as the conversion to unsigned wraps.
uint32_t Cell(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x27d4eb2du ^ uint32_t(y) * 0x165667b1u ^ seed * 0x9e3779b9u;
  h ^= h >> 15;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  return h;
}

// x, y and r describe the round part of the envelope; mouth, ropes and basket hang below in
// multiples of r. cols must hold at least ncol entries.
void DrawBalloon(Canvas& c, float x, float y, float r, const Col* cols, int ncol, int gores, float lightX,
                 const SkyLook& sky, float haze, float burner) {
  const float mouth = y + r * 1.18f;
  auto env = [=](float px, float py) {
    const float d = SmoothMin(
        SdCircle(px, py, x, y, r),
        SdTriangle(px, py, x - r * 0.78f, y + r * 0.35f, x + r * 0.78f, y + r * 0.35f, x, y + r * 1.5f),
        r * 0.3f);
    // Cuts the envelope flat at the mouth, 1.18 r below the centre; the triangle alone would run
    // to a point at 1.5 r.
    return std::max(d, py - mouth);
  };
  c.Paint(x - r * 1.1f, y - r * 1.1f, x + r * 1.1f, mouth, env, [=](float px, float py) {
    // Half width of the envelope at this height, to find the gore and the roundness.
    const float dy = (py - y) / r;
    // Circle above, straight taper below. The two meet at dy = 0.35, where the circle gives 0.937
    // and the taper starts from 0.94. The lower limits keep the division by half away from zero at
    // the crown.
    const float half =
        dy < 0.35f ? std::sqrt(std::max(0.02f, 1 - dy * dy)) : std::max(0.12f, 0.94f - (dy - 0.35f) * 0.75f);
    const float u = std::clamp((px - x) / (r * half), -1.0f, 1.0f);
    // The arcsine turns the flat position into an angle round the balloon, so gores narrow towards
    // the rim. With 8 gores, u = 0.5 gives gore 5.
    const float ang = std::asin(u);
    const int gore = int(std::floor((ang / kPi + 0.5f) * float(gores)));
    // At u = 1 the gore number equals gores, one past the last, and the modulo brings it back into
    // the palette.
    Col k = cols[(gore % ncol + ncol) % ncol];
    // Round shading lit from the sun's side.
    const float lit = Clamp01(0.55f + 0.5f * u * lightX + 0.3f * std::sqrt(1 - u * u) - 0.15f * dy);
    k = k * (0.45f + 0.7f * lit);
    return Lit(k, sky, haze);
  });
  // Ropes and basket.
  const float by = mouth + r * 0.32f, bw = r * 0.16f;
  const Col rope = Lit(Hex(0x3a2a20), sky, haze);
  c.Fill(
      x - r * 0.3f, mouth - c.pix, x + r * 0.3f, by,
      [=](float px, float py) {
        // The limit based on c.pix keeps the ropes of small, distant balloons from thinning away
        // to nothing.
        return std::min(SdSegment(px, py, x - r * 0.2f, mouth, x - bw * 0.9f, by - bw * 0.5f,
                                  std::max(c.pix * 0.4f, r * 0.008f)),
                        SdSegment(px, py, x + r * 0.2f, mouth, x + bw * 0.9f, by - bw * 0.5f,
                                  std::max(c.pix * 0.4f, r * 0.008f)));
      },
      rope);
  c.Fill(
      x - bw * 1.2f, by - bw, x + bw * 1.2f, by + bw,
      [=](float px, float py) { return SdBox(px, py, x, by, bw, bw * 0.7f, bw * 0.15f); },
      Lit(Hex(0x8a5a30), sky, haze));
  if (burner > 0) c.Glow(x, mouth + r * 0.05f, r * 0.35f, Hex(0xffa040), burner * (1 - haze));
}
}  // namespace

void DrawBalloons(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  const TimeOfDay time = a.variant % 3 == 0   ? TimeOfDay::Dawn
                         : a.variant % 3 == 1 ? TimeOfDay::Day
                                              : TimeOfDay::Dusk;
  const SkyLook sky = SkyFor(time, r);
  const float hz = r.range(0.85f, 1.15f);
  DrawSky(c, sky, hz);
  const float sunX = r.range(0.15f, 0.85f);
  DrawSun(c, sunX, time == TimeOfDay::Day ? r.range(0.12f, 0.3f) : hz - r.range(0.05f, 0.2f),
          r.range(0.04f, 0.06f), sky.sun, time == TimeOfDay::Day ? 0.5f : 1);
  const Noise clouds(a.seed + 1);
  DrawClouds(c, clouds, 0.05f, hz - 0.1f, t, Mix(sky.sun, Col{1, 1, 1}, 0.5f), Mix(sky.mid, sky.top, 0.3f),
             r.range(0.2f, 0.45f), r.range(2.5f, 4), 0.85f);

  // The valley: far hills, then fields in perspective, a river winding through them.
  const Noise land(a.seed + 2);
  DrawRidge(c, land, hz, r.range(0.05f, 0.12f), 1.8f, 0.4f, r.range(0, 100), Lit(Hex(0x7f95a8), sky, 0.7f),
            Lit(Hex(0x7f9a88), sky, 0.6f), 0, {}, 0.4f, sunX > 0.5f ? 1.0f : -1.0f);
  static const uint32_t kFields[6] = {0x7fb24a, 0xa8c25a, 0xd8c060, 0x5f9a3e, 0xc89a4a, 0x8fae6a};
  const bool river = r.chance(0.6f);
  const float rv = r.range(-0.3f, 0.3f), rk = r.range(0.5f, 1.5f), turn = r.range(0.3f, 0.8f);
  const float tiltF = r.range(-0.4f, 0.4f);
  c.Each(0, hz + 0.02f, 1, c.H, [&](float x, float y, Col& p) {
    const float d = y - hz - 0.02f;
    // The 0.012 caps z at 5 on the valley's upper edge, where d is 0; at d = 0.3 it is about 0.19.
    const float z = 0.06f / (d + 0.012f);  // distance
    const float wx = (x - 0.5f) * z * 4 + tiltF * z, wz = z * 2;
    const float ca = 0.8f, sa = 0.6f;
    // 0.8 and 0.6 are the cosine and sine of one angle, so this turns the field grid askew to the
    // view without stretching it.
    const float fx = wx * ca - wz * sa + 0.37f, fz = wx * sa + wz * ca + 0.21f;
    const uint32_t h = Cell(int(std::floor(fx * 3)), int(std::floor(fz * 4.4f)), a.seed);
    Col k = Hex(kFields[h % 6]) * (0.9f + 0.15f * float((h >> 8) & 255) / 255.0f);
    // Hedges between the fields.
    const float ex = std::fabs(Fract(fx * 3) - 0.5f), ez = std::fabs(Fract(fz * 4.4f) - 0.5f);
    // The hedge takes a larger share of the cell with distance, so it does not thin out: it starts
    // at 0.494 for z = 0.2 and at 0.35 for z = 5.
    const float hedge = Smooth(0.5f - 0.03f * std::min(z, 8.0f), 0.5f, std::max(ex, ez));
    k = Mix(k, Hex(0x3f6a30), hedge * 0.8f);
    if (river) {
      // Uses the unturned coordinates, so the river winds away from the viewer and cuts across the
      // fields.
      const float rx = rv * 4 + std::sin(wz * rk + 1) * turn * 3;
      const float w = std::fabs(wx - rx) / (0.25f);
      if (w < 1) k = Mix(Shade(Mix(sky.mid, Hex(0x6fa8d8), 0.5f), 0.25f), k, Smooth(0.6f, 1, w));
    }
    const float far = Clamp01(z / 6);
    p = Lit(k, sky, 0.15f + 0.7f * far);
  });

  // The balloons, far ones first.
  const int n = 3 + r.below(7);
  struct B {
    float x, y, r, ph;
    int pal;
  };
  std::vector<B> bs;
  for (int i = 0; i < n; ++i)
    bs.push_back(
        {r.range(0.08f, 0.92f), r.range(0.15f, hz + 0.1f), r.range(0.03f, 0.16f), r.uni(), r.below(8)});
  // Radius stands in for nearness: small balloons are painted first and larger ones cover them.
  std::sort(bs.begin(), bs.end(), [](const B& p, const B& q) { return p.r < q.r; });
  static const uint32_t kSets[8][3] = {{0xe84a4a, 0xf6d24a, 0xf6f0e0}, {0x3a7ae0, 0xf6f0e0, 0xe84a4a},
                                       {0x7a4ae0, 0xf6a04a, 0x4ad0c0}, {0xf28ab0, 0xf6f0e0, 0x8ad0f0},
                                       {0x2a9a6a, 0xf6d24a, 0xe86a3a}, {0xf0843a, 0xf6e0a0, 0xc83a5a},
                                       {0x1a4a8a, 0x4ab0e0, 0xf6f0e0}, {0xd83a3a, 0x2a2a4a, 0xf6d24a}};
  for (const B& b : bs) {
    Col cols[3];
    for (int k = 0; k < 3; ++k) cols[k] = Hex(kSets[b.pal][k]);
    // Haze falls as the radius grows: 0.55 at r = 0.03, and none from 0.14 up.
    const float haze = Clamp01(0.7f - b.r * 5);
    // Bob and drift scale with the radius, so distant balloons move less, and each takes one whole
    // cycle per loop.
    const float bob = b.r * 0.25f * std::sin(kTau * (t + b.ph));
    const float drift = b.r * 0.15f * std::sin(kTau * (t + b.ph * 0.7f) + 1);
    const float burner = Fract(t + b.ph) < 0.15f ? 1.0f : 0.0f;
    // The palette number also sets the pattern: set 5 uses three colours on 12 gores.
    DrawBalloon(c, b.x + drift, b.y + bob, b.r, cols, 2 + b.pal % 2, 8 + 2 * (b.pal % 3),
                sunX > 0.5f ? 1 : -1, sky, haze, burner);
  }
}

}  // namespace genmedia
