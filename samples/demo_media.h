// Media the demo plays (a short test clip and a click sound) are made at build time into the
// build folder, not committed; this is where the app looks for them.
#pragma once

#include <string>

namespace demo {

/// Folder of the generated demo media.
std::string MediaDir();
/// `file` inside MediaDir().
std::string MediaPath(const std::string& file);

}  // namespace demo
