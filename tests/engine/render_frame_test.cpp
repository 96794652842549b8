// Headless frames through the real loop: what lands where in the picture, batching, render textures,
// materials and screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/text/font.h"
#include "engine/text/text_renderer.h"

using namespace eng;

namespace {

constexpr int kW = 540, kH = 960;

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.video = VideoMode::Offscreen;
    o.deterministic = true;
    o.loadPrefs = false;
    o.width = kW;
    o.height = kH;
    o.renderEvery = renderEvery_;
    engine_ = std::make_unique<Engine>(o);
    if (!engine_->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
    auto* go = GameObject::Create("Main Camera");
    go->set_tag("MainCamera");
    go->transform()->set_position({0, 0, -10});
    cam_ = go->AddComponent<Camera>();
    cam_->backgroundColor = Color::black();
  }
  void TearDown() override { engine_.reset(); }

  Bitmap Frame() {
    engine_->Tick();
    Bitmap img;
    EXPECT_TRUE(engine_->graphics()->ReadFrame(img));
    return img;
  }
  // Screen point (bottom-left origin) of a world point, as image column/row.
  std::pair<int, int> Pixel(Vector3 world) const {
    Vector3 s = cam_->WorldToScreenPoint(world);
    return {int(s.x), kH - 1 - int(s.y)};
  }
  static int CountBright(const Bitmap& img, int x0, int y0, int x1, int y1, int threshold = 128) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
        Color32 c = img.At(x, y);
        if (c.r > threshold && c.g > threshold && c.b > threshold) ++n;
      }
    return n;
  }
  SpriteRenderer* AddSprite(const std::shared_ptr<Texture>& tex, Vector3 pos) {
    auto* go = GameObject::Create("Sprite");
    go->transform()->set_position(pos);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::FromTexture(tex);
    return sr;
  }

  std::unique_ptr<Engine> engine_;
  Camera* cam_ = nullptr;
  int renderEvery_ = 1;
};

// A run that draws only what it reads back.
class UnwatchedFrameTest : public FrameTest {
 protected:
  UnwatchedFrameTest() { renderEvery_ = 0; }
};

}  // namespace

TEST_F(UnwatchedFrameTest, NothingIsDrawnUntilReadAndTheReadShowsTheLatestState) {
  auto tex = Texture::Create(16, 16, {255, 255, 255, 255});
  SpriteRenderer* sr = AddSprite(tex, {-2, 0, 0});
  sr->transform()->set_localScale({4, 4, 1});
  engine_->RunFrames(5);
  EXPECT_EQ(engine_->graphics()->frameStats().drawCalls, 0) << "a frame nobody read was drawn";

  // Moved after the last frame: the read draws where it is now, not where it was.
  sr->transform()->set_position({2, 0, 0});
  engine_->RunFrames(3);
  Bitmap img;
  ASSERT_TRUE(engine_->graphics()->ReadFrame(img));
  EXPECT_EQ(engine_->graphics()->frameStats().drawCalls, 1);
  auto [lx, ly] = Pixel({-2, 0, 0});
  auto [rx, ry] = Pixel({2, 0, 0});
  EXPECT_EQ(CountBright(img, lx - 3, ly - 3, lx + 3, ly + 3), 0) << "the old place was drawn";
  EXPECT_EQ(CountBright(img, rx - 3, ry - 3, rx + 3, ry + 3), 36) << "the new place was not drawn";
}

