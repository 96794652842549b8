// Generated art for the picture rows: landscapes, patterns and scenes drawn from a row's seed, as
// still frames or frames of a short loop (t in [0, 1)).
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

/// The art style a seed draws.
enum class Style { Landscape = 0, Pattern = 1, Night = 2 };
Style StyleOf(uint32_t seed);

/// Draws the picture of `seed` into `frame` at loop time t (0 for a still).
void Draw(uint32_t seed, float t, Frame& frame);

}  // namespace genmedia
