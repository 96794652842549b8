// Image meshes: filled images cover the fraction they should, sliced corners keep their size, tiled
// images repeat the sprite, native size and preferred sizes follow pixels per unit, effects copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/ui/effects.h"
#include "ui_gfx_test_util.h"

using namespace eng;
using namespace uitest;

namespace {

struct ImageFixture : UIFixture {
  void SetUp() override {
    StartEngine(VideoMode::None);
    tex = Texture::Create(40, 40, {255, 255, 255, 255});
  }
  Image* MakeImage(Vector2 size, std::shared_ptr<Sprite> s) { return AddImage(Node("Img", rootRect(), size), Color::white(), s); }

  // Area and centroid of the mesh's triangles (local space).
  static void AreaAndCentroid(Graphic* g, float& area, Vector2& centroid) {
    g->Rebuild();
    const auto& v = g->meshVertices();
    const auto& idx = g->meshIndices();
    area = 0;
    Vector2 acc;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      Vector3 a = v[size_t(idx[t])].position, b = v[size_t(idx[t + 1])].position, c = v[size_t(idx[t + 2])].position;
      float ar = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
      area += ar;
      acc += Vector2{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3} * ar;
    }
    centroid = area > 0 ? acc / area : Vector2{};
  }
  static std::set<float> Xs(Graphic* g) {
    g->Rebuild();
    std::set<float> xs;
    for (auto& v : g->meshVertices()) xs.insert(std::round(v.position.x * 100) / 100);
    return xs;
  }

  std::shared_ptr<Texture> tex;
};

}  // namespace

TEST_F(ImageFixture, FilledImagesCoverTheirFillAmount) {
  using FM = Image::FillMethod;
  struct Case {
    const char* name;
    FM method;
    int origin;
    bool clockwise;
    float amount;
    float fraction;
    Vector2 centroid;  // in the 200x100 rect centred on the pivot
  } cases[] = {
      {"horizontal from the left", FM::Horizontal, 0, true, 0.3f, 0.3f, {-70, 0}},
      {"horizontal from the right", FM::Horizontal, 1, true, 0.3f, 0.3f, {70, 0}},
      {"vertical from the bottom", FM::Vertical, 0, true, 0.5f, 0.5f, {0, -25}},
      {"vertical from the top", FM::Vertical, 1, true, 0.25f, 0.25f, {0, 37.5f}},
      {"radial 360 quarter clockwise from the bottom", FM::Radial360, 0, true, 0.25f, 0.25f, {-50, -25}},
      {"radial 360 quarter counter-clockwise", FM::Radial360, 0, false, 0.25f, 0.25f, {50, -25}},
      {"radial 360 half clockwise from the top", FM::Radial360, 2, true, 0.5f, 0.5f, {50, 0}},
      {"radial 360 eighth", FM::Radial360, 0, true, 0.125f, 0.125f, {-100.0f / 3, -100.0f / 3}},
      {"radial 360 full", FM::Radial360, 0, true, 1.0f, 1.0f, {0, 0}},
      {"radial 180 half from the bottom", FM::Radial180, 0, true, 0.5f, 0.5f, {-50, 0}},
      {"radial 90 half", FM::Radial90, 0, true, 0.5f, 0.5f, {-100.0f / 3, 50.0f / 3}},
  };
  Image* img = MakeImage({200, 100}, Sprite::FromTexture(tex));
  img->set_type(Image::Type::Filled);
  for (auto& c : cases) {
    img->set_fillMethod(c.method);
    img->set_fillOrigin(c.origin);
    img->set_fillClockwise(c.clockwise);
    img->set_fillAmount(c.amount);
    float area;
    Vector2 centroid;
    AreaAndCentroid(img, area, centroid);
    EXPECT_NEAR(area / 20000.0f, c.fraction, 1e-3f) << c.name;
    EXPECT_NEAR(centroid.x, c.centroid.x, 0.05f) << c.name;
    EXPECT_NEAR(centroid.y, c.centroid.y, 0.05f) << c.name;
  }
  img->set_fillAmount(0);
  img->Rebuild();
  EXPECT_TRUE(img->meshIndices().empty()) << "nothing to draw at fill 0";
}

