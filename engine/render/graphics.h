// Graphics: the window and SDL renderer (OpenGL ES 2 backend), and the per-frame draw of all cameras.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"

namespace eng {

class Camera;
class Texture;
class RenderTexture;

struct GraphicsOptions {
  bool offscreen = true;  // SDL "offscreen" video driver + EGL; false = real window
  bool software = false;  // SDL software renderer (fallback)
  int width = 1080, height = 1920;  // logical frame
  std::string title = "Sorvane";
  bool vsync = false;
};

/// An RGBA8 image (a bitmap) in memory (top-left origin, rows of width*4 bytes).
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  Color32 At(int x, int y) const {
    const uint8_t* p = &pixels[size_t(y * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

/// Writes PNG or JPEG by the file's extension (.png, .jpg, .jpeg). False with a log line on failure.
bool SaveImage(const Bitmap& img, const std::string& path, int jpegQuality = 90);
/// Bilinear resize to w x h.
Bitmap ResizeImage(const Bitmap& src, int w, int h);

/// The scene's one directional light and ambient term, used for per-face shading of meshes.
struct Lighting {
  Vector3 direction{0.35f, -0.55f, 0.75f};  // direction the light travels (world), normalised on use
  Color color = Color::white();
  float intensity = 0.75f;
  Color ambient{0.38f, 0.38f, 0.42f, 1};
};

/// Counters of the frame being drawn (reset by RenderFrame) and of the last finished one.
struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int cameras = 0;
};

class Graphics {
 public:
  Graphics();
  ~Graphics();
  static Graphics* Current();
  /// Points the GL driver's shader cache into the game's cache folder unless the user set one.
  static void UseOwnShaderCache();

  /// Creates the window and the renderer. False (with a log line) when no video is available.
  bool Init(const GraphicsOptions& options);
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  const std::string& rendererName() const { return rendererName_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void SetLogicalSize(int w, int h);

  /// Clears the frame and draws every enabled camera by depth (each into its own target), then the
  /// registered passes in order.
  void RenderFrame();
  void Present();
  /// The frame loop drew nothing this frame: the next read-back draws the frame first.
  void SkipFrame() { stale_ = true; }

  /// Reads back the frame last rendered (call after RenderFrame, before Present).
  bool ReadFrame(Bitmap& out);
  /// Reads back a render target texture of the given size into out.
  bool ReadTarget(SDL_Texture* target, int w, int h, Bitmap& out);
  /// ReadFrame + SaveImage; superSize > 1 writes the frame enlarged by that factor.
  bool SaveScreenshot(const std::string& path, int superSize = 1);

  /// Extra full-frame passes drawn after the cameras in ascending order (UI canvases, overlays).
  /// `prepare`, when given, runs before the cameras draw: a pass that knows by then which pixels it
  /// will overwrite with opaque ones says so with AddFrameCover.
  int AddPass(int order, std::function<void()> draw, std::function<void()> prepare = nullptr);
  void RemovePass(int id);
  /// During RenderFrame: frame pixels (top-left origin) that a pass overwrites with opaque pixels
  /// after the cameras. What lies wholly under them is neither cleared nor drawn.
  void AddFrameCover(const SDL_Rect& r) { frameCovers_.push_back(r); }
  const std::vector<SDL_Rect>& frameCovers() const { return frameCovers_; }
  /// Whether one frame cover holds all of `r`.
  bool FrameCovered(const SDL_Rect& r) const;

  Color clearColor{0.1f, 0.1f, 0.12f, 1};
  Lighting lighting;

  /// The render target holding the logical frame (what passes draw into).
  SDL_Texture* frameTexture() const { return frame_; }
  /// Makes the texture the render target (null = the frame). Returns false when it cannot.
  bool BindTarget(Texture* target);
  /// Scratch list reused by cameras (valid during one camera's draw).
  DrawList& cameraList() { return cameraList_; }

  /// Bottom-left screen point to top-left target pixel for a target `targetHeight` pixels high.
  static Vector2 ScreenToPixel(Vector2 screen, int targetHeight) { return {screen.x, float(targetHeight) - screen.y}; }

  void CountDraws(int calls, int triangles) {
    stats_.drawCalls += calls;
    stats_.triangles += triangles;
  }
  void CountCamera() { ++stats_.cameras; }
  /// Counters of the last RenderFrame (or of the current one while it runs).
  const FrameStats& frameStats() const { return stats_; }

  /// Changes whenever a renderer is created or destroyed; textures made for an older device are
  /// recreated instead of being used or freed.
  static uint64_t DeviceEpoch();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;  // render target holding the logical frame
  std::string rendererName_;
  int width_ = 1080, height_ = 1920;
  struct Pass {
    int id, order;
    std::function<void()> draw, prepare;
  };
  std::vector<SDL_Rect> frameCovers_;
  std::vector<Pass> passes_;
  int nextPass_ = 1;
  bool offscreen_ = true;
  bool stale_ = false;
  // The GL driver's glFlush and glFinish when the renderer draws through GL: offscreen frames are
  // submitted with the one and throttled with the other.
  void (*glFlush_)() = nullptr;
  void (*glFinish_)() = nullptr;
  int presented_ = 0;
  DrawList cameraList_;
  FrameStats stats_;
  std::vector<Camera*> cameraOrder_;
};

}  // namespace eng
