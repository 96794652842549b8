// Drawn SVG pictures kept in the cache folder: rasterising the start's sheets and splash takes
// longer than anything else the first frames do, and their pixels only change with the file or
// the rasteriser. A file that does not read back whole is ignored (and written again).
#pragma once

#include <string>

#include "engine/render/graphics.h"

namespace eng::SvgRasterCache {

/// The pixels drawn before from these SVG bytes at this requested size (0x0: the picture's own).
bool Find(const std::string& svg, int w, int h, Bitmap& out);
/// Keeps `img`, drawn from `svg` at that requested size, for later starts.
void Store(const std::string& svg, int w, int h, const Bitmap& img);
/// Where Find and Store keep that picture.
std::string FileFor(const std::string& svg, int w, int h);

}  // namespace eng::SvgRasterCache