TEST_F(ImageFixture, FilledTextureCoordinatesFollowTheCut) {
  Image* img = MakeImage({200, 100}, Sprite::Create(tex, {0, 0, 40, 40}));
  img->set_type(Image::Type::Filled);
  img->set_fillMethod(Image::FillMethod::Horizontal);
  img->set_fillAmount(0.5f);
  img->Rebuild();
  float maxU = 0;
  for (auto& v : img->meshVertices()) maxU = std::max(maxU, v.uv.x);
  EXPECT_NEAR(maxU, 0.5f, 1e-5f) << "half the sprite shows, not a squeezed whole";
}

TEST_F(ImageFixture, SlicedCornersKeepTheirSize) {
  // Border of 10 sprite pixels on every side.
  auto sprite = Sprite::Create(tex, {0, 0, 40, 40}, {0.5f, 0.5f}, 100, {10, 10, 10, 10});
  Image* img = MakeImage({300, 100}, sprite);
  img->set_type(Image::Type::Sliced);
  EXPECT_EQ(Xs(img), (std::set<float>{-150, -140, 140, 150}));
  img->rectTransform()->set_sizeDelta({600, 100});
  EXPECT_EQ(Xs(img), (std::set<float>{-300, -290, 290, 300})) << "stretching moves only the inner edges";
  // Texture coordinates of the inner edges stay at the border.
  float innerU = 1;
  for (auto& v : img->meshVertices())
    if (std::fabs(v.position.x + 290) < 1e-3f) innerU = v.uv.x;
  EXPECT_NEAR(innerU, 10.0f / 40, 1e-5f);
  // Narrower than both borders: they shrink to share the width.
  img->rectTransform()->set_sizeDelta({15, 100});
  EXPECT_EQ(Xs(img), (std::set<float>{-7.5f, 0, 7.5f}));
  // A sprite at 200 pixels per unit on a 100-reference canvas has corners half as big.
  img->rectTransform()->set_sizeDelta({300, 100});
  img->set_sprite(Sprite::Create(tex, {0, 0, 40, 40}, {0.5f, 0.5f}, 200, {10, 10, 10, 10}));
  EXPECT_EQ(Xs(img), (std::set<float>{-150, -145, 145, 150}));
  EXPECT_FLOAT_EQ(img->preferredWidth(), 10) << "a sliced image prefers its borders";
  img->set_fillCenter(false);
  img->Rebuild();
  EXPECT_EQ(img->meshIndices().size(), 8u * 6u) << "no centre quad";
}

// Borders cut at given depths: the cuts fall that many sprite pixels from each outer edge (the
// border's own scale, squeezed with it), their texture coordinates on the border's linear map, the
// centre whole; the mesh is still one sheet of quads that do not overlap, until an effect copies it.
TEST_F(ImageFixture, SlicedCutsFallAtTheirDepthFromTheOuterEdges) {
  auto sprite = Sprite::Create(tex, {0, 0, 40, 40}, {0.5f, 0.5f}, 100, {10, 10, 10, 10});
  Image* img = MakeImage({300, 100}, sprite);
  img->set_type(Image::Type::Sliced);
  struct Case {
    Vector4 cuts;
    float width;
    std::set<float> xs;
  } cases[] = {
      {{4, 8, 0, 0}, 300, {-150, -146, -142, -140, 140, 142, 146, 150}},
      {{0, 0, 0, 5}, 300, {-150, -145, -140, 140, 145, 150}},
      {{8, 4, 8, 0}, 300, {-150, -146, -142, -140, 140, 142, 146, 150}},  // in any order, once each
      {{10, 12, 0, 0}, 300, {-150, -140, 140, 150}},                      // at or past the border: none
      {{4, 8, 0, 0}, 15, {-7.5f, -4.5f, -1.5f, 0, 1.5f, 4.5f, 7.5f}},     // squeezed to 7.5: the cuts with it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    img->rectTransform()->set_sizeDelta({c.width, 100});
    img->set_sliceCuts(c.cuts);
    EXPECT_EQ(Xs(img), c.xs);
  }
  img->rectTransform()->set_sizeDelta({300, 100});
  img->set_sliceCuts({4, 8, 0, 0});
  img->Rebuild();
  EXPECT_TRUE(img->meshDisjoint());
  EXPECT_EQ(img->meshIndices().size(), 7u * 7u * 6u) << "three pieces a border, the centre whole";
  for (auto& v : img->meshVertices()) {
    if (std::fabs(v.position.x + 146) < 1e-3f) {
      EXPECT_NEAR(v.uv.x, 4.0f / 40, 1e-5f);
    }
    if (std::fabs(v.position.x - 142) < 1e-3f) {
      EXPECT_NEAR(v.uv.x, 32.0f / 40, 1e-5f);
    }
  }
  img->set_fillCenter(false);
  img->Rebuild();
  EXPECT_EQ(img->meshIndices().size(), (7u * 7u - 1) * 6u) << "no centre quad";
  img->gameObject()->AddComponent<Shadow>();
  img->Rebuild();
  EXPECT_FALSE(img->meshDisjoint()) << "the shadow's copy lies under the image";
  img->set_sliceCuts({-3, std::nanf(""), 0, 0});
  EXPECT_EQ(img->sliceCuts(), (Vector4{0, 0, 0, 0})) << "negative or not a number: no cut";
}

