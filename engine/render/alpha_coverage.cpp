/*
 * Divides a picture into square blocks, classes each by alpha and colour, and sums the classes
 * into tables so that a box of any size costs a few reads. Build or BuildOpaque fills the map, and
 * Sample then queries it through Count. A picture of a single kind is settled by `whole_` and
 * needs no tables. Boxes are widened to whole blocks, so an answer may be vaguer than the texels
 * allow; Mixed is the answer that promises nothing.
 */
#include "engine/render/alpha_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/graphics.h"

namespace eng {

// The reset comes first, so a bitmap with no size or too few bytes leaves the map not built, and
// Sample answers Mixed.
void AlphaCoverage::Build(const Bitmap& img) {
  *this = AlphaCoverage();
  const int w = img.width, h = img.height;
  if (w <= 0 || h <= 0 || img.pixels.size() < size_t(w) * h * 4) return;
  // At most 255 blocks a side keeps the block counts within 16 bits.
  block_ = std::max(4, (std::max(w, h) + 254) / 255);
  // Rounded up, so the last block may be partial: 2000 x 1001 texels give blocks of 8 and a grid
  // of 250 x 126, whose bottom row is one texel high.
  gridW_ = (w + block_ - 1) / block_;
  gridH_ = (h + block_ - 1) / block_;
  // Bit 0: a texel not opaque, bit 1: one not clear, bit 2: texels of more than one colour or not
  // opaque. `first` holds each block's first texel, to compare the others with. Row by row, each
  // block's texels are folded into an AND, an OR and the bits that differ from its first texel.
  std::vector<uint8_t> flags(size_t(gridW_) * gridH_, 0);
  std::vector<uint32_t> first(flags.size(), 0);
  const size_t gw = size_t(gridW_);
  std::vector<uint32_t> all(gw), any(gw), differ(gw);
  bool anyNotOpaque = false, anyNotClear = false, anyUniform = false;
  for (int by = 0; by < gridH_; ++by) {
    const int y0 = by * block_, y1 = std::min(h, y0 + block_);
    uint32_t* firsts = first.data() + size_t(by) * gridW_;
    const uint8_t* top = img.pixels.data() + size_t(y0) * w * 4;
    for (int bx = 0; bx < gridW_; ++bx) std::memcpy(&firsts[bx], top + size_t(bx) * block_ * 4, 4);
    // Starting values that change nothing: all ones for the AND, zeros for the OR and the
    // differences.
    std::fill(all.begin(), all.end(), ~0u);
    std::fill(any.begin(), any.end(), 0u);
    std::fill(differ.begin(), differ.end(), 0u);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* row = img.pixels.data() + size_t(y) * w * 4;
      for (int bx = 0; bx < gridW_; ++bx) {
        const int x0 = bx * block_, x1 = std::min(w, x0 + block_);
        const uint32_t f0 = firsts[bx];
        uint32_t a = all[bx], o = any[bx], d = differ[bx];
        for (int x = x0; x < x1; ++x) {
          uint32_t t;
          std::memcpy(&t, row + size_t(x) * 4, 4);
          a &= t;
          o |= t;
          // A bit that differs once stays set, so zero at the end means every texel equals the
          // first.
          d |= t ^ f0;
        }
        all[bx] = a;
        any[bx] = o;
        differ[bx] = d;
      }
    }
    for (int bx = 0; bx < gridW_; ++bx) {
      // Alpha is the fourth byte, the top one of a little-endian word. The AND is 255 only if
      // every alpha is (255 and 254 give 254), and the OR is 0 only if every alpha is.
      const bool opaque = (all[bx] >> 24) == 255, clear = (any[bx] >> 24) == 0;
      flags[size_t(by) * gridW_ + bx] =
          uint8_t((opaque ? 0 : 1) | (clear ? 0 : 2) | (!opaque || differ[bx] != 0 ? 4 : 0));
    }
  }
  for (uint8_t f : flags) {
    anyNotOpaque |= (f & 1) != 0;
    anyNotClear |= (f & 2) != 0;
    anyUniform |= (f & 4) == 0;
  }
  width_ = w;
  height_ = h;
  if (!anyNotOpaque || !anyNotClear) {
    // A picture all of one kind keeps no table. (All one colour is left as opaque: nobody draws one.)
    whole_ = anyNotOpaque ? Kind::Clear : Kind::Opaque;
    return;
  }
  whole_ = Kind::Mixed;
  // One extra row and column of zeros lets Count read the left and upper borders without a special
  // case.
  const int sw = gridW_ + 1;
  const size_t cells = size_t(sw) * (gridH_ + 1);
  notOpaque_.assign(cells, 0);
  notClear_.assign(cells, 0);
  if (anyUniform) {
    breakLeft_.assign(cells, 0);
    breakUp_.assign(cells, 0);
  }
  auto uniform = [&](int bx, int by) { return (flags[size_t(by) * gridW_ + bx] & 4) == 0; };
  auto colorOf = [&](int bx, int by) { return first[size_t(by) * gridW_ + bx]; };
  for (int by = 0; by < gridH_; ++by) {
    // Counts along this row so far; adding the entry above gives the sum of the whole rectangle.
    // The largest sum, 255 * 255 = 65025, fits 16 bits.
    uint16_t rowO = 0, rowC = 0, rowL = 0, rowU = 0;
    for (int bx = 0; bx < gridW_; ++bx) {
      const uint8_t f = flags[size_t(by) * gridW_ + bx];
      rowO = uint16_t(rowO + ((f & 1) ? 1 : 0));
      rowC = uint16_t(rowC + ((f & 2) ? 1 : 0));
      const size_t at = size_t(by + 1) * sw + bx + 1, up = size_t(by) * sw + bx + 1;
      notOpaque_[at] = uint16_t(notOpaque_[up] + rowO);
      notClear_[at] = uint16_t(notClear_[up] + rowC);
      if (!anyUniform) continue;
      const bool one = uniform(bx, by);
      // A block in the first column has no left neighbour and breaks only when it is not uniform
      // itself.
      const bool breaksLeft = !one || (bx > 0 && (!uniform(bx - 1, by) || colorOf(bx - 1, by) != colorOf(bx, by)));
      const bool breaksUp = !one || (by > 0 && (!uniform(bx, by - 1) || colorOf(bx, by - 1) != colorOf(bx, by)));
      rowL = uint16_t(rowL + (breaksLeft ? 1 : 0));
      rowU = uint16_t(rowU + (breaksUp ? 1 : 0));
      breakLeft_[at] = uint16_t(breakLeft_[up] + rowL);
      breakUp_[at] = uint16_t(breakUp_[up] + rowU);
      if (one) {
        const uint32_t t = colorOf(bx, by);
        // Blocks are visited in rising index order, which keeps the list sorted for the binary
        // search in Sample.
        colors_.push_back({uint32_t(by) * uint32_t(gridW_) + uint32_t(bx),
                           Color32(uint8_t(t), uint8_t(t >> 8), uint8_t(t >> 16), uint8_t(t >> 24))});
      }
    }
  }
  colors_.shrink_to_fit();
}

