// Generated art for the picture rows: a dozen motifs (landscapes by season and time of day,
// seascapes, skylines at night, flowers, animals, the deep sea, mosaics, still lifes, polar
// lights, balloons, deserts, space), each row its own composition and palette from its seed, as
// still pictures or frames of a seamless loop (t in [0, 1)).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace genmedia {

struct Rgb {
  uint8_t r, g, b;
};

struct Frame {
  int w = 0, h = 0;
  std::vector<Rgb> px;  // row-major, top row first
  Frame(int width, int height) : w(width), h(height), px(size_t(width) * height) {}
  Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
};

enum class Motif {
  Space = 0,
  Landscape,
  Seascape,
  Flowers,
  City,
  Animals,
  Underwater,
  Mosaic,
  StillLife,
  PolarLights,
  Balloons,
  Desert,
  Count
};
const char* MotifName(Motif m);

/// What a row draws: its motif, the how-manieth picture of that motif it is, and its seed.
struct Art {
  Motif motif = Motif::Landscape;
  int variant = 0;
  uint32_t seed = 0;
};
/// Rows one after another in the table take motifs in turn, so neighbours never look alike.
Art ArtOf(int rowId, uint32_t seed);

/// Draws the picture into `frame` at loop time t (0 for a still).
void Draw(const Art& art, float t, Frame& frame);

}  // namespace genmedia
