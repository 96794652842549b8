// Page views on the demo prefab through real pointer drags: the looping carousel snaps to the page
// a drag carries it to (a table of drags), stops at the first and last page, re-renders wrapped
// views for the page they stand for, glides with its ease-out timing, stops when pressed mid-snap
// and pages by button; the scroll-area pager snaps to the nearest page with inertia.
#include <cmath>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/controls/scroll_rect.h"
#include "periphery_fixture.h"
#include "ui/lists/vyq_page_view.h"

namespace {

using eng::Vector2;

class PageViewTest : public periphery::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Load("PageViews", 0);  // callbacks are wired before the view starts
    view = Get<VYQPageView>("Carousel");
    // The owner renders page numbers into the views, as a form would.
    view->onItemRender = [this](int page, eng::Transform* child) {
      shown[child->gameObject()->name()] = page;
      child->Find("Label")->GetComponent<eng::Text>()->set_text(std::to_string(page + 1));
    };
    view->onInitViewPage = [this] {
      for (int i = 0; i < 3; ++i) view->onItemRender(i, Find("Carousel/View" + std::to_string(i))->transform());
    };
    Frames(2);
    centre = ScreenOf("Carousel");
  }
  float X(int i) const { return Find("Carousel/View" + std::to_string(i))->transform()->localPosition().x; }
  float CentreX() const { return X(view->centerPageId()); }
  /// Drags the carousel by dx and waits until the snap has settled.
  void Swipe(float dx) {
    Drag(centre, {dx, 0}, 10);
    Frames(40);
  }
  /// Every view within a page of the centre shows the page it stands for.
  void ExpectViewsShowTheirPages() {
    const float w = 900;
    for (int i = 0; i < 3; ++i) {
      float x = X(i);
      if (std::fabs(x) > w * 1.01f) continue;
      int offset = int(std::lround(x / w));
      int want = view->PageIndex() + offset;
      if (want < 0 || want >= view->TotalPageNum) continue;
      EXPECT_EQ(shown["View" + std::to_string(i)], want) << "View" << i << " at " << x;
    }
  }

  VYQPageView* view = nullptr;
  std::map<std::string, int> shown;
  Vector2 centre;
};

}  // namespace

TEST_F(PageViewTest, DragsSnapToTheirPage) {
  struct Case {
    const char* what;
    std::vector<float> swipes;
    int page;
  };
  const Case cases[] = {
      {"a drag right at the first page does not move", {300}, 0},
      {"a short drag snaps back", {-200}, 0},
      {"past half a page the next page comes", {-600}, 1},
      {"back again", {-600, 600}, 0},
      {"three pages on, views wrap", {-600, -600, -600}, 3},
      {"the last page stops a drag left", {-600, -600, -600, -600, -600, -600}, 4},
      {"a drag left at the last page does not move", {-600, -600, -600, -600, -300}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    shown.clear();
    SetUp();
    for (float dx : c.swipes) Swipe(dx);
    EXPECT_EQ(view->PageIndex(), c.page);
    EXPECT_FALSE(view->AutoMoving());
    EXPECT_FLOAT_EQ(CentreX(), 0.0f) << "the centre view sits exactly in the middle";
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j)
        {
          const float r = std::fmod(std::fabs(X(i) - X(j)), 900.0f);
          EXPECT_NEAR(std::min(r, 900 - r), 0.0f, 0.01f) << "spacing of one width";
        }
    ExpectViewsShowTheirPages();
  }
}

TEST_F(PageViewTest, TapRecentresAndGlideTiming) {
  Swipe(-600);
  ASSERT_EQ(view->PageIndex(), 1);
  // A tap without moving re-centres the current page at once.
  Press(centre);
  Release(centre);
  Frames(2);
  EXPECT_EQ(view->PageIndex(), 1);
  EXPECT_FLOAT_EQ(CentreX(), 0.0f);

  // Pulled 0.4 of a width to the right and let go: back to the same page in 0.12 s.
  Drag(centre, {360 + 20, 0}, 10, false);  // the first 20 units pass the drag threshold
  const float pulled = CentreX();
  EXPECT_NEAR(pulled, 360, 25);
  Release(centre + Vector2{380, 0});
  EXPECT_TRUE(view->AutoMoving());
  const int framesExpected = int(std::ceil(std::fabs(CentreX()) / 900 * 0.3f * 60));
  int frames = 0;
  while (view->AutoMoving() && frames < 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, framesExpected, 2) << "0.3 s per page width";
  EXPECT_EQ(view->PageIndex(), 1);
  EXPECT_FLOAT_EQ(CentreX(), 0.0f);
}

TEST_F(PageViewTest, PressDuringASnapStopsItThereAndButtonsPage) {
  Drag(centre, {-600, 0}, 10);
  ASSERT_TRUE(view->AutoMoving());
  Frames(3);
  Press(centre);
  Frames(2);
  EXPECT_FALSE(view->AutoMoving());
  const float stoppedAt = CentreX();
  EXPECT_NE(stoppedAt, 0.0f) << "stopped where it was, not aligned";
  Frames(10);
  EXPECT_FLOAT_EQ(CentreX(), stoppedAt);
  Release(centre);  // the next release starts a new snap
  Frames(40);
  EXPECT_FLOAT_EQ(CentreX(), 0.0f);
  EXPECT_EQ(view->PageIndex(), 1);

  view->OnUpPage();
  Frames(40);
  EXPECT_EQ(view->PageIndex(), 2);
  view->OnDownPage();
  Frames(40);
  EXPECT_EQ(view->PageIndex(), 1);
  ExpectViewsShowTheirPages();

  // With a single page drags are ignored.
  view->TotalPageNum = 1;
  float before = CentreX();
  Drag(centre, {-600, 0}, 10);
  Frames(30);
  EXPECT_FLOAT_EQ(CentreX(), before);
}

TEST_F(PageViewTest, PagerSnapsToTheNearestPage) {
  auto* pager = Get<VYQPageView_Ex>("Pager");
  auto* area = Get<eng::ScrollRect>("Pager");
  ASSERT_TRUE(pager->isReady());
  ASSERT_EQ(pager->PageCount, 4);
  std::vector<int> changes;
  pager->OnPageChanged = [&](int p) { changes.push_back(p); };
  const Vector2 at = ScreenOf("Pager");
  struct Case {
    const char* what;
    float inertia, dx;
    int page;
  };
  const Case cases[] = {
      {"without inertia the nearest page to the release", 0, -600, 1},
      {"inertia carries a short drag one page further", 1.0f, -350, 2},
      {"a release that keeps the page", 0, -100, 2},
      {"back to the first", 0, 2000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pager->Inertia = c.inertia;
    size_t before = changes.size();
    int pageBefore = pager->currentPage();
    Drag(at, {c.dx, 0}, 10);  // the first step passes the drag threshold and does not scroll
    Frames(20);               // the glide ends after 0.25 s
    EXPECT_TRUE(pager->arrived());
    EXPECT_EQ(pager->currentPage(), c.page);
    EXPECT_NEAR(area->horizontalNormalizedPosition(), pager->pagePositions()[size_t(c.page)], 1e-3f);
    if (c.page == pageBefore) EXPECT_EQ(changes.size(), before) << "no change reported for the same page";
    else EXPECT_EQ(changes.back(), c.page);
  }
  // Disabled it is not ready; enabled again it prepares itself.
  pager->set_enabled(false);
  EXPECT_FALSE(pager->isReady());
  pager->set_enabled(true);
  EXPECT_TRUE(pager->isReady());
}