TEST_F(FrameTest, SpriteMeshAndCjkTextLandWhereTheCameraPutsThem) {
  auto red = Texture::Create(64, 64, {255, 0, 0, 255});
  AddSprite(red, {-1.5f, 2, 0});

  auto* block = GameObject::Create("Block");
  block->transform()->set_position({1.2f, 2, 0});
  block->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBox({1, 1, 1});
  auto* mr = block->AddComponent<MeshRenderer>();
  auto green = Material::Create(ShaderKind::Default, "Green");
  green->set_color({0.1f, 0.9f, 0.2f, 1});
  mr->set_sharedMaterial(green);

  std::shared_ptr<Font> font = Font::Default();
  ASSERT_TRUE(font);
  for (char32_t c : {U'中', U'文', U'한', U'국'}) EXPECT_TRUE(font->HasCharacter(c)) << int(c);
  auto addText = [&](const char* s, Vector3 pos) {
    auto* go = GameObject::Create("Label");
    go->transform()->set_position(pos);
    auto* tr = go->AddComponent<TextRenderer>();
    tr->text = s;
    tr->fontSize = 64;
    tr->characterSize = 0.01f;
    tr->rectSize = {4, 1};
    return tr;
  };
  TextRenderer* zh = addText("中文", {0, -1, 0});
  TextRenderer* ko = addText("한국어", {0, -3, 0});

  Bitmap img = Frame();
  ASSERT_EQ(img.width, kW);

  // Sprite: centre red, and it covers 0.64 units around its centre.
  auto [sx, sy] = Pixel({-1.5f, 2, 0});
  Color32 c = img.At(sx, sy);
  EXPECT_GT(c.r, 200);
  EXPECT_LT(c.g, 40);
  auto [ox, oy] = Pixel({-1.5f + 0.5f, 2, 0});  // outside the 0.64-wide sprite
  EXPECT_LT(img.At(ox, oy).r, 40);

  // Block: its front face is lit green; beside it the background stays black.
  auto [bx, by] = Pixel({1.2f, 2, -0.5f});
  Color32 g = img.At(bx, by);
  EXPECT_GT(g.g, 80);
  EXPECT_GT(g.g, g.r * 2);
  EXPECT_GT(g.g, g.b * 2);
  auto [nx, ny] = Pixel({1.2f + 1.2f, 2, 0});
  EXPECT_LT(img.At(nx, ny).g, 20);

  // Texts: ink inside each label's box, none between them.
  for (TextRenderer* t : {zh, ko}) {
    Bounds b = t->bounds();
    ASSERT_GT(b.extents.x, 0.3f) << t->text;
    auto [x0, y1] = Pixel(b.min());
    auto [x1, y0] = Pixel(b.max());
    int ink = CountBright(img, x0, y0, x1 + 1, y1 + 1);
    EXPECT_GT(ink, 150) << t->text;
    // Centred on the object's x.
    auto [cx, cy] = Pixel(t->transform()->position());
    EXPECT_NEAR((x0 + x1) * 0.5f, float(cx), 6.0f) << t->text;
    (void)cy;
  }
  auto [gx0, gy0] = Pixel({-2, -1.7f, 0});
  auto [gx1, gy1] = Pixel({2, -2.3f, 0});
  EXPECT_EQ(CountBright(img, gx0, gy0, gx1, gy1), 0) << "nothing drawn between the two labels";

  // The same frame written as PNG reads back with the same pixels.
  std::string dir = std::getenv("SORVANE_TEST_TMP") ? std::getenv("SORVANE_TEST_TMP") : "/tmp";
  std::string file = dir + "/render_frame.png";
  ASSERT_TRUE(engine_->graphics()->SaveScreenshot(file));
  auto back = Texture::LoadFile(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), kW);
  Color32 again = back->GetPixel(sx, kH - 1 - sy);  // GetPixel counts rows from the bottom
  EXPECT_EQ(again, c);
}

TEST_F(FrameTest, SameTextureSpritesShareOneDrawCall) {
  auto tex = Texture::Create(16, 16, {255, 255, 255, 255});
  for (int i = 0; i < 40; ++i) AddSprite(tex, {float(i % 8) * 0.5f - 2, float(i / 8) * 0.5f - 1, float(i % 3)});
  Frame();
  EXPECT_EQ(engine_->graphics()->frameStats().drawCalls, 1);
  EXPECT_EQ(engine_->graphics()->frameStats().triangles, 80);

  // A second texture interleaved in depth splits the batch around it.
  auto other = Texture::Create(16, 16, {0, 255, 0, 255});
  AddSprite(other, {0, 0, 1.5f});
  Frame();
  EXPECT_EQ(engine_->graphics()->frameStats().drawCalls, 3);
}

TEST_F(FrameTest, LaterCameraDrawsOnTopAndCullingMaskFilters) {
  auto tex = Texture::Create(8, 8, {255, 255, 255, 255});
  SpriteRenderer* s = AddSprite(tex, {0, 0, 0});
  s->transform()->set_localScale({20, 20, 1});
  s->gameObject()->set_layer(8);
  cam_->cullingMask = ~(1u << 8);
  Bitmap img = Frame();
  EXPECT_LT(img.At(kW / 2, kH / 2).r, 10) << "layer 8 is culled by the main camera";

  auto* go = GameObject::Create("Overlay");
  go->transform()->set_position({0, 0, -10});
  auto* top = go->AddComponent<Camera>();
  top->depth = 1;
  top->clearFlags = CameraClearFlags::Nothing;
  top->cullingMask = 1u << 8;
  img = Frame();
  EXPECT_GT(img.At(kW / 2, kH / 2).r, 245);
  EXPECT_EQ(engine_->graphics()->frameStats().cameras, 2);
}

