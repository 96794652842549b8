// Canvases without drawing: scale factors, root placement for the screen and a camera, nesting and
// sorting, the graphics registry, and the hit tests the raycasters build on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/runtime/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "ui_gfx_test_util.h"

using namespace eng;
using namespace uitest;

namespace {
// Checks canvas geometry, sorting and hit tests against numbers worked out by hand, with an engine
// that runs without video. The fixture supplies a root canvas with a scaler, and the tests hang
// nodes below its rect. A changed resolution, render mode or parent reaches rects and scales
// through engine->Tick(), so the tests tick before they read those. Hit tests skip input and
// events: they hand screen points straight to a graphic, with (540, 960) as the centre of a
// 1080x1920 screen and a null camera for an overlay canvas.
struct CanvasFixture : UIFixture {
  void SetUp() override { StartEngine(VideoMode::None); }
};
}  // namespace

TEST(CanvasScalerMath, ScaleWithScreenSizeBlendsWidthAndHeightRatios) {
  struct Case {
    float w, h;
    float byWidth, half, byHeight;
  } cases[] = {
      {1080, 1920, 1, 1, 1},
      {1080, 2340, 1, std::sqrt(2340.0f / 1920.0f), 2340.0f / 1920.0f},
      {720, 1280, 720.0f / 1080, 720.0f / 1080, 720.0f / 1080},
      {1440, 2560, 1440.0f / 1080, 1440.0f / 1080, 1440.0f / 1080},
  };
  const Vector2 ref{1080, 1920};
  using M = CanvasScaler::ScreenMatchMode;
  for (auto& c : cases) {
    EXPECT_NEAR(CanvasScaler::ScaleFor({c.w, c.h}, ref, M::MatchWidthOrHeight, 0), c.byWidth, 1e-4) << c.w << "x" << c.h;
    // Halfway is the geometric mean of the two ratios. For 1080x2340 they are 1 and 1.21875, which
    // gives about 1.104; the plain average would be 1.109 and fail.
    EXPECT_NEAR(CanvasScaler::ScaleFor({c.w, c.h}, ref, M::MatchWidthOrHeight, 0.5f), c.half, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(CanvasScaler::ScaleFor({c.w, c.h}, ref, M::MatchWidthOrHeight, 1), c.byHeight, 1e-4) << c.w << "x" << c.h;
  }
  // Expand takes the smaller ratio, 1, so the whole reference area fits; Shrink takes the larger,
  // 1.21875.
  EXPECT_NEAR(CanvasScaler::ScaleFor({1080, 2340}, ref, M::Expand, 0), 1.0f, 1e-5);
  EXPECT_NEAR(CanvasScaler::ScaleFor({1080, 2340}, ref, M::Shrink, 0), 2340.0f / 1920.0f, 1e-5);
  EXPECT_EQ(CanvasScaler::ScaleFor({0, 0}, ref, M::MatchWidthOrHeight, 0), 1.0f) << "a zero screen must not divide by zero";
}

TEST_F(CanvasFixture, RootRectFollowsTheScreenAndTheScaleFactor) {
  struct Case {
    int w, h;
    float match;
    Vector2 size;
  } cases[] = {
      {1080, 1920, 1, {1080, 1920}},
      {1080, 2340, 0, {1080, 2340}},
      {1080, 2340, 1, {1080 / (2340.0f / 1920), 1920}},
      {720, 1280, 0.5f, {1080, 1920}},
  };
  RectTransform* corner = Node("TopRight", rootRect(), {100, 100});
  // Anchors and pivot all at (1, 1) pin the node's top right corner to that of the root, so its
  // world corner shows where the root rect ends.
  corner->set_anchorMin({1, 1});
  corner->set_anchorMax({1, 1});
  corner->set_pivot({1, 1});
  for (auto& c : cases) {
    Screen::SetResolution(c.w, c.h);
    scaler->matchWidthOrHeight = c.match;
    // The tick carries the new resolution and match value into the root rect. At 1080x2340 matched
    // by height the scale is 1.21875, so the rect is about 886 by 1920 units.
    engine->Tick();
    Rect r = rootRect()->rect();
    EXPECT_NEAR(r.width, c.size.x, 0.05f) << c.w << "x" << c.h << " match " << c.match;
    EXPECT_NEAR(r.height, c.size.y, 0.05f) << c.w << "x" << c.h << " match " << c.match;
    // World space of an overlay canvas is screen pixels: the anchored corner sits on the screen's corner.
    Vector3 wc[4];
    corner->GetWorldCorners(wc);
    // Corner 2 is the top right one; corner 0 is the bottom left.
    EXPECT_NEAR(wc[2].x, float(c.w), 0.05f);
    EXPECT_NEAR(wc[2].y, float(c.h), 0.05f);
    // The scale factor is screen pixels per canvas unit, so 1080 / 886.15 gives 1.21875 again.
    EXPECT_NEAR(canvas->scaleFactor(), float(c.w) / c.size.x, 1e-3f);
  }
}

TEST_F(CanvasFixture, CameraCanvasFillsTheViewAtItsPlaneDistance) {
  auto* camGo = GameObject::Create("UICamera");
  camGo->transform()->set_position({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  // Half the height of the view: 19.2 world units cover 1920 pixels, or 0.01 units per pixel.
  cam->orthographicSize = 9.6f;
  canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
  canvas->set_worldCamera(cam);
  canvas->set_planeDistance(50);
  engine->Tick();
  EXPECT_EQ(canvas->eventCamera(), cam);
  Vector3 wc[4];
  rootRect()->GetWorldCorners(wc);
  // The camera stands at z -10 and looks along z, so a plane 50 away lies at 40.
  EXPECT_NEAR(wc[0].z, 40, 1e-3f);
  // Corners land on the screen corners.
  Vector3 bl = cam->WorldToScreenPoint(wc[0]), tr = cam->WorldToScreenPoint(wc[2]);
  EXPECT_NEAR(bl.x, 0, 0.05f);
  EXPECT_NEAR(bl.y, 0, 0.05f);
  EXPECT_NEAR(tr.x, 1080, 0.05f);
  EXPECT_NEAR(tr.y, 1920, 0.05f);

  // A screen point maps back to the canvas point under it.
  RectTransform* button = Node("Button", rootRect(), {200, 100}, {300, -500});
  Vector2 local;
  // The button's middle is at (840, 460) on screen. The point is 50 to the right and 20 below it,
  // which is also the local result, as the canvas scale is 1.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(button, {540 + 300 + 50, 960 - 500 - 20}, cam, local));
  EXPECT_NEAR(local.x, 50, 0.05f);
  EXPECT_NEAR(local.y, -20, 0.05f);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(button, {540 + 300, 960 - 500}, cam));
  // The button is 100 high. Taking 60 off the top leaves local y -50 to -10, and the middle at 0
  // is outside.
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(button, {540 + 300, 960 - 500}, cam, {0, 0, 0, 60}))
      << "a top inset of 60 leaves the centre outside the padded rect";
}

TEST_F(CanvasFixture, ScreenCenterIsWhereTheCanvasShowsTheRectsMiddle) {
  // A finger's tap on a rect: its middle on screen, through the camera of a camera canvas.
  auto* camGo = GameObject::Create("UICamera");
  camGo->transform()->set_position({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 9.6f;
  RectTransform* button = Node("Button", rootRect(), {200, 100}, {300, -500});
  // Its offset adds to the button's, so the label's middle is expected at (800, 480).
  RectTransform* label = Node("Label", button, {80, 40}, {-40, 20});
  struct Case {
    bool onCamera;
  } cases[] = {{false}, {true}};
  // Both modes have to give the same pixels: the overlay's world space is the screen itself, while
  // the camera canvas has to be projected through its camera.
  for (const Case& c : cases) {
    canvas->set_renderMode(c.onCamera ? RenderMode::ScreenSpaceCamera : RenderMode::ScreenSpaceOverlay);
    canvas->set_worldCamera(c.onCamera ? cam : nullptr);
    canvas->set_planeDistance(50);
    engine->Tick();
    const Vector2 b = RectTransformUtility::ScreenCenter(button);
    EXPECT_NEAR(b.x, 540 + 300, 0.05f) << "camera " << c.onCamera;
    EXPECT_NEAR(b.y, 960 - 500, 0.05f) << "camera " << c.onCamera;
    const Vector2 l = RectTransformUtility::ScreenCenter(label);  // a child finds the root canvas
    EXPECT_NEAR(l.x, 540 + 300 - 40, 0.05f) << "camera " << c.onCamera;
    EXPECT_NEAR(l.y, 960 - 500 + 20, 0.05f) << "camera " << c.onCamera;
  }
  // A null rect gives the zero point instead of a failure.
  EXPECT_EQ(RectTransformUtility::ScreenCenter(nullptr), Vector2(0, 0));
}

TEST_F(CanvasFixture, NestedCanvasesShareTheRootUnlessTheyOverrideSorting) {
  RectTransform* groupRt = Node("Group", rootRect(), {0, 0});
  auto* group = groupRt->gameObject()->AddComponent<Canvas>();
  RectTransform* formRt = Node("Form", groupRt, {0, 0});
  auto* form = formRt->gameObject()->AddComponent<Canvas>();
  // From here on the form sorts by its own order, while the group above it, without the override,
  // still sorts with the root.
  form->set_overrideSorting(true);
  form->set_sortingOrder(20205);
  engine->Tick();
  EXPECT_TRUE(canvas->isRootCanvas());
  EXPECT_FALSE(group->isRootCanvas());
  EXPECT_EQ(form->rootCanvas(), canvas);
  EXPECT_EQ(group->sortingCanvas(), canvas);
  EXPECT_EQ(form->sortingCanvas(), form);
  EXPECT_EQ(form->sortingOrderInEffect(), 20205);
  EXPECT_FLOAT_EQ(form->scaleFactor(), canvas->scaleFactor());
  EXPECT_FALSE(groupRt->hasRootSize()) << "a nested canvas is placed by its anchors";

  // Disabling the group canvas makes the form's nearest canvas the root.
  group->set_enabled(false);
  EXPECT_EQ(form->sortingCanvas(), form);
  auto* img = AddImage(Node("Img", formRt, {10, 10}));
  EXPECT_EQ(img->canvas(), form);
  // Group and form are now both off, so the image's nearest enabled canvas is the root.
  form->set_enabled(false);
  EXPECT_EQ(img->canvas(), canvas);
}

TEST_F(CanvasFixture, RegistryListsEachCanvasGraphicsInHierarchyOrder) {
  RectTransform* panel = Node("Panel", rootRect(), {500, 500});
  Image* back = AddImage(panel);
  Image* a = AddImage(Node("A", panel, {50, 50}));
  Image* b = AddImage(Node("B", panel, {50, 50}));
  RectTransform* sub = Node("Sub", panel, {100, 100});
  // A nested canvas takes over the graphics below it even when it does not override sorting, so
  // InSub is missing from the root's list.
  sub->gameObject()->AddComponent<Canvas>();
  Image* inSub = AddImage(Node("InSub", sub, {10, 10}));
  // Takes B out of the raycast list only: the canvas still lists three graphics, of which two can
  // be hit.
  b->set_raycastTarget(false);

  const auto& gs = canvas->graphics();
  ASSERT_EQ(gs.size(), 3u) << "graphics of the nested canvas belong to it";
  EXPECT_EQ(gs[0], back);
  EXPECT_EQ(gs[1], a);
  EXPECT_EQ(gs[2], b);
  EXPECT_EQ(GraphicRegistry::GetRaycastableGraphicsForCanvas(canvas).size(), 2u);
  EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(sub->gameObject()->GetComponent<Canvas>()).size(), 1u);
  EXPECT_LT(a->depth(), b->depth());
  EXPECT_LT(b->depth(), inSub->depth()) << "drawn after its earlier siblings, in the same sorting unit";

  // Moving A last changes the order in the next frame.
  a->transform()->SetAsLastSibling();
  engine->Tick();
  const auto& again = canvas->graphics();
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[2], a);
  a->gameObject()->SetActive(false);
  EXPECT_EQ(canvas->graphics().size(), 2u) << "disabling a graphic updates the list at once";
  // A graphic that is switched off has no place in the drawing order, and its depth is -1.
  EXPECT_EQ(a->depth(), -1);
}

TEST_F(CanvasFixture, RaycastFiltersAboveAGraphicDecideHits) {
  RectTransform* panel = Node("Panel", rootRect(), {400, 400});
  auto* outer = panel->gameObject()->AddComponent<CanvasGroup>();
  RectTransform* inner = Node("Inner", panel, {400, 400});
  auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
  Image* img = AddImage(Node("Img", inner, {400, 400}));
  const Vector2 centre{540, 960};
  EXPECT_TRUE(img->Raycast(centre, nullptr));
  // The hit test walks up from the image, and one group that does not block raycasts is enough to
  // refuse the hit.
  outer->set_blocksRaycasts(false);
  EXPECT_FALSE(img->Raycast(centre, nullptr));
  innerGroup->set_ignoreParentGroups(true);
  EXPECT_TRUE(img->Raycast(centre, nullptr)) << "groups above one that ignores its parents have no say";
  innerGroup->set_blocksRaycasts(false);
  EXPECT_FALSE(img->Raycast(centre, nullptr));
  // Turned on again so that only the mask can refuse the points below; the outer group is still
  // cut off by ignoreParentGroups.
  innerGroup->set_blocksRaycasts(true);

  // A rect mask above lets through only points inside its rect.
  auto* mask = panel->gameObject()->AddComponent<RectMask2D>();
  // The panel spans -200 to 200 around the centre. 300 off the right leaves -200 to -100, so the
  // centre misses and -150 hits.
  mask->padding = {0, 0, 300, 0};  // keeps the left quarter
  EXPECT_FALSE(img->Raycast(centre, nullptr));
  EXPECT_TRUE(img->Raycast({540 - 150, 960}, nullptr));

  // An override-sorting canvas in between cuts the walk: filters above it no longer count.
  inner->gameObject()->AddComponent<Canvas>()->set_overrideSorting(true);
  EXPECT_TRUE(img->Raycast(centre, nullptr));
  img->set_enabled(false);
  EXPECT_FALSE(img->Raycast(centre, nullptr));
}

TEST_F(CanvasFixture, AlphaHitTestReadsTheSpritePixelUnderThePoint) {
  // Left half transparent, right half opaque.
  auto tex = Texture::Create(64, 32, {255, 255, 255, 0});
  for (int y = 0; y < 32; ++y)
    for (int x = 32; x < 64; ++x) tex->SetPixel(x, y, {255, 255, 255, 255});
  tex->Apply();
  // A border of 8 pixels on each side gives the sliced type separate edge and middle regions to
  // map points through.
  auto sprite = Sprite::Create(tex, {0, 0, 64, 32}, {0.5f, 0.5f}, 100, {8, 8, 8, 8});
  // Ten times the sprite's size, so for the simple type ten canvas units make one sprite pixel.
  Image* img = AddImage(Node("Img", rootRect(), {640, 320}), Color::white(), sprite);
  img->alphaHitTestMinimumThreshold = 0.5f;
  struct Case {
    Image::Type type;
    Vector2 point;
    bool hit;
  } cases[] = {
      {Image::Type::Simple, {540 - 200, 960}, false}, {Image::Type::Simple, {540 + 200, 960}, true},
      {Image::Type::Sliced, {540 - 315, 960}, false}, {Image::Type::Sliced, {540 + 315, 960}, true},
      {Image::Type::Sliced, {540 - 10, 960}, false},  {Image::Type::Sliced, {540 + 10, 960}, true},
  };
  // Simple: 200 left of the centre is 120 from the edge, pixel 12, transparent; 200 right is pixel
  // 52, opaque. Sliced: 315 out is 5 from the edge, inside the border, and 10 either side of the
  // centre falls on either side of pixel 32, where opaque begins.
  for (auto& c : cases) {
    img->set_type(c.type);
    EXPECT_EQ(img->IsRaycastLocationValid(c.point, nullptr), c.hit) << int(c.type) << " at " << c.point.x;
  }
  // A threshold of 0 switches the alpha test off, so the same transparent point now counts as a
  // hit.
  img->alphaHitTestMinimumThreshold = 0;
  EXPECT_TRUE(img->IsRaycastLocationValid({540 - 200, 960}, nullptr));
}

namespace {
// A graphic of its own: a right triangle in the lower-left half of its rect that only takes hits
// inside the triangle.
class CornerTriangle : public MaskableGraphic, public ICanvasRaycastFilter {
 public:
  // The point is turned into local coordinates first, and a point that cannot be mapped onto the
  // rect is a miss.
  bool IsRaycastLocationValid(Vector2 sp, Camera* cam) override {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), sp, cam, local)) return false;
    Rect r = rectTransform()->rect();
    // Adds the point's fractions of width and height; a sum of 1 is the slanted edge. In the 200
    // unit square, (-50, -50) gives 0.25 + 0.25 and hits, while (90, 90) gives 0.95 + 0.95 and
    // misses.
    return (local.x - r.xMin()) / r.width + (local.y - r.yMin()) / r.height <= 1.0f;
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    Rect r = rectTransform()->rect();
    Color32 c(color());
    // Emptied first, since the triangle below counts on its vertices having the indices 0 to 2.
    vh.Clear();
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, Vector2{0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, Vector2{0, 1});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, Vector2{1, 0});
    vh.AddTriangle(0, 1, 2);
  }
};
}  // namespace

