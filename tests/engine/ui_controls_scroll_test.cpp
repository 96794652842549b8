// Scroll rects driven by pointer drags over frames: fling with inertia, rubber band and elastic
// return, clamping, normalized positions and the value-changed event.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/time.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/scrollbar.h"
#include "ui_events_test_util.h"

using namespace eng;
using namespace ui_events_test;

namespace {
// A 600x600 view at the centre scrolling a 600x1800 content anchored at its top (vertical only).
struct ScrollFixture : UiFixture {
  GameObject* canvas = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  // Holds the normalized position from each notification, including any raised during SetUp, so a
  // test that counts them clears the list first.
  std::vector<Vector2> changes;
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas("Canvas");
    GameObject* view = MakeBox("Scroll View", canvas, {0, 0}, {600, 600});
    scroll = view->AddComponent<ScrollRect>();
    content = MakeRect("Content", view, {0, 0}, {600, 1800})->GetComponent<RectTransform>();
    content->set_anchorMin({0.5f, 1});
    content->set_anchorMax({0.5f, 1});
    content->set_pivot({0.5f, 1});
    // Set after the anchors and pivot because it is measured from them. With both at the top edge,
    // y = 0 aligns the tops and grows as the content moves up, reaching 1800 - 600 = 1200 at the
    // bottom.
    content->set_anchoredPosition({0, 0});
    scroll->content = content;
    scroll->horizontal = false;
    scroll->onValueChanged.AddListener([this](Vector2 v) { changes.push_back(v); });
    Frames();
  }
  float Y() const { return content->anchoredPosition().y; }
  // The engine's frame step, which the tests use to compute expected motion frame by frame.
  float dt() const { return engine->options().frameDelta; }
};
}  // namespace

TEST_F(ScrollFixture, FlingKeepsMovingAndSlowsByTheDecelerationRate) {
  Down(At(0, -200));
  // Ten steps of 20 px upwards, which scrolls towards the bottom of the content.
  DragPath(At(0, -200), At(0, 0), 10);
  Up(At(0, 0));
  float v = scroll->velocity().y;
  float p = Y();
  EXPECT_GT(v, 500.0f) << "the fling takes the finger's speed (20 px a frame)";
  // The step that crosses the drag threshold does not move the content, leaving 180 of the 200 px,
  // and the release frame adds one step of inertia. The loop below starts from the measured
  // position and speed, so this wide tolerance does not carry over into it.
  EXPECT_NEAR(p, 180.0f + v * dt(), 40.0f);
  // After the release the content follows v *= rate^dt, p += v dt until |v| < 1.
  int moving = 0;
  for (int i = 0; i < 300; ++i) {
    Frames();
    // The order matters: the speed decays, is cut to zero below 1, and only then moves the
    // content. Moving first would use the undecayed speed and drift away from the scroll rect.
    v *= std::pow(scroll->decelerationRate, dt());
    if (std::fabs(v) < 1) v = 0;
    p += v * dt();
    ASSERT_NEAR(Y(), p, 0.05f) << "frame " << i;
    ASSERT_NEAR(scroll->velocity().y, v, 0.05f) << "frame " << i;
    if (v != 0) ++moving;
  }
  EXPECT_EQ(scroll->velocity().y, 0.0f) << "comes to rest";
  EXPECT_GT(moving, 100) << "for a couple of seconds";
  // Also guards the model above, which knows nothing about edges and holds only while the content
  // stays clear of them.
  EXPECT_LT(Y(), 1200.0f) << "this fling stays inside the content";
}

