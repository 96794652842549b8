// Animals as silhouettes against a big sun or moon: a cat on a roof, a stag on the hill, an owl on
// its branch, a howling wolf, giraffes under an acacia, a hare at dawn.
#include "tools/gen-media/motifs.h"
#include "tools/gen-media/scenery.h"

namespace genmedia {
namespace {
// The order decides which variant gets which animal, and kBeasts must stay last because it serves
// as the count.
enum Beast { Cat, Stag, Owl, Wolf, Giraffe, Hare, kBeasts };

/// Distance to the animal in its own units: standing on (0, 0), up is -y, facing +x.
float BeastDistance(Beast b, float x, float y, float t, float ph) {
  // One full sine per loop, so the pose at t = 1 equals the one at t = 0. ph shifts the phase,
  // which keeps two animals in one picture from moving in step.
  const float sway = 0.06f * std::sin(kTau * (t + ph));
  switch (b) {
    case Cat: {
      float d = SdEllipse(x, y, 0, -0.36f, 0.25f, 0.36f);
      // Body parts are joined by taking the smallest distance. SmoothMin rounds the joint over the
      // given width, as flesh would, while plain min keeps a crisp crease for ears, legs and
      // tails.
      d = SmoothMin(d, SdEllipse(x, y, -0.06f, -0.17f, 0.3f, 0.18f), 0.08f);
      d = SmoothMin(d, SdCircle(x, y, 0.1f, -0.82f, 0.16f), 0.06f);
      d = std::min(d, SdTriangle(x, y, -0.01f, -0.9f, 0.1f, -0.96f, 0.0f, -1.1f));
      d = std::min(d, SdTriangle(x, y, 0.14f, -0.96f, 0.25f, -0.88f, 0.24f, -1.07f));
      // The tail lies round the front paws, its tip flicking.
      d = std::min(d, SdSegment(x, y, -0.2f, -0.04f, 0.05f, -0.015f, 0.04f));
      d = std::min(d, SdSegment(x, y, 0.05f, -0.015f, 0.26f, -0.04f, 0.036f));
      // Only the far end moves, between y -0.18 and -0.06; the start stays on the end of the
      // previous segment, so the tail never breaks.
      d = std::min(d, SdSegment(x, y, 0.26f, -0.04f, 0.34f, -0.12f + sway, 0.032f));
      return d;
    }
    case Stag: {
      float d = SdEllipse(x, y, 0, -0.58f, 0.38f, 0.18f);
      d = SmoothMin(d, SdSegment(x, y, 0.26f, -0.62f, 0.42f, -0.95f, 0.075f), 0.06f);
      d = SmoothMin(d, SdSegment(x, y, 0.42f, -0.98f, 0.6f, -0.92f, 0.05f), 0.04f);
      d = std::min(d, SdEllipse(x, y, 0.36f, -1.04f, 0.06f, 0.025f));
      const float lx[4] = {-0.28f, -0.2f, 0.2f, 0.28f};
      for (int i = 0; i < 4; ++i) {
        // Upper and lower leg must use the same knee point. For i = 1 the leg starts at x -0.2,
        // bends to -0.17 at the knee and returns to -0.2 at the ground.
        d = std::min(d, SdSegment(x, y, lx[i], -0.5f, lx[i] + (i % 2 ? 0.03f : -0.02f), -0.24f, 0.03f));
        d = std::min(d, SdSegment(x, y, lx[i] + (i % 2 ? 0.03f : -0.02f), -0.24f, lx[i], 0, 0.022f));
      }
      d = std::min(d, SdSegment(x, y, -0.37f, -0.64f, -0.44f, -0.56f, 0.03f));
      // Antlers: two beams with their tines.
      for (int side = 0; side < 2; ++side) {
        // The offset spreads the antlers: at the skull only 0.3 of it applies, so the beams start
        // 0.03 apart and are 0.1 apart higher up.
        const float o = side ? 0.06f : -0.04f;
        d = std::min(d, SdSegment(x, y, 0.44f + o * 0.3f, -1.02f, 0.36f + o, -1.25f, 0.015f));
        d = std::min(d, SdSegment(x, y, 0.36f + o, -1.25f, 0.42f + o, -1.45f, 0.012f));
        d = std::min(d, SdSegment(x, y, 0.38f + o, -1.15f, 0.52f + o, -1.22f, 0.011f));
        d = std::min(d, SdSegment(x, y, 0.37f + o, -1.32f, 0.26f + o, -1.42f, 0.01f));
        d = std::min(d, SdSegment(x, y, 0.41f + o, -1.4f, 0.5f + o, -1.5f, 0.009f));
      }
      return d;
    }
    case Owl: {
      float d = SdEllipse(x, y, 0, -0.38f, 0.24f, 0.36f);
      d = SmoothMin(d, SdCircle(x, y, 0, -0.78f, 0.2f), 0.1f);
      d = std::min(d, SdTriangle(x, y, -0.18f, -0.85f, -0.08f, -0.92f, -0.2f, -1.08f));
      d = std::min(d, SdTriangle(x, y, 0.18f, -0.85f, 0.08f, -0.92f, 0.2f, -1.08f));
      d = std::min(d, SdTriangle(x, y, -0.08f, -0.08f, 0.08f, -0.08f, 0, 0.12f));
      return d;
    }
    case Wolf: {
      float d = SdEllipse(x, y, -0.05f, -0.24f, 0.3f, 0.24f);
      d = SmoothMin(d, SdSegment(x, y, 0.02f, -0.3f, 0.18f, -0.74f, 0.16f), 0.08f);
      d = SmoothMin(d, SdSegment(x, y, 0.18f, -0.74f, 0.28f, -1.0f, 0.1f), 0.05f);
      d = SmoothMin(d, SdSegment(x, y, 0.28f, -1.0f, 0.44f, -1.2f, 0.05f), 0.03f);
      d = std::min(d, SdTriangle(x, y, 0.18f, -1.02f, 0.27f, -1.08f, 0.15f, -1.22f));
      d = std::min(d, SdSegment(x, y, 0.18f, -0.5f, 0.2f, 0, 0.04f));
      d = std::min(d, SdSegment(x, y, 0.27f, -0.5f, 0.29f, 0, 0.035f));
      d = std::min(d, SdSegment(x, y, -0.3f, -0.1f, -0.55f, -0.02f + sway * 0.3f, 0.065f));
      return d;
    }
    case Giraffe: {
      float d = SdEllipse(x, y, 0, -0.95f, 0.32f, 0.16f);
      const float lx[4] = {-0.25f, -0.17f, 0.18f, 0.26f};
      for (int i = 0; i < 4; ++i) d = std::min(d, SdSegment(x, y, lx[i], -0.9f, lx[i] + 0.01f, 0, 0.026f));
      // Neck, head and horn all carry the same sway term. Leaving it out of one would pull the
      // head off the neck.
      d = SmoothMin(d, SdSegment(x, y, 0.22f, -1.0f, 0.48f + sway * 0.3f, -1.8f, 0.06f), 0.05f);
      d = SmoothMin(d, SdSegment(x, y, 0.48f + sway * 0.3f, -1.8f, 0.64f + sway * 0.3f, -1.74f, 0.05f),
                    0.03f);
      d = std::min(d, SdSegment(x, y, 0.46f + sway * 0.3f, -1.84f, 0.45f + sway * 0.3f, -1.95f, 0.012f));
      d = std::min(d, SdSegment(x, y, -0.31f, -1.0f, -0.38f, -0.7f, 0.012f));
      return d;
    }
    default: {  // hare
      float d = SdEllipse(x, y, 0, -0.24f, 0.3f, 0.22f);
      d = SmoothMin(d, SdCircle(x, y, 0.24f, -0.46f, 0.13f), 0.06f);
      // Clamping the sine at zero holds the ear still for half of each cycle. The factor on t has
      // to be a whole number for the loop to close; with 2 the ear twitches twice.
      const float twitch = 0.04f * std::max(0.0f, std::sin(kTau * (2 * t + ph)));
      d = std::min(d, SdSegment(x, y, 0.2f, -0.55f, 0.13f - twitch, -0.95f, 0.045f));
      d = std::min(d, SdSegment(x, y, 0.26f, -0.55f, 0.27f, -0.94f, 0.045f));
      d = std::min(d, SdCircle(x, y, -0.3f, -0.26f, 0.07f));
      d = std::min(d, SdSegment(x, y, 0.16f, -0.1f, 0.26f, 0, 0.04f));
      return d;
    }
  }
}

/// How high the animal stands in its own units (for its box).
float BeastHeight(Beast b) { return b == Giraffe ? 2.0f : b == Stag ? 1.55f : 1.25f; }
}  // namespace

// Works in canvas units where x runs from 0 to 1 and y grows downwards to c.H. Layers go from back
// to front: sky, disc, clouds, ground, animal, grass, birds.
void DrawAnimals(const Art& a, float t, Canvas& c) {
  // The generator restarts from the seed for every frame, so the number and order of draws must
  // not depend on t; otherwise the scene would jump between frames. Inserting a draw also changes
  // everything drawn after it.
  Rng r(a.seed);
  // Each round of six variants starts one animal later than the last: variants 0 to 5 give Cat to
  // Hare, variant 6 gives Stag, and 11 comes back to Cat.
  const Beast beast = Beast((a.variant + a.variant / kBeasts) % kBeasts);
  const bool night = beast == Cat || beast == Owl || beast == Wolf;
  const TimeOfDay time = night ? TimeOfDay::Night : beast == Hare ? TimeOfDay::Dawn : TimeOfDay::Dusk;
  SkyLook sky = SkyFor(time, r);
  if (night) {
    // Moonlit skies with more colour than a plain night.
    sky.mid = Mix(sky.mid, Hsv(r.range(0.55f, 0.85f), 0.6f, 0.45f), 0.5f);
    sky.low = Mix(sky.low, Hsv(r.range(0.5f, 0.9f), 0.45f, 0.7f), 0.5f);
  }
  const float gy = c.H - r.range(0.14f, 0.32f);
  DrawSky(c, sky, gy);
  if (night) DrawStars(c, a.seed, 200, gy, t);

  const float dir = r.chance(0.5f) ? 1.0f : -1.0f;
  const float ax = r.range(0.35f, 0.65f);
  // Size of one animal unit on the canvas. Giraffes get a smaller one because they stand 2 units
  // tall: 0.3 * 2 = 0.6 of the picture's width.
  const float s = (beast == Giraffe ? r.range(0.24f, 0.3f) : r.range(0.3f, 0.42f));
  const float discR = r.range(0.17f, 0.3f);
  // The disc is shifted mostly towards the side the animal faces, which puts the head against the
  // light.
  const float discX = ax + dir * r.range(-0.1f, 0.2f);
  // Centres the disc at 50 to 80 percent of the animal's height. A wolf with s = 0.4 is 0.5 tall,
  // so the centre lies 0.25 to 0.4 above gy.
  const float discY = gy - s * BeastHeight(beast) * r.range(0.5f, 0.8f);
  if (night) {
    DrawMoon(c, discX, discY, discR, Mix(sky.sun, Hex(0xffe9b0), 0.3f), 0, a.seed + 5);
  } else {
    DrawSun(c, discX, discY, discR, Mix(sky.sun, Hex(0xffb060), 0.4f), 0.7f);
  }
  const Noise clouds(a.seed + 1);
  DrawClouds(c, clouds, discY - 0.1f, discY + 0.2f, t, Mix(sky.sun, sky.low, 0.5f), sky.mid,
             r.range(0.15f, 0.3f), 3.5f, night ? 0.5f : 0.8f);

  // A near-black that keeps a tint of the sky. Ground, animal and grass share it, so overlapping
  // shapes merge into one silhouette without seams.
  const Col ink = Mix(sky.top, Hex(0x050308), 0.82f);
  const Noise land(a.seed + 2);
  const float off = r.range(0, 100);
  float ground = gy;
  if (beast == Cat) {
    // Roofs: a ridge line with chimneys in front of the sky.
    const float roof = gy - 0.02f;
    c.Fill(
        0, roof - 0.2f, 1, c.H,
        [&](float px, float py) {
          // Negative below the roof line, as y grows downwards, so everything under it is filled;
          // the chimneys are then added to that half-plane.
          float d = roof - py;
          for (int k = 0; k < 3; ++k) {
            const float cx = 0.15f + 0.35f * float(k) + 0.05f * std::sin(off + float(k));
            // A chimney within 0.15 of the animal is left out, so the cat's outline stays free.
            if (std::fabs(cx - ax) > 0.15f) d = std::min(d, SdBox(px, py, cx, roof - 0.05f, 0.035f, 0.06f));
          }
          return d;
        },
        ink);
    ground = roof;
  } else if (beast == Owl) {
    // A branch across the moon; the owl sits on it.
    ground = discY + discR * 0.55f;
    const float by = ground;
    c.Fill(
        0, by - 0.1f, 1, by + 0.1f,
        [&](float px, float py) {
          float d = SdSegment(px, py, -0.05f, by + 0.03f, 1.05f, by - 0.02f, 0.018f);
          d = std::min(d, SdSegment(px, py, 0.7f, by - 0.01f, 0.85f, by - 0.09f, 0.007f));
          d = std::min(d, SdSegment(px, py, 0.2f, by + 0.02f, 0.08f, by + 0.08f, 0.006f));
          return d;
        },
        ink);
    for (int k = 0; k < 9; ++k) {
      const float lx = r.uni(), ly = by + r.range(-0.08f, 0.08f), ang = r.uni() * kTau;
      const float flutter = 0.1f * std::sin(kTau * (t + lx));
      c.Fill(
          lx - 0.04f, ly - 0.04f, lx + 0.04f, ly + 0.04f,
          [=](float px, float py) {
            const float cs = std::cos(ang + flutter), sn = std::sin(ang + flutter);
            // Turns the pixel into the leaf's own axes, so a plain upright ellipse can be tested.
            // The leaf reaches 0.03 from its centre, so the 0.04 box holds it at any angle.
            const float qx = (px - lx) * cs + (py - ly) * sn, qy = -(px - lx) * sn + (py - ly) * cs;
            return SdEllipse(qx, qy, 0, 0, 0.03f, 0.012f);
          },
          ink);
    }
  } else {
    DrawRidge(c, land, gy, r.range(0.03f, 0.08f), 1.3f, 0.1f, off, ink, ink);
    ground = RidgeHeight(land, ax, gy, 0.05f, 1.3f, 0.1f, off);
  }
  if (beast == Giraffe) {
    // An acacia on the plain, and a second giraffe further off.
    const float tx = Fract(ax + 0.45f * dir + 1),
                ty = RidgeHeight(land, tx, gy, 0.05f, 1.3f, 0.1f, off) + 0.01f;
    const float th = r.range(0.3f, 0.42f);
    c.Fill(
        tx - 0.3f, ty - th - 0.08f, tx + 0.3f, ty,
        [&](float px, float py) {
          float d = SdSegment(px, py, tx, ty, tx + 0.01f, ty - th * 0.6f, 0.012f);
          d = std::min(d, SdSegment(px, py, tx + 0.01f, ty - th * 0.6f, tx - 0.08f, ty - th * 0.9f, 0.008f));
          d = std::min(d, SdSegment(px, py, tx + 0.01f, ty - th * 0.6f, tx + 0.1f, ty - th * 0.88f, 0.008f));
          // Noise added to the distance roughens the crown's edge into foliage.
          const float crown =
              SdEllipse(px, py, tx, ty - th, 0.24f, 0.045f) + 0.012f * land.at(px * 60, py * 60);
          return std::min(d, crown);
        },
        ink);
    const float gx = Fract(ax - 0.3f * dir + 1), gs = s * 0.55f;
    const float gyy = RidgeHeight(land, gx, gy, 0.05f, 1.3f, 0.1f, off) + 0.005f;
    c.Fill(
        gx - gs, gyy - gs * 2.1f, gx + gs, gyy + 0.01f,
        [&](float px, float py) {
          // Dividing by gs enters the animal's units, and multiplying the result by gs returns to
          // canvas units, so that edges look equally sharp at any size. The minus on dir makes
          // this giraffe face the other one's opposite way.
          return BeastDistance(Giraffe, (px - gx) / gs * -dir, (py - gyy) / gs, t, 0.4f) * gs;
        },
        ink);
  }

  // The animal itself.
  const float ay = ground + 0.004f;
  const float hb = BeastHeight(beast) * s;
  // The box has to enclose the whole silhouette. Giraffe horns reach about 1.96 units against a
  // height of 2.0, and the stag's top tine about 1.51 against 1.55, so a taller pose needs a
  // larger BeastHeight.
  c.Fill(
      ax - s * 0.8f, ay - hb - 0.02f, ax + s * 0.8f, ay + 0.02f,
      [&](float px, float py) {
        // Multiplying x by dir mirrors the animal, which is modelled facing +x.
        return BeastDistance(beast, (px - ax) / s * dir, (py - ay) / s, t, 0.2f) * s;
      },
      ink);
  if (beast == Owl) {
    // Its eyes catch the moonlight and blink once a loop.
    const float blink = Fract(t + 0.3f) < 0.05f ? 0.15f : 1.0f;
    for (int side = -1; side <= 1; side += 2) {
      const float ex = ax + float(side) * s * 0.085f, ey = ay - s * 0.8f;
      c.Fill(
          ex - s * 0.06f, ey - s * 0.06f, ex + s * 0.06f, ey + s * 0.06f,
          [=](float px, float py) { return SdEllipse(px, py, ex, ey, s * 0.05f, s * 0.05f * blink); },
          Hex(0xffc640));
      c.Disc(ex, ey, s * 0.022f * blink, Hex(0x1a1008));
    }
  }
  // Grass along the ground that leans with the wind.
  if (beast != Cat && beast != Owl) {
    for (int i = 0; i < 140; ++i) {
      const float gx = r.uni();
      const float base = RidgeHeight(land, gx, gy, 0.05f, 1.3f, 0.1f, off) + 0.01f;
      const float h = r.range(0.01f, 0.05f);
      // Each blade has a fixed random tilt plus a swing whose phase depends on gx, so gusts seem
      // to run across the grass. Together they stay within 0.6 of the blade's height.
      const float lean = h * (0.3f * std::sin(kTau * t + gx * 6) + r.range(-0.3f, 0.3f));
      c.Fill(
          gx - 0.02f, base - h, gx + 0.02f, base,
          [=](float px, float py) {
            return SdTriangle(px, py, gx - 0.003f, base, gx + 0.003f, base, gx + lean, base - h);
          },
          ink);
    }
  }
  // Birds going over.
  if (!night || r.chance(0.3f)) {
    const int birds = 3 + r.below(6);
    const float by = r.range(0.1f, 0.4f);
    for (int i = 0; i < birds; ++i) {
      // The offset from the middle of the flock grows on both sides, which gives a V shape.
      const float ox = float(i) * 0.03f + r.range(0, 0.03f),
                  oy = std::fabs(float(i) - float(birds) / 2) * 0.015f;
      // Stretches the path to -0.2 up to 1.2, so the jump where Fract wraps happens outside the
      // picture.
      const float x = Fract(t + ox + r.uni() * 0.01f) * 1.4f - 0.2f;
      // Birds fly against the direction the animal faces. Three whole wingbeats per loop keep the
      // ends matching.
      DrawBird(c, dir > 0 ? 1 - x : x, by + oy, r.range(0.02f, 0.03f), kTau * (3 * t + r.uni()), ink);
    }
  }
}

}  // namespace genmedia
