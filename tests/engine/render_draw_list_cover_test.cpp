// A draw list leaves out what a later opaque rectangle hides. Leaving out must never change a
// pixel, so the driver draws scenes both ways and the frames are compared byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"

using namespace eng;

namespace {

// Builds small draw lists by hand and checks which triangles LeaveOutCovered removes, first by
// counting triangles and clip bands, then by rendering. The helpers write geometry straight into a
// DrawList, with white as the default colour and zero texture coordinates. The counting test needs
// no engine. The rendering test keeps each random list beside a cut copy and sends both through
// one render pass, which reads whichever list a shared pointer names at that moment.
DrawVertex V(float x, float y, Color32 c = {255, 255, 255, 255}) { return {{x, y}, c, {0, 0}}; }

// The indices count from base, which AllocVertices sets to the place of the new vertices in the
// list, so several shapes can share one list. Plain 0, 1, 2 would point every later triangle at
// the first one's vertices.
void Triangle(DrawList& l, BlendMode b, Vector2 p, Vector2 q, Vector2 r, Color32 c) {
  int base;
  DrawVertex* v = l.AllocVertices(3, base);
  v[0] = V(p.x, p.y, c);
  v[1] = V(q.x, q.y, c);
  v[2] = V(r.x, r.y, c);
  const int idx[3] = {base, base + 1, base + 2};
  l.AddIndices(nullptr, b, idx, 3);
}

// A rectangle as the canvas writes a recoloured one: two triangles with vertices of their own.
void SplitRect(DrawList& l, BlendMode b, float x0, float y0, float x1, float y1, Color32 c) {
  // Both halves repeat the corners (x0, y0) and (x1, y1), so six vertices are written and no index
  // is shared across the diagonal. The rectangle can only be recognised from positions.
  Triangle(l, b, {x0, y0}, {x1, y0}, {x1, y1}, c);
  Triangle(l, b, {x0, y0}, {x1, y1}, {x0, y1}, c);
}

int Triangles(const DrawList& l) { return l.triangleCount(); }

TEST(DrawListCover, LeavesOutOnlyWhatALaterOpaqueRectangleHolds) {
  const Color32 half{200, 40, 40, 128}, solid{20, 90, 200, 255};
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, which is why the two colours
    // come in as arguments.
    void (*build)(DrawList&, Color32, Color32);
    int trianglesLeft;  // after LeaveOutCovered
  };
  // Each scene starts with three triangles, one loose and two in the quad. An expected 2 means the
  // loose one went, 3 that nothing did.
  const Case cases[] = {
      {"under a later opaque rectangle",
       [](DrawList& l, Color32 h, Color32 s) {
         Triangle(l, BlendMode::Alpha, {110, 110}, {190, 120}, {150, 190}, h);
         l.AddRect(nullptr, BlendMode::Opaque, {100, 100, 100, 100}, s);
       },
       2},
      {"the same rectangle split with vertices of its own",
       [](DrawList& l, Color32 h, Color32 s) {
         Triangle(l, BlendMode::Alpha, {110, 110}, {190, 120}, {150, 190}, h);
         SplitRect(l, BlendMode::Opaque, 100, 100, 200, 200, s);
       },
       2},
      {"reaching a pixel centre past its edge (200.5)",
       [](DrawList& l, Color32 h, Color32 s) {
         // The rectangle ends at x = 200, so its last column of centres is 199.5. A corner at
         // 200.6 passes the centre at 200.5, so the triangle has to stay.
         Triangle(l, BlendMode::Alpha, {110, 110}, {200.6f, 120}, {150, 190}, h);
         l.AddRect(nullptr, BlendMode::Opaque, {100, 100, 100, 100}, s);
       },
       3},
      {"under an earlier opaque rectangle",
       [](DrawList& l, Color32 h, Color32 s) {
         l.AddRect(nullptr, BlendMode::Opaque, {100, 100, 100, 100}, s);
         Triangle(l, BlendMode::Alpha, {110, 110}, {190, 120}, {150, 190}, h);
       },
       3},
      {"under a later blended rectangle",
       [](DrawList& l, Color32 h, Color32 s) {
         Triangle(l, BlendMode::Alpha, {110, 110}, {190, 120}, {150, 190}, h);
         l.AddRect(nullptr, BlendMode::Alpha, {100, 100, 100, 100}, s);
       },
       3},
      {"under a later opaque quad that is not axis-aligned",
       [](DrawList& l, Color32 h, Color32 s) {
         // The diamond really does hide this triangle, but it is still kept: only axis-aligned
         // rectangles count as covers.
         Triangle(l, BlendMode::Alpha, {140, 140}, {160, 140}, {150, 160}, h);
         l.AddQuad(nullptr, BlendMode::Opaque, V(150, 60, s), V(240, 150, s), V(150, 240, s), V(60, 150, s));
       },
       3},
      {"under a later opaque rectangle cut away by its clip",
       [](DrawList& l, Color32 h, Color32 s) {
         Triangle(l, BlendMode::Alpha, {110, 110}, {190, 120}, {150, 190}, h);
         // The clip leaves the rectangle only x 100 to 150, while the triangle reaches x = 190.
         const SDL_Rect clip{100, 100, 50, 100};
         l.SetClip(&clip);
         l.AddRect(nullptr, BlendMode::Opaque, {100, 100, 100, 100}, s);
       },
       3},
  };
  for (const Case& k : cases) {
    DrawList l;
    k.build(l, half, solid);
    l.LeaveOutCovered();
    EXPECT_EQ(Triangles(l), k.trianglesLeft) << k.what;
  }

