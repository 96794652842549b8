#include "tools/gen-media/motifs.h"

namespace genmedia {
void DrawPolarLights(const Art& a, float t, Canvas& c) { DrawLandscape(a, t, c); }
}  // namespace genmedia
