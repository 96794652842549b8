// Decoded pictures let their CPU pixels go once uploaded and decode them again on a read; pixels
// written by the game are never let go.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/render/draw_list.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"

using namespace eng;

namespace {

class TexturePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.video = VideoMode::Offscreen;
    o.deterministic = true;
    o.loadPrefs = false;
    o.width = 64;
    o.height = 64;
    engine_ = std::make_unique<Engine>(o);
    if (!engine_->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
    // A 3x2 picture with a distinct colour per pixel, some of them see-through.
    auto src = Texture::Create(3, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        src->SetPixel(x, y, {uint8_t(40 * x + 10), uint8_t(100 * y + 20), uint8_t(7 * x + 30 * y), uint8_t(80 + 60 * x)});
    expected_ = src->GetPixels32();
    ASSERT_TRUE(src->EncodeToPNG(png_));
    file_ = std::string(std::getenv("SORVANE_TEST_TMP") ? std::getenv("SORVANE_TEST_TMP") : "/tmp") +
            "/texture_pixels_" + std::to_string(::getpid()) + ".png";
    std::ofstream(file_, std::ios::binary) << png_;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
    engine_.reset();
  }
  // The picture from each source a texture is decoded from.
  std::shared_ptr<Texture> Make(int source) {
    return source == 0 ? Texture::Decode(png_, 0, 0, "bytes") : Texture::LoadFile(file_);
  }

  std::unique_ptr<Engine> engine_;
  std::string png_, file_;
  std::vector<Color32> expected_;
};

TEST_F(TexturePixels, UploadedPicturesLetTheirPixelsGoAndReadTheSameAgain) {
  for (int source : {0, 1}) {
    SCOPED_TRACE(source == 0 ? "decoded bytes" : "a file");
    auto t = Make(source);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->pixelsReleased()) << "kept until uploaded";
    ASSERT_TRUE(t->GetSDLTexture());
    EXPECT_TRUE(t->pixelsReleased());
    EXPECT_TRUE(t->isReadable()) << "still readable on request";

    // Reads that only look once decode into a scratch copy and keep nothing.
    std::string again;
    ASSERT_TRUE(t->EncodeToPNG(again));
    EXPECT_EQ(Texture::Decode(again)->GetPixels32(), expected_);
    Texture* grey = t->GetGreyVariant();
    Texture* mask = t->GetLightMaskVariant();
    ASSERT_NE(grey, t.get());
    ASSERT_NE(mask, t.get());
    EXPECT_TRUE(t->pixelsReleased());

    // The variants let theirs go as well and make them again from the picture.
    ASSERT_TRUE(grey->GetSDLTexture());
    ASSERT_TRUE(mask->GetSDLTexture());
    EXPECT_TRUE(grey->pixelsReleased());
    EXPECT_TRUE(mask->pixelsReleased());
    EXPECT_EQ(mask->GetPixel(2, 1), (Color32{255, 255, 255, expected_[5].a}));
    const int l = (expected_[3].r * 299 + expected_[3].g * 587 + expected_[3].b * 114 + 500) / 1000;
    EXPECT_EQ(grey->GetPixel(0, 1), (Color32{uint8_t(l), uint8_t(l), uint8_t(l), expected_[3].a}));

    // A pixel read (an alpha hit test) keeps them: the next read is not another decode.
    EXPECT_EQ(t->GetPixels32(), expected_);
    EXPECT_FALSE(t->pixelsReleased());
    t->GetSDLTexture();
    EXPECT_FALSE(t->pixelsReleased());
  }
}

TEST_F(TexturePixels, PixelsTheGameWroteAreNeverLetGo) {
  auto made = Texture::Create(4, 4, {1, 2, 3, 255});
  made->GetSDLTexture();
  EXPECT_FALSE(made->pixelsReleased()) << "no picture to decode them from";
  EXPECT_EQ(made->GetPixel(3, 3), (Color32{1, 2, 3, 255}));

  auto t = Make(0);
  t->GetSDLTexture();
  ASSERT_TRUE(t->pixelsReleased());
  t->GetGreyVariant()->GetSDLTexture();  // a grey copy let go before the write
  t->SetPixel(0, 0, {9, 9, 9, 9});
  t->Apply();
  t->GetSDLTexture();
  EXPECT_FALSE(t->pixelsReleased()) << "the written pixels are the only copy";
  std::vector<Color32> edited = expected_;
  edited[0] = {9, 9, 9, 9};
  EXPECT_EQ(t->GetPixels32(), edited) << "the write lands on the decoded picture";
  Texture* grey = t->GetGreyVariant();
  grey->GetSDLTexture();
  EXPECT_EQ(grey->GetPixel(0, 0), (Color32{9, 9, 9, 9})) << "the grey copy follows the write";
}

TEST_F(TexturePixels, APictureGoneFromDiskReadsTransparentWithoutTouchingTheDrawnCopy) {
  auto t = Make(1);
  ASSERT_TRUE(t->GetSDLTexture());
  std::filesystem::remove(file_);
  EXPECT_EQ(t->GetPixel(1, 1), (Color32{0, 0, 0, 0}));
  EXPECT_EQ(t->width(), 3);
  EXPECT_TRUE(t->GetSDLTexture()) << "the device copy stays";
}

