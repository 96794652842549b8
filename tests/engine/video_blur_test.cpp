// CPU blur of video pictures: flat stays flat, an impulse spreads symmetrically and monotonically,
// the reduction factor follows the blur radius, and passes widen the blur.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/video/image_blur.h"

using namespace eng;

namespace {

Bitmap Flat(int w, int h, Color32 c) {
  Bitmap img;
  img.width = w;
  img.height = h;
  img.pixels.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < img.pixels.size(); i += 4) {
    img.pixels[i] = c.r;
    img.pixels[i + 1] = c.g;
    img.pixels[i + 2] = c.b;
    img.pixels[i + 3] = c.a;
  }
  return img;
}

void Paint(Bitmap& img, int x0, int y0, int w, int h, Color32 c) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      uint8_t* p = &img.pixels[size_t(y * img.width + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
}

BlurSettings Settings(float blurSize, float sigma, int iterations, int downscale) {
  BlurSettings s;
  s.blurSize = blurSize;
  s.sigma = sigma;
  s.iterations = iterations;
  s.downscale = downscale;
  return s;
}

}  // namespace

TEST(ImageBlur, FlatPictureStaysExactlyFlat) {
  struct Case {
    int w, h;
    BlurSettings s;
  } cases[] = {
      {64, 48, Settings(0.02f, 2.0f, 4, 1)},
      {1080, 1620, BlurSettings{}},          // the game's defaults, reduction chosen automatically
      {37, 23, Settings(0.05f, 3.0f, 2, 3)},  // sizes that the factor does not divide
      {5, 5, Settings(0.5f, 2.0f, 1, 1)},     // kernel much wider than the picture
  };
  const Color32 colour{200, 90, 17, 255};
  ImageBlur blur;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Bitmap src = Flat(c.w, c.h, colour), dst;
    blur.Apply(src, dst, c.s);
    const int f = blur.lastDownscale();
    EXPECT_EQ(dst.width, (c.w + f - 1) / f);
    EXPECT_EQ(dst.height, (c.h + f - 1) / f);
    ASSERT_EQ(dst.pixels.size(), size_t(dst.width) * dst.height * 4);
    for (int y = 0; y < dst.height; ++y)
      for (int x = 0; x < dst.width; ++x) ASSERT_EQ(dst.At(x, y), colour) << x << "," << y;
  }
}

TEST(ImageBlur, ImpulseSpreadsSymmetricallyAndFallsOffFromTheCentre) {
  // Full resolution, and reduced by 2 with the impulse covering one whole reduced pixel.
  for (int factor : {1, 2}) {
    SCOPED_TRACE(factor);
    const int n = 41 * factor;
    Bitmap src = Flat(n, n, {0, 0, 0, 255});
    Paint(src, 20 * factor, 20 * factor, factor, factor, {255, 255, 255, 255});
    Bitmap dst;
    ImageBlur blur;
    blur.Apply(src, dst, Settings(0.05f, 1.0f, 1, factor));  // sigma about 2 reduced pixels
    ASSERT_EQ(dst.width, 41);
    const int c = 20;
    EXPECT_LT(dst.At(c, c).r, 255) << "the impulse spread";
    EXPECT_GT(dst.At(c + 3, c).r, 0);
    for (int dy = -c; dy <= c; ++dy)
      for (int dx = -c; dx <= c; ++dx) {
        const uint8_t v = dst.At(c + dx, c + dy).r;
        ASSERT_EQ(v, dst.At(c - dx, c + dy).r) << dx << "," << dy;
        ASSERT_EQ(v, dst.At(c + dx, c - dy).r) << dx << "," << dy;
        ASSERT_NEAR(v, dst.At(c + dy, c + dx).r, 1) << dx << "," << dy;  // both axes alike, to rounding
        ASSERT_EQ(dst.At(c + dx, c + dy).a, 255);
        if (dx > 0) {
          ASSERT_LE(v, dst.At(c + dx - 1, c + dy).r) << "falls off along x at " << dx;
        }
      }
    // Energy is kept (to rounding): the sum of the blurred impulse matches the original.
    double sum = 0;
    for (int y = 0; y < 41; ++y)
      for (int x = 0; x < 41; ++x) sum += dst.At(x, y).r;
    EXPECT_NEAR(sum, 255.0, 40.0);
  }
}

TEST(ImageBlur, MorePassesBlurMoreAndZeroPassesOnlyReduce) {
  Bitmap src = Flat(81, 81, {0, 0, 0, 255});
  Paint(src, 40, 40, 1, 1, {255, 255, 255, 255});
  ImageBlur blur;
  Bitmap one, four, none;
  blur.Apply(src, one, Settings(0.02f, 1.0f, 1, 1));
  const float sigmaOne = blur.lastSigma();
  blur.Apply(src, four, Settings(0.02f, 1.0f, 4, 1));
  EXPECT_NEAR(blur.lastSigma(), 2 * sigmaOne, 1e-4) << "four passes of sigma s are one of 2s";
  EXPECT_GT(one.At(40, 40).r, four.At(40, 40).r);
  EXPECT_LT(one.At(44, 40).r, four.At(44, 40).r);
  blur.Apply(src, none, Settings(0.02f, 1.0f, 0, 1));
  EXPECT_EQ(none.pixels, src.pixels);
}

TEST(ImageBlur, ReductionFollowsTheBlurRadius) {
  BlurSettings s;  // 0.005, sigma 2, 4 passes: 21.6 pixels on a 1080 wide picture
  EXPECT_EQ(ImageBlur::ChooseDownscale(1080, s), 10);
  EXPECT_EQ(ImageBlur::ChooseDownscale(108, s), 1);
  s.downscale = 3;
  EXPECT_EQ(ImageBlur::ChooseDownscale(1080, s), 3);
  s.downscale = 0;
  s.sigma = 100;
  EXPECT_EQ(ImageBlur::ChooseDownscale(1080, s), 16) << "capped";

  Bitmap src = Flat(1080, 1620, {10, 20, 30, 255}), dst;
  ImageBlur blur;
  blur.Apply(src, dst, BlurSettings{});
  EXPECT_EQ(dst.width, 108);
  EXPECT_EQ(dst.height, 162);
  EXPECT_NEAR(blur.lastSigma(), 2.16f, 1e-3);

  Bitmap empty, out = Flat(2, 2, {1, 2, 3, 4});
  blur.Apply(empty, out, BlurSettings{});
  EXPECT_EQ(out.width, 0);
  EXPECT_TRUE(out.pixels.empty());
}
