// A page of the glyph atlas: white ink whose alpha the glyphs write. Its CPU copy is that alpha
// alone, a quarter of the RGBA a texture keeps; RGBA rows are made a strip at a time for an upload,
// and whole only for a read (then kept, as for any texture read once).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/texture.h"

namespace eng {

class GlyphPage : public Texture {
 public:
  /// A side x side page, clear.
  explicit GlyphPage(int side);

  /// Writes a w x h block of alpha at (x, y) (top-left origin), `pitch` bytes between rows; it shows
  /// at the next draw.
  void WriteAlpha(int x, int y, int w, int h, const uint8_t* alpha, int pitch);
  uint8_t AlphaAt(int x, int y) const { return alpha_[size_t(y) * size_t(width_) + size_t(x)]; }

  SDL_Texture* GetSDLTexture() override;

 private:
  void Expand(Bitmap& out) const;
  void Upload(const RectInt& topLeftRegion);

  std::vector<uint8_t> alpha_;  // top row first
};

}  // namespace eng
