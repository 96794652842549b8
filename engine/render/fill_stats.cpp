/*
 * Measures how many pixels each draw call fills and prints the result to stderr for every nth
 * frame, as set through the environment. BeginFrame decides whether a frame is recorded and resets
 * the counters, CountClear and CountList add to one shared State, and EndFrame prints it and ends
 * the recording. Coverage is computed on the CPU by clipping triangles, so nothing is read back
 * from the renderer. With timing on, BeginCall and EndCall bracket a call and write into the
 * entries that CountList made just before.
 */
#include "engine/render/fill_stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/render/draw_list.h"
#include "engine/render/internal/convex_clip.h"
#include "engine/render/texture.h"

namespace eng::fill_stats {

namespace {

// One draw call's figures. The path is copied, but the texture pointer is used again by EndFrame,
// so the texture must live until the frame's report is printed.
struct Call {
  Texture* texture;
  int texW, texH;
  std::string path;
  BlendMode blend;
  bool clipped;
  int triangles;
  double pixels;      // covered, in target pixels
  double texels;      // sampled, in texels
  double clearPixels; // of those, where the texture's alpha is 0 (sampled estimate)
  double ms = 0;       // the rasteriser's time for it (timing only)
  // Starts inverted, so the first triangle that is counted sets all four sides.
  float u0 = 1e9f, v0 = 1e9f, u1 = -1e9f, v1 = -1e9f;  // texel box sampled (one call may hold several)
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // pixel box covered
};

struct State {
  int every = 0;  // 0: off
  long frame = 0;
  bool recording = false;
  long clears = 0;
  double clearPixels = 0;
  int targets = 0;
  std::vector<Call> calls;
  bool timing = false;
  void (*glFinish)() = nullptr;
  std::chrono::steady_clock::time_point callStart;
  size_t listFirst = 0;  // the current list's first call in `calls`
  double beforeMs = 0;  // waited for before the first call (earlier work still queued)
};

// The environment is read once, on first use, so later changes have no effect. Text that is not a
// number reads as 0, which means off, and a negative value is raised to 0. Timing needs recording
// to be on as well.
State& S() {
  static State s = [] {
    State st;
    if (const char* v = std::getenv("SORVANE_FILL_STATS")) st.every = std::max(0, std::atoi(v));
    if (const char* v = std::getenv("SORVANE_FILL_TIMING")) st.timing = st.every > 0 && std::atoi(v) != 0;
    return st;
  }();
  return s;
}

const char* BlendName(BlendMode b) {
  switch (b) {
    case BlendMode::Additive: return "add";
    case BlendMode::Multiply: return "mul";
    case BlendMode::Opaque: return "opaque";
    case BlendMode::Alpha: break;
  }
  return "alpha";
}

struct P {
  float x, y;
};

// Shoelace formula over the closed polygon: (0,0), (4,0), (0,3) sums to 12 and gives 6. The
// absolute value makes the winding irrelevant.
double Area(const P* p, int n) {
  double a = 0;
  for (int i = 0; i < n; ++i) {
    const P& u = p[i];
    const P& w = p[(i + 1) % n];
    a += double(u.x) * w.y - double(w.x) * u.y;
  }
  return std::fabs(a) * 0.5;
}

// Fraction of sample points inside the uv triangle whose texel has alpha 0.
double ClearShare(const Texture* t, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
  const Bitmap& img = t->image();
  // Without a complete four-byte-per-texel image in memory nothing can be sampled, and the share
  // is given as 0.
  if (img.width <= 0 || img.height <= 0 || img.pixels.size() < size_t(img.width) * img.height * 4) return 0;
  // The triangular grid has 25 * 26 / 2 = 325 points, a fixed cost whatever the triangle's size.
  constexpr int kN = 24;
  int in = 0, clear = 0;
  for (int i = 0; i <= kN; ++i)
    for (int j = 0; i + j <= kN; ++j) {
      // The offset of 0.33 keeps points off the edges: the largest s + r is 24.66 / 25, still
      // below 1 and so inside the triangle.
      const float s = (float(i) + 0.33f) / (kN + 1), r = (float(j) + 0.33f) / (kN + 1);
      const float u = a.uv.x + (b.uv.x - a.uv.x) * s + (c.uv.x - a.uv.x) * r;
      const float v = a.uv.y + (b.uv.y - a.uv.y) * s + (c.uv.y - a.uv.y) * r;
      // A coordinate of exactly 1 would index one past the last texel; clamping brings it, and
      // anything further out, back to the edge.
      const int x = std::clamp(int(u * float(img.width)), 0, img.width - 1);
      const int y = std::clamp(int(v * float(img.height)), 0, img.height - 1);
      ++in;
      // The fourth byte of a texel is its alpha; the comparison adds 1 for each texel where it is
      // 0.
      clear += img.pixels[(size_t(y) * img.width + x) * 4 + 3] == 0;
    }
  return in ? double(clear) / in : 0;
}

}  // namespace

bool Recording() { return S().recording; }

bool Timing() { return S().recording && S().timing; }

namespace {
// SDL_RenderFlush sends SDL's batched commands on, and glFinish waits until they are done. Where
// no glFinish can be found only the flush happens, and the times then leave out work still queued.
void Finish(SDL_Renderer* r) {
  State& s = S();
  if (!s.glFinish) s.glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  SDL_RenderFlush(r);
  if (s.glFinish) s.glFinish();
}
}  // namespace

void BeginCall(SDL_Renderer* r) {
  State& s = S();
  // Waits for earlier work before the clock starts, so that it is not charged to this call.
  Finish(r);
  s.callStart = std::chrono::steady_clock::now();
}

void EndCall(SDL_Renderer* r, int command) {
  State& s = S();
  // Waits again, so the time read next includes the drawing itself and not just its submission.
  Finish(r);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.callStart).count();
  // Every command of the list has its entry, in order.
  if (s.listFirst + size_t(command) < s.calls.size()) s.calls[s.listFirst + size_t(command)].ms += ms;
}

