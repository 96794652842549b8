// Decoded pictures let their CPU pixels go once uploaded and decode them again on a read; pixels
// written by the game are never let go.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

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

}  // namespace
