// One frame of a board-like scene at 1080x1920 on the offscreen GLES2 renderer: 60 extruded,
// bevelled blocks under a perspective camera, 40 sprites and 20 texts (Chinese, Korean, Latin).
// The UI case draws a form-like canvas over it: 24 sliced buttons and 24 labels; its argument's
// bit 1 has every button sweep a flow light, bit 2 outlines every label.
// Run with SDL_VIDEODRIVER=offscreen (set here when absent). Reports the median frame time.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/text/text_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/images/vyq_set_flow_tex_material.h"
#include "ui/text/vyq_text_expand.h"

using namespace eng;

namespace {

// The set-up shared by both benchmarks: Build makes the engine and the board, AddForm can lay the
// canvas over it, and Measure then ticks it and calls Sync. Build has to return true before the
// others are used, since they go through engine and its graphics without a check.
struct Scene {
  std::unique_ptr<Engine> engine;
  // Plain pointers in creation order, without ownership. Measure moves the first one, so Build has
  // to have filled the list.
  std::vector<GameObject*> blocks;

  bool Build() {
    // The last argument 0 keeps a driver the caller has already chosen. It comes before the engine
    // is made because SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EngineOptions o;
    o.video = VideoMode::Offscreen;
    o.deterministic = true;
    o.loadPrefs = false;
    o.width = 1080;
    o.height = 1920;
    engine = std::make_unique<Engine>(o);
    // Without graphics there is nothing to time; the caller skips the benchmark on false.
    if (!engine->graphics()) return false;

    auto* camGo = GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({3.5f, 6.5f, -16});
    camGo->transform()->set_rotation(Quaternion::AngleAxis(-8, Vector3::right()));
    camGo->AddComponent<Camera>()->fieldOfView = 50;

    // Block shapes the board uses: singles, bars, L and T pieces.
    const std::vector<std::vector<Vector2Int>> shapes = {
        {{0, 0}},
        {{0, 0}, {1, 0}},
        {{0, 0}, {0, 1}, {0, 2}},
        {{0, 0}, {1, 0}, {0, 1}},
        {{0, 0}, {1, 0}, {2, 0}, {1, 1}},
    };
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (auto& s : shapes) {
      Mesh::ExtrudeOptions eo;
      eo.cellSize = 1.0f;
      eo.depth = 0.8f;
      eo.frontZ = -0.4f;
      eo.bevel = 0.12f;
      eo.origin = {-0.5f, -0.5f};
      meshes.push_back(Mesh::CreateExtrudedCells(s, eo));
    }
    const Color palette[] = {{0.93f, 0.33f, 0.31f, 1}, {0.27f, 0.6f, 0.93f, 1}, {0.98f, 0.78f, 0.2f, 1},
                             {0.35f, 0.78f, 0.45f, 1}, {0.7f, 0.45f, 0.9f, 1}};
    std::vector<std::shared_ptr<Material>> mats;
    for (const Color& c : palette) {
      auto m = Material::Create(ShaderKind::Default);
      m->set_color(c);
      mats.push_back(m);
    }
    // Six columns by ten rows. Meshes and materials both number five and share the index, so shape
    // and colour stay paired: block 7 sits at (1.3, 1.35) with the three-cell bar in the third
    // colour, and each pair occurs 12 times.
    for (int i = 0; i < 60; ++i) {
      auto* go = GameObject::Create("Block");
      go->transform()->set_position({float(i % 6) * 1.3f, float(i / 6) * 1.35f, 0});
      go->AddComponent<MeshFilter>()->sharedMesh = meshes[size_t(i) % meshes.size()];
      go->AddComponent<MeshRenderer>()->set_sharedMaterial(mats[size_t(i) % mats.size()]);
      blocks.push_back(go);
    }

    auto tex = Texture::Create(64, 64, {255, 255, 255, 255});
    // Squares of 8 pixels: (8, 0) gives 1 and is painted, while (8, 8) gives 2 and stays white.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if ((x / 8 + y / 8) % 2) tex->SetPixel(x, y, {255, 200, 80, 255});
    tex->Apply();
    auto sprite = Sprite::FromTexture(tex);
    for (int i = 0; i < 40; ++i) {
      auto* go = GameObject::Create("Sprite");
      // The camera looks from negative z, so -0.45 puts the sprites just in front of the blocks'
      // front faces at -0.4; the labels at -0.5 come nearer still.
      go->transform()->set_position({float(i % 8) * 0.95f - 0.2f, float(i / 8) * 2.7f - 0.3f, -0.45f});
      go->AddComponent<SpriteRenderer>()->sprite = sprite;
    }
    const char* texts[] = {"第12关", "한국어 레벨", "Level 12", "金币 ×300", "좋아요!"};
    // Four columns by five rows. As 4 and 5 share no factor, each string appears once in every
    // column, four times in all.
    for (int i = 0; i < 20; ++i) {
      auto* go = GameObject::Create("Label");
      go->transform()->set_position({float(i % 4) * 2.0f, float(i / 4) * 2.9f + 0.6f, -0.5f});
      auto* t = go->AddComponent<TextRenderer>();
      t->text = texts[i % 5];
      t->fontSize = 40;
      t->characterSize = 0.012f;
      t->rectSize = {2.0f, 0.6f};
    }
    engine->RunFrames(3);  // warm up: textures, glyphs
    return true;
  }