TEST_F(FrameTest, CameraCapturesIntoARenderTextureOnce) {
  AddSprite(Texture::Create(64, 64, {0, 0, 255, 255}), {0, 0, 0});
  auto rt = RenderTexture::Create(128, 256);
  cam_->RenderInto(rt);
  ASSERT_TRUE(rt->ReadBack());
  EXPECT_EQ(rt->width(), 128);
  Color32 mid = rt->GetPixel(64, 128);
  EXPECT_GT(mid.b, 200);
  EXPECT_LT(mid.r, 30);
  EXPECT_EQ(rt->GetPixel(2, 2).b, 0);
  EXPECT_EQ(cam_->targetTexture, nullptr) << "a one-off capture leaves the camera drawing to the frame";

  // A camera aimed at a render texture leaves the frame alone.
  cam_->targetTexture = rt;
  cam_->backgroundColor = Color::red();
  Bitmap img = Frame();
  EXPECT_NE(img.At(kW / 2, kH / 2).r, 255);
  ASSERT_TRUE(rt->ReadBack());
  EXPECT_GT(rt->GetPixel(2, 2).r, 245);
}

TEST_F(FrameTest, MaterialsChangeHowSpritesDraw) {
  auto tex = Texture::Create(32, 32, {200, 40, 40, 255});
  SpriteRenderer* s = AddSprite(tex, {0, 0, 0});
  s->transform()->set_localScale({10, 10, 1});
  struct Case {
    const char* name;
    std::shared_ptr<Material> mat;
    Color bg;
    bool grey;
    int minR, maxR;
  };
  auto grey = Material::Create(ShaderKind::Grey);
  auto half = Material::Create(ShaderKind::Opacity);
  half->SetFloat("_Opacity", 0.5f);
  auto add = Material::Create(ShaderKind::Additive);
  const Case cases[] = {
      {"default", nullptr, Color::black(), false, 195, 205},
      {"grey", grey, Color::black(), true, 70, 90},
      {"opacity 0.5 over black", half, Color::black(), false, 95, 105},
      {"additive over blue", add, Color::blue(), false, 195, 205},
  };
  for (const Case& c : cases) {
    s->sharedMaterials.clear();
    if (c.mat) s->sharedMaterials.push_back(c.mat);
    cam_->backgroundColor = c.bg;
    Bitmap img = Frame();
    Color32 p = img.At(kW / 2, kH / 2);
    EXPECT_GE(p.r, c.minR) << c.name;
    EXPECT_LE(p.r, c.maxR) << c.name;
    if (c.grey) {
      EXPECT_EQ(p.r, p.g) << c.name;
      EXPECT_EQ(p.g, p.b) << c.name;
    }
    if (c.bg == Color::blue()) {
      EXPECT_GT(p.b, 245) << c.name;
    }
  }
}

TEST_F(FrameTest, MeshBackFacesAreCulledAndFacesShadedByTheLight) {
  auto* go = GameObject::Create("Box");
  go->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBox({2, 2, 2});
  go->AddComponent<MeshRenderer>();
  go->transform()->set_rotation(Quaternion::Euler(25, 35, 0));
  Frame();
  // A box shows at most three faces: 6 triangles of 12.
  EXPECT_LE(engine_->graphics()->frameStats().triangles, 6);
  EXPECT_GE(engine_->graphics()->frameStats().triangles, 4);

  // Faces turned differently to the light get different brightness.
  go->transform()->set_rotation(Quaternion::identity());
  Bitmap img = Frame();
  auto [fx, fy] = Pixel({0, 0, -1});
  int front = img.At(fx, fy).r;
  engine_->graphics()->lighting.direction = {0, 0, 1};  // straight at the front face
  img = Frame();
  int lit = img.At(fx, fy).r;
  EXPECT_GT(lit, front);
  engine_->graphics()->lighting.direction = {0, 0, -1};  // from behind: ambient only
  img = Frame();
  int dark = img.At(fx, fy).r;
  EXPECT_LT(dark, front);
  EXPECT_NEAR(dark, int(engine_->graphics()->lighting.ambient.r * 255), 3);
}

