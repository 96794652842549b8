// The preload's atlas sheets, drawn while the version check waits on the network: the preload's
// loads then find them drawn (or being drawn) instead of drawing them in their own frames. What
// the preload loads, and how, is unchanged; a sheet the update replaces is simply not taken.
#pragma once

#include <string>
#include <vector>

namespace PreloadSheetsAhead {

/// Starts drawing the sheets of these atlases (asset paths) on a worker thread; once per start.
void Start(std::vector<std::string> atlasAssets);
/// The preload is done: what was drawn ahead and not taken is let go (a sheet still drawing is
/// let go when it ends, and no further one is begun).
void Release();

}  // namespace PreloadSheetsAhead
