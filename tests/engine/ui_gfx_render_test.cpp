// Canvases drawn by the real frame loop into a headless frame: group alpha, masks, grey material,
// sorting between canvases and with camera renderers, text, and batching into few draw calls.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "ui_gfx_test_util.h"

using namespace eng;
using namespace uitest;

namespace {

// A quarter-size frame keeps the read-back cheap; the canvas still lays out in 1080x1920 units.
constexpr int kW = 270, kH = 480;

struct RenderFixture : UIFixture {
  void SetUp() override {
    StartEngine(VideoMode::Offscreen, kW, kH);
    if (!engine->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
  }
  // Pixel of a canvas point (reference units from the canvas centre, y up).
  static Color32 At(const Bitmap& img, float cx, float cy) {
    int x = int((cx + 540) * kW / 1080.0f), y = int((960 - cy) * kH / 1920.0f);
    return img.At(std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1));
  }
};

}  // namespace

TEST_F(RenderFixture, CanvasGroupAlphaReachesThePixels) {
  RectTransform* outer = Node("Outer", rootRect(), {400, 400});
  auto* og = outer->gameObject()->AddComponent<CanvasGroup>();
  RectTransform* inner = Node("Inner", outer, {400, 400});
  auto* ig = inner->gameObject()->AddComponent<CanvasGroup>();
  AddImage(Node("White", inner, {400, 400}));
  struct Case {
    float outerAlpha, innerAlpha;
    bool ignoreParents;
    int expected;
  } cases[] = {{1, 1, false, 255}, {0.5f, 1, false, 128}, {0.5f, 0.5f, false, 64}, {0.5f, 0.5f, true, 128}, {0, 1, false, 0}};
  for (auto& c : cases) {
    og->set_alpha(c.outerAlpha);
    ig->set_alpha(c.innerAlpha);
    ig->set_ignoreParentGroups(c.ignoreParents);
    Bitmap img = Frame();
    EXPECT_NEAR(At(img, 0, 0).r, c.expected, 3) << c.outerAlpha << " x " << c.innerAlpha;
  }
}

TEST_F(RenderFixture, RectMasksClipTheirChildrenAndNestedMasksIntersect) {
  RectTransform* viewport = Node("Viewport", rootRect(), {400, 400});
  viewport->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = Node("Content", viewport, {1000, 1000});
  AddImage(content);
  Bitmap img = Frame();
  EXPECT_GT(At(img, 0, 0).r, 250);
  EXPECT_GT(At(img, 180, -180).r, 250);
  EXPECT_LT(At(img, 240, 0).r, 5) << "outside the viewport";
  EXPECT_LT(At(img, 0, -300).r, 5);

  // A second mask inside keeps only the overlap of both.
  RectTransform* inner = Node("Inner", viewport, {400, 400}, {200, 200});
  inner->gameObject()->AddComponent<RectMask2D>();
  content->SetParent(inner, false);
  img = Frame();
  EXPECT_GT(At(img, 100, 100).r, 250);
  EXPECT_LT(At(img, -100, 100).r, 5);
  EXPECT_LT(At(img, 100, 300).r, 5);

  // A graphic that is not maskable ignores both.
  content->gameObject()->GetComponent<Image>()->set_maskable(false);
  img = Frame();
  EXPECT_GT(At(img, -250, -250).r, 250);
}

TEST_F(RenderFixture, MaskClipsToItsGraphicAndCanHideIt) {
  RectTransform* m = Node("Mask", rootRect(), {200, 200});
  AddImage(m, Color::blue());
  auto* mask = m->gameObject()->AddComponent<Mask>();
  AddImage(Node("Red", m, {600, 200}, {250, 0}), Color::red());
  Bitmap img = Frame();
  EXPECT_GT(At(img, 50, 0).r, 250);
  EXPECT_LT(At(img, 200, 0).r, 5) << "clipped to the mask's rect";
  EXPECT_GT(At(img, -80, 0).b, 250) << "the mask graphic shows where the child does not cover";
  mask->set_showMaskGraphic(false);
  img = Frame();
  EXPECT_LT(At(img, -80, 0).b, 5);
}

TEST_F(RenderFixture, GreyMaterialAndTintAreApplied) {
  Image* red = AddImage(Node("Red", rootRect(), {300, 300}), Color::red());
  red->set_material(Material::DefaultGrey());
  Bitmap img = Frame();
  Color32 c = At(img, 0, 0);
  EXPECT_NEAR(c.r, 76, 3);
  EXPECT_EQ(c.r, c.g);
  EXPECT_EQ(c.g, c.b);
  SetGraySubtree(rootRect()->gameObject(), false);
  img = Frame();
  EXPECT_GT(At(img, 0, 0).r, 250);
  EXPECT_LT(At(img, 0, 0).g, 5);
}

TEST_F(RenderFixture, OverlayCanvasesDrawBySortingOrder) {
  RectTransform* a = Node("A", rootRect(), {0, 0});
  auto* ca = a->gameObject()->AddComponent<Canvas>();
  ca->set_overrideSorting(true);
  AddImage(Node("Red", a, {500, 500}), Color::red());
  RectTransform* b = Node("B", rootRect(), {0, 0});
  auto* cb = b->gameObject()->AddComponent<Canvas>();
  cb->set_overrideSorting(true);
  AddImage(Node("Green", b, {500, 500}), Color::green());
  ca->set_sortingOrder(5);
  cb->set_sortingOrder(1);
  Bitmap img = Frame();
  EXPECT_GT(At(img, 0, 0).r, 250);
  EXPECT_GT(ca->renderOrder(), cb->renderOrder());
  cb->set_sortingOrder(10);
  img = Frame();
  EXPECT_GT(At(img, 0, 0).g, 250);
  EXPECT_LT(At(img, 0, 0).r, 5);
}