TEST_F(FrameTest, FramePixelsReadIntoATextureAndEnlargedScreenshots) {
  SpriteRenderer* s = AddSprite(Texture::Create(8, 8, {255, 255, 0, 255}), {0, 0, 0});
  s->transform()->set_localScale({10, 10, 1});
  Frame();
  auto t = Texture::Create(16, 16);
  // A block around the frame's centre (bottom-left origin) lands at (4, 4) in the texture.
  ASSERT_TRUE(t->ReadPixels(nullptr, {kW / 2 - 2, kH / 2 - 2, 4, 4}, 4, 4));
  EXPECT_EQ(t->GetPixel(5, 5), (Color32{255, 255, 0, 255}));
  EXPECT_EQ(t->GetPixel(0, 0).a, 0) << "outside the copied block stays as it was";

  std::string dir = std::getenv("SORVANE_TEST_TMP") ? std::getenv("SORVANE_TEST_TMP") : "/tmp";
  ASSERT_TRUE(engine_->graphics()->SaveScreenshot(dir + "/big.jpg", 2));
  auto big = Texture::LoadFile(dir + "/big.jpg");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->width(), kW * 2);
  EXPECT_EQ(big->height(), kH * 2);
  Color32 c = big->GetPixel(kW, kH);
  EXPECT_GT(c.r, 230);
  EXPECT_LT(c.b, 40);
}

TEST_F(FrameTest, SlicedSpritesKeepTheirCornersAndStretchTheMiddle) {
  // 30x30 sheet: 10 px red corners, green edges, blue centre; the border is 10 px on every side.
  auto tex = Texture::Create(30, 30, {0, 0, 255, 255});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      bool ex = x < 10 || x >= 20, ey = y < 10 || y >= 20;
      if (ex && ey) tex->SetPixel(x, y, {255, 0, 0, 255});
      else if (ex || ey) tex->SetPixel(x, y, {0, 255, 0, 255});
    }
  tex->set_filterMode(FilterMode::Point);
  tex->Apply();
  auto* go = GameObject::Create("Panel");
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::Create(tex, {0, 0, 30, 30}, {0.5f, 0.5f}, 100, {10, 10, 10, 10});
  sr->drawMode = SpriteDrawMode::Sliced;
  sr->size = {3, 1.5f};
  cam_->orthographic = true;
  Bitmap img = Frame();
  auto colourAt = [&](float x, float y) {
    auto [px, py] = Pixel({x, y, 0});
    return img.At(px, py);
  };
  // Corners stay 0.1 units (10 px at 100 px per unit) however large the panel is.
  EXPECT_EQ(colourAt(-1.45f, -0.7f), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(colourAt(1.45f, 0.7f), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(colourAt(-1.45f, 0.0f), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(colourAt(0.0f, 0.7f), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(colourAt(-1.3f, -0.55f), (Color32{0, 0, 255, 255})) << "just inside the corner is the centre";
  EXPECT_EQ(colourAt(1.6f, 0.0f), (Color32{0, 0, 0, 255})) << "nothing past the panel's edge";
}

TEST_F(FrameTest, SeeThroughPartsBetweenSolidOnesShareOneDrawCallAndBlendTheSame) {
  // Back to front: a big solid red quad, a half see-through blue one, a solid green one, and a half
  // see-through white one in front of everything: solid and see-through alternate by depth.
  auto unlit = Material::Create(ShaderKind::Unlit);
  unlit->SetInt("_Cull", 0);
  auto quad = [&](float half, float z, Color32 c) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}};
    mesh->colors.assign(4, c);
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    auto* go = GameObject::Create("Quad");
    go->transform()->set_position({0, 0, z});
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->sharedMaterials = {unlit};
  };
  quad(6.0f, 3, {255, 0, 0, 255});
  quad(3.0f, 2, {0, 0, 255, 128});
  quad(1.0f, 1, {0, 255, 0, 255});
  quad(0.5f, 0, {255, 255, 255, 128});
  Bitmap img = Frame();
  EXPECT_EQ(engine_->graphics()->frameStats().drawCalls, 1);

  struct Case {
    const char* where;
    Vector3 at;
    Color32 want;
  } const cases[] = {
      {"solid red alone", {0, 4.0f, 0}, {255, 0, 0, 255}},
      {"blue over red", {0, 1.5f, 0}, {127, 0, 128, 255}},
      {"solid green hides what is behind", {0, 0.7f, 0}, {0, 255, 0, 255}},
      {"white over green", {0, 0, 0}, {128, 255, 128, 255}},
  };
  for (const Case& c : cases) {
    auto [x, y] = Pixel(c.at);
    Color32 p = img.At(x, y);
    EXPECT_NEAR(p.r, c.want.r, 2) << c.where;
    EXPECT_NEAR(p.g, c.want.g, 2) << c.where;
    EXPECT_NEAR(p.b, c.want.b, 2) << c.where;
  }
}

