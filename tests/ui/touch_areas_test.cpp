// Touch areas through the real event system: a guide mask with a round or rectangular hole lets a
// tap inside the hole reach the button below and blocks it elsewhere; a mask without a hole (radius
// 0, hidden hole object) blocks everywhere; an alpha-tested image lets taps on transparent pixels
// through; a polygon button answers only inside its polygon.
#include "tests/ui/widget_fixture.h"

#include "engine/physics/physics2d.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/button.h"
#include "ui/widgets/vyq_touch_areas.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

class TouchAreaTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    GameObject* below = UiObject("Below", {1080, 1920});
    below->AddComponent<Image>();
    below->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
  }
  int TapCount(Vector2 canvasPos) {
    const int before = clicks;
    Tap(Screen(canvasPos));
    Frames(20);  // keep taps apart
    return clicks - before;
  }
  int clicks = 0;
};

TEST_F(TouchAreaTest, CircleHoleLetsTapsThroughOnlyInsideTheCircle) {
  GameObject* maskGo = UiObject("GuideMask", {1080, 1920});
  auto* mask = maskGo->AddComponent<VYQCircleHollowVYQGraphicRect>();
  mask->Center = {200, 300};
  mask->Radius = 100;
  Frames(1);
  EXPECT_EQ(TapCount({200, 300}), 1) << "centre of the hole";
  EXPECT_EQ(TapCount({260, 360}), 1) << "inside the circle";
  EXPECT_EQ(TapCount({280, 380}), 0) << "outside the circle, inside the mask";
  EXPECT_EQ(TapCount({-400, -800}), 0);
  // A point exactly on the circle passes through.
  EXPECT_FALSE(mask->IsRaycastLocationValid(Screen({300, 300}), nullptr));
  mask->Radius = 0;
  EXPECT_EQ(TapCount({200, 300}), 0) << "no hole: the whole rectangle blocks";
}

TEST_F(TouchAreaTest, RectHoleFollowsItsObjectAndHidingItBlocksEverywhere) {
  GameObject* target = UiObject("Target", {200, 100}, {-100, 500});
  GameObject* maskGo = UiObject("GuideMask", {1080, 1920});
  auto* mask = maskGo->AddComponent<RectHollowVYQGraphicRect>();
  mask->Hollow = target->GetComponent<RectTransform>();
  Frames(1);
  EXPECT_EQ(TapCount({-100, 500}), 1);
  EXPECT_EQ(TapCount({-100, 300}), 0);
  target->SetActive(false);
  EXPECT_EQ(TapCount({-100, 500}), 0);
  mask->Hollow = nullptr;
  EXPECT_EQ(TapCount({-100, 500}), 0);
}

TEST_F(TouchAreaTest, GraphicRectTakesTouchesButDrawsNothing) {
  GameObject* go = UiObject("Blocker", {400, 400});
  auto* g = go->AddComponent<VYQGraphicRect>();
  Frames(2);
  EXPECT_TRUE(g->meshVertices().empty());
  EXPECT_EQ(TapCount({0, 0}), 0);
  EXPECT_EQ(TapCount({0, 400}), 1);
}

TEST_F(TouchAreaTest, AlphaButtonIgnoresTransparentPixels) {
  // Left half transparent, right half opaque.
  auto tex = Texture::Create(8, 8, {255, 255, 255, 255});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color32{255, 255, 255, 0});
  tex->Apply();
  GameObject* go = UiObject("Alpha", {400, 400});
  go->AddComponent<Image>()->set_sprite(Sprite::FromTexture(tex));
  go->AddComponent<VYQUIAlphaButton>();
  Frames(2);
  EXPECT_FLOAT_EQ(go->GetComponent<Image>()->alphaHitTestMinimumThreshold, 0.5f);
  EXPECT_EQ(TapCount({-100, 0}), 1) << "transparent: reaches the button below";
  EXPECT_EQ(TapCount({100, 0}), 0) << "opaque: taken by the image";
}

TEST_F(TouchAreaTest, PolygonButtonAnswersOnlyInsideItsPolygon) {
  GameObject* go = UiObject("Poly", {400, 400});
  auto* poly = go->AddComponent<PolygonCollider2D>();
  poly->set_points({{-200, -200}, {200, -200}, {-200, 200}});  // lower-left triangle
  auto* button = go->AddComponent<VYQUIPolygonButton>();
  int own = 0;
  go->AddComponent<Button>()->onClick.AddListener([&] { ++own; });
  Frames(2);
  EXPECT_TRUE(button->meshVertices().empty()) << "draws nothing";
  EXPECT_EQ(TapCount({-100, -100}), 0);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(TapCount({150, 150}), 1) << "inside the rectangle but outside the polygon";
  EXPECT_EQ(own, 1);
}

}  // namespace
