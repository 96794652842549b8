// Sliders and scrollbars dragged through the frame loop.
#include <gtest/gtest.h>

#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "ui_events_test_util.h"

using namespace eng;
using namespace ui_events_test;

namespace {
// A 400x40 slider at the screen centre: track graphic, fill area with a fill, handle area with a
// 40x40 handle.
struct SliderFixture : UiFixture {
  GameObject* canvas = nullptr;
  Slider* slider = nullptr;
  RectTransform *fill = nullptr, *handle = nullptr;
  // Every value passed to onValueChanged, in order.
  std::vector<float> changes;
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas("Canvas");
    GameObject* go = MakeBox("Slider", canvas, {0, 0}, {400, 40});
    GameObject* fillArea = MakeRect("Fill Area", go, {0, 0}, {0, 0});
    Stretch(fillArea);
    fill = MakeRect("Fill", fillArea, {0, 0}, {0, 0})->GetComponent<RectTransform>();
    GameObject* handleArea = MakeRect("Handle Slide Area", go, {0, 0}, {0, 0});
    Stretch(handleArea);
    handle = MakeBox("Handle", handleArea, {0, 0}, {40, 40})->GetComponent<RectTransform>();
    slider = go->AddComponent<Slider>();
    // The fill has no size of its own. The slider sets its anchors as fractions of the stretched
    // area, so anchor values in the tests can be read directly as slider positions.
    slider->set_fillRect(fill);
    slider->set_handleRect(handle);
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    Frames();
  }
  // Anchors in opposite corners with a zero size delta make the rect equal to its parent, so the
  // fill and handle areas both span the full 400 px track.
  static void Stretch(GameObject* go) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_sizeDelta({0, 0});
  }
  // Screen point at fraction f along the track.
  Vector2 Track(float f) { return At(-200 + 400 * f, 0); }
};
}  // namespace

TEST_F(SliderFixture, PressJumpsAndDragFollowsThePointer) {
  // The handle starts around the left end, at value 0, so this point 100 px along is bare track.
  Down(Track(0.25f));
  EXPECT_NEAR(slider->value(), 0.25f, 1e-3f) << "a press on the track jumps there";
  Move(Track(0.6f));
  EXPECT_NEAR(slider->value(), 0.6f, 1e-3f) << "no drag threshold for sliders";
  Move(Track(1.4f));
  EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "clamped past the end";
  Move(Track(0.75f));
  Up(Track(0.75f));
  EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
  EXPECT_NEAR(fill->anchorMax().x, 0.75f, 1e-3f) << "the fill reaches the value";
  EXPECT_NEAR(handle->anchorMin().x, 0.75f, 1e-3f);
  EXPECT_NEAR(handle->anchorMax().x, 0.75f, 1e-3f);
  // One change each for 0.25, 0.6, the clamped 1.0 and 0.75. The release at the last position adds
  // none.
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_FLOAT_EQ(changes[2], 1.0f);
}

TEST_F(SliderFixture, GrabbingTheHandleKeepsItsOffset) {
  slider->set_value(0.5f);
  Frames();
  changes.clear();
  // The handle is 40 px wide, so 12 px from its centre is still inside it.
  Down(Track(0.5f) + Vector2(12, 0));  // on the handle, right of its centre
  EXPECT_FLOAT_EQ(slider->value(), 0.5f) << "no jump when the handle is grabbed";
  // The pointer has moved 100 of 400 px, which adds 0.25. If the grab offset were lost, the value
  // would be 312 / 400 = 0.78 instead.
  Move(Track(0.5f) + Vector2(112, 0));
  EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
  Up(Track(0.5f) + Vector2(112, 0));
}

