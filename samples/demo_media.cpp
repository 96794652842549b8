/*
 * Joins media file names to a folder fixed at compile time.
 */
#include "samples/demo_media.h"

namespace demo {

std::string MediaDir() { return SORVANE_DEMO_MEDIA_DIR; }

std::string MediaPath(const std::string& file) { return MediaDir() + "/" + file; }

}  // namespace demo
