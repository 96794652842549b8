// Mosaics: stained glass, small square stones, hexagon tiles or a quilt of triangles, laid out as
// a rose window, a sun over waves, rainbow arcs or a spiral, with light gliding over them.
#include "tools/gen-media/motifs.h"

namespace genmedia {
namespace {
constexpr uint32_t kPalettes[8][5] = {
    {0x264653, 0x2a9d8f, 0xe9c46a, 0xf4a261, 0xe76f51}, {0x003049, 0xd62828, 0xf77f00, 0xfcbf49, 0xeae2b7},
    {0x5f0f40, 0x9a031e, 0xfb8b24, 0xe36414, 0x0f4c5c}, {0x3d348b, 0x7678ed, 0xf7b801, 0xf18701, 0xf35b04},
    {0x0b3954, 0x087e8b, 0xbfd7ea, 0xff5a5f, 0xc81d25}, {0x1b998b, 0x2d3047, 0xfffd82, 0xff9b71, 0xe84855},
    {0x6a4c93, 0x1982c4, 0x8ac926, 0xffca3a, 0xff595e}, {0x184e77, 0x1e6091, 0x52b69a, 0x99d98c, 0xd9ed92}};

// Gives a tile the same number for each of its pixels and in each frame, with nothing stored. The
// casts to unsigned make negative cells and overflowing products wrap in a defined way.
uint32_t Hash2(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}
// Uses the low 16 bits only, giving 0 up to 65535 / 65536, never 1. Callers shift h to get a
// second value from other bits.
float Unit(uint32_t h) { return float(h & 0xFFFF) / 65536.0f; }

// The picture that the tiles sample. DrawMosaic asks Slot for one fixed point per tile rather than
// for the pixel, so a tile keeps a single colour.
struct Design {
  int kind;  // 0 rose window, 1 sun over waves, 2 rainbow arcs, 3 spiral
  float cx, cy, petals, rings, horizon, twist;
  /// Palette slot (0-4) of the point, and a little shade.
  int Slot(float x, float y, float& shade) const {
    const float dx = x - cx, dy = y - cy, r = Len(dx, dy), ang = std::atan2(dy, dx);
    shade = 0;
    switch (kind) {
      case 0: {
        const int ring = int(r * rings);
        // The half angle under fabs gives one lobe per petal. Since petals is a whole number, the
        // jump of atan2 from pi to -pi changes at most the sign of the sine, which fabs removes,
        // so odd counts show no seam.
        const float petal = std::fabs(std::sin(ang * petals * 0.5f + float(ring) * 0.6f));
        shade = petal * 0.15f;
        // With r = 0.25 and rings = 10 the ring is 2: slot 2 between petals, slot 4 on them.
        return (ring + (petal > 0.6f ? 2 : 0)) % 5;
      }
      case 1: {
        if (y < horizon) {
          const float sr = Len(x - cx, y - horizon);
          if (sr < 0.22f) return sr < 0.13f ? 4 : 3;
          const float ray = std::sin(std::atan2(y - horizon, x - cx) * 14);
          return ray > 0 ? 2 : 1;
        }
        const float wave = std::sin(x * 18 + std::floor((y - horizon) * rings) * 1.7f) * 0.03f;
        // Just under the horizon the wave can make the sum negative, down to -0.03 * 14 = -0.42.
        // The cast cuts that to 0, so it joins the first stripe.
        return int((y - horizon + wave) * rings) % 2 == 0 ? 0 : 1;
      }
      case 2: {
        const float ar = Len(x - cx, y - horizon);
        return ar > 0.95f ? 0 : int(ar * rings) % 5;
      }
      default: {
        const float s = ang / kTau + r * twist;
        // The angle term can be as low as -0.5, or -6 after 12 petals. Adding 1000 keeps the
        // remainder positive and, as a multiple of 5, leaves the slots unshifted.
        return int(std::floor(s * petals + 1000)) % 5;
      }
    }
  }
};
}  // namespace

void DrawMosaic(const Art& a, float t, Canvas& c) {
  Rng r(a.seed);
  const int tiles = (a.variant + r.below(2)) % 4;  // 0 glass, 1 stones, 2 hexagons, 3 triangles
  const uint32_t* pal = kPalettes[(a.variant * 3 + r.below(8)) % 8];
  Col cols[5];
  for (int i = 0; i < 5; ++i) cols[i] = Hex(pal[i]);
  // Braced initialisers run from left to right, so the order of the fields also fixes the order of
  // the draws from r.
  Design design{a.variant % 4,     r.range(0.3f, 0.7f), r.range(0.5f, 1.0f), float(5 + r.below(8)),
                r.range(6, 14), r.range(0.5f, 1.0f), r.range(2, 6)};
  // Arcs need a centre near the bottom edge or below it, so the first cx and horizon are replaced.
  if (design.kind == 2) design.cx = r.range(0.2f, 0.8f), design.horizon = c.H + r.range(-0.1f, 0.2f);
  const Col grout = tiles == 0 ? Hex(0x15121a) : Mix(Hex(0xe8e0d0), cols[0], 0.3f);
  // Light glides over the tiles once a loop, along a slant.
  const float sheenAng = r.range(-0.6f, 0.6f);
  auto sheen = [&](float x, float y) {
    const float u = (x + y * sheenAng) / (1 + std::fabs(sheenAng) * c.H);
    // The band travels from -0.6 to 1.6. For a slant of zero or more, u stays within 0..1, so at
    // the wrap the band is at least 0.6 / 0.18 = 3.3 widths away and its light is close to
    // nothing.
    const float pos = Fract(t + 0.35f) * 2.2f - 0.6f;
    const float d = (u - pos) / 0.18f;
    return std::exp(-d * d);
  };

  if (tiles == 0 || tiles == 1) {
    const float cell = tiles == 0 ? r.range(0.06f, 0.1f) : r.range(0.022f, 0.035f);
    const float jitter = tiles == 0 ? 0.9f : 0.25f;
    const float lead = tiles == 0 ? 0.006f : 0.0025f;
    c.All([&](float x, float y, Col& p) {
      const int gx = int(std::floor(x / cell)), gy = int(std::floor(y / cell));
      float f1 = 1e9f, f2 = 1e9f;
      int bx = 0, by = 0;
      float bcx = 0, bcy = 0;
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
          const uint32_t h = Hash2(gx + i, gy + j, a.seed);
          // A jitter below 1 keeps the point inside its own cell: at 0.9 it lies between 0.05 and
          // 0.95 of the cell. The search therefore looks only at the cell and its eight
          // neighbours.
          const float px = (float(gx + i) + 0.5f + (Unit(h) - 0.5f) * jitter) * cell;
          const float py = (float(gy + j) + 0.5f + (Unit(h >> 16) - 0.5f) * jitter) * cell;
          // Stones are squares: distance by the larger side; glass takes round cells.
          const float d = tiles == 1 ? std::max(std::fabs(x - px), std::fabs(y - py)) : Len(x - px, y - py);
          if (d < f1) {
            // The old nearest becomes the second nearest, so it must be saved before f1 is
            // overwritten.
            f2 = f1;
            f1 = d;
            bx = gx + i, by = gy + j, bcx = px, bcy = py;
          } else if (d < f2) {
            f2 = d;
          }
        }
      // Zero where two tiles are equally near and growing inwards, so it serves as the distance to
      // the joint.
      const float edge = (f2 - f1) * 0.5f;
      float shade;
      const int slot = design.Slot(bcx, bcy, shade);
      const uint32_t h = Hash2(bx, by, a.seed + 1);
      Col k = cols[slot] * (0.88f + 0.2f * Unit(h) + shade);
      if (tiles == 0) {
        // Glass is lit from behind: brighter in the middle of a pane.
        k = Mix(k * 0.75f, Shade(k, 0.2f), Clamp01(edge / (cell * 0.3f)));
        k = k * (0.95f + 0.1f * std::sin(kTau * (t + Unit(h >> 8))));
      } else {
        k = k * (0.97f + 0.05f * std::sin(kTau * (t + Unit(h >> 8))));
      }
      k = k + Col{1, 1, 1} * (0.25f * sheen(x, y) * (tiles == 0 ? 0.6f : 1.0f));
      // The blend is half grout at edge == lead and runs over one pixel, which smooths the joint.
      // The other tile kinds end the same way.
      p = Mix(grout, k, Clamp01((edge - lead) / c.pix + 0.5f));
    });
  } else if (tiles == 2) {
    const float size = r.range(0.035f, 0.06f);  // hexagon radius
    // Hexagons standing on a point: rows are 1.5 radii apart though a tile is 2 radii high, so
    // rows overlap and the neighbours must be searched too.
    const float w = std::sqrt(3.0f) * size, hgt = 1.5f * size;
    c.All([&](float x, float y, Col& p) {
      // Nearest hexagon centre of the two offset grids.
      const int row = int(std::floor(y / hgt));
      float best = 1e9f, bcx = 0, bcy = 0;
      int bi = 0, bj = 0;
      for (int j = row - 1; j <= row + 1; ++j) {
        const float off = (j & 1) ? w * 0.5f : 0;
        const int col = int(std::floor((x - off) / w));
        for (int i = col - 1; i <= col + 1; ++i) {
          const float cx = float(i) * w + off + w * 0.5f, cy = float(j) * hgt + size;
          const float d = Len(x - cx, y - cy);
          if (d < best) best = d, bcx = cx, bcy = cy, bi = i, bj = j;
        }
      }
      // Distance to the hexagon's edge.
      const float qx = std::fabs(x - bcx), qy = std::fabs(y - bcy);
      // Negative inside, zero on the border. At the top corner qx = 0 and qy = size, and 0.866 *
      // size equals w / 2.
      const float hexD = std::max(qx, qx * 0.5f + qy * 0.8660254f) - w * 0.5f;
      float shade;
      const int slot = design.Slot(bcx, bcy, shade);
      const uint32_t h = Hash2(bi, bj, a.seed + 2);
      // About 8 tiles in 100 ignore the design and take a slot from the hash.
      Col k = cols[Unit(h) < 0.08f ? int(h >> 20) % 5 : slot] * (0.9f + 0.15f * Unit(h >> 4) + shade);
      // A bevel: the upper left of each tile is lit.
      const float bevel = Clamp01(-hexD / (size * 0.25f));
      k = Mix(k * (((x - bcx) + (y - bcy)) < 0 ? 1.2f : 0.8f), k, bevel);
      k = k + Col{1, 1, 1} * (0.22f * sheen(x, y));
      p = Mix(grout, k, Clamp01((-hexD - size * 0.06f) / c.pix + 0.5f));
    });
  } else {
    const float size = r.range(0.06f, 0.1f);
    const bool mirror = r.chance(0.6f);
    c.All([&](float x, float y, Col& p) {
      // Folds the right half onto the left: x = 0.2 and x = 0.8 both give 0.2. The sheen below
      // still takes the real x, so the light is not mirrored.
      const float mx = mirror ? 0.5f - std::fabs(x - 0.5f) : x;
      const int i = int(std::floor(mx / size)), j = int(std::floor(y / size));
      const float fx = mx / size - float(i), fy = y / size - float(j);
      // Neighbouring cells are cut along opposite diagonals, in a checkerboard.
      const bool diag = ((i + j) & 1) != 0;
      const bool upper = diag ? fx > fy : fx + fy < 1;
      const float ex = std::min({fx, 1 - fx, fy, 1 - fy}) * size;
      // The factor 0.7071, one over the root of 2, turns the difference along an axis into the
      // distance square to the diagonal.
      const float dd = (diag ? std::fabs(fx - fy) : std::fabs(fx + fy - 1)) * size * 0.7071f;
      const float edge = std::min(ex, dd);
      float shade;
      const int slot = design.Slot((float(i) + (upper ? 0.66f : 0.33f)) * size,
                                   (float(j) + (upper ? 0.33f : 0.66f)) * size, shade);
      const uint32_t h = Hash2(i * 2 + (upper ? 1 : 0), j, a.seed + 3);
      // The upper triangle moves one slot on, so the two halves of a cell differ even where the
      // design gives them the same slot.
      Col k = cols[(slot + (upper ? 1 : 0)) % 5] * (0.9f + 0.12f * Unit(h) + shade);
      k = k + Col{1, 1, 1} * (0.22f * sheen(x, y));
      p = Mix(grout, k, Clamp01((edge - size * 0.03f) / c.pix + 0.5f));
    });
  }
}

}  // namespace genmedia
