// The bare SDL GLES2 probe: what the same driver costs with none of our code in the process. It
// links SDL alone, opens a 1080x1920 window on whatever video driver SDL is given (the offscreen
// one in the benchmarks), draws a board of 60 extruded blocks and presents it, then times further
// frames of the same picture. Every benchmark that spawns it reports its own figures as ratios to
// these, measured in the same run.
//
//   sdl_probe [--frames N] [--width W] [--height H]
//
// One line on stdout (times on CLOCK_MONOTONIC, which the spawning process shares):
//   probe main_ns=T first_frame_ns=T frame_p50_ms=X frame_p95_ms=X frame_max_ms=X frames=N triangles=N
//         rss_kb=K private_kb=K mapped_kb=K peak_kb=K   (resident memory after the first frame)
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

long long NowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Point {
  float x, y;
};

struct Geometry {
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;

  void Quad(Point a, Point b, Point c, Point d, SDL_Color col) {
    const int base = int(v.size());
    for (Point p : {a, b, c, d}) v.push_back({{p.x, p.y}, col, {0, 0}});
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
  }
};

SDL_Color Shade(SDL_Color c, float f) {
  auto s = [f](Uint8 x) { return Uint8(std::clamp(float(x) * f, 0.0f, 255.0f)); };
  return {s(c.r), s(c.g), s(c.b), 255};
}

// A board as the game shows one: a background, a grid of cell tiles, and 60 two-cell blocks, each
// cell with a bevelled top and the walls a tilted camera sees (the south wall and one side).
Geometry BuildBoard(int w, int h) {
  Geometry g;
  g.Quad({0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}, {236, 226, 206, 255});
  const int cols = 10, rows = 12;
  const float cell = float(w) * 0.09f, x0 = (float(w) - cols * cell) / 2, y0 = float(h) * 0.2f;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const float x = x0 + c * cell, y = y0 + r * cell;
      g.Quad({x + 2, y + 2}, {x + cell - 2, y + 2}, {x + cell - 2, y + cell - 2}, {x + 2, y + cell - 2},
             ((r + c) % 2) ? SDL_Color{200, 190, 172, 255} : SDL_Color{210, 200, 182, 255});
    }
  const SDL_Color palette[6] = {{230, 80, 80, 255},  {80, 160, 230, 255}, {250, 200, 60, 255},
                                {110, 200, 110, 255}, {180, 110, 220, 255}, {250, 140, 60, 255}};
  const float lift = cell * 0.28f, bevel = cell * 0.12f;
  int block = 0;
  for (int r = 0; r < rows && block < 60; ++r)
    for (int c = 0; c + 1 < cols && block < 60; c += 2, ++block) {
      const SDL_Color col = palette[block % 6];
      for (int k = 0; k < 2; ++k) {
        const float x = x0 + float(c + k) * cell, y = y0 + float(r) * cell - lift;
        // Walls first (painter's order), then the top with its four bevel strips.
        g.Quad({x, y + cell}, {x + cell, y + cell}, {x + cell, y + cell + lift}, {x, y + cell + lift}, Shade(col, 0.6f));
        if (k == 1)
          g.Quad({x + cell, y}, {x + cell + lift * 0.3f, y + lift}, {x + cell + lift * 0.3f, y + cell + lift},
                 {x + cell, y + cell}, Shade(col, 0.7f));
        g.Quad({x + bevel, y + bevel}, {x + cell - bevel, y + bevel}, {x + cell - bevel, y + cell - bevel},
               {x + bevel, y + cell - bevel}, col);
        g.Quad({x, y}, {x + cell, y}, {x + cell - bevel, y + bevel}, {x + bevel, y + bevel}, Shade(col, 1.15f));
        g.Quad({x + cell, y}, {x + cell, y + cell}, {x + cell - bevel, y + cell - bevel}, {x + cell - bevel, y + bevel},
               Shade(col, 0.85f));
        g.Quad({x, y + cell}, {x + bevel, y + cell - bevel}, {x + cell - bevel, y + cell - bevel}, {x + cell, y + cell},
               Shade(col, 0.75f));
        g.Quad({x, y}, {x + bevel, y + bevel}, {x + bevel, y + cell - bevel}, {x, y + cell}, Shade(col, 0.95f));
      }
    }
  return g;
}

// Resident memory in kB: all, what no file backs, the peak (as the game's start trace reads it).
void Memory(long* rss, long* anon, long* peak) {
  *rss = *anon = *peak = 0;
  if (FILE* f = std::fopen("/proc/self/smaps_rollup", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      long v = 0;
      if (std::sscanf(line, "Rss: %ld", &v) == 1) *rss = v;
      else if (std::sscanf(line, "Anonymous: %ld", &v) == 1) *anon = v;
    }
    std::fclose(f);
  }
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %ld", peak) == 1) break;
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long long mainNs = NowNs();
  int frames = 600, w = 1080, h = 1920;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--frames")) frames = std::max(0, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--width")) w = std::max(16, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--height")) h = std::max(16, std::atoi(argv[i + 1]));
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_probe: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("probe", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "sdl_probe: %s\n", SDL_GetError());
    return 1;
  }
  auto glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  const Geometry board = BuildBoard(w, h);
  auto frame = [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderGeometry(renderer, nullptr, board.v.data(), int(board.v.size()), board.idx.data(), int(board.idx.size()));
    SDL_RenderPresent(renderer);
    if (glFinish) glFinish();  // the frame is done, not just queued
  };
  frame();
  const long long firstNs = NowNs();
  long rss, anon, peak;
  Memory(&rss, &anon, &peak);
  std::vector<double> ms;
  ms.reserve(size_t(frames));
  for (int i = 0; i < frames; ++i) {
    const long long t = NowNs();
    frame();
    ms.push_back(double(NowNs() - t) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
  std::printf("probe main_ns=%lld first_frame_ns=%lld frame_p50_ms=%.3f frame_p95_ms=%.3f frame_max_ms=%.3f frames=%d "
              "triangles=%d rss_kb=%ld private_kb=%ld mapped_kb=%ld peak_kb=%ld\n",
              mainNs, firstNs, at(0.5), at(0.95), ms.empty() ? 0.0 : ms.back(), frames, int(board.idx.size() / 3), rss,
              anon, rss - anon, peak);
  std::fflush(stdout);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