TEST_F(CanvasFixture, CustomGraphicsFillTheirOwnMeshAndHitTest) {
  RectTransform* rt = Node("Tri", rootRect(), {200, 200});
  auto* tri = rt->gameObject()->AddComponent<CornerTriangle>();
  // Called directly, so the mesh can be read without running a frame.
  tri->Rebuild();
  EXPECT_EQ(tri->meshVertices().size(), 3u);
  EXPECT_EQ(tri->meshIndices().size(), 3u);
  EXPECT_TRUE(tri->Raycast({540 - 50, 960 - 50}, nullptr));
  EXPECT_FALSE(tri->Raycast({540 + 90, 960 + 90}, nullptr)) << "upper-right half is outside the triangle";
  // Resizing the rect marks the mesh for a rebuild.
  rt->set_sizeDelta({400, 200});
  EXPECT_TRUE(tri->verticesDirty());
  tri->Rebuild();
  // Vertex 2 is the lower right corner. At a width of 400 around the middle its x is 200, where it
  // was 100 before.
  EXPECT_FLOAT_EQ(tri->meshVertices()[2].position.x, 200);
}

TEST_F(CanvasFixture, TextRecordsAreInLayoutPixelsOfTheCanvasScale) {
  Screen::SetResolution(540, 960);  // scale factor 0.5 with the fixture's match-height scaler
  engine->Tick();
  ASSERT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  RectTransform* rt = Node("Label", rootRect(), {600, 100});
  auto* text = rt->gameObject()->AddComponent<eng::Text>();
  text->set_fontSize(40);
  // Tags count as characters: 2 letters, 15 for the opening tag, the C and 8 for the closing tag
  // make 26. The C has index 17.
  text->set_text("AB<color=#FF0000>C</color>");
  EXPECT_FLOAT_EQ(text->pixelsPerUnit(), 0.5f);
  const TextLayout& lay = text->cachedTextGenerator();
  // Font size 40 times the scale factor 0.5.
  EXPECT_EQ(lay.fontSizeUsed(), 20) << "glyphs rasterised at screen size";
  ASSERT_EQ(lay.characterCount(), 26);
  // Mesh vertices are the layout's divided by pixels per unit, four per character, tags included.
  const auto& mv = text->meshVertices();
  ASSERT_EQ(mv.size(), 26u * 4u);
  // The visible characters A, B and C; four vertices each, so index times 4 is the first corner of
  // a character.
  for (int i : {0, 1, 17}) {
    const DrawVertex& lv = lay.vertices()[size_t(i) * 4];
    // Layout positions are screen pixels and the mesh is in canvas units, so at 0.5 pixels per
    // unit the numbers double.
    EXPECT_NEAR(mv[size_t(i) * 4].position.x, lv.position.x / 0.5f, 1e-3f) << i;
    EXPECT_NEAR(mv[size_t(i) * 4].position.y, lv.position.y / 0.5f, 1e-3f) << i;
  }
  EXPECT_EQ(mv[17 * 4].color, (Color32{255, 0, 0, 255})) << "the tagged character keeps its colour";
  // A new screen size re-lays the text at the new scale without anyone marking it.
  Screen::SetResolution(1080, 1920);
  engine->Tick();
  EXPECT_EQ(text->cachedTextGenerator().fontSizeUsed(), 40);
}

