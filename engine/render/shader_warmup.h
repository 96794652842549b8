// Shader warm-up for a first start. A software GL driver (llvmpipe) compiles one fragment program
// per drawing state the first time that state is drawn, on the drawing thread, 15-70 ms each; a
// first start draws nine of them on its way to level 1. With an empty shader cache, a short-lived
// child process draws each of those states once through the same SDL renderer while the game
// starts up: its compiles land in the driver's on-disk cache, and the game's own first draws read
// them from there instead of compiling. Nothing else is shared: the child draws into a target of
// its own, and a child that fails only leaves the compiles to the game, as before.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

namespace eng::shader_warmup {

/// A drawing state as the driver keys its programs: a texture (RGBA, bilinear) or a flat fill
/// drawn into the frame, or the frame copied to the window; the blend mode; and whether the
/// texture's sides are powers of two (the frame copy's are the frame's).
struct DrawState {
  enum Kind { Textured, Flat, FrameCopy };
  Kind kind = Textured;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  bool widthPowerOfTwo = false;
  bool heightPowerOfTwo = false;
};

/// The states a first start draws up to level 1's board ready, for a frame of the given size, in
/// the order the child should make them (the game's, but for one it cannot have ready in time).
std::vector<DrawState> StartStates(int frameWidth, int frameHeight);

/// The folder the GL driver keeps its compiled shaders in ("" when its cache is turned off).
std::string DriverCacheFolder();
/// True when the folder holds no compiled shader yet (missing, or only the driver's index).
bool CacheIsCold(const std::string& folder);

/// Left in the game's cache folder by the first warm-up; later starts do not warm up again.
std::string StampFile();

/// Draws each state once, in the given order, on a hidden window's renderer made as Graphics::Init
/// makes it, and closes it again (which waits for the driver's cache writes). False when there is
/// no GL renderer.
bool DrawStates(const std::vector<DrawState>& states, bool offscreen);

/// A first start (cold driver cache, no stamp): forks the child that draws StartStates() for a windowed game of
/// that frame size and returns at once. Call before SDL's video is opened and before any thread is started.
/// Returns the child's pid, or 0 when nothing was started.
int StartForFirstStart(int frameWidth, int frameHeight);

}  // namespace eng::shader_warmup
