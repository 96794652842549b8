// Graphics: the window and SDL renderer (OpenGL ES 2 backend), and the per-frame draw of all cameras.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace eng {

struct GraphicsOptions {
  bool offscreen = true;  // SDL "offscreen" video driver + EGL; false = real window
  bool software = false;  // SDL software renderer (fallback)
  int width = 1080, height = 1920;  // logical frame
  std::string title = "Sorvane";
  bool vsync = false;
};

/// An RGBA8 image in memory (top-left origin, rows of width*4 bytes).
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  Color32 At(int x, int y) const {
    const uint8_t* p = &pixels[size_t(y * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

/// Writes PNG or JPEG by the file's extension (.png, .jpg, .jpeg). False with a log line on failure.
bool SaveImage(const Image& img, const std::string& path, int jpegQuality = 90);

class Graphics {
 public:
  Graphics();
  ~Graphics();
  static Graphics* Current();

  /// Creates the window and the renderer. False (with a log line) when no video is available.
  bool Init(const GraphicsOptions& options);
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  const std::string& rendererName() const { return rendererName_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void SetLogicalSize(int w, int h);

  /// Clears the back buffer and draws every camera and registered pass.
  void RenderFrame();
  void Present();

  /// Reads back the frame last rendered (call after RenderFrame, before Present).
  bool ReadFrame(Image& out);
  /// ReadFrame + SaveImage.
  bool SaveScreenshot(const std::string& path);

  /// Extra full-frame passes drawn after the cameras in ascending order (UI canvases, overlays).
  int AddPass(int order, std::function<void()> draw);
  void RemovePass(int id);

  Color clearColor{0.1f, 0.1f, 0.12f, 1};

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;  // render target holding the logical frame
  std::string rendererName_;
  int width_ = 1080, height_ = 1920;
  struct Pass {
    int id, order;
    std::function<void()> draw;
  };
  std::vector<Pass> passes_;
  int nextPass_ = 1;
  bool offscreen_ = true;
};

}  // namespace eng