TEST_F(RenderFixture, CameraCanvasSortsWithTheCamerasRenderers) {
  auto* camGo = GameObject::Create("UICamera");
  camGo->transform()->set_position({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 9.6f;
  cam->backgroundColor = Color::black();
  canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
  canvas->set_worldCamera(cam);
  canvas->set_planeDistance(20);
  canvas->set_sortingOrder(10);
  AddImage(Node("White", rootRect(), {600, 600}));
  // A red sprite (1x1 unit = 100 reference pixels) in front of the canvas plane.
  auto* spriteGo = GameObject::Create("Sprite");
  spriteGo->transform()->set_position({0, 0, 0});
  spriteGo->transform()->set_localScale({3, 3, 1});
  auto* sr = spriteGo->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::FromTexture(Texture::Create(100, 100, {255, 0, 0, 255}));
  sr->sortingOrder = 5;
  Bitmap img = Frame();
  EXPECT_GT(At(img, 0, 0).g, 250) << "the canvas (order 10) covers the sprite (order 5)";
  EXPECT_NE(canvas->GetComponent<CanvasCameraRenderer>(), nullptr);
  sr->sortingOrder = 20;
  img = Frame();
  EXPECT_GT(At(img, 0, 0).r, 250);
  EXPECT_LT(At(img, 0, 0).g, 5);
  EXPECT_GT(At(img, 250, 0).g, 250) << "the canvas still shows beside the sprite";
}

TEST_F(RenderFixture, TextDrawsInsideItsRect) {
  RectTransform* rt = Node("Label", rootRect(), {800, 200});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->set_fontSize(80);
  text->set_alignment(TextAnchor::MiddleCenter);
  text->set_text("Sorvane 你好");
  Bitmap img = Frame();
  int bright = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (img.At(x, y).r < 128) continue;
      float cx = x * 1080.0f / kW - 540, cy = 960 - y * 1920.0f / kH;
      if (std::fabs(cx) <= 400 && std::fabs(cy) <= 100) ++bright;
      else ++outside;
    }
  EXPECT_GT(bright, 50);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(text->cachedTextGenerator().visibleCharacterCount(), 8);
}

TEST_F(RenderFixture, PanelOfSameAtlasImagesIsOneDrawCall) {
  // One sheet, twenty different sprites of it.
  auto sheet = Texture::Create(200, 200, {255, 255, 255, 255});
  RectTransform* panel = Node("Panel", rootRect(), {1000, 1000});
  AddImage(panel, Color(0.2f, 0.2f, 0.2f, 1), Sprite::Create(sheet, {0, 0, 10, 10}));
  for (int i = 0; i < 20; ++i) {
    auto s = Sprite::Create(sheet, {float(i % 5) * 40, float(i / 5) * 40, 40, 40});
    AddImage(Node("Icon", panel, {100, 100}, {float(i % 5) * 120 - 240, float(i / 5) * 120 - 240}), Color::white(), s);
  }
  Frame();
  EXPECT_EQ(engine->graphics()->frameStats().drawCalls, 1);
  EXPECT_EQ(canvas->lastBatchCount(), 1);

  // A clipped icon batches too (masks clip on the CPU); a text in between needs its glyph page.
  panel->gameObject()->AddComponent<RectMask2D>();
  Frame();
  EXPECT_EQ(engine->graphics()->frameStats().drawCalls, 1);
  // A text needs its glyph page: one more call where it overlaps nothing drawn after it...
  RectTransform* labelRt = Node("Label", panel, {300, 80}, {0, 400});
  auto* label = labelRt->gameObject()->AddComponent<Text>();
  label->set_alignment(TextAnchor::MiddleCenter);
  label->set_text("20");
  label->transform()->SetSiblingIndex(5);
  Frame();
  EXPECT_EQ(engine->graphics()->frameStats().drawCalls, 2) << "icons that do not overlap it batch across it";
  // ...and two when a later icon lies on top of it (icon 12 sits at the panel's centre).
  labelRt->set_anchoredPosition({0, 0});
  Frame();
  EXPECT_EQ(engine->graphics()->frameStats().drawCalls, 3);
}

TEST_F(RenderFixture, WorldSpaceCanvasIsDrawnByTheCamerasThatSeeItsLayer) {
  auto* camGo = GameObject::Create("Main Camera");
  camGo->transform()->set_position({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Color::black();
  auto* go = GameObject::Create("WorldCanvas");
  auto* rt = go->AddComponent<RectTransform>();
  auto* wc = go->AddComponent<Canvas>();
  wc->set_renderMode(RenderMode::WorldSpace);
  // Placed after the switch: an overlay canvas drives its own rect until then.
  rt->set_sizeDelta({400, 400});
  rt->set_position({0, 0, 0});
  rt->set_localScale({0.01f, 0.01f, 0.01f});  // 4 x 4 world units at the origin
  AddImage(Node("Green", rt, {400, 400}), Color::green());
  Bitmap img = Frame();
  Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_GT(img.At(int(centre.x), kH - 1 - int(centre.y)).g, 250);
  EXPECT_LT(img.At(2, 2).g, 5) << "only the canvas' 4 x 4 units are covered";
  cam->cullingMask = ~(1u << 5);
  go->SetLayerRecursively(5);
  img = Frame();
  EXPECT_LT(img.At(int(centre.x), kH - 1 - int(centre.y)).g, 5) << "a camera that culls the layer does not draw it";
}