// With every set to 60, frames 60, 120 and so on are recorded. The counters are reset on the other
// frames too, which keeps recorded frames from adding up.
void BeginFrame() {
  State& s = S();
  if (s.every <= 0) return;
  ++s.frame;
  s.recording = s.frame % s.every == 0;
  s.calls.clear();
  s.clears = 0;
  s.clearPixels = 0;
  s.targets = 0;
}

void CountClear(long pixels) {
  State& s = S();
  if (!s.recording) return;
  ++s.clears;
  s.clearPixels += double(pixels);
}

// Has to run before the list's calls are timed, since it sets listFirst and creates the entries
// that EndCall looks up.
void CountList(SDL_Renderer* r, const DrawList& list) {
  State& s = S();
  if (!s.recording) return;
  int tw = 0, th = 0;
  // A bound texture gives the size of the target; with none bound, it is the renderer's output
  // size.
  if (SDL_Texture* target = SDL_GetRenderTarget(r)) SDL_QueryTexture(target, nullptr, nullptr, &tw, &th);
  else SDL_GetRendererOutputSize(r, &tw, &th);
  ++s.targets;
  s.listFirst = s.calls.size();
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  for (const DrawList::Command& c : list.commands()) {
    Call call{c.texture, c.texture ? c.texture->width() : 0, c.texture ? c.texture->height() : 0,
              c.texture ? c.texture->path() : std::string(), c.blend, c.clipped, c.indexCount / 3, 0, 0, 0};
    // The visible area is the target, narrowed by the command's clip; pixels outside it are not
    // counted as filled.
    float x0 = 0, y0 = 0, x1 = float(tw), y1 = float(th);
    if (c.clipped) {
      x0 = std::max(x0, float(c.clip.x));
      y0 = std::max(y0, float(c.clip.y));
      x1 = std::min(x1, float(c.clip.x + c.clip.w));
      y1 = std::min(y1, float(c.clip.y + c.clip.h));
    }
    for (int k = c.firstIndex; k + 2 < c.firstIndex + c.indexCount; k += 3) {
      const DrawVertex& a = v[size_t(idx[size_t(k)])];
      const DrawVertex& b = v[size_t(idx[size_t(k + 1)])];
      const DrawVertex& d = v[size_t(idx[size_t(k + 2)])];
      // Eight slots are enough: clipping a convex polygon against one edge adds at most one
      // corner, so a triangle has at most 7 after four edges.
      P bufA[8] = {{a.position.x, a.position.y}, {b.position.x, b.position.y}, {d.position.x, d.position.y}}, bufB[8];
      auto lerp = [](const P& p, const P& q, float t) { return P{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t}; };
      int n = 3;
      // Each pass measures the distance to one side, positive inside, and the buffers take turns,
      // so after four passes the result is back in bufA.
      n = ClipConvex(bufA, n, bufB, [&](const P& p) { return p.x - x0; }, lerp);
      n = ClipConvex(bufB, n, bufA, [&](const P& p) { return x1 - p.x; }, lerp);
      n = ClipConvex(bufA, n, bufB, [&](const P& p) { return p.y - y0; }, lerp);
      n = ClipConvex(bufB, n, bufA, [&](const P& p) { return y1 - p.y; }, lerp);
      if (n < 3) continue;
      const double px = Area(bufA, n);
      // The texel box uses the unclipped corners, so it can be larger than the part sampled on
      // screen, unlike the pixel box below.
      for (const DrawVertex* q : {&a, &b, &d}) {
        call.u0 = std::min(call.u0, q->uv.x * float(call.texW));
        call.u1 = std::max(call.u1, q->uv.x * float(call.texW));
        call.v0 = std::min(call.v0, q->uv.y * float(call.texH));
        call.v1 = std::max(call.v1, q->uv.y * float(call.texH));
      }
      for (int m = 0; m < n; ++m) {
        call.x0 = std::min(call.x0, bufA[m].x);
        call.x1 = std::max(call.x1, bufA[m].x);
        call.y0 = std::min(call.y0, bufA[m].y);
        call.y1 = std::max(call.y1, bufA[m].y);
      }
      call.pixels += px;
      if (c.texture) {
        const P tri[3] = {{a.position.x, a.position.y}, {b.position.x, b.position.y}, {d.position.x, d.position.y}};
        const P uv[3] = {{a.uv.x * float(call.texW), a.uv.y * float(call.texH)},
                         {b.uv.x * float(call.texW), b.uv.y * float(call.texH)},
                         {d.uv.x * float(call.texW), d.uv.y * float(call.texH)}};
        const double whole = Area(tri, 3);
        // Scales the triangle's texel area by its visible share: 800 texels over 200 pixels, of
        // which 50 are visible, count as 200. The test avoids dividing by the area of a flat
        // triangle.
        if (whole > 0) call.texels += Area(uv, 3) * px / whole;
        // The share is taken over the whole triangle and applied to the visible part, so it is an
        // estimate when the triangle is clipped.
        call.clearPixels += px * ClearShare(c.texture, a, b, d);
      }
    }
    // Stored even when nothing was visible or the command is empty, because EndCall finds entries
    // by command position.
    s.calls.push_back(std::move(call));
  }
}

