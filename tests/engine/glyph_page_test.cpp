// A glyph page keeps only alpha on the CPU: what the device draws, what a read returns and what a
// new renderer gets must still be the white-ink RGBA page the glyphs wrote.
#include "engine/text/glyph_page.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"

using namespace eng;

namespace {

std::unique_ptr<Engine> MakeEngine() {
  EngineOptions o;
  o.video = VideoMode::Offscreen;
  o.deterministic = true;
  o.loadPrefs = false;
  o.width = 64;
  o.height = 64;
  return std::make_unique<Engine>(o);
}

// The page's device pixels, copied 1:1 into a target without blending.
std::vector<uint8_t> DevicePixels(GlyphPage& page) {
  SDL_Renderer* r = Graphics::Current()->renderer();
  SDL_Texture* src = page.GetSDLTexture();
  if (!src) return {};
  const int w = page.width(), h = page.height();
  SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  SDL_Texture* before = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, target);
  SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(r, src, nullptr, nullptr);
  SDL_SetTextureBlendMode(src, SDL_BLENDMODE_BLEND);
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4);
  SDL_SetRenderTarget(r, before);
  SDL_DestroyTexture(target);
  return out;
}

// What a page with this alpha (top row first) must hold: white ink.
std::vector<uint8_t> WhiteInk(const std::vector<uint8_t>& alpha) {
  std::vector<uint8_t> out(alpha.size() * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) out[i * 4 + 3] = alpha[i];
  return out;
}

// Writes a w x h block of a pattern into the page and into the expected alpha.
void Write(GlyphPage& page, std::vector<uint8_t>& expected, int x, int y, int w, int h, int seed) {
  std::vector<uint8_t> block(size_t(w) * size_t(h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const uint8_t a = uint8_t((i * 37 + j * 11 + seed * 53) % 256);
      block[size_t(j) * size_t(w) + size_t(i)] = a;
      expected[size_t(y + j) * size_t(page.width()) + size_t(x + i)] = a;
    }
  page.WriteAlpha(x, y, w, h, block.data(), w);
}

TEST(GlyphPage, DrawsTheWhiteInkItsGlyphsWroteThroughUploadsAndANewRenderer) {
  auto engine = MakeEngine();
  if (!engine->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
  // 512 px: a whole upload and a wide block take several strips.
  GlyphPage page(512);
  std::vector<uint8_t> alpha(512 * 512, 0);
  Write(page, alpha, 1, 1, 30, 40, 1);  // before the first draw
  EXPECT_EQ(DevicePixels(page), WhiteInk(alpha)) << "first upload";
  EXPECT_TRUE(page.pixelsReleased()) << "no RGBA kept after the upload";

  // Written after the first draw: the two blocks and their union's untouched texels between.
  Write(page, alpha, 40, 3, 17, 9, 2);
  Write(page, alpha, 300, 200, 200, 90, 3);
  EXPECT_EQ(DevicePixels(page), WhiteInk(alpha)) << "partial uploads";
  EXPECT_TRUE(page.pixelsReleased());

  // A new renderer: the page is made again whole from its alpha.
  engine.reset();
  engine = MakeEngine();
  ASSERT_TRUE(engine->graphics());
  EXPECT_EQ(DevicePixels(page), WhiteInk(alpha)) << "after a new renderer";
}

TEST(GlyphPage, ReadsSeeWhiteInkAndWritesAfterAReadReachTheDevice) {
  auto engine = MakeEngine();
  if (!engine->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
  GlyphPage page(256);
  std::vector<uint8_t> alpha(256 * 256, 0);
  Write(page, alpha, 10, 20, 12, 14, 4);
  ASSERT_TRUE(page.GetSDLTexture());

  // GetPixel counts rows from the bottom.
  const Color32 c = page.GetPixel(15, 255 - 25);
  EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{255, 255, 255, alpha[25 * 256 + 15]}));
  EXPECT_EQ(page.GetPixel(200, 10).a, 0);
  EXPECT_FALSE(page.pixelsReleased()) << "a texture read once keeps its pixels";

  Write(page, alpha, 100, 100, 50, 30, 5);
  EXPECT_EQ(page.GetPixel(120, 255 - 110).a, alpha[110 * 256 + 120]) << "the kept RGBA follows the writes";
  EXPECT_EQ(page.AlphaAt(120, 110), alpha[110 * 256 + 120]);
  EXPECT_EQ(DevicePixels(page), WhiteInk(alpha));
}

TEST(GlyphPage, WithoutARendererWritesWaitForTheFirstUpload) {
  GlyphPage page(256);
  std::vector<uint8_t> alpha(256 * 256, 0);
  Write(page, alpha, 0, 0, 256, 3, 6);
  Write(page, alpha, 250, 250, 6, 6, 7);
  page.WriteAlpha(250, 250, 7, 6, alpha.data(), 7);  // past the edge: ignored
  EXPECT_EQ(page.GetPixel(255, 0).a, alpha[255 * 256 + 255]);
  auto engine = MakeEngine();
  if (!engine->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
  EXPECT_EQ(DevicePixels(page), WhiteInk(alpha));
}

}  // namespace
