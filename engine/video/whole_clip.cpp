/*
 * Walks the top-level boxes of an MP4 held in memory, stepping from header to header by the size
 * each one states, and stops with a reason at the first that does not fit. Payloads are not read,
 * so a pass shows that the boxes are complete, not that the video decodes.
 */
#include "engine/video/whole_clip.h"

#include <cstdint>

namespace eng {

bool IsWholeMp4(const std::string& bytes, std::string& why) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint64_t n = bytes.size();
  auto big = [&](uint64_t at, int count) {
    uint64_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 8 | b[at + uint64_t(i)];
    return v;
  };
  bool movie = false, data = false;
  uint64_t at = 0;
  while (at < n) {
    if (n - at < 8) return why = "a box header cut short at byte " + std::to_string(at), false;
    uint64_t size = big(at, 4);
    std::string type(bytes, size_t(at + 4), 4);
    if (at == 0 && type != "ftyp") return why = "no file type box first", false;
    for (char& c : type)
      if (c < 0x20 || c > 0x7e) c = '?';  // the reason goes to the log
    uint64_t head = 8;
    if (size == 1) {
      if (n - at < 16) return why = "a box header cut short at byte " + std::to_string(at), false;
      size = big(at + 8, 8);
      head = 16;
    }
    if (size == 0) return why = "the box '" + type + "' gives no size", false;
    if (size < head) return why = "the box '" + type + "' is smaller than its header", false;
    // Compared with the bytes left, because at + size could wrap for a huge 64-bit size. With n =
    // 100 and at = 24, a size of 80 is refused since 76 remain.
    if (size > n - at)
      return why = "the box '" + type + "' needs " + std::to_string(size) + " bytes, " + std::to_string(n - at) +
                   " are there",
             false;
    movie |= type == "moov";
    data |= type == "mdat";
    at += size;
  }
  if (n == 0) return why = "no bytes", false;
  if (!movie) return why = "no movie box", false;
  if (!data) return why = "no media data box", false;
  return true;
}

}  // namespace eng
