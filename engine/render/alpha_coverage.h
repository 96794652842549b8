// Where a picture is wholly opaque and where wholly transparent, for drawing less of it.
//
// A software rasteriser pays for every pixel a triangle covers, and blending pays again to read the
// target. A triangle that samples only texels of alpha 0 changes no pixel (alpha blending and
// additive keep the target as it is), and one that samples only texels of alpha 255 in an opaque
// colour gives the same pixels drawn without blending. Texels all opaque white multiply the vertex
// colours by exactly one: the same pixels come from the colours alone, without sampling (a tinted
// "white" sprite is how the forms fill their backgrounds and panels). Texels all of one other opaque
// colour give that colour times the vertex colour, rounded as the rasteriser rounds it (panels'
// stretched centres). The map answers that for a box of texels in constant time: counts of blocks
// that are not opaque and not clear, and of blocks whose colour breaks from their left or upper
// neighbour's, summed over the block grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace eng {

struct Bitmap;

class AlphaCoverage {
 public:
  enum class Kind : uint8_t { Mixed, Clear, Opaque, White, Uniform };

  /// Reads the alpha of RGBA rows (top row first).
  void Build(const Bitmap& rgba);
  /// A picture known to be all opaque without reading it (a video frame decoded from a format
  /// without alpha).
  void BuildOpaque(int width, int height);
  bool built() const { return width_ > 0; }
  int width() const { return width_; }
  int height() const { return height_; }

  /// What the texels a triangle with this uv box can sample hold (uv 0..1, top-left origin), with
  /// a texel's margin on each side for bilinear filtering and the clamp at the picture's edges.
  /// Uniform: all opaque and of one colour that is not white, given in `color` when asked for.
  Kind Sample(float u0, float v0, float u1, float v1, Color32* color = nullptr) const;

  size_t bytes() const {
    return (notOpaque_.capacity() + notClear_.capacity() + breakLeft_.capacity() + breakUp_.capacity()) *
               sizeof(uint16_t) +
           colors_.capacity() * sizeof(BlockColor);
  }

 private:
  int Count(const std::vector<uint16_t>& sums, int bx0, int by0, int bx1, int by1) const;
  int width_ = 0, height_ = 0;
  int block_ = 4;
  int gridW_ = 0, gridH_ = 0;
  Kind whole_ = Kind::Mixed;
  // Summed over blocks: entry (x, y) counts blocks left of x and above y, (gridW_ + 1) per row.
  // Grids stay under 65536 blocks, so the differences fit the 16 bits.
  std::vector<uint16_t> notOpaque_, notClear_;
  // A block breaks from its left (upper) neighbour when it is not of one opaque colour or not of
  // that neighbour's colour: a box of blocks is one colour when its first block is, no block past
  // its first column breaks left and none below its first block in that column breaks up. The
  // blocks of one opaque colour keep it, by block index; none of the three when there is no such block.
  std::vector<uint16_t> breakLeft_, breakUp_;
  struct BlockColor {
    uint32_t block;
    Color32 color;
  };
  std::vector<BlockColor> colors_;
};

}  // namespace eng
