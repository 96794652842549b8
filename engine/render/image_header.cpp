/*
 * Recognises a PNG or JPEG by its leading signature and reads its size from the raw bytes.
 * ReadImageHeader resets the result, sets the format and passes the buffer to one format reader,
 * which skips the signature without checking it again. Each reader sets whole before it looks for
 * the size, so a false return can still leave it true.
 */
#include "engine/render/image_header.h"

#include <cstring>

namespace eng {

namespace {
uint32_t Big32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
int Big16(const unsigned char* p) { return p[0] << 8 | p[1]; }

bool ReadPng(const unsigned char* b, size_t n, ImageHeader& out) {
  static const unsigned char kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  out.whole = n >= 8 + sizeof kEnd && std::memcmp(b + n - sizeof kEnd, kEnd, sizeof kEnd) == 0;
  if (n < 24 || Big32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  const uint32_t w = Big32(b + 16), h = Big32(b + 20);
  // Both sizes must fit a signed int, or the casts below could turn negative.
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
  out.width = int(w);
  out.height = int(h);
  return true;
}

bool ReadJpeg(const unsigned char* b, size_t n, ImageHeader& out) {
  out.whole = n >= 4 && b[n - 2] == 0xFF && b[n - 1] == 0xD9;
  size_t i = 2;
  while (i + 4 <= n) {
    if (b[i] != 0xFF) return false;
    const unsigned char marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // the image data began without a frame
    const int length = Big16(b + i + 2);
    if (length < 2) return false;
    // Frame markers: baseline, progressive and the rest, but not the tables that share the range.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // The loop vouches for four bytes only, while the width ends at b[i + 8]; a length of 7 just
      // covers itself, the precision byte and both sizes.
      if (i + 9 > n || length < 7) return false;
      out.height = Big16(b + i + 5);
      out.width = Big16(b + i + 7);
      return out.width > 0 && out.height > 0;
    }
    // The length counts its own two bytes but not the marker: at i = 2 a length of 16 leads to 20.
    i += 2 + size_t(length);
  }
  return false;
}
}  // namespace

bool ReadImageHeader(const std::string& bytes, ImageHeader& out) {
  out = {};
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n >= 8 && std::memcmp(b, kPng, 8) == 0) {
    out.format = ImageFormat::Png;
    return ReadPng(b, n, out);
  }
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    out.format = ImageFormat::Jpeg;
    return ReadJpeg(b, n, out);
  }
  return false;
}

}  // namespace eng
