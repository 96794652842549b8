#include "engine/render/shader_warmup.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/graphics.h"

namespace eng::shader_warmup {

namespace {

bool Truthy(const char* v) {
  if (!v || !*v) return false;
  for (const char* no : {"0", "false", "no", "n", "f", "off"})
    if (strcasecmp(v, no) == 0) return false;
  return true;
}

// The sides of a texture of the given kind: what the driver keys on is only whether they are
// powers of two, so small ones do.
int Side(bool powerOfTwo) { return powerOfTwo ? 16 : 12; }

}  // namespace

std::vector<DrawState> StartStates(int frameWidth, int frameHeight) {
  const auto pot = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  using S = DrawState;
  // The splash (270x480, opaque), the frame copied to the window (unblended: SDL's default for a
  // texture); the Common sheet (1024x640, blended and its opaque pieces) and the font pages
  // (256x256); the load form's flat fills; the Home sheet's opaque pieces (1024x1024); the board's
  // blended flat fills. The logo (1000x470, blended) comes last though the game draws it right
  // after the splash: the child is one compile ahead of the game's first draw at best, so the
  // logo's would be done by both whatever its place, and made second it would make every later
  // state late for the game as well.
  return {
      {S::Textured, SDL_BLENDMODE_NONE, false, false},
      {S::FrameCopy, SDL_BLENDMODE_NONE, pot(frameWidth), pot(frameHeight)},
      {S::Textured, SDL_BLENDMODE_BLEND, true, false},
      {S::Textured, SDL_BLENDMODE_NONE, true, false},
      {S::Textured, SDL_BLENDMODE_BLEND, true, true},
      {S::Flat, SDL_BLENDMODE_NONE, false, false},
      {S::Textured, SDL_BLENDMODE_NONE, true, true},
      {S::Flat, SDL_BLENDMODE_BLEND, false, false},
      {S::Textured, SDL_BLENDMODE_BLEND, false, false},
  };
}

std::string DriverCacheFolder() {
  if (Truthy(std::getenv("MESA_SHADER_CACHE_DISABLE")) || Truthy(std::getenv("MESA_GLSL_CACHE_DISABLE"))) return "";
  // Mesa adds its own "mesa_shader_cache" below whichever folder it is given.
  for (const char* var : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "XDG_CACHE_HOME"})
    if (const char* v = std::getenv(var); v && *v) return std::string(v) + "/mesa_shader_cache";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/mesa_shader_cache";
  return "";
}

std::string StampFile() { return Paths::Cache() + "/shader-warmup"; }

bool CacheIsCold(const std::string& folder) {
  // Entries live in folders named by their key's first byte; the index file alone holds none.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec)) return false;
  return true;
}

bool DrawStates(const std::vector<DrawState>& states, bool offscreen) {
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool drawn = false;
  {
    // The same window, renderer and hints as the game's, so the driver sees the same programs;
    // hidden, and a small frame target of the game's format.
    Graphics graphics;
    GraphicsOptions options;
    options.offscreen = true;
    options.width = options.height = 16;
    if (graphics.Init(options) && graphics.rendererName().rfind("opengles2", 0) == 0) {
      SDL_Renderer* r = graphics.renderer();
      graphics.BindTarget(nullptr);
      const SDL_Vertex tri[3] = {{{1, 1}, {255, 255, 255, 255}, {0, 0}},
                                 {{9, 1}, {255, 255, 255, 255}, {1, 0}},
                                 {{1, 9}, {255, 255, 255, 255}, {0, 1}}};
      // Graphics::Init has settled the vertex layout the game draws with from its first draw,
      // so each program's first variant here is the one the game's draws look up.
      for (const DrawState& s : states) {
        SDL_Texture* tex = nullptr;
        if (s.kind == DrawState::Flat) {
          SDL_SetRenderDrawBlendMode(r, s.blend);
          SDL_RenderGeometry(r, nullptr, tri, 3, nullptr, 0);
        } else if (s.kind == DrawState::Textured) {
          // As Texture makes its device textures.
          tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, Side(s.widthPowerOfTwo),
                                  Side(s.heightPowerOfTwo));
          if (!tex) continue;
          SDL_SetTextureBlendMode(tex, s.blend);
          SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
          SDL_RenderGeometry(r, tex, tri, 3, nullptr, 0);
        } else {
          // As Graphics makes its frame and shows it in a window.
          tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, Side(s.widthPowerOfTwo),
                                  Side(s.heightPowerOfTwo));
          if (!tex) continue;
          SDL_SetTextureBlendMode(tex, s.blend);
          SDL_SetRenderTarget(r, nullptr);
          SDL_RenderCopy(r, tex, nullptr, nullptr);
        }
        // One state per submission: each compile is done (and its cache entry queued) in turn.
        SDL_RenderFlush(r);
        graphics.BindTarget(nullptr);
        if (tex) SDL_DestroyTexture(tex);
      }
      drawn = true;
    }
  }
  // Closing the display lets the driver finish writing its cache.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return drawn;
}

int StartForFirstStart(int frameWidth, int frameHeight) {
  Graphics::UseOwnShaderCache();
  const std::string folder = DriverCacheFolder();
  if (folder.empty() || !CacheIsCold(folder)) return 0;
  // Once per cache folder: a driver that keeps no cache of its own would be cold at every start.
  const std::string stamp = StampFile();
  if (std::filesystem::exists(stamp)) return 0;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    Log::Warning(std::string("shader warm-up not started: ") + std::strerror(errno));
    return 0;
  }
  if (pid == 0) {
    // The child: nothing of it reaches the game's output, and it never outlives a stuck driver.
    if (int null = open("/dev/null", O_RDWR); null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    alarm(20);
    const bool drawn = DrawStates(StartStates(frameWidth, frameHeight), false);
    if (FILE* f = std::fopen(stamp.c_str(), "w")) std::fclose(f);
    _exit(drawn ? 0 : 1);
  }
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return pid;
}

}  // namespace eng::shader_warmup
