#include "engine/render/alpha_coverage.h"

#include <algorithm>
#include <cmath>

#include "engine/render/graphics.h"

namespace eng {

void AlphaCoverage::Build(const Bitmap& img) {
  *this = AlphaCoverage();
  const int w = img.width, h = img.height;
  if (w <= 0 || h <= 0 || img.pixels.size() < size_t(w) * h * 4) return;
  // At most 255 blocks a side keeps the block counts within 16 bits.
  block_ = std::max(4, (std::max(w, h) + 254) / 255);
  gridW_ = (w + block_ - 1) / block_;
  gridH_ = (h + block_ - 1) / block_;
  // Bit 0: a texel not opaque, bit 1: one not clear, bit 2: one not opaque white.
  std::vector<uint8_t> flags(size_t(gridW_) * gridH_, 0);
  bool anyNotOpaque = false, anyNotClear = false, anyWhite = false;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = img.pixels.data() + size_t(y) * w * 4;
    uint8_t* f = flags.data() + size_t(y / block_) * gridW_;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = row + size_t(x) * 4;
      const uint8_t a = p[3];
      uint8_t bits;
      if (a == 255) bits = (p[0] & p[1] & p[2]) == 255 ? 2 : 6;
      else bits = a == 0 ? 5 : 7;
      f[x / block_] |= bits;
    }
  }
  for (uint8_t f : flags) {
    anyNotOpaque |= (f & 1) != 0;
    anyNotClear |= (f & 2) != 0;
    anyWhite |= (f & 4) == 0;
  }
  width_ = w;
  height_ = h;
  if (!anyNotOpaque || !anyNotClear) {
    // A picture all of one kind keeps no table. (All white is left as opaque: nobody draws one.)
    whole_ = anyNotOpaque ? Kind::Clear : Kind::Opaque;
    return;
  }
  whole_ = Kind::Mixed;
  const int sw = gridW_ + 1;
  const size_t cells = size_t(sw) * (gridH_ + 1);
  notOpaque_.assign(cells, 0);
  notClear_.assign(cells, 0);
  if (anyWhite) notWhite_.assign(cells, 0);
  for (int by = 0; by < gridH_; ++by) {
    uint16_t rowO = 0, rowC = 0, rowW = 0;
    for (int bx = 0; bx < gridW_; ++bx) {
      const uint8_t f = flags[size_t(by) * gridW_ + bx];
      rowO = uint16_t(rowO + ((f & 1) ? 1 : 0));
      rowC = uint16_t(rowC + ((f & 2) ? 1 : 0));
      rowW = uint16_t(rowW + ((f & 4) ? 1 : 0));
      const size_t at = size_t(by + 1) * sw + bx + 1, up = size_t(by) * sw + bx + 1;
      notOpaque_[at] = uint16_t(notOpaque_[up] + rowO);
      notClear_[at] = uint16_t(notClear_[up] + rowC);
      if (anyWhite) notWhite_[at] = uint16_t(notWhite_[up] + rowW);
    }
  }
}

int AlphaCoverage::Count(const std::vector<uint16_t>& s, int bx0, int by0, int bx1, int by1) const {
  const int sw = gridW_ + 1;
  const uint16_t v = uint16_t(s[size_t(by1) * sw + bx1] - s[size_t(by0) * sw + bx1] - s[size_t(by1) * sw + bx0] +
                              s[size_t(by0) * sw + bx0]);
  return v;
}

AlphaCoverage::Kind AlphaCoverage::Sample(float u0, float v0, float u1, float v1) const {
  if (!built()) return Kind::Mixed;
  if (whole_ != Kind::Mixed) return whole_;
  if (!(u0 <= u1) || !(v0 <= v1)) return Kind::Mixed;  // NaN or an empty box: say nothing
  // Texels a bilinear sample inside the box can read: one beyond each side, clamped to the edge.
  const float x0 = u0 * float(width_) - 1.5f, x1 = u1 * float(width_) + 1.5f;
  const float y0 = v0 * float(height_) - 1.5f, y1 = v1 * float(height_) + 1.5f;
  const int tx0 = std::clamp(int(std::floor(x0)), 0, width_ - 1), tx1 = std::clamp(int(std::floor(x1)), 0, width_ - 1);
  const int ty0 = std::clamp(int(std::floor(y0)), 0, height_ - 1), ty1 = std::clamp(int(std::floor(y1)), 0, height_ - 1);
  const int bx0 = tx0 / block_, bx1 = tx1 / block_ + 1, by0 = ty0 / block_, by1 = ty1 / block_ + 1;
  if (Count(notOpaque_, bx0, by0, bx1, by1) == 0)
    return !notWhite_.empty() && Count(notWhite_, bx0, by0, bx1, by1) == 0 ? Kind::White : Kind::Opaque;
  if (Count(notClear_, bx0, by0, bx1, by1) == 0) return Kind::Clear;
  return Kind::Mixed;
}

}  // namespace eng
