#include "engine/render/graphics.h"

#include <SDL2/SDL_image.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/stable_order.h"
#include "engine/render/camera.h"
#include "engine/render/fill_stats.h"
#include "engine/render/texture.h"

namespace eng {

namespace {
Graphics* gGraphics = nullptr;
uint64_t gEpoch = 1;

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

bool SaveImage(const Bitmap& img, const std::string& path, int jpegQuality) {
  if (img.width <= 0 || img.height <= 0) {
    Log::Error("SaveImage: empty image for " + path);
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.pixels.data()), img.width,
                                                      img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("SaveImage: ") + SDL_GetError());
    return false;
  }
  std::string ext = Lower(path.substr(path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.')));
  int rc;
  if (ext == ".jpg" || ext == ".jpeg") {
    rc = IMG_SaveJPG(s, path.c_str(), jpegQuality);
  } else {
    rc = IMG_SavePNG(s, path.c_str());
  }
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error("SaveImage: cannot write " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

Graphics::Graphics() {
  gGraphics = this;
  ++gEpoch;
}

Graphics::~Graphics() {
  // Textures still alive keep a pointer into this renderer; the epoch change tells them it is gone.
  ++gEpoch;
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (gGraphics == this) gGraphics = nullptr;
}

uint64_t Graphics::DeviceEpoch() { return gEpoch; }

namespace {
// The GL driver libraries are loaded by SDL and unloaded again at SDL_Quit. Keeping them mapped costs
// nothing and lets leak checkers name what the drivers keep for the life of the process.
void PinDriverLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// SDL's GLES2 renderer draws from client memory, every draw at its own offset in one vertex
// array. The GL driver binds those attributes as one interleaved buffer until the context's vertex
// pointers have changed a few times, then as separate buffers for the rest of the run, and each
// binding gets vertex programs of its own: the first textured draws were compiled for the one and
// everything from the second frame on again for the other. Moving the pointers first, with draws
// of no vertices (the driver counts the change and draws nothing), keeps one binding from the
// first draw on, so each program needs one vertex variant, made once and kept in the shader cache.
void SettleVertexLayout() {
  using AttribPointer = void (*)(unsigned, int, unsigned, unsigned char, int, const void*);
  using DrawArrays = void (*)(unsigned, int, int);
  using GetError = unsigned (*)();
  const auto attribPointer = reinterpret_cast<AttribPointer>(SDL_GL_GetProcAddress("glVertexAttribPointer"));
  const auto drawArrays = reinterpret_cast<DrawArrays>(SDL_GL_GetProcAddress("glDrawArrays"));
  const auto getError = reinterpret_cast<GetError>(SDL_GL_GetProcAddress("glGetError"));
  if (!attribPointer || !drawArrays || !getError || !SDL_GL_GetCurrentContext()) return;
  constexpr unsigned kFloat = 0x1406, kUnsignedByte = 0x1401, kTriangles = 0x0004;
  constexpr int kStride = 20, kMoves = 8;
  // SDL sets every pointer again before each of its own draws, so these are never drawn from.
  static const unsigned char vertices[kStride * (kMoves + 1)] = {};
  for (int i = 0; i <= kMoves; ++i) {
    const unsigned char* v = vertices + i * kStride;
    attribPointer(0, 2, kFloat, 0, kStride, v);
    attribPointer(1, 4, kUnsignedByte, 1, kStride, v + 8);
    attribPointer(2, 2, kFloat, 0, kStride, v + 12);
    drawArrays(kTriangles, 0, 0);
  }
  // Mesa reports nothing for these draws; an error another driver might raise is not left for
  // SDL's own checks to find.
  for (int i = 0; i < 8 && getError() != 0; ++i) {
  }
}

}  // namespace

Graphics* Graphics::Current() { return gGraphics; }

void Graphics::UseOwnShaderCache() {
  // Mesa keeps compiled shaders in $XDG_CACHE_HOME/mesa_shader_cache by default, outside our
  // folder; kept in ours, a returning player skips the compiles and we write nowhere else. A folder
  // the user chose is left alone. Must run before the GL driver opens its screen.
  if (std::getenv("MESA_SHADER_CACHE_DIR") || std::getenv("MESA_GLSL_CACHE_DIR")) return;
  // Mesa adds its own "mesa_shader_cache" below the folder.
  const std::string& dir = Paths::Cache();
  if (!Paths::EnsureDir(dir)) return;
  setenv("MESA_SHADER_CACHE_DIR", dir.c_str(), 0);
}

bool Graphics::Init(const GraphicsOptions& o) {
  offscreen_ = o.offscreen;
  if (!o.software) UseOwnShaderCache();
  width_ = o.width;
  height_ = o.height;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, o.software ? "software" : "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Naming a driver turns SDL's command batching off unless asked for; we want it.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  int ww = width_, wh = height_;
  if (o.offscreen) {
    flags |= SDL_WINDOW_HIDDEN;
  } else {
    flags |= SDL_WINDOW_RESIZABLE;
    // Scale the portrait frame down to fit the desktop.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
      float s = std::min(1.0f, std::min(float(usable.w) / ww, float(usable.h - 40) / wh));
      ww = std::max(1, int(ww * s));
      wh = std::max(1, int(wh * s));
    }
  }
  if (!o.software) flags |= SDL_WINDOW_OPENGL;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
  if (!window_ && !o.software) {
    Log::Warning(std::string("no GL window (") + SDL_GetError() + "), trying the software renderer");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    flags &= ~SDL_WINDOW_OPENGL;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
  }
  if (!window_) {
    Log::Error(std::string("cannot create window: ") + SDL_GetError());
    return false;
  }
  Uint32 rflags = SDL_RENDERER_TARGETTEXTURE | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  renderer_ = SDL_CreateRenderer(window_, -1, rflags | (o.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED));
  if (!renderer_) {
    Log::Warning(std::string("accelerated renderer unavailable (") + SDL_GetError() + "), using software");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!renderer_) {
    Log::Error(std::string("cannot create renderer: ") + SDL_GetError());
    return false;
  }
  PinDriverLibraries();
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer_, &info);
  rendererName_ = info.name;
  if (rendererName_.rfind("opengl", 0) == 0) {
    glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  }
  if (rendererName_ == "opengles2") {
    SDL_RenderFlush(renderer_);
    SettleVertexLayout();
  }
  SetLogicalSize(width_, height_);
  return true;
}

void Graphics::SetLogicalSize(int w, int h) {
  width_ = w;
  height_ = h;
  if (!renderer_) return;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
  SDL_RenderSetLogicalSize(renderer_, w, h);
}

void Graphics::RenderFrame() {
  if (!renderer_) return;
  stale_ = false;
  stats_ = FrameStats();
  fill_stats::BeginFrame();
  SDL_SetRenderTarget(renderer_, frame_);
  cameraOrder_.clear();
  for (Camera* cam : Camera::allCameras())
    if (cam->isActiveAndEnabled()) cameraOrder_.push_back(cam);
  StableOrder(cameraOrder_.begin(), cameraOrder_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  frameCovers_.clear();
  for (auto& p : passes_)
    if (p.prepare) p.prepare();
  // Skip our clear when the first camera clears the whole frame anyway (a full-frame fill is not
  // free), or when a pass overwrites all of it.
  bool covered = FrameCovered({0, 0, width_, height_});
  for (Camera* cam : cameraOrder_) {
    if (covered || cam->targetTexture) continue;
    Rect r = cam->rect;
    covered = (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox) &&
              r.x <= 0 && r.y <= 0 && r.xMax() >= 1 && r.yMax() >= 1;
    break;
  }
  if (!covered) {
    fill_stats::CountClear(long(width_) * height_);
    Color32 c(clearColor);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  }
  for (Camera* cam : cameraOrder_) cam->Render();
  SDL_SetRenderTarget(renderer_, frame_);
  for (auto& p : passes_) p.draw();
  SDL_SetRenderTarget(renderer_, nullptr);
  frameCovers_.clear();
  fill_stats::EndFrame(width_, height_);
}

bool Graphics::FrameCovered(const SDL_Rect& r) const {
  for (const SDL_Rect& c : frameCovers_)
    if (r.x >= c.x && r.y >= c.y && r.x + r.w <= c.x + c.w && r.y + r.h <= c.y + c.h) return true;
  return false;
}

bool Graphics::BindTarget(Texture* target) {
  if (!renderer_) return false;
  SDL_Texture* t = frame_;
  if (target) {
    t = target->GetSDLTexture();
    if (!t) return false;
  }
  return SDL_SetRenderTarget(renderer_, t) == 0;
}

bool Graphics::ReadTarget(SDL_Texture* target, int w, int h, Bitmap& out) {
  if (!renderer_ || !target || w <= 0 || h <= 0) return false;
  if (stale_) RenderFrame();
  SDL_Texture* prev = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, target) != 0) {
    Log::Error(std::string("cannot bind a render texture for reading: ") + SDL_GetError());
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * h * 4);
  SDL_Rect r{0, 0, w, h};
  int rc = SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), w * 4);
  SDL_SetRenderTarget(renderer_, prev);
  if (rc != 0) {
    Log::Error(std::string("cannot read a render texture: ") + SDL_GetError());
    return false;
  }
  return true;
}