TEST_F(ImageFixture, TiledImageRepeatsTheInnerPartAndCutsTheLastTile) {
  Image* img = MakeImage({100, 40}, Sprite::FromTexture(tex));  // 40x40 tiles without border
  img->set_type(Image::Type::Tiled);
  img->Rebuild();
  EXPECT_EQ(img->meshIndices().size(), 3u * 6u) << "two whole tiles and a cut one";
  EXPECT_EQ(Xs(img), (std::set<float>{-50, -10, 30, 50}));
  float lastU = 0;
  for (auto& v : img->meshVertices())
    if (std::fabs(v.position.x - 50) < 1e-3f) lastU = v.uv.x;
  EXPECT_NEAR(lastU, 0.5f, 1e-5f) << "the cut tile shows half the sprite";
}

TEST_F(ImageFixture, NativeSizeAndAspectFollowPixelsPerUnit) {
  auto wide = Texture::Create(64, 32);
  Image* img = MakeImage({10, 10}, Sprite::Create(wide, {0, 0, 64, 32}, {0.5f, 0.5f}, 100));
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->rect().size(), (Vector2{64, 32}));
  img->set_sprite(Sprite::Create(wide, {0, 0, 64, 32}, {0.5f, 0.5f}, 50));
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->rect().size(), (Vector2{128, 64}));
  EXPECT_FLOAT_EQ(img->preferredWidth(), 128);
  EXPECT_FLOAT_EQ(img->preferredHeight(), 64);

  // Preserve aspect fits the 2:1 sprite inside a square rect, centred on the pivot.
  img->rectTransform()->set_sizeDelta({100, 100});
  img->set_preserveAspect(true);
  float area;
  Vector2 centroid;
  AreaAndCentroid(img, area, centroid);
  EXPECT_NEAR(area, 100 * 50, 1e-2f);
  EXPECT_NEAR(centroid.y, 0, 1e-3f);
}

TEST_F(ImageFixture, ShadowAndOutlineDrawCopiesBehindTheGraphic) {
  Image* img = MakeImage({100, 100}, nullptr);
  img->Rebuild();
  const size_t plain = img->meshIndices().size();
  auto* shadow = img->gameObject()->AddComponent<Shadow>();
  shadow->set_effectDistance({4, -4});
  img->Rebuild();
  ASSERT_EQ(img->meshIndices().size(), plain * 2);
  // The first copy is the shadow: offset and tinted, drawn before the original.
  const auto& v = img->meshVertices();
  EXPECT_FLOAT_EQ(v[0].position.x, -50 + 4);
  EXPECT_EQ(v[0].color, (Color32{0, 0, 0, 128}));
  EXPECT_EQ(v.back().color, (Color32{255, 255, 255, 255}));
  shadow->set_enabled(false);
  EXPECT_TRUE(img->verticesDirty()) << "turning an effect off rebuilds the mesh";
  img->Rebuild();
  EXPECT_EQ(img->meshIndices().size(), plain);
  img->gameObject()->AddComponent<Outline>();
  img->Rebuild();
  EXPECT_EQ(img->meshIndices().size(), plain * 5);
}
