// One drawing function per motif (tools/gen-media/motif_*.cpp), called through Draw.
#pragma once

#include "tools/gen-media/art.h"
#include "tools/gen-media/paint.h"

namespace genmedia {

// The functions share one signature, so a caller can treat the motifs alike: the Art is read only,
// t is the moment in the clip, and the canvas is where the picture ends up, since nothing is
// returned.
void DrawSpace(const Art& a, float t, Canvas& c);
void DrawLandscape(const Art& a, float t, Canvas& c);
void DrawSeascape(const Art& a, float t, Canvas& c);
void DrawFlowers(const Art& a, float t, Canvas& c);
void DrawCity(const Art& a, float t, Canvas& c);
void DrawAnimals(const Art& a, float t, Canvas& c);
void DrawUnderwater(const Art& a, float t, Canvas& c);
void DrawMosaic(const Art& a, float t, Canvas& c);
void DrawStillLife(const Art& a, float t, Canvas& c);
void DrawPolarLights(const Art& a, float t, Canvas& c);
void DrawBalloons(const Art& a, float t, Canvas& c);
void DrawDesert(const Art& a, float t, Canvas& c);

}  // namespace genmedia
