// Still lifes: vases, bottles, jugs, bowls, fruit and candles on a table by a wall, lit from one
// side by a light that drifts and a candle flame that flickers.
#include "tools/gen-media/motifs.h"

namespace genmedia {
namespace {
// Order matters: the first piece is picked with below(3), so the three tall vessels must stay in
// front. kThings is the count used for the other draws and must stay last.
enum Thing { Vase, Bottle, Jug, Bowl, Apple, Orange, Lemon, Pear, Candle, Cup, kThings };

// A direction, not a position. Lambert takes it as unit length, so Norm has to run after the
// components are set.
struct Light {
  float x, y, z;  // towards the light
  // The length is taken before any component changes. A zero vector would divide by zero; the one
  // light built here has z 0.62 and can't be zero.
  void Norm() {
    const float l = std::sqrt(x * x + y * y + z * z);
    x /= l, y /= l, z /= l;
  }
};

/// Shading of a surface colour at a normal, with a highlight.
Col Lambert(Col base, float nx, float ny, float nz, const Light& l, Col lightCol, float shine) {
  // Surfaces turned away from the light get 0 here and keep only the 0.28 of base light added
  // below.
  const float diff = std::max(0.0f, nx * l.x + ny * l.y + nz * l.z);
  // Half vector with the eye at +z.
  float hx = l.x, hy = l.y, hz = l.z + 1;
  const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  hx /= hl, hy /= hl, hz /= hl;
  // The high power keeps the highlight small: at a cosine of 0.95 only about 0.13 of it is left.
  const float spec = std::pow(std::max(0.0f, nx * hx + ny * hy + nz * hz), 40.0f) * shine;
  // The highlight takes the light's colour and not the surface's, as on glaze or glass.
  return base * (0.28f + 0.8f * diff) * lightCol + lightCol * spec;
}

/// Half width of a turned object at u (0 top, 1 bottom), in units of its radius.
float Profile(Thing k, float u) {
  switch (k) {
    // A narrow lip, then a curve that starts near 0.44, reaches full width at u of about 0.58 and
    // closes to about 0.59 at the foot.
    case Vase:
      return u < 0.06f ? 0.45f
                       : 0.32f + 0.68f * std::pow(std::sin(kPi * (0.1f + 0.72f * (u - 0.06f) / 0.94f)), 1.5f);
    // The neck keeps 0.28 of the radius down to u 0.35, the shoulder widens until 0.5, and the
    // body below is straight.
    case Bottle:
      return u < 0.35f ? 0.28f : u < 0.5f ? 0.28f + 0.72f * Smooth(0.35f, 0.5f, u) : 1.0f;
    case Jug:
      return 0.75f + 0.25f * std::sin(kPi * u);
    case Cup:
      return 1.0f - 0.15f * u;
    case Candle:
      return 1.0f;
    default:
      return 1.0f;
  }
}
}  // namespace

// Painted back to front: wall, table, things sorted by depth, then the dark edge. Colours, places
// and sizes come from a.seed, so they hold still over the loop while t moves the light, the window
// patch and the flame.
void DrawStillLife(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  static const uint32_t kWalls[6] = {0xe8d8c0, 0xa9b8a0, 0x8aa0b8, 0x5a2430, 0x2a2a30, 0xd8b8a0};
  // The variant and a draw of 0 to 2 pick the wall together, so one variant can show three
  // colours: variant 4 gives entry 4, 5 or 0.
  const Col wall = Hex(kWalls[(a.variant + r.below(3)) % 6]);
  const bool dark = Luma(wall) < 0.3f;
  const float side = r.chance(0.5f) ? 1.0f : -1.0f;  // the light comes from this side
  // The light swings slowly to and fro, as a curtain moves by the window.
  Light light{side * (0.55f + 0.25f * std::sin(kTau * t)), -0.5f + 0.1f * std::cos(kTau * t), 0.62f};
  light.Norm();
  const Col lightCol = dark ? Hex(0xffe2b8) : Hex(0xfff6e8);
  const float ty = r.range(0.9f, 1.12f);  // the table's back edge

  // The wall, brighter towards the light, with a patch of window light sliding on it.
  const float px0 = r.range(0.2f, 0.7f), pw = r.range(0.15f, 0.3f), drift = 0.06f * std::sin(kTau * t);
  c.Each(0, 0, 1, ty, [&](float x, float y, Col& p) {
    const float towards = Clamp01(0.5f + side * (x - 0.5f));
    Col k = wall * (0.55f + 0.45f * towards) * (0.85f + 0.15f * y / ty);
    // The term in y shears the patch, so it leans as a slanting beam would, and drift slides it to
    // and fro.
    const float u = x - px0 - drift + (y - 0.3f) * 0.35f * side;
    // The first two Smooth calls have reversed edges and fall instead of rise: the patch is full
    // inside its half width pw and gone 0.02 beyond it. The last one fades it in from the top.
    const float patch = Smooth(0.02f, 0, std::fabs(u) - pw) * Smooth(0.9f, 0.6f, y) * Smooth(0.05f, 0.25f, y);
    k = k + lightCol * (patch * 0.22f * (dark ? 0.6f : 1.0f));
    p = k;
  });
  // The table: wood, or a cloth.
  const bool cloth = r.chance(0.45f);
  // Both colours are drawn whether or not a cloth is used, so the choice doesn't disturb the
  // random numbers that place the things.
  const Col wood = Hsv(r.range(0.05f, 0.09f), r.range(0.45f, 0.7f), r.range(0.3f, 0.55f));
  const Col clothCol = Hsv(r.uni(), r.range(0.15f, 0.5f), r.range(0.6f, 0.9f));
  const Noise grain(a.seed + 1);
  c.Each(0, ty - c.pix, 1, c.H, [&](float x, float y, Col& p) {
    // Coverage of the pixel by the table: a centre right on the edge gives 0.5, which smooths the
    // line. This is why the box starts one pixel above ty.
    const float a2 = Clamp01((y - ty) / c.pix + 0.5f);
    const float depth = (y - ty) / (c.H - ty);
    Col k;
    if (cloth) {
      const float fold = std::sin(x * 14 + grain.fbm(x * 3, y * 3, 2) * 4);
      k = clothCol * (0.8f + 0.08f * fold);
    } else {
      // The noise changes twenty times faster down the table than across it, which stretches it
      // into long streaks of grain.
      const float g = grain.fbm(x * 3 + 10, (y - ty) * 60, 4);
      k = wood * (0.8f + 0.35f * g);
    }
    k = k * (0.75f + 0.35f * depth) * (0.7f + 0.45f * Clamp01(0.5f + side * (x - 0.5f)));
    p = Mix(p, k, a2);
  });

  // The things on the table, back to front.
  struct Item {
    Thing kind;
    float x, base, size;
    Col col;
  };
  std::vector<Item> items;
  const int n = 3 + r.below(3);
  static const uint32_t kGlaze[8] = {0x2f5f8a, 0xb8462e, 0x3f7a5a, 0xe0c080,
                                     0x6a3f8a, 0xd8d0c0, 0x2a6a70, 0xc89030};
  for (int i = 0; i < n; ++i) {
    Item it;
    it.kind = Thing(r.below(kThings));
    // The first piece replaces the kind already drawn, so it uses two draws where the others use
    // one.
    if (i == 0) it.kind = Thing(r.below(3));  // one tall piece
    // The middle 0.8 of the width is cut into n equal slots with one thing in each, at least half
    // a slot from its neighbour. With n 4, the first lies between 0.15 and 0.25.
    it.x = (float(i) + r.range(0.25f, 0.75f)) / float(n) * 0.8f + 0.1f;
    it.base = ty + r.range(0.04f, 0.2f);
    const bool tall = it.kind == Vase || it.kind == Bottle || it.kind == Jug || it.kind == Candle;
    it.size = (tall ? r.range(0.07f, 0.11f) : r.range(0.045f, 0.075f)) * 1.35f;
    // Adding 1 keeps the apple's hue above zero, from 0.98 to 1.04, on both sides of red. Only the
    // glazed vessels draw a number from the palette.
    it.col = it.kind == Apple    ? Hsv(r.range(-0.02f, 0.04f) + 1, 0.8f, 0.8f)
             : it.kind == Orange ? Hex(0xf08a24)
             : it.kind == Lemon  ? Hex(0xf2d648)
             : it.kind == Pear   ? Hex(0xb8c448)
             : it.kind == Candle ? Hex(0xf4ecd8)
                                 : Hex(kGlaze[r.below(8)]);
    items.push_back(it);
  }
  // A smaller base is higher on the table and so further back; painting in this order lets nearer
  // things cover it.
  std::sort(items.begin(), items.end(), [](const Item& p, const Item& q) { return p.base < q.base; });

  for (const Item& it : items) {
    const float s = it.size, x = it.x, b = it.base;
    // Its shadow falls away from the light.
    const float sh = s * (it.kind == Bowl ? 1.4f : 1.1f);
    // The shadow is a flat ellipse at the foot, shifted against side. It is drawn just before its
    // own thing, so it can also fall on things further back.
    c.Paint(
        x - sh * 3, b - s * 0.5f, x + sh * 3, b + s * 0.5f,
        [=](float px, float py) { return SdEllipse(px, py, x - side * sh * 0.9f, b, sh * 1.5f, s * 0.2f); },
        [](float, float) {
          return Col{0, 0, 0};
        },
        0.35f, s * 0.25f);
    switch (it.kind) {
      case Vase:
      case Bottle:
      case Jug:
      case Cup:
      case Candle: {
        const float hgt = it.kind == Bottle ? s * 4.2f
                          : it.kind == Vase ? s * 3.0f
                          : it.kind == Jug  ? s * 2.4f
                          : it.kind == Cup  ? s * 1.1f
                                            : s * 2.6f;
        const float R = it.kind == Candle ? s * 0.3f : it.kind == Cup ? s * 0.75f : s;
        const float top = b - hgt;
        const Thing k = it.kind;
        c.Paint(
            x - R * 1.8f, top, x + R * 1.8f, b,
            [=](float px, float py) {
              const float u = Clamp01((py - top) / hgt);
              const float w = R * Profile(k, u);
              // The largest of the three distances is the overlap of the outline, the top cut and
              // the bottom cut, so a point must pass all three to be inside.
              return std::max({std::fabs(px - x) - w, top - py, py - b + R * 0.05f});
            },
            [=](float px, float py) {
              const float u = Clamp01((py - top) / hgt);
              const float w = R * Profile(k, u);
              // Across its width the body is shaded as an upright cylinder: halfway out nx is 0.5
              // and nz about 0.87. Profile never returns less than 0.28, so w isn't zero.
              const float nx = Clamp01(std::fabs(px - x) / w) * (px < x ? -1.0f : 1.0f);
              const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx));
              const bool glass = k == Bottle;
              Col base = it.col;
              if (k == Candle) return Lambert(base, nx, 0, nz, light, lightCol, 0.1f);
              Col lit = Lambert(base, nx, -0.1f, nz, light, lightCol, glass ? 1.2f : 0.6f);
              // A thin gold band round the vase, from u 0.42 to 0.48, mixed in after shading.
              if (k == Vase && std::fabs(u - 0.45f) < 0.03f) lit = lit * 0.85f + Hex(0xe8c070) * 0.15f;
              return lit;
            });
        if (k == Jug || k == Cup) {
          // Its handle, on the far side from the light.
          const float hx = x - side * R * 1.05f, hy = top + hgt * 0.45f, hr = hgt * 0.22f;
          c.Fill(
              hx - hr * 1.3f, hy - hr * 1.3f, hx + hr * 1.3f, hy + hr * 1.3f,
              [=](float px, float py) {
                // Taking the absolute distance to a circle turns it into a ring. The second term
                // cuts away what lies within 0.85 R of the axis, so the handle doesn't show across
                // the body.
                return std::max(std::fabs(SdCircle(px, py, hx, hy, hr)) - hr * 0.18f,
                                R * 0.85f - std::fabs(px - x));
              },
              it.col * 0.7f);
        }
        if (k == Candle) {
          // The flame flickers; its light warms the wall.
          const float flick = 0.85f + 0.1f * std::sin(kTau * 5 * t) + 0.05f * std::sin(kTau * 11 * t);
          const float fx = x + 0.004f * std::sin(kTau * 3 * t), fy = top - s * 0.35f;
          c.Glow(fx, fy, s * 6 * flick, Hex(0xffa040) * 0.25f, 1);
          c.Fill(
              fx - s * 0.2f, fy - s * 0.6f, fx + s * 0.2f, fy + s * 0.2f,
              [=](float px, float py) {
                // A circle and a triangle melted into a drop. The tip sways and rises with flick
                // while the base keeps its width.
                return SmoothMin(SdCircle(px, py, fx, fy, s * 0.11f),
                                 SdTriangle(px, py, fx - s * 0.1f, fy, fx + s * 0.1f, fy,
                                            fx + 0.01f * std::sin(kTau * 4 * t), fy - s * 0.45f * flick),
                                 s * 0.05f);
              },
              Hex(0xfff0b0));
          c.Fill(
              x - s * 0.05f, top - s * 0.15f, x + s * 0.05f, top,
              [=](float px, float py) { return SdSegment(px, py, x, top, x, top - s * 0.12f, s * 0.02f); },
              Hex(0x201810));
        }
        break;
      }
      case Bowl: {
        const float R = s * 1.5f, top = b - R * 0.7f;
        // Fruit in it first, the bowl's front over them.
        for (int f = 0; f < 3; ++f) {
          // The middle fruit sits half its radius higher than the other two, which makes a small
          // heap.
          const float fx = x + (float(f) - 1) * R * 0.55f, fr = R * 0.38f,
                      fy = top + fr * 0.1f - (f == 1 ? fr * 0.5f : 0);
          const Col fc = f == 1 ? Hex(0xf08a24) : f == 0 ? Hex(0xc8302a) : Hex(0xf2d648);
          c.Paint(
              fx - fr, fy - fr, fx + fr, fy + fr,
              [=](float px, float py) { return SdCircle(px, py, fx, fy, fr); },
              [=](float px, float py) {
                const float nx = (px - fx) / fr, ny = (py - fy) / fr;
                return Lambert(fc, nx, ny, std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny)), light, lightCol,
                               0.5f);
              });
        }
        // Only the half of the ellipse below the rim is kept. Its half height of 0.7 R equals b -
        // top, so the bowl just touches the table.
        c.Paint(
            x - R, top, x + R, b,
            [=](float px, float py) { return std::max(SdEllipse(px, py, x, top, R, R * 0.7f), top - py); },
            [=](float px, float py) {
              const float nx = (px - x) / R, ny = (py - top) / (R * 0.7f);
              return Lambert(it.col, nx, ny * 0.5f, std::sqrt(std::max(0.0f, 1 - nx * nx)), light, lightCol,
                             0.7f);
            });
        break;
      }
      // Apple, orange, lemon and pear arrive here; the other kinds have their own cases.
      default: {
        // A single fruit; a pear is two spheres melted together.
        const float fr = s, fy = b - fr * 0.95f;
        const bool pear = it.kind == Pear;
        const bool lemon = it.kind == Lemon;
        c.Paint(
            x - fr * 1.4f, fy - fr * 2.2f, x + fr * 1.4f, b,
            [=](float px, float py) {
              if (lemon) return SdEllipse(px, py, x, fy, fr * 1.25f, fr * 0.85f);
              const float d = SdCircle(px, py, x, fy, fr);
              return pear
                         ? SmoothMin(d, SdCircle(px, py, x + fr * 0.1f, fy - fr * 0.9f, fr * 0.6f), fr * 0.4f)
                         : d;
            },
            [=](float px, float py) {
              // Maps to 0 to 1, clamps and maps back, which limits the normal to -1 to 1. The
              // pear's upper part needs this: 1.5 radii above the centre would otherwise give ny
              // -1.5.
              const float nx = Clamp01((px - x) / fr * 0.5f + 0.5f) * 2 - 1;
              const float ny = Clamp01((py - fy) / fr * 0.5f + 0.5f) * 2 - 1;
              return Lambert(it.col, nx, ny, std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny)), light,
                             lightCol, 0.45f);
            });
        if (!lemon) {
          // The stem starts just inside the outline. The pear's small sphere ends 1.5 radii above
          // fy, so its stem begins at 1.45; for the round fruit it is 0.9.
          const float sx = x + (pear ? fr * 0.15f : 0), sy = fy - (pear ? fr * 1.45f : fr * 0.9f);
          c.Fill(
              sx - fr * 0.3f, sy - fr * 0.4f, sx + fr * 0.3f, sy + fr * 0.1f,
              [=](float px, float py) {
                return SdSegment(px, py, sx, sy, sx + fr * 0.12f, sy - fr * 0.3f, fr * 0.05f);
              },
              Hex(0x4a3020));
        }
        break;
      }
    }
  }
  // A soft dark edge round the picture, as painted still lifes have.
  c.All([&](float x, float y, Col& p) {
    // dy is a share of the height, so the dark edge follows the shape of the picture. Corners come
    // out at about 0.78 and get the full darkening, to 0.55 of their colour.
    const float dx = x - 0.5f, dy = (y - c.H * 0.5f) / c.H;
    p = p * (1 - 0.45f * Smooth(0.25f, 0.75f, Len(dx, dy * 1.2f)));
  });
}

}  // namespace genmedia
