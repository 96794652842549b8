// Waiting until a frame's pixels are drawn. A hidden window's frames are only submitted, and the
// engine waits for the driver every second one, so a frame timed alone is either a queued frame
// (about the main thread's share) or the drawing of two: its median is neither. Benchmarks that
// time frames read one pixel back after each, as the probe finishes each of its frames.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"

namespace bench {

inline void WaitForFrame(eng::Engine& engine) {
  eng::Graphics* g = engine.graphics();
  if (!g || !g->renderer()) return;
  SDL_Renderer* r = g->renderer();
  SDL_SetRenderTarget(r, g->frameTexture());
  uint32_t px = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
  SDL_SetRenderTarget(r, nullptr);
}

}  // namespace bench
