// Drawn SVG pictures kept in the cache folder: rasterising the start's sheets and splash takes
// longer than anything else the first frames do, and their pixels only change with the file or
// the rasteriser. A file that does not read back whole is ignored (and written again).
//
// Files are written by a background thread (a temp file renamed over the name, so a start that
// ends mid-write leaves no file that reads back as whole), and pictures can be drawn ahead on a
// worker thread for a load that finishes on the main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/render/graphics.h"

namespace eng {
class AlphaCoverage;
}

namespace eng::SvgRasterCache {

/// The pixels drawn before from these SVG bytes at this requested size (0x0: the picture's own).
bool Find(const std::string& svg, int w, int h, Bitmap& out);
/// Keeps `img`, drawn from `svg` at that requested size, for later starts (written before it returns).
void Store(const std::string& svg, int w, int h, const Bitmap& img);
/// Where Find and Store keep that picture.
std::string FileFor(const std::string& svg, int w, int h);

/// The picture at that size (w x h when both are given): the kept pixels, else rasterised and
/// handed to the background writer. False with a log line when the bytes do not draw.
bool Draw(const std::string& svg, int w, int h, const std::string& nameForLog, Bitmap& out);
/// Waits until every picture handed to the background writer is in its file (or failed).
void FinishWrites();
/// Removes this cache's temp files older than a minute (left by a start cut off mid-write) from
/// its folder; the first use of the cache does it on the background writer.
void SweepStaleTemps();

/// Draws the picture now (any thread) with its coverage, for a TakePrepared to come. The picture
/// is held while the returned handle lives, and let go with it when nobody took it.
std::shared_ptr<void> Prepare(const std::string& svg, int w, int h, const std::string& nameForLog);
/// As Prepare, for a load that may come: null when this start drew or read that picture already
/// (its texture is made, and its load finds it cached). A Prepare that finds it still drawing
/// draws it again itself rather than wait, so it may run at idle priority.
std::shared_ptr<void> PrepareAhead(const std::string& svg, int w, int h, const std::string& nameForLog);
/// What a living Prepare drew for these bytes at this size, waiting while it draws; false when
/// there is none. `coverage` (may be null) receives the coverage built beside it.
bool TakePrepared(const std::string& svg, int w, int h, Bitmap& out, AlphaCoverage* coverage);

}  // namespace eng::SvgRasterCache
