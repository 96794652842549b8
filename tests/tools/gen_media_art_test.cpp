// gen-media's art: every motif's clip is a seamless loop (the frame after the last is the first)
// that visibly moves, and a picture is drawn the same at every size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tools/gen-media/art.h"

namespace {
using namespace genmedia;

struct Difference {
  double mean = 0;     // mean difference per channel, 0-255
  double changed = 0;  // share of pixels with a channel off by more than 12
};

Difference Compare(const Frame& a, const Frame& b) {
  Difference d;
  for (size_t i = 0; i < a.px.size(); ++i) {
    const int dr = std::abs(a.px[i].r - b.px[i].r), dg = std::abs(a.px[i].g - b.px[i].g),
              db = std::abs(a.px[i].b - b.px[i].b);
    d.mean += (dr + dg + db) / 3.0;
    if (std::max({dr, dg, db}) > 12) d.changed += 1;
  }
  d.mean /= double(a.px.size());
  d.changed /= double(a.px.size());
  return d;
}

Frame DrawAt(const Art& art, float t, int w = 90, int h = 135) {
  Frame f(w, h);
  Draw(art, t, f);
  return f;
}

TEST(GenMediaArt, EveryMotifLoopsSeamlesslyAndMoves) {
  for (int m = 0; m < int(Motif::Count); ++m) {
    for (int variant = 0; variant < 4; ++variant) {
      const Art art{Motif(m), variant, 1000u + uint32_t(m * 31 + variant)};
      SCOPED_TRACE(std::string(MotifName(art.motif)) + " " + std::to_string(variant));
      const Frame start = DrawAt(art, 0), end = DrawAt(art, 1), step = DrawAt(art, 1.0f / 120),
                  later = DrawAt(art, 0.37f);
      // The loop closes: at t = 1 everything is back where it started (only rounding differs).
      const Difference close = Compare(start, end);
      EXPECT_LT(close.mean, 0.05);
      EXPECT_LT(close.changed, 0.001);
      // A third of the way round something has moved, more than from one frame to the next (not
      // half way: a swing there is back where it began).
      const Difference moved = Compare(start, later), next = Compare(start, step);
      EXPECT_GT(moved.changed, 0.002) << "a still clip";
      EXPECT_GT(moved.mean, next.mean);
    }
  }
}

TEST(GenMediaArt, APictureIsTheSameCompositionAtEverySize) {
  // The small picture, the large one and the clip show one picture: scaled down to the small size,
  // the large one matches it but for its finer detail.
  for (int m = 0; m < int(Motif::Count); ++m) {
    const Art art{Motif(m), 1, 77u + uint32_t(m)};
    SCOPED_TRACE(MotifName(art.motif));
    const Frame small = DrawAt(art, 0, 60, 90), large = DrawAt(art, 0, 240, 360);
    Frame shrunk(60, 90);
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 60; ++x) {
        int r = 0, g = 0, b = 0;
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i) {
            const Rgb p = large.px[size_t(y * 4 + j) * 240 + x * 4 + i];
            r += p.r, g += p.g, b += p.b;
          }
        shrunk.at(x, y) = {uint8_t(r / 16), uint8_t(g / 16), uint8_t(b / 16)};
      }
    EXPECT_LT(Compare(small, shrunk).mean, 12.0);
  }
}

}  // namespace
