/*
 * Maps a row id to a motif and variant, then calls that motif's painter on a fresh canvas and
 * copies the result into the frame. Both tables here are indexed by the Motif value, so their
 * order must follow the enum.
 */
#include "tools/gen-media/art.h"

#include "tools/gen-media/motifs.h"

namespace genmedia {

const char* MotifName(Motif m) {
  static const char* kNames[] = {"space",         "landscape",    "seascape",   "flowers",
                                 "city at night", "animals",      "underwater", "mosaic",
                                 "still life",    "polar lights", "balloons",   "desert"};
  const int i = int(m);
  return i >= 0 && i < int(Motif::Count) ? kNames[i] : "?";
}

Art ArtOf(int rowId, uint32_t seed) {
  constexpr int kCount = int(Motif::Count);
  // The sign is dropped first, so the remainder is a valid index: row -29 gives motif 5 and
  // variant 2, as 29 does.
  const int id = rowId < 0 ? -rowId : rowId;
  return {Motif(id % kCount), id / kCount, seed};
}

void Draw(const Art& art, float t, Frame& frame) {
  Canvas c(frame.w, frame.h);
  using Fn = void (*)(const Art&, float, Canvas&);
  static const Fn kDraw[] = {DrawSpace,     DrawLandscape,   DrawSeascape,   DrawFlowers,
                             DrawCity,      DrawAnimals,     DrawUnderwater, DrawMosaic,
                             DrawStillLife, DrawPolarLights, DrawBalloons,   DrawDesert};
  static_assert(sizeof(kDraw) / sizeof(kDraw[0]) == size_t(Motif::Count));
  kDraw[int(art.motif)](art, t, c);
  c.ToFrame(frame);
}

}  // namespace genmedia
