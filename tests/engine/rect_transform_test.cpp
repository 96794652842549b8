// RectTransform placement: anchors, pivot, size, offsets and reparenting.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

using namespace eng;

namespace {
// Checks RectTransform against hand-computed numbers on a 1080 by 1920 root whose pivot is its
// centre, so root coordinates run from -540 to 540 and from -960 to 960. SetUp builds the engine
// before the first object, and Child adds rects with default settings that each test then changes.
// Results are read straight after the setters, with no engine tick between, so placement has to be
// current as soon as a value is set.
struct RectFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  RectTransform* root = nullptr;
  void SetUp() override {
    EngineOptions o;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    root = GameObject::Create("Canvas")->AddComponent<RectTransform>();
    root->SetRootSize({1080, 1920});
  }
  RectTransform* Child(RectTransform* parent) {
    auto* go = GameObject::Create("C", parent);
    return go->AddComponent<RectTransform>();
  }
};
}  // namespace

TEST_F(RectFixture, AnchorsPivotAndSizeGivePlacement) {
  struct Case {
    const char* name;
    Vector2 amin, amax, pivot, pos, size;
    // The top-left case: anchor (0, 1) is (-540, 960) in the root, and the position (20, -30) puts
    // the pivot at (-520, 930). That pivot is the rect's own top-left, so a height of 100 reaches
    // down to 830. Where anchors are apart, size is added to the span between them: 1080 - 40 =
    // 1040.
    Rect expectedInRoot;  // x, y, w, h in the root's local space (root pivot at centre)
  } cases[] = {
      {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}},
      {"stretch full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-540, -960, 1080, 1920}},
      {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {-520, -940, 1040, 1880}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, {-520, 830, 200, 100}},
      {"bottom stretch bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 150}, {-540, -950, 1080, 150}},
  };
  for (auto& c : cases) {
    RectTransform* r = Child(root);
    r->set_anchorMin(c.amin);
    r->set_anchorMax(c.amax);
    r->set_pivot(c.pivot);
    r->set_anchoredPosition(c.pos);
    r->set_sizeDelta(c.size);
    Vector3 corners[4];
    r->GetWorldCorners(corners);
    // Corners 0 and 2 are opposite ones, lowest and highest. They are world positions compared
    // with root-local numbers, which agrees only while the root sits unscaled at the world origin.
    Rect got = Rect::MinMax(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
    EXPECT_EQ(got, c.expectedInRoot) << c.name << " got " << got.x << "," << got.y << " " << got.width << "x"
                                     << got.height;
  }
}

TEST_F(RectFixture, ParentResizeMovesAndStretchesChildren) {
  RectTransform* panel = Child(root);
  panel->set_sizeDelta({400, 400});
  RectTransform* fill = Child(panel);
  fill->set_anchorMin({0, 0});
  fill->set_anchorMax({1, 1});
  fill->set_sizeDelta({0, 0});
  RectTransform* corner = Child(panel);
  corner->set_anchorMin({1, 1});
  corner->set_anchorMax({1, 1});
  corner->set_sizeDelta({10, 10});
  // Resized only after both children are set up, so they must follow the parent. The corner's
  // anchor moves from (200, 200) to (300, 100), half the panel's new size.
  panel->set_sizeDelta({600, 200});
  EXPECT_EQ(fill->rect().size(), Vector2(600, 200));
  EXPECT_EQ(corner->localPosition(), Vector3(300, 100, 0));
}

TEST_F(RectFixture, OffsetsAndLocalPositionAgreeWithAnchoredPosition) {
  RectTransform* r = Child(root);
  r->set_anchorMin({0, 0});
  r->set_anchorMax({1, 1});
  r->set_offsetMin({10, 20});
  r->set_offsetMax({-30, -40});
  // The offsets inset the stretched rect on each side: 1080 - 10 - 30 = 1040 and 1920 - 20 - 40 =
  // 1860.
  EXPECT_EQ(r->rect().size(), Vector2(1040, 1860));
  EXPECT_EQ(r->offsetMin(), Vector2(10, 20));
  EXPECT_EQ(r->offsetMax(), Vector2(-30, -40));
  // Moving through the local position (as tweens do) updates anchoredPosition.
  Vector2 before = r->anchoredPosition();
  // The anchors stay put, so the same step of (5, 6) must appear in the anchored position.
  r->set_localPosition(r->localPosition() + Vector3(5, 6, 0));
  EXPECT_EQ(r->anchoredPosition(), before + Vector2(5, 6));
}

TEST_F(RectFixture, ReparentKeepsAnchoredPlacementOrWorldPlacement) {
  RectTransform* a = Child(root);
  a->set_sizeDelta({200, 200});
  a->set_anchoredPosition({100, 0});
  RectTransform* item = Child(root);
  item->set_anchorMin({0, 0});
  item->set_anchorMax({0, 0});
  item->set_sizeDelta({10, 10});
  item->set_anchoredPosition({5, 5});
  Vector3 world = item->position();
  // Keeping the world position means the anchored position has to change, since the anchor is now
  // a's bottom-left and not the root's.
  item->SetParent(a, true);
  EXPECT_EQ(item->position(), world);
  item->SetParent(root, false);
  // Sets (5, 5) again because the world-keeping move above altered it, and passing false would
  // carry the altered value along.
  item->set_anchoredPosition({5, 5});
  item->SetParent(a, false);  // keeps anchored values: now at a's bottom-left
  EXPECT_EQ(item->anchoredPosition(), Vector2(5, 5));
  // a is 200 wide and high with a centred pivot, so its bottom-left anchor lies at (-100, -100).
  EXPECT_EQ(item->localPosition(), Vector3(-100 + 5, -100 + 5, 0));
}
