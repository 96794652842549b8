/*
 * Paints scenery in layers, back to front, straight onto the canvas. SkyFor picks the palette;
 * DrawSky then overwrites the whole canvas, so it goes first, and the sun, clouds, land, trees and
 * birds blend over what is already there. DrawReflection copies finished pixels, so it belongs
 * after whatever should be mirrored and before anything that stands on the water. Nothing is
 * remembered between calls: motion comes from t or from the sway and flap passed in, so a frame
 * can be drawn on its own.
 */
#include "tools/gen-media/scenery.h"

namespace genmedia {
namespace {
/// Moves a colour a little towards a random hue of its own brightness.
Col Jitter(Col c, Rng& rng, float amount) {
  // The strongest channel serves as the value of the new hue, so a dark sky colour is mixed with
  // an equally dark one and night stays night.
  const Col other = Hsv(rng.uni(), 0.6f, std::max({c.r, c.g, c.b}));
  return Mix(c, other, amount * rng.uni());
}
}  // namespace

SkyLook SkyFor(TimeOfDay time, Rng& rng) {
  SkyLook s;
  switch (time) {
    case TimeOfDay::Dawn:
      s = {Hex(0x3f4d80), Hex(0xd48aa6), Hex(0xffd0a0), Hex(0xfff0cc), Hex(0xf6d4cc), Hex(0xe3b3b4)};
      break;
    case TimeOfDay::Day:
      s = {Hex(0x2c78cc), Hex(0x76b4ea), Hex(0xd6ebf8), Hex(0xfffbea), Hex(0xffffff), Hex(0xbcd6ee)};
      break;
    case TimeOfDay::Dusk:
      s = {Hex(0x29275a), Hex(0xb04c6c), Hex(0xffa04a), Hex(0xffd27a), Hex(0xf2b493), Hex(0xc57878)};
      break;
    case TimeOfDay::Night:
      s = {Hex(0x050919), Hex(0x101b42), Hex(0x293a6c), Hex(0xf5f0da), Hex(0x5a6b9e), Hex(0x26345f)};
      s.night = true;
      break;
  }
  // Each call takes two numbers from the generator, so reordering these lines changes the sky a
  // seed gives. The sun and light colours keep their table values.
  s.top = Jitter(s.top, rng, 0.25f);
  s.mid = Jitter(s.mid, rng, 0.25f);
  s.low = Jitter(s.low, rng, 0.2f);
  s.haze = Jitter(s.haze, rng, 0.2f);
  return s;
}

void DrawSky(Canvas& c, const SkyLook& sky, float horizon) {
  for (int y = 0; y < c.h; ++y) {
    const float f = Clamp01((y + 0.5f) * c.pix / horizon);
    // Half smoothstep, half linear: the blend eases at the top and the horizon but never goes flat
    // there. At f = 0.25 it gives 0.078 + 0.125 = 0.203. The horizon must be above zero.
    const float e = f * f * (3 - 2 * f) * 0.5f + f * 0.5f;
    const Col col = e < 0.5f ? Mix(sky.top, sky.mid, e * 2) : Mix(sky.mid, sky.low, (e - 0.5f) * 2);
    Col* row = &c.px[size_t(y) * c.w];
    for (int x = 0; x < c.w; ++x) row[x] = col;
  }
}

void DrawSun(Canvas& c, float x, float y, float r, Col col, float glow) {
  c.Glow(x, y, r * 9, col * 0.35f, glow);
  c.Glow(x, y, r * 3, col * 0.5f, glow);
  c.Disc(x, y, r, col);
}

void DrawMoon(Canvas& c, float x, float y, float r, Col col, float phase, uint32_t seed) {
  c.Glow(x, y, r * 6, col * 0.18f, 1);
  const Noise n(seed);
  const float sx = x + r * 2.1f * phase, sy = y - r * 0.4f * phase;
  c.Paint(
      x - r, y - r, x + r, y + r,
      [=](float px, float py) {
        const float d = SdCircle(px, py, x, y, r);
        // Taking the larger of d and the negated second distance cuts that circle out of the disc,
        // and the sky already painted shows through the gap.
        return phase > 0.01f ? std::max(d, -SdCircle(px, py, sx, sy, r * 1.05f)) : d;
      },
      [&](float px, float py) {
        const float seas = Smooth(0.45f, 0.7f, n.fbm((px - x) / r * 1.6f + 5, (py - y) / r * 1.6f + 5, 4));
        return Mix(col, col * 0.78f, seas);
      });
}

void DrawStars(Canvas& c, uint32_t seed, int count, float bottom, float t, float brightness) {
  // The generator restarts from the seed on each call and no draw depends on t, so the stars keep
  // their places from frame to frame.
  Rng r(seed ^ 0x51a7u);
  for (int i = 0; i < count; ++i) {
    const float x = r.uni(), y = r.uni() * bottom;
    const float big = r.uni();
    const float size = 0.0007f + 0.0016f * big * big * big;
    // A whole number of twinkles per loop, 1 to 3, brings each star back to its starting
    // brightness at t = 1.
    const int k = 1 + r.below(3);
    const float ph = r.uni();
    const float tint = r.uni();
    const float tw = 0.65f + 0.35f * std::sin(kTau * (k * t + ph));
    const Col col = Mix(Hex(0xbfd4ff), Hex(0xfff1d6), tint) * (brightness * tw * (0.55f + 0.45f * big));
    // Stars fade towards the horizon.
    const float fade = 1 - Smooth(bottom * 0.6f, bottom, y);
    c.Glow(x, y, size * 5, col * 0.4f, fade);
    // A star smaller than a pixel is drawn at 0.6 pixel and dimmed instead, so it doesn't drop
    // out. At a width of 270, a size of 0.0007 is 0.19 pixel and gets a weight of about 0.49.
    c.Disc(x, y, std::max(size, c.pix * 0.6f), col, fade * std::min(1.0f, size / c.pix + 0.3f));
    if (big > 0.93f) {
      const float l = size * 9;
      c.Fill(
          x - l, y - l, x + l, y + l,
          [=](float px, float py) {
            return std::min(SdSegment(px, py, x - l, y, x + l, y, size * 0.18f),
                            SdSegment(px, py, x, y - l, x, y + l, size * 0.18f));
          },
          col, 0.6f * fade);
    }
  }
}

void DrawClouds(Canvas& c, const Noise& n, float y0, float y1, float t, Col lit, Col shade, float cover,
                float scale, float alpha) {
  const float thr = 1 - cover;
  c.Field<float>(
      0, y0, 1, y1,
      [&](float x, float y) {
        // Thins the clouds towards both edges of the band, where density falls to 0.55 of its
        // middle value, so the band has no hard border.
        const float env = std::sin(kPi * Clamp01((y - y0) / (y1 - y0)));
        // The larger factor on y squeezes the noise vertically, which makes the clouds wider than
        // they are tall.
        return n.loop(x * scale, y * scale * 2.4f, 5, t, 0.7f) * (0.55f + 0.45f * env);
      },
      [&](float, float y, float d, Col& p) {
        // With cover 0.5, cloud starts at a density of 0.425 and is fully opaque at 0.585; more
        // cover lowers both.
        const float a = Smooth(thr * 0.85f, thr * 0.85f + 0.16f, d);
        if (a <= 0) return;
        const float band = (y - y0) / (y1 - y0);
        const float light = Clamp01((d - thr * 0.85f) * 3.5f) * (1 - 0.5f * band);
        p = Mix(p, Mix(shade, lit, light), a * alpha);
      });
}

float RidgeHeight(const Noise& n, float x, float base, float amp, float freq, float sharp, float offset,
                  int octaves) {
  const float v = n.fbm(x * freq + offset, offset * 0.37f, octaves);
  // Folds the noise at its middle: v = 0.5 becomes 1 while 0 and 1 both become 0, which turns
  // smooth crossings into sharp crests.
  const float ridged = 1 - std::fabs(2 * v - 1);
  return base - amp * (v + (ridged - v) * sharp);
}

void DrawRidge(Canvas& c, const Noise& n, float base, float amp, float freq, float sharp, float offset,
               Col col, Col foot, float snow, Col snowCol, float faces, float lightDir, float faceDepth) {
  // y grows downwards, so with base 0.8, amp 0.2 and snow 0.3 the line lies at 0.66, and snow
  // covers the ridge from there up to its highest possible point, 0.6.
  const float snowLine = base - amp * (1 - snow);
  // How the light falls on the slopes, worked out once along x: the faces lean away from each
  // peak as they run down, so a pixel reads the slope some way to the side.
  const bool shaded = faces > 0 || snow > 0;
  const float e = 0.04f, lean = 0.7f;
  // The sideways lookup reaches at most about the canvas height times lean, so the table is
  // widened by that much on both sides.
  const int margin = int(std::ceil(c.H * lean * c.w)) + 2;
  std::vector<float> lightAt;
  if (shaded) {
    lightAt.resize(size_t(c.w + 2 * margin));
    for (size_t i = 0; i < lightAt.size(); ++i) {
      const float sx = (float(int(i) - margin) + 0.5f) * c.pix;
      // Three octaves, against five for the outline, so the light follows the broad slopes and not
      // each small bump.
      const float slope = (RidgeHeight(n, sx + e, base, amp, freq, sharp, offset, 3) -
                           RidgeHeight(n, sx - e, base, amp, freq, sharp, offset, 3)) /
                          (2 * e);
      // A positive slope means the land falls away to the right, which lightDir 1 lights and -1
      // leaves dark.
      lightAt[i] = Smooth(-0.35f, 0.35f, slope * lightDir);
    }
  }
  for (int xi = 0; xi < c.w; ++xi) {
    const float x = (xi + 0.5f) * c.pix;
    const float hgt = RidgeHeight(n, x, base, amp, freq, sharp, offset);
    // Starts a pixel above the ridge so that its partly covered edge pixel is included.
    const int y0 = std::max(0, int(hgt * c.w) - 1);
    const float snowEdge = snow > 0 ? snowLine + 0.025f * (n.fbm(x * 14, 3, 3) - 0.5f) : 0;
    for (int yi = y0; yi < c.h; ++yi) {
      const float y = (yi + 0.5f) * c.pix;
      const float a = Clamp01((y - hgt) / c.pix + 0.5f);
      if (a <= 0) continue;
      const float depth = y - hgt;
      Col land = Mix(col, foot, Clamp01(depth / (amp * 1.6f + 0.05f)));
      float lit = 0.5f;
      if (shaded) {
        const int si =
            std::clamp(xi + int(depth * lean * lightDir * c.w) + margin, 0, int(lightAt.size()) - 1);
        lit = lightAt[size_t(si)];
        const float k = faces * (1 - Clamp01(depth / (amp * faceDepth + 0.02f)));
        if (k > 0) land = Mix(land, Mix(land * 0.72f, Shade(land, 0.12f), lit), k);
      }
      if (snow > 0 && y < snowEdge + 0.01f) {
        const Col s = Mix(snowCol * 0.8f, snowCol, lit);
        land = Mix(s, land, Smooth(snowEdge - 0.006f, snowEdge + 0.006f, y));
      }
      Col& p = c.at(xi, yi);
      p = Mix(p, land, a);
    }
  }
}

void DrawPine(Canvas& c, float x, float y, float hgt, Col col, float sway) {
  const float w = hgt * 0.36f;
  c.Fill(
      x - hgt * 0.03f, y - hgt * 0.2f, x + hgt * 0.03f, y,
      [=](float px, float py) { return SdBox(px, py, x, y - hgt * 0.1f, hgt * 0.025f, hgt * 0.1f); },
      col * 0.7f);
  for (int tier = 0; tier < 4; ++tier) {
    const float f = float(tier) / 4;
    const float by = y - hgt * (0.12f + 0.2f * f), ty = y - hgt * (0.45f + 0.18f * f);
    const float hw = w * (1 - 0.22f * tier) * 0.5f;
    const float top = ty - hgt * 0.12f * (tier == 3 ? 1.6f : 0.0f);
    // Only the tip of a tier leans, and higher tiers lean further, from 0.2 to about 0.39 of sway
    // * hgt, so the tree bends while its foot stays put.
    const float sx = sway * hgt * (0.2f + 0.25f * f);
    c.Fill(
        x - hw + std::min(0.0f, sx), top, x + hw + std::max(0.0f, sx), by,
        [=](float px, float py) { return SdTriangle(px, py, x - hw, by, x + hw, by, x + sx, top); },
        Mix(col, col * 1.25f, f * 0.5f));
  }
}

void DrawRoundTree(Canvas& c, float x, float y, float hgt, Col crown, Col trunk, float sway) {
  const float r = hgt * 0.3f;
  const float cx = x + sway * hgt * 0.15f, cy = y - hgt + r;
  c.Fill(
      x - hgt * 0.05f, cy, x + hgt * 0.05f + std::fabs(sway) * hgt, y,
      [=](float px, float py) { return SdSegment(px, py, x, y, cx, cy, hgt * 0.035f); }, trunk);
  c.Paint(
      cx - r * 1.5f, cy - r * 1.3f, cx + r * 1.5f, cy + r * 1.2f,
      [=](float px, float py) {
        float d = SdCircle(px, py, cx, cy - r * 0.2f, r * 0.85f);
        d = SmoothMin(d, SdCircle(px, py, cx - r * 0.6f, cy + r * 0.25f, r * 0.7f), r * 0.3f);
        d = SmoothMin(d, SdCircle(px, py, cx + r * 0.6f, cy + r * 0.2f, r * 0.72f), r * 0.3f);
        return d;
      },
      [=](float px, float py) {
        // The light comes from the upper left whatever the sky, with height counting more than
        // side.
        const float lit = Clamp01(0.5f + ((cx - px) * 0.6f + (cy - py)) / (r * 2.2f));
        return Mix(crown * 0.72f, Shade(crown, 0.12f), lit);
      });
}

void DrawBird(Canvas& c, float x, float y, float s, float flap, Col col) {
  const float lift = std::sin(flap) * s * 0.22f;
  const float th = std::max(s * 0.045f, c.pix * 0.6f);
  c.Fill(
      x - s, y - s * 0.5f, x + s, y + s * 0.5f,
      [=](float px, float py) {
        // Joints and tips move in opposite directions: a positive lift lowers the tips and raises
        // the joints by half as much, which bends the wings.
        const float mx = s * 0.25f, my = -s * 0.05f - lift * 0.5f, tx = s * 0.5f, ty = lift;
        float d = SdSegment(px, py, x, y, x - mx, y + my, th);
        d = std::min(d, SdSegment(px, py, x - mx, y + my, x - tx, y + ty, th * 0.7f));
        d = std::min(d, SdSegment(px, py, x, y, x + mx, y + my, th));
        d = std::min(d, SdSegment(px, py, x + mx, y + my, x + tx, y + ty, th * 0.7f));
        return d;
      },
      col);
}

void DrawReflection(Canvas& c, float waterY, float bottom, float t, Col tint, float tintAmount,
                    float ripple) {
  const int y0 = std::max(0, int(waterY * c.w)), y1 = std::min(c.h - 1, int(bottom * c.w));
  for (int yi = y0 + 1; yi <= y1; ++yi) {
    const float y = (yi + 0.5f) * c.pix;
    const float d = y - waterY;
    const float wave =
        std::sin(1.2f / (d + 0.012f) + kTau * 2 * t) + 0.5f * std::sin(3.1f / (d + 0.02f) - kTau * t);
    const float sy = waterY - d + ripple * 0.3f * wave * (0.2f + d);
    // Keeps the source row above the first row written. The mirror works in place, and reading its
    // own output would smear rows already rippled.
    const int syi = std::clamp(int(sy * c.w), 0, std::max(0, y0 - 1));
    for (int xi = 0; xi < c.w; ++xi) {
      const float x = (xi + 0.5f) * c.pix;
      const float xs = x + ripple * (0.2f + 3 * d) * std::sin(x * 90 + wave * 2 + kTau * t);
      const int sxi = std::clamp(int(xs * c.w), 0, c.w - 1);
      const Col src = c.at(sxi, syi);
      // The tint grows with depth below the waterline: an amount of 0.2 becomes 0.5 at d = 0.5.
      c.at(xi, yi) = Mix(src * 0.92f, tint, Clamp01(tintAmount + d * 0.6f));
    }
  }
}

}  // namespace genmedia