TEST_F(FrameTest, ClippedMeshDrawsOnlyInsideItsClipWithColoursAndUVsCarriedOver) {
  // A quad of 4 x 4 units, its colours running red to blue from left to right, over a striped
  // texture, cut to the box |x|, |y| <= 1 of the world.
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
  mesh->colors = {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
  mesh->SetUVs(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  mesh->RecalculateBounds();
  auto stripes = Texture::Create(8, 8, {255, 255, 255, 255});
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      if ((x + y / 2) % 3 == 0) stripes->SetPixel(x, y, {60, 255, 60, 255});
  stripes->Apply();
  auto mat = Material::Create(ShaderKind::Unlit, "Striped");
  mat->set_mainTexture(stripes);
  auto* go = GameObject::Create("Quad");
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->set_sharedMaterial(mat);

  const Bitmap whole = Frame();
  mr->SetClipPlanes({Plane({1, 0, 0}, {-1, 0, 0}), Plane({-1, 0, 0}, {1, 0, 0}), Plane({0, 1, 0}, {0, -1, 0}),
                     Plane({0, -1, 0}, {0, 1, 0})});
  ASSERT_EQ(mr->clipPlaneCount(), 4);
  const Bitmap cut = Frame();

  auto [left, top] = Pixel({-1, 1, 0});
  auto [right, bottom] = Pixel({1, -1, 0});
  int inside = 0, outsideLit = 0, differs = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Color32 c = cut.At(x, y);
      if (x > left + 1 && x < right - 1 && y > top + 1 && y < bottom - 1) {
        // Inside, the cut quad looks exactly as the whole one did: colours and uvs carried over.
        const Color32 w = whole.At(x, y);
        ++inside;
        if (std::abs(c.r - w.r) > 3 || std::abs(c.g - w.g) > 3 || std::abs(c.b - w.b) > 3) ++differs;
      } else if (x < left - 1 || x > right + 1 || y < top - 1 || y > bottom + 1) {
        if (c.r > 8 || c.g > 8 || c.b > 8) ++outsideLit;
      }
    }
  EXPECT_GT(inside, 20000);
  EXPECT_EQ(differs, 0);
  EXPECT_EQ(outsideLit, 0);
  // The whole quad did reach out there.
  auto [ox, oy] = Pixel({1.6f, 0, 0});
  EXPECT_GT(whole.At(ox, oy).b, 100);
  EXPECT_LT(cut.At(ox, oy).b, 8);

  mr->ClearClip();
  const Bitmap again = Frame();
  EXPECT_GT(again.At(ox, oy).b, 100);
}

TEST_F(FrameTest, MeshClipStaysInTheWorldWhileTheObjectMovesAndTurns) {
  // The plane x = 0 holds the camera, so it shows as the picture's middle column: whatever the box
  // does, nothing of it may draw left of that column.
  auto* go = GameObject::Create("Box");
  go->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBox({2, 2, 2});
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->SetClipPlanes({Plane({1, 0, 0}, {0, 0, 0})});
  struct Pose {
    Vector3 position;
    Vector3 euler;
  };
  const Pose poses[] = {{{0, 0, 0}, {25, 35, 0}}, {{-0.6f, 1, 2}, {-30, 60, 15}}, {{0.8f, -1, -3}, {10, -40, 70}}};
  const int middle = int(cam_->WorldToScreenPoint({0, 0, 0}).x);
  for (const Pose& p : poses) {
    go->transform()->set_position(p.position);
    go->transform()->set_rotation(Quaternion::Euler(p.euler.x, p.euler.y, p.euler.z));
    const Bitmap img = Frame();
    EXPECT_EQ(CountBright(img, 0, 0, middle - 1, kH, 20), 0) << p.position.x;
    EXPECT_GT(CountBright(img, middle + 1, 0, kW, kH, 20), 1000) << p.position.x;
  }
  // Wholly on the far side of the plane: nothing is drawn at all.
  go->transform()->set_position({-3, 0, 0});
  Frame();
  EXPECT_EQ(engine_->graphics()->frameStats().triangles, 0);
}