void Graphics::Present() {
  if (!renderer_) return;
  if (offscreen_) {
    // Nobody sees a hidden window: skip the full-frame copy and swap, just submit the frame. Without
    // a swap nothing hands frames to the GL driver or waits for them, and a software driver would
    // queue every frame's commands in memory (hundreds of megabytes in a minute); so each frame is
    // submitted, and every second one waits until the driver has caught up.
    SDL_RenderFlush(renderer_);
    if (glFinish_ && ++presented_ % 2 == 0) glFinish_();
    else if (glFlush_) glFlush_();
    return;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

bool Graphics::ReadFrame(Bitmap& out) {
  if (!renderer_ || !frame_) return false;
  return ReadTarget(frame_, width_, height_, out);
}

bool Graphics::SaveScreenshot(const std::string& path, int superSize) {
  Bitmap img;
  if (!ReadFrame(img)) return false;
  if (superSize > 1) img = ResizeImage(img, img.width * std::min(superSize, 8), img.height * std::min(superSize, 8));
  return SaveImage(img, path);
}

Bitmap ResizeImage(const Bitmap& src, int w, int h) {
  Bitmap dst;
  if (src.width <= 0 || src.height <= 0 || w <= 0 || h <= 0) return dst;
  dst.width = w;
  dst.height = h;
  dst.pixels.resize(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    float sy = (y + 0.5f) * src.height / h - 0.5f;
    int y0 = std::clamp(int(std::floor(sy)), 0, src.height - 1), y1 = std::min(y0 + 1, src.height - 1);
    float fy = std::clamp(sy - float(y0), 0.0f, 1.0f);
    for (int x = 0; x < w; ++x) {
      float sx = (x + 0.5f) * src.width / w - 0.5f;
      int x0 = std::clamp(int(std::floor(sx)), 0, src.width - 1), x1 = std::min(x0 + 1, src.width - 1);
      float fx = std::clamp(sx - float(x0), 0.0f, 1.0f);
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int xx, int yy) { return float(src.pixels[(size_t(yy) * src.width + xx) * 4 + c]); };
        float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
        float bot = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
        dst.pixels[(size_t(y) * w + x) * 4 + c] = uint8_t(std::lround(top + (bot - top) * fy));
      }
    }
  }
  return dst;
}

int Graphics::AddPass(int order, std::function<void()> draw, std::function<void()> prepare) {
  int id = nextPass_++;
  passes_.push_back({id, order, std::move(draw), std::move(prepare)});
  std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
  return id;
}

void Graphics::RemovePass(int id) {
  std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

}  // namespace eng

#if defined(__SANITIZE_ADDRESS__)
// Memory the GL drivers and fontconfig keep until exit is theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLESv2\nleak:libglapi\n"
         "leak:libfontconfig\nleak:libdrm\nleak:libsensors\nleak:libpciaccess\nleak:libz3\nleak:libxcb\n"
         "leak:libelf\nleak:libgbm\nleak:libX11\nleak:libwayland\nleak:libexpat\n";
}

// Drivers probed and unloaded during start-up leave allocations whose stacks point into unmapped
// code, which no suppression can name. In sanitizer builds nothing is ever unmapped.
extern "C" int dlclose(void*) { return 0; }
#endif
