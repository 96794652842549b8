// What a PNG or JPEG file says about itself before any pixel is decoded: its size, and whether the
// bytes end the way a whole file ends. A decoder allocates the whole picture from the header, so a
// file from outside is judged here first.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

enum class ImageFormat { Unknown, Png, Jpeg };

/// The most pixels a PNG or JPEG may declare to be decoded (64 MB as RGBA); Texture::Decode refuses
/// a larger one from its header.
constexpr int64_t kMaxImagePixels = int64_t(4096) * 4096;

struct ImageHeader {
  ImageFormat format = ImageFormat::Unknown;
  int width = 0, height = 0;
  /// The bytes end as a whole file does (PNG: the closing chunk; JPEG: the end-of-image marker).
  bool whole = false;
};

/// The format by its signature, the size from the PNG header chunk or the JPEG frame marker.
/// False (format still set when known) when the size cannot be read.
bool ReadImageHeader(const std::string& bytes, ImageHeader& out);

}  // namespace eng