// The decoders hand back RGB, RGBA, palette and colour-keyed surfaces; each must read as the RGBA
// a plain surface conversion gives (palette alpha and colour keys included).
TEST_F(TexturePixels, EveryDecodedLayoutReadsAsItsRgbaConversion) {
  struct Case {
    const char* name;
    Uint32 format;
    bool colourKey;
    bool jpeg;
  };
  const Case cases[] = {{"rgb", SDL_PIXELFORMAT_RGB24, false, false},
                        {"rgba", SDL_PIXELFORMAT_RGBA32, false, false},
                        {"palette with a see-through entry", SDL_PIXELFORMAT_INDEX8, false, false},
                        {"rgb with a colour key", SDL_PIXELFORMAT_RGB24, true, false},
                        {"jpeg", SDL_PIXELFORMAT_RGB24, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, c.format);
    ASSERT_TRUE(s);
    if (s->format->palette) {
      SDL_Color colours[4] = {{200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 0}, {90, 90, 90, 128}};
      SDL_SetPaletteColors(s->format->palette, colours, 0, 4);
    }
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        const uint8_t v[4] = {uint8_t(30 * x), uint8_t(50 * y), uint8_t(x * y * 9), uint8_t(255 - 20 * x)};
        if (s->format->palette) p[0] = uint8_t((x + y) % 4);
        else std::memcpy(p, v, s->format->BytesPerPixel);
      }
    SDL_UnlockSurface(s);
    if (c.colourKey) SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 0, 0, 0));
    std::vector<char> buffer(1 << 16);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    ASSERT_EQ(c.jpeg ? IMG_SaveJPG_RW(s, out, 0, 95) : IMG_SavePNG_RW(s, out, 0), 0) << IMG_GetError();
    const std::string bytes(buffer.data(), size_t(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(s);

    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* decoded = IMG_Load_RW(in, 1);
    ASSERT_TRUE(decoded);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    ASSERT_TRUE(rgba);
    std::vector<Color32> want;
    for (int y = rgba->h - 1; y >= 0; --y)
      for (int x = 0; x < rgba->w; ++x) {
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        want.push_back({p[0], p[1], p[2], p[3]});
      }
    SDL_FreeSurface(rgba);
    auto t = Texture::Decode(bytes, 0, 0, c.name);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetPixels32(), want);
  }
}

}  // namespace

// A texture let go while all clear (a video target before its first picture) holds no device copy
// of its own, yet draws as a clear texture does in every blend mode, and shows pixels once they come.
TEST_F(TexturePixels, ATextureLetGoAsClearDrawsTheSameUntilPixelsCome) {
  Graphics* g = engine_->graphics();
  g->clearColor = Color(0.8f, 0.4f, 0.2f, 1);
  auto drawn = [&](Texture* t, BlendMode blend, bool draw = true) {
    DrawList list;
    if (draw) list.AddRect(t, blend, {8, 8, 32, 32}, {255, 255, 255, 255});
    const int pass = g->AddPass(0, [&] { list.Flush(g->renderer()); });
    engine_->Tick();
    Bitmap frame;
    EXPECT_TRUE(g->ReadFrame(frame));
    g->RemovePass(pass);
    return frame.pixels;
  };
  auto kept = Texture::Create(16, 16);  // its clear pixels uploaded as usual
  auto held = Texture::Create(16, 16);
  held->Apply(true);
  ASSERT_TRUE(held->heldAsClear());
  EXPECT_FALSE(held->isReadable());
  for (BlendMode blend : {BlendMode::Opaque, BlendMode::Alpha, BlendMode::Additive, BlendMode::Multiply})
    EXPECT_EQ(drawn(held.get(), blend), drawn(kept.get(), blend)) << "blend " << int(blend);
  EXPECT_NE(drawn(held.get(), BlendMode::Opaque), drawn(nullptr, BlendMode::Opaque, false)) << "drawn, not skipped";

  auto filled = Texture::Create(16, 16, {10, 200, 30, 255});
  std::vector<uint8_t> rgba(16 * 16 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 10, rgba[i + 1] = 200, rgba[i + 2] = 30, rgba[i + 3] = 255;
  auto video = Texture::Create(16, 16);
  video->Apply(true);
  video->UploadPixels(rgba.data(), 16 * 4);
  EXPECT_FALSE(video->heldAsClear());
  EXPECT_EQ(drawn(video.get(), BlendMode::Alpha), drawn(filled.get(), BlendMode::Alpha)) << "an uploaded picture shows";
  // A target put back (a pooled form's video) draws as clear again, and takes its next picture.
  video->HoldAsClear();
  EXPECT_TRUE(video->heldAsClear());
  EXPECT_EQ(drawn(video.get(), BlendMode::Alpha), drawn(kept.get(), BlendMode::Alpha));
  video->UploadPixels(rgba.data(), 16 * 4);
  EXPECT_EQ(drawn(video.get(), BlendMode::Alpha), drawn(filled.get(), BlendMode::Alpha));

  // Written on the CPU after it was let go: the write lands on clear pixels.
  held->SetPixel(2, 2, {10, 200, 30, 255});
  held->Apply();
  EXPECT_FALSE(held->heldAsClear());
  kept->SetPixel(2, 2, {10, 200, 30, 255});
  kept->Apply();
  EXPECT_EQ(drawn(held.get(), BlendMode::Alpha), drawn(kept.get(), BlendMode::Alpha));
  EXPECT_EQ(held->GetPixel(2, 2), (Color32{10, 200, 30, 255}));

  auto painted = Texture::Create(16, 16, {1, 0, 0, 0});  // not clear: uploaded and let go as usual
  painted->Apply(true);
  EXPECT_FALSE(painted->heldAsClear());
}