TEST_F(ScrollFixture, PullPastTheTopPerMovementType) {
  const float pulled = 180;  // 200 px minus the 20 px step that crossed the drag threshold
  // The further the pull, the less the content follows. Here 0.55 * 180 / 600 = 0.165, and (1 - 1
  // / 1.165) * 600 is about 85, so 180 px of finger travel shows as 85 px. It is negative because
  // the content hangs below the top edge.
  const float band = -(1 - 1 / (1 + 0.55f * pulled / 600)) * 600;
  struct Case {
    const char* name;
    ScrollRect::MovementType type;
    // Expected y while the finger is still down, and 60 frames after it lifts.
    float held, after;
  } cases[] = {
      {"elastic: rubber band, then back to the edge", ScrollRect::MovementType::Elastic, band, 0},
      {"clamped: stops at the edge", ScrollRect::MovementType::Clamped, 0, 0},
      {"unrestricted: follows the finger and stays", ScrollRect::MovementType::Unrestricted, -pulled, -pulled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scroll->movementType = c.type;
    content->set_anchoredPosition({0, 0});
    Frames();
    Down(At(0, 0));
    DragPath(At(0, 0), At(0, -200), 10);
    // Without this pause the unrestricted content would coast on past -180 after the release.
    Frames(60);  // hold still: the fling speed fades away
    EXPECT_NEAR(Y(), c.held, 0.05f);
    Up(At(0, -200));
    Frames(60);
    EXPECT_NEAR(Y(), c.after, 0.5f);
  }
}

TEST_F(ScrollFixture, ElasticReturnIsACriticallyDampedSpring) {
  Down(At(0, 0));
  DragPath(At(0, 0), At(0, -200), 10);
  Frames(60);
  // Taken from the scroll rect after the hold, because the spring formula below assumes a start
  // from rest. The ASSERT makes sure there is a real pull to return from.
  const float x0 = Y();
  ASSERT_LT(x0, -50.0f);
  Up(At(0, -200));
  // x(t) = x0 (1 + wt) e^(-wt) with w = 2 / elasticity; the first step runs in the release frame.
  const float w = 2.0f / scroll->elasticity;
  float prev = x0;
  for (int k = 1; k <= 30; ++k) {
    // Up has already run the first step, so the position is checked before the frame is advanced
    // and k starts at 1.
    float t = float(k) * dt();
    float expected = x0 * (1 + w * t) * std::exp(-w * t);
    ASSERT_NEAR(Y(), expected, 1.0f) << "frame " << k;
    ASSERT_GE(Y(), prev - 1e-4f) << "moves toward the edge only";
    ASSERT_LE(Y(), 0.0f) << "no overshoot";
    prev = Y();
    Frames();
  }
  EXPECT_NEAR(Y(), 0.0f, 0.1f) << "back at the edge in half a second";
  EXPECT_EQ(scroll->velocity().y, 0.0f);
}

TEST_F(ScrollFixture, NormalizedPositionAndValueChanged) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "top";
  struct Case {
    float normalized, contentY;
  } cases[] = {{0.0f, 1200}, {0.5f, 600}, {0.25f, 900}, {1.0f, 0}};
  // With 1 at the top and 0 at the bottom, y is (1 - normalized) * 1200, so 0.25 gives 900. Each
  // case differs from the position left by the one before, so each is a real change.
  for (const Case& c : cases) {
    changes.clear();
    scroll->set_verticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(Y(), c.contentY, 0.01f);
    // Two frames, to show that the second one does not repeat the notification.
    Frames(2);
    ASSERT_EQ(changes.size(), 1u) << "one notification per change";
    EXPECT_NEAR(changes[0].y, c.normalized, 1e-4f);
    EXPECT_NEAR(scroll->normalizedPosition().y, c.normalized, 1e-4f);
  }
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f) << "no horizontal room";

  // Content shorter than the view cannot scroll.
  content->set_sizeDelta({600, 300});
  Frames();
  scroll->set_verticalNormalizedPosition(0);
  EXPECT_NEAR(Y(), 0.0f, 0.01f);
}

TEST_F(ScrollFixture, StopMovementAndATouchEndAFling) {
  struct Case {
    const char* name;
    bool touch;
  } cases[] = {{"StopMovement", false}, {"a new touch", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    content->set_anchoredPosition({0, 0});
    Frames();
    Down(At(0, -200));
    DragPath(At(0, -200), At(0, 0), 10);
    Up(At(0, 0));
    Frames(5);
    ASSERT_GT(scroll->velocity().y, 100.0f);
    if (c.touch) Down(At(0, 0));
    else scroll->StopMovement();
    // Read after the stop, since the content was still moving until then. The touch stays down for
    // the ten frames that follow.
    float y = Y();
    Frames(10);
    EXPECT_NEAR(Y(), y, 0.01f);
    if (c.touch) Up(At(0, 0));
  }
}

TEST_F(ScrollFixture, ScrollbarShowsTheViewAndMovesTheContent) {
  GameObject* bar = MakeBox("Scrollbar", canvas, {320, 0}, {20, 600});
  auto* handle = MakeBox("Handle", bar, {0, 0}, {0, 0})->GetComponent<RectTransform>();
  auto* sb = bar->AddComponent<Scrollbar>();
  sb->set_handleRect(handle);
  sb->set_direction(Scrollbar::Direction::BottomToTop);
  scroll->set_verticalScrollbar(sb);
  scroll->set_verticalNormalizedPosition(0.5f);
  Frames(2);
  // The handle shows the visible share of the content, 600 / 1800.
  EXPECT_NEAR(sb->size(), 1.0f / 3.0f, 1e-3f);
  EXPECT_NEAR(sb->value(), 0.5f, 1e-3f);
  // Zero is the bottom end of this bar, hence y = 1200. No frame runs before the check, so the
  // content has to move within the call.
  sb->set_value(0.0f);
  EXPECT_NEAR(Y(), 1200.0f, 0.01f) << "moving the bar scrolls the content";
}
