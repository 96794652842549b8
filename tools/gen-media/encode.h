#pragma once

#include <functional>
#include <string>

#include "tools/gen-media/art.h"

namespace genmedia {
/// Writes a baseline JPEG; false with `error` set on failure.
bool WriteJpeg(const Frame& frame, int quality, const std::string& path, std::string& error);
/// Encodes `frames` frames of size w x h at `fps` as H.264 in MP4; `draw(i, frame)` fills frame i.
bool WriteMp4(int w, int h, int fps, int frames, const std::function<void(int, Frame&)>& draw,
              const std::string& path, std::string& error);
}  // namespace genmedia
