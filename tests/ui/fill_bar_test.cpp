// The round-ended progress bar: the fill pill's width follows the image's fill amount inside the
// track's insets, never narrower than a round dot while above 0, not drawn at 0, and it follows a
// fill that changes on a later frame.
#include "tests/ui/widget_fixture.h"

#include "ui/widgets/vyq_fill_bar.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

struct FillBarTest : WidgetTest {
  Image* image = nullptr;
  RectTransform* rect = nullptr;
  void SetUp() override {
    WidgetTest::SetUp();
    GameObject* track = UiObject("Track", {800, 72});
    GameObject* fill = UiObject("Slider", {-20, 52}, {}, track->transform());
    rect = fill->GetComponent<RectTransform>();
    rect->set_anchorMin({0, 0.5f});
    rect->set_anchorMax({1, 0.5f});
    image = fill->AddComponent<Image>();
    image->set_type(Image::Type::Sliced);
    fill->AddComponent<VYQFillBar>();
  }
};

TEST_F(FillBarTest, WidthFollowsTheFillInsideTheInsets) {
  struct Case {
    float fill;
    bool drawn;
    float width;
  };
  // Full width 780 (800 less two insets of 10); a dot is as wide as the bar is high (52).
  const Case cases[] = {{0, false, -1}, {0.01f, true, 52}, {0.25f, true, 195}, {0.5f, true, 390},
                        {1, true, 780}, {1.5f, true, 780}, {-1, false, -1}};
  for (const Case& c : cases) {
    image->set_fillAmount(c.fill);
    Frames(1);
    SCOPED_TRACE(c.fill);
    EXPECT_EQ(image->enabled(), c.drawn);
    if (!c.drawn) continue;
    EXPECT_NEAR(rect->rect().width, c.width, 0.5f);
    // It grows from the left inset.
    Vector3 corners[4];
    rect->GetLocalCorners(corners);
    const float left = rect->localPosition().x + corners[0].x;
    EXPECT_NEAR(left, -390, 0.5f);
  }
}

}  // namespace
