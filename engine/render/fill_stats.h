// Fill statistics: what each draw call of a frame asks the rasteriser to fill.
//
// With SORVANE_FILL_STATS=N in the environment, one frame in N (1 = every drawn frame) is written to
// stderr after it is drawn: each draw call's texture, blend mode, clip and the pixels its triangles
// cover in the target (clipped to the target and to the call's clip rect), the texels they sample
// (more texels than pixels: the texture is drawn minified, which costs the rasteriser texture-cache
// misses), the share of them on texels of alpha 0 (sampled from the CPU pixels, which a reported
// frame brings back and keeps), and the frame's sums (overdraw = covered pixels over the target's).
// Off, it costs one branch per flushed list.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

namespace eng {

class DrawList;

namespace fill_stats {

/// True while the frame being drawn is one to report.
bool Recording();
/// Called by Graphics at the start and end of a frame.
void BeginFrame();
void EndFrame(int targetWidth, int targetHeight);
/// Counts a clear of the whole target or a viewport (pixels filled).
void CountClear(long pixels);
/// Adds the calls of a list being flushed into the renderer's current target.
void CountList(SDL_Renderer* renderer, const DrawList& list);
/// With SORVANE_FILL_TIMING=1 as well, each call is waited for alone (SDL's queue flushed, then
/// glFinish) and timed: what the rasteriser spends on it. The frame drawn so is slower, not different.
bool Timing();
void BeginCall(SDL_Renderer* renderer);
void EndCall(SDL_Renderer* renderer, int command);

}  // namespace fill_stats
}  // namespace eng