TEST_F(SliderFixture, RangeWholeNumbersAndDirection) {
  struct Case {
    const char* name;
    Slider::Direction dir;
    float min, max;
    bool whole;
    float pressAt;  // fraction along the track from its left end
    float expected;
  } cases[] = {
      {"left to right over 0..10", Slider::Direction::LeftToRight, 0, 10, false, 0.33f, 3.3f},
      {"whole numbers round", Slider::Direction::LeftToRight, 0, 10, true, 0.33f, 3.0f},
      {"right to left counts from the right end", Slider::Direction::RightToLeft, 0, 1, false, 0.2f, 0.8f},
      {"negative range", Slider::Direction::LeftToRight, -5, 5, false, 0.5f, 0.0f},
  };
  // The press fraction is mapped onto the range: 0.33 of 0..10 is 3.3, or 3 when rounded; 0.2 from
  // the left is 0.8 counted from the right; and half of -5..5 is 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every setting is assigned for each case because the slider is shared and would otherwise
    // keep the previous range or direction.
    slider->set_direction(c.dir);
    slider->set_minValue(c.min);
    slider->set_maxValue(c.max);
    slider->set_wholeNumbers(c.whole);
    Frames();
    Tap(Track(c.pressAt));
    EXPECT_NEAR(slider->value(), c.expected, 1e-3f);
  }
  slider->set_direction(Slider::Direction::RightToLeft);
  slider->set_minValue(0);
  slider->set_maxValue(1);
  slider->set_wholeNumbers(false);
  slider->set_value(0.25f);
  // A value of 0.25 fills from 1 - 0.25 = 0.75 to the right end. The anchors are read without
  // running a frame, so the setters have to update them at once.
  EXPECT_NEAR(fill->anchorMin().x, 0.75f, 1e-3f) << "a right-to-left fill grows from the right";
  EXPECT_NEAR(fill->anchorMax().x, 1.0f, 1e-3f);
}

TEST_F(SliderFixture, FilledImageFollowsTheValueAndCodeChangesNotifyOnce) {
  Image* img = fill->gameObject()->AddComponent<Image>();
  img->set_type(Image::Type::Filled);
  // The fill was assigned in SetUp before it had an Image, so it is assigned again now that the
  // filled one exists.
  slider->set_fillRect(fill);
  changes.clear();
  slider->set_value(0.4f);
  slider->set_value(0.4f);
  slider->SetValueWithoutNotify(0.9f);
  // Setting 0.4 a second time changes nothing and 0.9 is set silently, which leaves a single
  // notification. The image still has to follow the silent change.
  EXPECT_EQ(changes, std::vector<float>{0.4f});
  EXPECT_NEAR(img->fillAmount(), 0.9f, 1e-4f);
  EXPECT_NEAR(fill->anchorMax().x, 1.0f, 1e-4f) << "a filled image keeps the whole area";
  slider->set_interactable(false);
  Tap(Track(0.1f));
  EXPECT_NEAR(slider->value(), 0.9f, 1e-4f) << "not interactable";
}

TEST_F(UiFixture, ScrollbarHandleDragAndPaging) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* bar = MakeBox("Bar", canvas, {0, 0}, {40, 500});
  GameObject* area = MakeRect("Sliding Area", bar, {0, 0}, {0, 0});
  auto* art = area->GetComponent<RectTransform>();
  art->set_anchorMin({0, 0});
  art->set_anchorMax({1, 1});
  art->set_sizeDelta({0, 0});
  auto* handle = MakeBox("Handle", area, {0, 0}, {0, 0})->GetComponent<RectTransform>();
  auto* sb = bar->AddComponent<Scrollbar>();
  sb->set_handleRect(handle);
  sb->set_direction(Scrollbar::Direction::BottomToTop);
  // A fifth of the 500 px bar is a 100 px handle, leaving 400 px of travel for values 0 to 1.
  sb->set_size(0.2f);
  sb->set_value(0);
  Frames();
  EXPECT_NEAR(handle->anchorMin().y, 0.0f, 1e-4f);
  EXPECT_NEAR(handle->anchorMax().y, 0.2f, 1e-4f);
  // Handle spans y 0..100 of the 500 bar (screen 710..810). Drag it up by 200: value 200/400.
  Down(At(0, -200));
  Move(At(0, -100));
  Move(At(0, 0));
  Up(At(0, 0));
  EXPECT_NEAR(sb->value(), 0.5f, 1e-3f);
  // A press above the handle pages up by one handle size each frame while held.
  sb->set_value(0);
  Frames();
  // The value is 0 again, so the handle ends at y -150 and this point is well above it.
  Down(At(0, 200));
  // The first page of 0.2 happens on the press itself, and the next frame adds another without any
  // pointer movement.
  EXPECT_NEAR(sb->value(), 0.2f, 1e-3f);
  Frames();
  EXPECT_NEAR(sb->value(), 0.4f, 1e-3f);
  Up(At(0, 200));
  // Read after the release, so the three frames that follow show whether paging has really
  // stopped.
  float v = sb->value();
  Frames(3);
  EXPECT_FLOAT_EQ(sb->value(), v);
  sb->set_numberOfSteps(3);
  // Three steps allow 0, 0.5 and 1. For 0.3 the nearest is 0.5, at a distance of 0.2 against 0.3
  // to zero.
  sb->set_value(0.3f);
  EXPECT_FLOAT_EQ(sb->value(), 0.5f) << "snapped to the steps";
}
