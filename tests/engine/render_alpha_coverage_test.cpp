// The alpha map of decoded pictures, and what the canvas does with it: triangles on clear texels
// are left out, those on opaque texels drawn without blending and those on opaque texels of one
// colour (white or not) without the texture, with the very same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/render/alpha_coverage.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "ui_gfx_test_util.h"

using namespace eng;
using namespace uitest;

namespace {

constexpr Color32 kBand(201, 93, 38);

// RGBA rows, top first: opaque left of `split` (white in the last eight rows, one colour in the
// eight above them), clear from it on, one half-transparent texel at (hx, hy) when hx >= 0.
// A w x h picture of clear RGBA texels.
Bitmap ClearPicture(int w, int h) {
  Bitmap b;
  b.width = w;
  b.height = h;
  b.pixels.assign(size_t(w) * h * 4, 0);
  return b;
}

Bitmap SplitSheet(int w, int h, int split, int hx = -1, int hy = -1) {
  Bitmap b = ClearPicture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &b.pixels[(size_t(y) * w + x) * 4];
      if (x < split) {
        const bool white = y >= h - 8, band = !white && y >= h - 16;
        p[0] = white ? 255 : band ? kBand.r : 200;
        p[1] = white ? 255 : band ? kBand.g : uint8_t(x * 4);
        p[2] = white ? 255 : band ? kBand.b : uint8_t(y * 4);
        p[3] = 255;
      }
      if (x == hx && y == hy) p[3] = 128;
    }
  return b;
}

using CoverageKind = AlphaCoverage::Kind;

}  // namespace

TEST(AlphaCoverage, TellsOpaqueClearAndMixedBoxesWithTheFilterMargin) {
  AlphaCoverage cov;
  EXPECT_EQ(cov.Sample(0, 0, 1, 1), CoverageKind::Mixed) << "nothing known before a build";
  cov.Build(SplitSheet(64, 32, 32, 10, 12));
  const float w = 64, h = 32;
  struct Case {
    const char* what;
    float x0, y0, x1, y1;  // texels
    CoverageKind want;
  } cases[] = {
      {"deep in the opaque half", 2, 2, 8, 8, CoverageKind::Opaque},
      {"deep in the clear half", 40, 4, 60, 28, CoverageKind::Clear},
      {"across the split", 20, 2, 40, 8, CoverageKind::Mixed},
      {"ending one texel short of the split: bilinear reads across", 20, 2, 31, 8, CoverageKind::Mixed},
      {"ending three texels short of it", 20, 2, 28, 8, CoverageKind::Opaque},
      {"starting one texel past it", 33, 2, 40, 8, CoverageKind::Mixed},
      {"starting four texels past it", 36, 2, 40, 8, CoverageKind::Clear},
      {"over the half-transparent texel", 8, 10, 12, 14, CoverageKind::Mixed},
      {"beside it", 2, 2, 6, 14, CoverageKind::Opaque},
      {"clamped at the picture's edge", -0.5f, -0.5f, 4, 4, CoverageKind::Opaque},
      {"the whole picture", 0, 0, 64, 32, CoverageKind::Mixed},
      {"on the white rows", 4, 27, 20, 32, CoverageKind::White},
      {"reaching a texel above them", 16, 25, 28, 32, CoverageKind::Opaque},
      {"on the band of one colour", 2, 18, 28, 22, CoverageKind::Uniform},
      {"on its top rows", 3, 17.5f, 9, 19, CoverageKind::Uniform},
      {"reaching the texels above it", 14, 15, 28, 22, CoverageKind::Opaque},
      {"reaching the split beside it", 2, 18, 31, 22, CoverageKind::Mixed},
  };
  for (const Case& c : cases) {
    Color32 got(0, 0, 0, 0);
    EXPECT_EQ(cov.Sample(c.x0 / w, c.y0 / h, c.x1 / w, c.y1 / h, &got), c.want) << c.what;
    if (c.want == CoverageKind::Uniform) {
      EXPECT_EQ(got, kBand) << c.what;
    }
  }
  EXPECT_EQ(cov.Sample(0.5f, 0.5f, 0.1f, 0.6f), CoverageKind::Mixed) << "an empty box says nothing";

  // Wholly opaque or clear pictures (every JPEG) keep no table; big ones fit the 16-bit counts.
  AlphaCoverage whole;
  whole.Build(SplitSheet(300, 200, 300));
  EXPECT_EQ(whole.Sample(0, 0, 1, 1), CoverageKind::Opaque);
  EXPECT_EQ(whole.bytes(), 0u);
  whole.Build(SplitSheet(300, 200, 0));
  EXPECT_EQ(whole.Sample(0.2f, 0.2f, 0.4f, 0.4f), CoverageKind::Clear);
  AlphaCoverage big;
  big.Build(SplitSheet(2048, 1024, 2048, 2047, 1023));
  EXPECT_EQ(big.Sample(0, 0, 1, 1), CoverageKind::Mixed);
  EXPECT_EQ(big.Sample(0, 0, 0.99f, 1), CoverageKind::Opaque);
  EXPECT_EQ(big.Sample(0.999f, 0.999f, 1, 1), CoverageKind::Mixed);
}

