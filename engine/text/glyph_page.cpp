/*
 * Keeps one byte of alpha per pixel and turns it into white RGBA when the renderer or a reader
 * wants it. Writes change the alpha and mark their region dirty; the next request for the SDL
 * texture uploads that region. The dirty state inherited from Texture is what links the two steps.
 */
#include "engine/text/glyph_page.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
// An upload's RGBA goes through a strip of at most this many bytes, so a page never needs its RGBA
// whole beside its alpha.
constexpr size_t kStripBytes = 64 * 1024;
}  // namespace

GlyphPage::GlyphPage(int side) : Texture(side, side) {
  alpha_.assign(size_t(width_) * size_t(height_), 0);
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  // The callback below can refill the pixels from alpha_.
  std::vector<uint8_t>().swap(image_.pixels);
  coverageFromRemake_ = false;
  SetRemake([this](Bitmap& out) {
    Expand(out);
    return true;
  });
  released_ = true;
}

void GlyphPage::Expand(Bitmap& out) const {
  out.width = width_;
  out.height = height_;
  out.pixels.resize(alpha_.size() * 4);
  for (size_t i = 0; i < alpha_.size(); ++i) {
    uint8_t* p = &out.pixels[i * 4];
    p[0] = p[1] = p[2] = 255;
    p[3] = alpha_[i];
  }
}

void GlyphPage::WriteAlpha(int x, int y, int w, int h, const uint8_t* alpha, int pitch) {
  // A block that is empty or not wholly inside the page is dropped, not clipped.
  if (!alpha || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_) return;
  const bool kept = image_.pixels.size() == alpha_.size() * 4;  // read once: the RGBA stays beside
  for (int j = 0; j < h; ++j) {
    const uint8_t* src = alpha + size_t(j) * size_t(pitch);
    const size_t row = size_t(y + j) * size_t(width_) + size_t(x);
    std::memcpy(&alpha_[row], src, size_t(w));
    // A whole RGBA copy has to get the same alpha, or it would go on showing the page as it was
    // before this write.
    if (kept)
      for (int i = 0; i < w; ++i) image_.pixels[(row + size_t(i)) * 4 + 3] = src[i];
  }
  MarkDirty({x, y, w, h});
}

SDL_Texture* GlyphPage::GetSDLTexture() {
  if (!released_) return Texture::GetSDLTexture();
  Graphics* g = Graphics::Current();
  if (!g || !g->renderer()) return nullptr;
  if (MakeDevice(g->renderer())) dirty_ = true;
  if (!sdl_) return nullptr;
  if (dirty_) Upload(fullDirty_ ? RectInt{0, 0, width_, height_} : dirtyRect_);
  dirty_ = fullDirty_ = false;
  return sdl_;
}

void GlyphPage::Upload(const RectInt& r) {
  const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  const int x1 = std::min(width_, r.x + r.width), y1 = std::min(height_, r.y + r.height);
  if (x1 <= x0 || y1 <= y0) return;
  const int w = x1 - x0;
  // A region 512 wide takes 2048 bytes a row, so 32 rows go in a strip; the max() lets a row
  // larger than the strip go alone.
  const int rows = std::max(1, int(kStripBytes / (size_t(w) * 4)));
  // One strip for every page: uploads happen on the thread that draws.
  static std::vector<uint8_t> strip;
  strip.resize(size_t(w) * size_t(std::min(rows, y1 - y0)) * 4);
  for (int y = y0; y < y1; y += rows) {
    const int n = std::min(rows, y1 - y);
    for (int j = 0; j < n; ++j) {
      const uint8_t* a = &alpha_[size_t(y + j) * size_t(width_) + size_t(x0)];
      uint8_t* p = &strip[size_t(j) * size_t(w) * 4];
      for (int i = 0; i < w; ++i, p += 4) {
        p[0] = p[1] = p[2] = 255;
        p[3] = a[i];
      }
    }
    const SDL_Rect rect{x0, y, w, n};
    SDL_UpdateTexture(sdl_, &rect, strip.data(), w * 4);
  }
}

}  // namespace eng
