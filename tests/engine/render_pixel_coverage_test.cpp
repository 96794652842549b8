// Mesh renderers leave out triangles that cover no pixel centre: the driver must agree that such a
// triangle fills nothing, or leaving it out would change the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/graphics.h"
#include "engine/render/internal/pixel_coverage.h"
#include "engine/runtime/engine.h"

using namespace eng;

namespace {

TEST(PixelCoverage, TellsSpecksAndSliversFromWhatFillsAPixel) {
  struct Case {
    const char* what;
    Vector2 a, b, c;
    bool covers;
  };
  const Case cases[] = {
      {"a speck between four centres", {10.6f, 10.6f}, {11.4f, 10.6f}, {11.0f, 11.4f}, false},
      {"a small triangle around a centre", {10.2f, 10.2f}, {10.9f, 10.3f}, {10.5f, 10.9f}, true},
      {"the same wound the other way", {10.2f, 10.2f}, {10.5f, 10.9f}, {10.9f, 10.3f}, true},
      {"a sliver between two rows of centres", {2.0f, 20.7f}, {30.0f, 20.8f}, {30.0f, 21.3f}, false},
      {"a sliver across a row of centres", {2.0f, 20.4f}, {30.0f, 20.4f}, {30.0f, 20.6f}, true},
      {"an edge through a centre", {20.5f, 30.5f}, {21.4f, 30.5f}, {21.0f, 31.2f}, true},
      {"a corner on a centre", {40.5f, 40.5f}, {41.3f, 40.9f}, {40.9f, 41.3f}, true},
      {"a large triangle is not tested", {0, 0}, {100, 0}, {0, 100}, true},
      {"no area", {5.5f, 5.5f}, {6.5f, 6.5f}, {7.5f, 7.5f}, false},
  };
  for (const Case& k : cases) EXPECT_EQ(MayCoverPixelCentre(k.a, k.b, k.c), k.covers) << k.what;
}

// Thousands of specks and slivers drawn by the real driver: those said to cover no centre must leave
// every pixel as it was.
TEST(PixelCoverage, WhatItLeavesOutTheDriverDoesNotFill) {
  EngineOptions o;
  o.video = VideoMode::Offscreen;
  o.deterministic = true;
  o.loadPrefs = false;
  o.width = 128;
  o.height = 128;
  Engine engine(o);
  Graphics* g = engine.graphics();
  if (!g) GTEST_SKIP() << "no offscreen renderer on this machine";
  g->clearColor = Color::black();

  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24);
  };
  DrawList left;
  int leftOut = 0, kept = 0;
  for (int i = 0; i < 20000; ++i) {
    const Vector2 at{4 + next() * 120, 4 + next() * 120};
    Vector2 a, b, c;
    if (i % 2 == 0) {  // a speck up to 1.5 pixels across
      a = at + Vector2{next() * 1.5f, next() * 1.5f};
      b = at + Vector2{next() * 1.5f, next() * 1.5f};
      c = at + Vector2{next() * 1.5f, next() * 1.5f};
    } else {  // a sliver up to 12 pixels long and under a pixel wide, at any slant
      const Vector2 d{next() * 12 - 6, next() * 12 - 6};
      const Vector2 side = Vector2{-d.y, d.x}.normalized() * (next() * 0.8f);
      a = at;
      b = at + d;
      c = at + d * next() + side;
    }
    if (MayCoverPixelCentre(a, b, c)) {
      ++kept;
      continue;
    }
    ++leftOut;
    int base;
    DrawVertex* v = left.AllocVertices(3, base);
    v[0] = {a, {255, 255, 255, 255}, {}};
    v[1] = {b, {255, 255, 255, 255}, {}};
    v[2] = {c, {255, 255, 255, 255}, {}};
    const int idx[3] = {base, base + 1, base + 2};
    left.AddIndices(nullptr, BlendMode::Opaque, idx, 3);
  }
  ASSERT_GT(leftOut, 2000);
  ASSERT_GT(kept, 2000);
  g->AddPass(0, [&] { left.Flush(g->renderer()); });
  engine.Tick();
  Bitmap img;
  ASSERT_TRUE(g->ReadFrame(img));
  int lit = 0;
  for (size_t p = 0; p < img.pixels.size(); p += 4) lit += img.pixels[p] != 0;
  EXPECT_EQ(lit, 0) << "pixels filled by triangles said to cover no pixel centre";
}

}  // namespace