namespace {

constexpr int kFillW = 270, kFillH = 480;

struct CanvasFill : UIFixture {
  void SetUp() override {
    StartEngine(VideoMode::Offscreen, kFillW, kFillH);
    if (!engine->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
    engine->graphics()->clearColor = Color(0.1f, 0.3f, 0.5f, 1);
  }
  // The same sheet twice: decoded from a PNG (a picture: mapped) and written by the game (not).
  void MakeSheets() {
    Bitmap img = SplitSheet(64, 32, 32, 10, 5);  // the half-clear texel at (10, 26) from the bottom
    written = Texture::FromImage(img);
    std::string png;
    ASSERT_TRUE(written->EncodeToPNG(png));
    decoded = Texture::Decode(png);
    ASSERT_TRUE(decoded && decoded->alphaCoverage());
    EXPECT_EQ(written->alphaCoverage(), nullptr);
  }
  // Images over each other on `sheet`: sprite rects in texels (bottom-left origin) and tints.
  Bitmap Draw(const std::shared_ptr<Texture>& sheet, int& triangles) {
    for (GameObject* g : made) DestroyImmediate(g);
    made.clear();
    struct Item {
      Rect rect;
      Color tint;
      Vector2 size, pos;
    } items[] = {
        {{2, 2, 16, 12}, Color::white(), {900, 1600}, {0, 0}},            // opaque texels, opaque tint
        {{2, 2, 16, 12}, Color(1, 1, 1, 0.5f), {300, 300}, {-200, 500}},  // opaque texels, half tint
        {{20, 2, 24, 28}, Color::white(), {500, 500}, {100, -300}},       // across the split
        {{36, 2, 24, 28}, Color::white(), {700, 700}, {0, 200}},          // clear texels: left out
        {{4, 20, 12, 10}, Color(0.8f, 0.5f, 1, 1), {200, 400}, {300, 300}},  // over the half-clear texel
        {{4, 1, 20, 5}, Color(0.3f, 0.6f, 0.9f, 1), {600, 300}, {-100, -600}},  // white texels: colours alone
        // Texels of one colour: the colours times it, rounded as the texture's product is.
        {{3, 10, 24, 4}, Color(0.3f, 0.6f, 0.9f, 1), {500, 260}, {-150, 650}},
        {{3, 10, 24, 4}, Color(0.77f, 0.41f, 0.13f, 1), {380, 300}, {250, 650}},
        {{3, 10, 24, 4}, Color(0.52f, 0.97f, 0.21f, 0.45f), {420, 420}, {-50, -150}},
        {{3, 10, 24, 4}, Color(1, 1, 1, 1), {200, 800}, {-400, 0}},
    };
    for (const Item& it : items) {
      RectTransform* rt = Node("Item", rootRect(), it.size, it.pos);
      AddImage(rt, it.tint, Sprite::Create(sheet, it.rect));
      made.push_back(rt->gameObject());
    }
    Bitmap img = Frame();
    triangles = engine->graphics()->frameStats().triangles;
    return img;
  }
  std::shared_ptr<Texture> written, decoded;
  std::vector<GameObject*> made;
};

}  // namespace

TEST_F(CanvasFill, MappedPicturesDrawTheSamePixelsWithLess) {
  MakeSheets();
  int blendedTris = 0, mappedTris = 0;
  const Bitmap blended = Draw(written, blendedTris);
  const Bitmap mapped = Draw(decoded, mappedTris);
  ASSERT_EQ(blended.pixels.size(), mapped.pixels.size());
  EXPECT_TRUE(blended.pixels == mapped.pixels) << "an opaque draw or a left-out one changed a pixel";
  EXPECT_EQ(mappedTris, blendedTris - 2) << "the image on clear texels is left out";
  // The first image is drawn without blending: it cannot join the blended ones of the same sheet.
  EXPECT_GT(engine->graphics()->frameStats().drawCalls, 1);

  // A canvas group fading everything in: nothing is opaque any more, pixels still the same.
  auto* group = rootRect()->gameObject()->AddComponent<CanvasGroup>();
  group->set_alpha(0.6f);
  const Bitmap fadedBlended = Draw(written, blendedTris);
  const Bitmap fadedMapped = Draw(decoded, mappedTris);
  EXPECT_TRUE(fadedBlended.pixels == fadedMapped.pixels);
  EXPECT_EQ(engine->graphics()->frameStats().drawCalls, 2) << "all blended: the sheet, and the colours alone";
}

// A 9-slice panel with a soft rim (clear outside, a ramp, an opaque band of shades) around a centre
// of one colour stretched: the centre drawn from the colours alone, with the same pixels as the
// whole panel blended from the texture.
TEST_F(CanvasFill, SlicedPanelsOfOneColourInsideDrawTheSamePixels) {
  Bitmap panel;
  panel.width = panel.height = 48;
  panel.pixels.assign(48 * 48 * 4, 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      uint8_t* p = &panel.pixels[(size_t(y) * 48 + x) * 4];
      const int in = std::min(std::min(x, y), std::min(47 - x, 47 - y));  // texels from the edge
      p[0] = in < 10 ? uint8_t(120 + in * 9) : 230;
      p[1] = in < 10 ? uint8_t(40 + x * 3) : 190;
      p[2] = in < 10 ? uint8_t(200 - y * 2) : 150;
      p[3] = in < 2 ? 0 : in < 6 ? uint8_t(in * 50) : 255;
    }
  auto written = Texture::FromImage(panel);
  std::string png;
  ASSERT_TRUE(written->EncodeToPNG(png));
  auto decoded = Texture::Decode(png);
  ASSERT_TRUE(decoded && decoded->alphaCoverage());
  struct Case {
    const char* name;
    Vector2 size, pos;
    Color tint;
  } cases[] = {
      {"wide", {900, 300}, {0, 100}, Color::white()},
      {"tall, tinted", {260, 800}, {-200, -100}, Color(0.9f, 0.7f, 0.35f, 1)},
      {"faded", {500, 500}, {150, -300}, Color(1, 1, 1, 0.55f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](const std::shared_ptr<Texture>& sheet, int& calls) {
      for (GameObject* g : made) DestroyImmediate(g);
      made.clear();
      RectTransform* rt = Node("Panel", rootRect(), c.size, c.pos);
      Image* img = AddImage(rt, c.tint, Sprite::Create(sheet, {0, 0, 48, 48}, {0.5f, 0.5f}, 100, {16, 16, 16, 16}));
      img->set_type(Image::Type::Sliced);
      made.push_back(rt->gameObject());
      Bitmap frame = Frame();
      calls = engine->graphics()->frameStats().drawCalls;
      return frame;
    };
    int wholeCalls = 0, mappedCalls = 0;
    const Bitmap whole = draw(written, wholeCalls);
    const Bitmap mapped = draw(decoded, mappedCalls);
    ASSERT_EQ(whole.pixels.size(), mapped.pixels.size());
    EXPECT_TRUE(whole.pixels == mapped.pixels) << "the centre's colour fill changed a pixel";
    EXPECT_GT(mappedCalls, wholeCalls) << "the centre is drawn apart from the rim";
  }
}

// A soft ring (a shadow whose middle is clear, an opaque band inside its ramps) sliced with its
// borders cut into pieces: the cells on clear texels are left out, those on the band drawn without
// blending, the rest blended, in one call each, and the pixels are those of the whole slices.
TEST_F(CanvasFill, SlicedCellsLeaveOutClearPiecesAndDrawTheSamePixels) {
  constexpr int kSide = 96;
  Bitmap ring;
  ring.width = ring.height = kSide;
  ring.pixels.assign(size_t(kSide) * kSide * 4, 0);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &ring.pixels[(size_t(y) * kSide + x) * 4];
      const int in = std::min(std::min(x, y), std::min(kSide - 1 - x, kSide - 1 - y));
      p[0] = uint8_t(60 + in * 4);
      p[1] = uint8_t(30 + x);
      p[2] = uint8_t(200 - y);
      p[3] = in < 4 ? 0 : in < 12 ? uint8_t((in - 3) * 28) : in < 28 ? 255 : in < 36 ? uint8_t((36 - in) * 28) : 0;
    }
  std::string png;
  ASSERT_TRUE(Texture::FromImage(ring)->EncodeToPNG(png));
  auto sheet = Texture::Decode(png);
  ASSERT_TRUE(sheet && sheet->alphaCoverage());
  struct Case {
    const char* name;
    Vector2 size, pos;
    Color tint;
    bool clearPieces;
  } cases[] = {
      {"wide", {700, 260}, {0, 100}, Color::white(), true},
      {"squeezed: no piece wholly on the clear middle", {60, 500}, {-80, -100}, Color(0.9f, 0.7f, 0.35f, 1), false},
      {"faded", {400, 400}, {100, -200}, Color(1, 1, 1, 0.6f), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](Vector4 cuts, int& calls, int& triangles) {
      for (GameObject* g : made) DestroyImmediate(g);
      made.clear();
      RectTransform* rt = Node("Ring", rootRect(), c.size, c.pos);
      Image* img = AddImage(rt, c.tint, Sprite::Create(sheet, {0, 0, kSide, kSide}, {0.5f, 0.5f}, 100, {40, 40, 40, 40}));
      img->set_type(Image::Type::Sliced);
      img->set_sliceCuts(cuts);
      img->Rebuild();
      made.push_back(rt->gameObject());
      Bitmap frame = Frame();
      calls = engine->graphics()->frameStats().drawCalls;
      triangles = engine->graphics()->frameStats().triangles;
      return std::make_pair(frame, int(img->meshIndices().size() / 3));
    };
    int wholeCalls = 0, cutCalls = 0, wholeTris = 0, cutTris = 0;
    const auto [whole, wholeMesh] = draw({}, wholeCalls, wholeTris);
    const auto [cut, cutMesh] = draw({8, 16, 24, 32}, cutCalls, cutTris);
    ASSERT_EQ(whole.pixels.size(), cut.pixels.size());
    EXPECT_TRUE(whole.pixels == cut.pixels) << "a cut changed a pixel";
    if (c.clearPieces) {
      EXPECT_LT(cutTris, cutMesh) << "the pieces on clear texels are left out";
    }
    EXPECT_LE(cutCalls, wholeCalls + 1) << "opaque and blended cells each in one call, not one per change";
  }
}

// Blocks of more than four texels and pictures whose sides are not a whole number of blocks: every
// answer must hold for every texel a bilinear sample of the box can read.
TEST(AlphaCoverage, AnswersHoldForEveryTexelOfRaggedLargeBlocks) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (auto [w, h] : {std::pair{1283, 130}, std::pair{37, 1290}, std::pair{1021, 9}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // Patches of clear, white, one colour and noise, with single stray texels.
    Bitmap b = ClearPicture(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &b.pixels[(size_t(y) * w + x) * 4];
        const int patch = ((x / 23) * 7 + (y / 17) * 3) % 4;
        const uint32_t r = next();
        const Color32 c = patch == 0 ? Color32(0, 0, 0, 0)
                          : patch == 1 ? Color32(255, 255, 255, 255)
                          : patch == 2 ? kBand
                                       : Color32(uint8_t(r), uint8_t(r >> 8), uint8_t(r >> 16), uint8_t(r >> 24));
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = (r >> 20) % 997 == 0 ? 77 : c.a;
      }
    AlphaCoverage cov;
    cov.Build(b);
    int told = 0;
    for (int i = 0; i < 3000; ++i) {
      const float u0 = float(next() % 1000) / 1000, v0 = float(next() % 1000) / 1000;
      const float u1 = std::min(1.0f, u0 + float(next() % 40) / 1000), v1 = std::min(1.0f, v0 + float(next() % 40) / 1000);
      Color32 color(0, 0, 0, 0);
      const CoverageKind kind = cov.Sample(u0, v0, u1, v1, &color);
      if (kind == CoverageKind::Mixed) continue;
      ++told;
      const int tx0 = std::clamp(int(std::floor(u0 * w - 1.5f)), 0, w - 1), tx1 = std::clamp(int(std::floor(u1 * w + 1.5f)), 0, w - 1);
      const int ty0 = std::clamp(int(std::floor(v0 * h - 1.5f)), 0, h - 1), ty1 = std::clamp(int(std::floor(v1 * h + 1.5f)), 0, h - 1);
      for (int y = ty0; y <= ty1; ++y)
        for (int x = tx0; x <= tx1; ++x) {
          const Color32 t = b.At(x, y);
          const bool holds = kind == CoverageKind::Clear    ? t.a == 0
                             : kind == CoverageKind::Opaque ? t.a == 255
                             : kind == CoverageKind::White  ? t == Color32(255, 255, 255, 255)
                                                            : t == color;
          ASSERT_TRUE(holds) << "box " << i << " texel " << x << "," << y;
        }
    }
    EXPECT_GT(told, 150) << "the patches are large enough for most boxes to be told";
  }
}