  // A big quad mostly under a later panel is drawn through bands around the panel, clipped to its own
  // clip; the panel itself is kept whole.
  DrawList l;
  const SDL_Rect clip{0, 0, 1000, 900};
  l.SetClip(&clip);
  l.AddRect(nullptr, BlendMode::Alpha, {0, 0, 1000, 1000}, half);
  // Lifted so that the panel carries no clip and only the big quad is limited to 1000 x 900.
  l.SetClip(nullptr);
  l.AddRect(nullptr, BlendMode::Opaque, {50, 200, 900, 900}, solid);
  l.LeaveOutCovered();
  std::vector<SDL_Rect> bands;
  for (const DrawList::Command& c : l.commands())
    if (c.blend == BlendMode::Alpha) {
      ASSERT_TRUE(c.clipped);
      bands.push_back(c.clip);
    }
  ASSERT_EQ(bands.size(), 3u) << "above, left and right of the panel (below it the clip ends)";
  long area = 0;
  for (const SDL_Rect& b : bands) {
    EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= 1000 && b.y + b.h <= 900);
    area += long(b.w) * b.h;
  }
  // The panel shows 900 x 700 inside the clip, from y = 200 to 900. The bands are 1000 x 200 above
  // and 50 x 700 on each side: 200000 + 35000 + 35000 = 270000, which is 900000 - 630000.
  EXPECT_EQ(area, 1000L * 900 - 900L * 700) << "the bands and the panel tile the quad's clip";
  EXPECT_EQ(l.commands().back().blend, BlendMode::Opaque);
  EXPECT_EQ(l.commands().back().indexCount, 6);
}

// Random scenes of blended triangles, big blended quads and opaque rectangles on fractional edges,
// drawn by the real driver with and without leaving out: the frames must be the same bytes.
TEST(DrawListCover, TheDriverDrawsTheSameFrame) {
  EngineOptions o;
  o.video = VideoMode::Offscreen;
  o.deterministic = true;
  o.loadPrefs = false;
  o.width = 640;
  o.height = 480;
  Engine engine(o);
  Graphics* g = engine.graphics();
  if (!g) GTEST_SKIP() << "no offscreen renderer on this machine";
  g->clearColor = Color::black();

  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result stays below 1.
    return float(seed >> 8) / float(1 << 24);
  };
  // Positions on quarter pixels, so edges fall on pixel centres often.
  auto at = [&](float span) { return float(int(next() * span * 4)) / 4.0f; };
  auto colour = [&](uint8_t a) {
    return Color32{uint8_t(next() * 255), uint8_t(next() * 255), uint8_t(next() * 255), a};
  };

  const DrawList* shown = nullptr;
  // The pass is added once and looks at the pointer whenever it runs, so it draws nothing until
  // frame() has set it.
  g->AddPass(0, [&] {
    if (shown) shown->Flush(g->renderer());
  });
  // Only the list's address is kept, so the list must stay alive until ReadFrame has returned.
  auto frame = [&](const DrawList& l) {
    shown = &l;
    engine.Tick();
    Bitmap img;
    EXPECT_TRUE(g->ReadFrame(img));
    return img.pixels;
  };

  int dropped = 0, banded = 0;
  for (int scene = 0; scene < 12; ++scene) {
    DrawList l;
    for (int layer = 0; layer < 6; ++layer) {
      if (next() < 0.3f) {
        l.AddRect(nullptr, BlendMode::Alpha, {at(-80), at(-80), 500 + at(280), 400 + at(200)}, colour(90));
      }
      for (int t = 0; t < 30; ++t) {
        const Vector2 p{at(640), at(480)};
        Triangle(l, BlendMode::Alpha, p, p + Vector2{at(80), at(20)}, p + Vector2{at(20), at(80)},
                 colour(uint8_t(40 + next() * 200)));
      }
      const float x = at(300), y = at(200);
      if (next() < 0.5f) {
        l.AddRect(nullptr, BlendMode::Opaque, {x, y, 64 + at(400), 64 + at(320)}, colour(255));
      } else {
        SplitRect(l, BlendMode::Opaque, x, y, x + 64 + at(400), y + 64 + at(320), colour(255));
      }
    }
    // Copied before cutting, so both frames come from the same random numbers.
    DrawList cut = l;
    cut.LeaveOutCovered();
    dropped += Triangles(l) - Triangles(cut);
    // Adds at most one per scene, when cutting leaves more commands than there were before.
    banded += int(cut.commands().size()) > int(l.commands().size());
    EXPECT_EQ(frame(l), frame(cut)) << "scene " << scene;
  }
  // If LeaveOutCovered did nothing, the frames would match trivially; these two checks make sure
  // the comparison had something to test.
  EXPECT_GT(dropped, 100) << "the scenes hide triangles";
  EXPECT_GT(banded, 2) << "the scenes cut big quads into bands";
}

}  // namespace
