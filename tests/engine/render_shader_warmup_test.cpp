// The first start's shader warm-up: where the driver's cache is looked for, when it counts as
// cold, and that the child's compiles land in it and serve a later process's same draws.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/render/graphics.h"
#include "engine/render/shader_warmup.h"
#include "tests/support/scoped_env.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Cache entries: the files in the driver's per-key folders.
int CountEntries(const std::string& folder) {
  int n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().parent_path() != fs::path(folder)) ++n;
  return n;
}

fs::path FreshFolder(const char* name) {
  const fs::path dir = fs::temp_directory_path() / (std::string("sorvane-warmup-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs the draws in a child process, as the game does, and waits for it.
bool DrawInChild(const std::vector<shader_warmup::DrawState>& states) {
  const pid_t pid = fork();
  if (pid == 0) _exit(shader_warmup::DrawStates(states, true) ? 0 : 1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Draws the states as the game's frames do, in a child process: several draws of each textured
// state in one submission, two textures taking turns (SDL joins draws of one texture), so the
// vertex offsets move between draws and the driver's vertex binding can change mid-run.
bool DrawAsTheGameInChild(const std::vector<shader_warmup::DrawState>& states) {
  const pid_t pid = fork();
  if (pid == 0) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(1);
    bool ok = false;
    {
      Graphics graphics;
      GraphicsOptions options;
      options.offscreen = true;
      options.width = options.height = 16;
      if (graphics.Init(options)) {
        SDL_Renderer* r = graphics.renderer();
        const SDL_Vertex tri[3] = {{{1, 1}, {255, 255, 255, 255}, {0, 0}},
                                   {{9, 1}, {255, 255, 255, 255}, {1, 0}},
                                   {{1, 9}, {255, 255, 255, 255}, {0, 1}}};
        graphics.BindTarget(nullptr);
        for (const shader_warmup::DrawState& s : states) {
          if (s.kind == shader_warmup::DrawState::Flat) {
            SDL_SetRenderDrawBlendMode(r, s.blend);
            SDL_RenderGeometry(r, nullptr, tri, 3, nullptr, 0);
          } else if (s.kind == shader_warmup::DrawState::Textured) {
            SDL_Texture* tex[2];
            for (SDL_Texture*& t : tex) {
              t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s.widthPowerOfTwo ? 16 : 12,
                                    s.heightPowerOfTwo ? 16 : 12);
              SDL_SetTextureBlendMode(t, s.blend);
              SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            }
            for (int i = 0; i < 6; ++i) SDL_RenderGeometry(r, tex[i % 2], tri, 3, nullptr, 0);
            SDL_RenderFlush(r);
            for (SDL_Texture* t : tex) SDL_DestroyTexture(t);
          }
          SDL_RenderFlush(r);
        }
        ok = true;
      }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(RenderShaderWarmup, TheDriverCacheFolderFollowsTheDriversOwnSettings) {
  struct Case {
    const char *shaderDir, *glslDir, *xdg, *disable;
    std::string expected;
  } cases[] = {
      {"/a", "/b", "/c", nullptr, "/a/mesa_shader_cache"},
      {nullptr, "/b", "/c", nullptr, "/b/mesa_shader_cache"},
      {nullptr, nullptr, "/c", nullptr, "/c/mesa_shader_cache"},
      {"/a", nullptr, nullptr, "true", ""},
      {"/a", nullptr, nullptr, "1", ""},
      {"/a", nullptr, nullptr, "false", "/a/mesa_shader_cache"},
      {"/a", nullptr, nullptr, "0", "/a/mesa_shader_cache"},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    env.Set("MESA_SHADER_CACHE_DIR", c.shaderDir);
    env.Set("MESA_GLSL_CACHE_DIR", c.glslDir);
    env.Set("XDG_CACHE_HOME", c.xdg);
    env.Set("MESA_SHADER_CACHE_DISABLE", c.disable);
    env.Set("MESA_GLSL_CACHE_DISABLE", nullptr);
    EXPECT_EQ(shader_warmup::DriverCacheFolder(), c.expected)
        << (c.shaderDir ? c.shaderDir : "-") << " " << (c.glslDir ? c.glslDir : "-") << " " << (c.xdg ? c.xdg : "-")
        << " disable=" << (c.disable ? c.disable : "-");
  }
}

TEST(RenderShaderWarmup, OnlyAFolderWithoutEntriesIsCold) {
  const fs::path dir = FreshFolder("cold");
  const std::string cache = (dir / "mesa_shader_cache").string();
  EXPECT_TRUE(shader_warmup::CacheIsCold(cache));  // missing
  fs::create_directories(cache);
  std::ofstream(cache + "/index") << "x";
  EXPECT_TRUE(shader_warmup::CacheIsCold(cache));  // the driver's index alone
  fs::create_directories(cache + "/3f");
  EXPECT_FALSE(shader_warmup::CacheIsCold(cache));
  fs::remove_all(dir);
}

TEST(RenderShaderWarmup, AFirstStartsChildFillsTheCacheForTheNextProcessesSameDraws) {
  const fs::path dir = FreshFolder("fill");
  ScopedEnv env("MESA_SHADER_CACHE_DIR", dir.c_str());
  env.Set("SDL_VIDEODRIVER", "offscreen");
  env.Set("MESA_SHADER_CACHE_DISABLE", nullptr);
  env.Set("MESA_GLSL_CACHE_DISABLE", nullptr);
  const std::string cache = shader_warmup::DriverCacheFolder();
  ASSERT_EQ(cache, (dir / "mesa_shader_cache").string());
  if (!DrawInChild({})) GTEST_SKIP() << "no GL renderer here";

  const pid_t pid = shader_warmup::StartForFirstStart(1080, 1920);
  ASSERT_GT(pid, 0);
  // The game does not wait for it; the test waits until it is gone (and reaped).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(kill(pid, 0), 0) << "the warm-up child did not end";
  const int entries = CountEntries(cache);
  ASSERT_GT(entries, 0);
  EXPECT_FALSE(shader_warmup::CacheIsCold(cache));
  EXPECT_TRUE(fs::exists(shader_warmup::StampFile()));
  EXPECT_EQ(shader_warmup::StartForFirstStart(1080, 1920), 0) << "a warm cache starts no child";

  // Another process drawing the same states compiles nothing new: it reads every one back, also
  // when its vertex offsets move between draws as the game's do (a vertex binding changed
  // mid-run would need a variant of the textured program no other process can make).
  ASSERT_TRUE(DrawInChild(shader_warmup::StartStates(1080, 1920)));
  EXPECT_EQ(CountEntries(cache), entries);
  ASSERT_TRUE(DrawAsTheGameInChild(shader_warmup::StartStates(1080, 1920)));
  EXPECT_EQ(CountEntries(cache), entries) << "drawing at moving offsets compiled a vertex variant of its own";
  // A state the list does not hold is compiled and kept: the count does see new compiles.
  ASSERT_TRUE(DrawInChild({{shader_warmup::DrawState::Textured, SDL_BLENDMODE_ADD, false, false}}));
  EXPECT_GT(CountEntries(cache), entries);

  // A driver that keeps nothing (the folder cold again) is not warmed at every start.
  fs::remove_all(cache);
  EXPECT_EQ(shader_warmup::StartForFirstStart(1080, 1920), 0);
  fs::remove(shader_warmup::StampFile());
  fs::remove_all(dir);
}