// Sums the entries, prints one summary and then one line for each call. The ratio to the w x h
// target is the average overdraw; lists drawn into textures are part of the total as well.
void EndFrame(int w, int h) {
  State& s = S();
  if (!s.recording) return;
  s.recording = false;
  const double screen = double(w) * h;
  double total = 0, textured = 0, blended = 0, clear = 0, minified = 0, ms = 0;
  int tris = 0;
  // Empty entries can go only now, when no EndCall depends on their positions any more.
  std::erase_if(s.calls, [](const Call& c) { return c.triangles == 0; });
  for (const Call& c : s.calls) {
    ms += c.ms;
    total += c.pixels;
    tris += c.triangles;
    if (c.texture) textured += c.pixels;
    if (c.blend != BlendMode::Opaque) blended += c.pixels;
    clear += c.clearPixels;
    // More than 1.5 texels per pixel means the texture is drawn noticeably smaller than its own
    // size; 3000 texels over 1000 pixels count, 1200 do not.
    if (c.texture && c.texels > c.pixels * 1.5) minified += c.pixels;
  }
  std::fprintf(stderr,
               "fill frame %ld: %zu calls, %d triangles, %d lists; covered %.2f Mpx = %.2fx the %dx%d target "
               "(textured %.2f, blended %.2f, minified over 1.5x %.2f, on texels of alpha 0 %.2f Mpx); "
               "%ld clears %.2f Mpx; rasteriser %.2f ms\n",
               s.frame, s.calls.size(), tris, s.targets, total / 1e6, screen > 0 ? total / screen : 0, w, h,
               textured / 1e6, blended / 1e6, minified / 1e6, clear / 1e6, s.clears, s.clearPixels / 1e6, ms);
  int i = 0;
  for (const Call& c : s.calls) {
    std::fprintf(stderr,
                 "fill   %3d %-6s %s%4dx%-4d %6.0f kpx %6.2f ms %5.2fx texels %3.0f%% clear %5d tris px [%.0f,%.0f..%.0f,%.0f] "
                 "texels [%.0f,%.0f..%.0f,%.0f] %s%s%s\n",
                 i++, BlendName(c.blend), c.texture ? "" : "none ", c.texW, c.texH, c.pixels / 1e3, c.ms,
                 c.pixels > 0 ? c.texels / c.pixels : 0, c.pixels > 0 ? 100 * c.clearPixels / c.pixels : 0, c.triangles,
                 c.x0, c.y0, c.x1, c.y1, c.texture ? c.u0 : 0, c.texture ? c.v0 : 0, c.texture ? c.u1 : 0,
                 c.texture ? c.v1 : 0, c.clipped ? "clipped " : "", c.path.c_str(),
                 c.texture && !c.texture->alphaCoverage() ? " (no alpha map)" : "");
  }
}

}  // namespace eng::fill_stats
