// The demo scene renders headless: its sprite, blocks and CJK texts reach the frame.
#include <gtest/gtest.h>

#include "app/demo/demo_block.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"

using namespace eng;

namespace {
// Counts pixels in a rectangle (top-left pixel coordinates) that satisfy a predicate.
template <class F>
int Count(const Bitmap& img, int x0, int y0, int x1, int y1, F f) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (f(img.At(x, y))) ++n;
  return n;
}
}  // namespace

TEST(DemoScene, HeadlessFrameShowsSpriteBlocksAndTexts) {
  EngineOptions o;
  o.video = VideoMode::Offscreen;
  o.deterministic = true;
  o.loadPrefs = false;
  Engine engine(o);
  ASSERT_NE(engine.graphics(), nullptr);
  demo::RegisterDemoTypes();
  ASSERT_NE(demo::LoadDemoScene(), nullptr);
  engine.RunFrames(3);
  Bitmap frame;
  ASSERT_TRUE(engine.graphics()->ReadFrame(frame));
  ASSERT_EQ(frame.width, 1080);
  ASSERT_EQ(frame.height, 1920);
  auto background = [](Color32 c) { return c.r < 60 && c.g < 70 && c.b < 90; };
  // The star: warm yellow around the frame's upper middle.
  int star = Count(frame, 440, 400, 640, 650, [](Color32 c) { return c.r > 230 && c.g > 160 && c.b < 140; });
  EXPECT_GT(star, 10000);
  // The red L block on the left, the blue bar and the green square on the right.
  EXPECT_GT(Count(frame, 60, 750, 400, 1130, [](Color32 c) { return c.r > 150 && c.g < 90 && c.b < 90; }), 15000);
  EXPECT_GT(Count(frame, 640, 800, 930, 950, [](Color32 c) { return c.b > 150 && c.r < 90; }), 8000);
  EXPECT_GT(Count(frame, 590, 1090, 890, 1380, [](Color32 c) { return c.g > 110 && c.r < 140 && c.b < 110; }), 20000);
  // The Chinese and Korean lines: many pale glyph pixels in their bands, background elsewhere.
  int zh = Count(frame, 200, 1460, 880, 1560, [](Color32 c) { return c.r > 200 && c.g > 190 && c.b > 120; });
  int ko = Count(frame, 100, 1600, 980, 1700, [](Color32 c) { return c.g > 180 && c.b > 200; });
  EXPECT_GT(zh, 3000);
  EXPECT_GT(ko, 3000);
  EXPECT_GT(Count(frame, 0, 1780, 1080, 1900, background), 1080 * 110);
}