TEST_F(CanvasFixture, FormCanvasMadeAsARootGetsItsPlacementBackWhenNested) {
  Screen::SetResolution(720, 1280);
  engine->Tick();
  auto* go = GameObject::Create("Form");
  auto* rt = go->AddComponent<RectTransform>();
  // Stretched over the parent with no extra size: this is the placement the form must have again
  // once nested. While it is a root, the canvas sets the rect itself.
  rt->set_anchorMin({0, 0});
  rt->set_anchorMax({1, 1});
  rt->set_sizeDelta({0, 0});
  auto* form = go->AddComponent<Canvas>();
  form->set_overrideSorting(true);
  auto* fs = go->AddComponent<CanvasScaler>();
  fs->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // The tick lets the form act as a root and scale itself, so that there is something to undo
  // below.
  engine->Tick();
  ASSERT_TRUE(form->isRootCanvas());
  EXPECT_NEAR(rt->localScale().x, 720.0f / 1080, 1e-4f) << "a root sizes itself to the screen";

  // Passing false keeps the local values instead of the world position, so the scale of 0.667 from
  // its time as a root would stay if the canvas did not reset it.
  go->transform()->SetParent(rootRect(), false);
  engine->Tick();
  EXPECT_FALSE(form->isRootCanvas());
  EXPECT_EQ(rt->localScale(), Vector3::one());
  EXPECT_EQ(rt->anchoredPosition(), Vector2::zero());
  Vector3 a[4], b[4];
  // Compared in world space, where the root's scale has to apply once: a leftover scale on the
  // form would shrink it inside its parent.
  rt->GetWorldCorners(a);
  rootRect()->GetWorldCorners(b);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(a[i] == b[i]) << "corner " << i << " stretched over the parent";
}