  // Call it after Build. It runs its own warm-up frames, so the first use of the form's texture
  // and glyphs stays out of the timings.
  void AddForm(bool flowLight, bool outlined) {
    auto* root = GameObject::Create("Form");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // A rounded button face with see-through corners, sliced.
    auto tex = Texture::Create(64, 64, {0, 0, 0, 0});
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Distance beyond a central square, zero inside it. At the middle of an edge it is 15.5,
        // and 240.25 is under 256, so the pixel is filled; at a corner the sum is 480.5 and it
        // stays clear. The radius of 16 matches the sprite's 16-pixel borders, which keeps the
        // rounding inside the corner slices.
        const float dx = std::max(0.0f, std::fabs(x - 31.5f) - 16), dy = std::max(0.0f, std::fabs(y - 31.5f) - 16);
        if (dx * dx + dy * dy < 256) tex->SetPixel(x, y, {90, 200, 120, 255});
      }
    tex->Apply();
    auto face = Sprite::Create(tex, {0, 0, 64, 64}, {0.5f, 0.5f}, 100, {16, 16, 16, 16});
    auto outline = Material::Create(ShaderKind::Outline, "outline");
    for (int i = 0; i < 24; ++i) {
      auto* go = GameObject::Create("Button", root->transform());
      auto* rt = go->AddComponent<RectTransform>();
      rt->set_sizeDelta({460, 120});
      // Two columns at x -250 and 250, twelve rows from y -840 to 810. The steps of 500 and 150
      // leave gaps of 40 and 30 between buttons.
      rt->set_anchoredPosition({float(i % 2) * 500 - 250, float(i / 2) * 150 - 840});
      auto* img = go->AddComponent<Image>();
      img->set_sprite(face);
      img->set_type(Image::Type::Sliced);
      if (flowLight) go->AddComponent<VYQSetFlowTexMaterial>()->autoPlayTime = 1e6f;
      auto* label = GameObject::Create("Label", go->transform());
      label->AddComponent<RectTransform>()->set_sizeDelta({440, 100});
      auto* t = label->AddComponent<Text>();
      t->set_text(i % 2 ? "第12关 开始" : "Play level 12");
      t->set_fontSize(48);
      t->set_alignment(TextAnchor::MiddleCenter);
      if (outlined) {
        auto* o = label->AddComponent<VYQTextOutline>();
        o->outlineMaterial = outline;
        o->outlineWidth = 3;
        o->outlineColor = Color(0.15f, 0.1f, 0.25f, 1);
        // The fields above are set after the component was added, so it is switched off and on
        // again once they hold their values.
        o->set_enabled(false);
        o->set_enabled(true);
      }
    }
    engine->RunFrames(3);
  }

  // Waits for the GPU: a one-pixel read drains the pipeline so the frame is really done.
  void Sync() {
    Graphics* g = engine->graphics();
    SDL_Renderer* r = g->renderer();
    // SDL reads pixels from the current target, so the frame's texture has to be bound first.
    SDL_SetRenderTarget(r, g->frameTexture());
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
    // Back to the default target, so the next Tick does not begin with the frame texture bound.
    SDL_SetRenderTarget(r, nullptr);
  }
};

void Measure(benchmark::State& state, Scene& scene);

// The library may call this several times with growing iteration counts; each call builds a fresh
// scene, outside the timed loop.
void BM_RenderBoardFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.Build()) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  Measure(state, scene);
}
// Wall time decides how long to run, because the calling thread's CPU time would miss work done on
// other threads.
BENCHMARK(BM_RenderBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_RenderBoardAndFormFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.Build()) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  // Argument 0 is the plain form, 1 adds the flow light, 2 the outlines, and 3 sets both bits.
  scene.AddForm((state.range(0) & 1) != 0, (state.range(0) & 2) != 0);
  Measure(state, scene);
}
BENCHMARK(BM_RenderBoardAndFormFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void Measure(benchmark::State& state, Scene& scene) {
  std::vector<double> ms;
  ms.reserve(4096);
  int frame = 0;
  // CPU time of every thread (the GL rasteriser's too): the frame's total work, whatever the load.
  auto processCpuMs = [] {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  };
  // Taken after the scene is built and warmed up, so that start-up work is not spread over the
  // frames.
  double cpu0 = processCpuMs();
  for (auto _ : state) {
    // Move a block each frame, as a drag would.
    scene.blocks[0]->transform()->set_position({float(frame % 30) * 0.1f, 0, 0});
    auto t0 = std::chrono::steady_clock::now();
    scene.engine->Tick();
    // Inside the timed span on purpose: without it the sample could end while drawing is still
    // queued.
    scene.Sync();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    ++frame;
  }
  double cpuPerFrame = frame > 0 ? (processCpuMs() - cpu0) / frame : 0;
  std::sort(ms.begin(), ms.end());
  const FrameStats& st = scene.engine->graphics()->frameStats();
  // Both picks rely on the sort above. With 10 samples the median is index 5 and the 90th
  // percentile index 9, the largest.
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["p90_ms"] = ms.empty() ? 0 : ms[ms.size() * 9 / 10];
  // Read once after the loop, as are the draw calls and triangles, so these are not medians over
  // the run.
  state.counters["cpu_render_ms"] = scene.engine->lastRenderMs();
  state.counters["all_threads_cpu_ms"] = cpuPerFrame;
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["triangles"] = st.triangles;
  state.counters["cores"] = double(std::thread::hardware_concurrency());
}

}  // namespace

BENCHMARK_MAIN();