// The block and grid sizes may stay stale, because Sample returns `whole_` before it uses them. A
// size that is not positive leaves the map not built.
void AlphaCoverage::BuildOpaque(int width, int height) {
  notOpaque_.clear();
  notClear_.clear();
  breakLeft_.clear();
  breakUp_.clear();
  colors_.clear();
  width_ = width > 0 && height > 0 ? width : 0;
  height_ = width_ > 0 ? height : 0;
  whole_ = Kind::Opaque;
}

// Counts over a box whose bx1 and by1 are exclusive. With one row of sums 0, 1, 1, 2, blocks 1 and
// 2 give 2 - 1 = 1.
int AlphaCoverage::Count(const std::vector<uint16_t>& s, int bx0, int by0, int bx1, int by1) const {
  const int sw = gridW_ + 1;
  const uint16_t v = uint16_t(s[size_t(by1) * sw + bx1] - s[size_t(by0) * sw + bx1] - s[size_t(by1) * sw + bx0] +
                              s[size_t(by0) * sw + bx0]);
  return v;
}

AlphaCoverage::Kind AlphaCoverage::Sample(float u0, float v0, float u1, float v1, Color32* color) const {
  if (!built()) return Kind::Mixed;
  if (whole_ != Kind::Mixed) return whole_;
  if (!(u0 <= u1) || !(v0 <= v1)) return Kind::Mixed;  // NaN or an empty box: say nothing
  // Texels a bilinear sample inside the box can read: one beyond each side, clamped to the edge.
  const float x0 = u0 * float(width_) - 1.5f, x1 = u1 * float(width_) + 1.5f;
  const float y0 = v0 * float(height_) - 1.5f, y1 = v1 * float(height_) + 1.5f;
  const int tx0 = std::clamp(int(std::floor(x0)), 0, width_ - 1), tx1 = std::clamp(int(std::floor(x1)), 0, width_ - 1);
  const int ty0 = std::clamp(int(std::floor(y0)), 0, height_ - 1), ty1 = std::clamp(int(std::floor(y1)), 0, height_ - 1);
  // The ends are exclusive. At width 100 with blocks of 4, u from 0.5 to 0.6 reaches texels 48 to
  // 61, so blocks 12 to 15 and bx1 = 16.
  const int bx0 = tx0 / block_, bx1 = tx1 / block_ + 1, by0 = ty0 / block_, by1 = ty1 / block_ + 1;
  if (Count(notOpaque_, bx0, by0, bx1, by1) == 0) {
    // The empty list is tested first, because the break tables are not allocated without a uniform
    // block.
    if (colors_.empty() || Count(breakLeft_, bx0 + 1, by0, bx1, by1) != 0 ||
        Count(breakUp_, bx0, by0 + 1, bx0 + 1, by1) != 0)
      return Kind::Opaque;
    // A box of one block counts no breaks at all, so this lookup decides whether it has a single
    // colour.
    const uint32_t first = uint32_t(by0) * uint32_t(gridW_) + uint32_t(bx0);
    auto it = std::lower_bound(colors_.begin(), colors_.end(), first,
                               [](const BlockColor& b, uint32_t k) { return b.block < k; });
    if (it == colors_.end() || it->block != first) return Kind::Opaque;  // the first block is not of one colour
    if (color) *color = it->color;
    return it->color == Color32(255, 255, 255, 255) ? Kind::White : Kind::Uniform;
  }
  if (Count(notClear_, bx0, by0, bx1, by1) == 0) return Kind::Clear;
  return Kind::Mixed;
}

}  // namespace eng
