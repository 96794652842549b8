// Layout groups, fitters and the rebuild cycle: where children end up for given paddings, alignments
// and control/expand flags, rebuilt by the frame loop or on demand.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui_gfx_test_util.h"

using namespace eng;
using namespace uitest;

namespace {

// These tests compare rects and read no pixels, so the engine starts without video and keeps the
// default 1080x1920 size. Expected positions are relative to the panel, so where the panel sits on
// the canvas does not matter.
struct LayoutFixture : UIFixture {
  void SetUp() override { StartEngine(VideoMode::None); }

  /// A 400x200 panel with three children that prefer 100x50 (min 0, no flexible size).
  template <class G>
  G* Panel(std::vector<RectTransform*>& kids, Vector2 size = {400, 200}) {
    // The group keeps its default flags here, so a test must switch off the force-expand flags it
    // does not want before its first Tick.
    RectTransform* panel = Node("Panel", rootRect(), size);
    G* g = panel->gameObject()->AddComponent<G>();
    for (int i = 0; i < 3; ++i) {
      // The 80x40 size differs on purpose from the preferred 100x50: a result of 80 or 40 shows
      // that the group left that axis alone, 100 or 50 that it controlled it.
      RectTransform* k = Node("Child" + std::to_string(i), panel, {80, 40});
      auto* le = k->gameObject()->AddComponent<LayoutElement>();
      le->set_preferredWidth(100);
      le->set_preferredHeight(50);
      // Children are appended without clearing the vector, so callers pass an empty one for
      // kids[0] to be this panel's first child.
      kids.push_back(k);
    }
    return g;
  }
};

struct StackCase {
  const char* name;
  bool vertical;
  // Order is left, right, top, bottom; {5, 5, 10, 10} puts the first child at x 5, y 10.
  RectOffset padding;
  float spacing;
  TextAnchor alignment;
  bool controlW, controlH, expandW, expandH, reverse;
  // Indexed by child order, not by place on screen: in the reversed row want[0] is the rightmost
  // rect.
  Rect want[3];  // from the panel's top-left corner, y down
};

}  // namespace

TEST_F(LayoutFixture, StackedGroupsPlaceChildrenByPaddingAlignmentAndFlags) {
  // Three children of 100 leave 100 of the 400 width, so expanding gives each a third of that on
  // top of its preferred width.
  const float third = 100.0f / 3.0f;
  // The centred row shows how the numbers arise. Its content is 3 * 100 + 2 * 10 = 320 wide and
  // the padding leaves 370, so half of the spare 50 plus the left 10 starts it at x 35. Vertically
  // 180 is left for a height of 50, so y is 65 + 5 = 70. The lower-right row keeps widths of 80,
  // 240 in total, and so starts at 160.
  const StackCase cases[] = {
      {"row, top-left, preferred sizes", false, {}, 0, TextAnchor::UpperLeft, true, true, false, false, false,
       {{0, 0, 100, 50}, {100, 0, 100, 50}, {200, 0, 100, 50}}},
      {"row, expand width shares the surplus", false, {}, 0, TextAnchor::UpperLeft, true, true, true, false, false,
       {{0, 0, 100 + third, 50}, {100 + third, 0, 100 + third, 50}, {200 + 2 * third, 0, 100 + third, 50}}},
      {"row, expand height fills the inner height", false, {5, 5, 10, 10}, 0, TextAnchor::UpperLeft, true, true, false,
       true, false, {{5, 10, 100, 180}, {105, 10, 100, 180}, {205, 10, 100, 180}}},
      {"row, centred with padding and spacing", false, {10, 20, 5, 15}, 10, TextAnchor::MiddleCenter, true, true, false,
       false, false, {{35, 70, 100, 50}, {145, 70, 100, 50}, {255, 70, 100, 50}}},
      {"row, lower-right without width control keeps widths", false, {}, 0, TextAnchor::LowerRight, false, true, false,
       false, false, {{160, 150, 80, 50}, {240, 150, 80, 50}, {320, 150, 80, 50}}},
      {"row, reversed", false, {}, 0, TextAnchor::UpperLeft, true, true, false, false, true,
       {{200, 0, 100, 50}, {100, 0, 100, 50}, {0, 0, 100, 50}}},
      {"column, top-left", true, {}, 0, TextAnchor::UpperLeft, true, true, false, false, false,
       {{0, 0, 100, 50}, {0, 50, 100, 50}, {0, 100, 100, 50}}},
      {"column, expand height", true, {}, 0, TextAnchor::UpperLeft, true, true, false, true, false,
       {{0, 0, 100, 50 + 50.0f / 3}, {0, 50 + 50.0f / 3, 100, 50 + 50.0f / 3}, {0, 100 + 100.0f / 3, 100, 50 + 50.0f / 3}}},
      {"column, bottom-centre with spacing", true, {0, 0, 0, 20}, 5, TextAnchor::LowerCenter, true, true, false, false,
       false, {{150, 20, 100, 50}, {150, 75, 100, 50}, {150, 130, 100, 50}}},
      {"column, expand width without height control", true, {}, 0, TextAnchor::UpperRight, true, false, true, false,
       false, {{0, 0, 400, 40}, {0, 40, 400, 40}, {0, 80, 400, 40}}},
  };
  for (const StackCase& c : cases) {
    std::vector<RectTransform*> kids;
    // The base type carries the setters shared by rows and columns, so one block configures both.
    HorizontalOrVerticalLayoutGroup* g;
    if (c.vertical) g = Panel<VerticalLayoutGroup>(kids);
    else g = Panel<HorizontalLayoutGroup>(kids);
    g->set_padding(c.padding);
    g->set_spacing(c.spacing);
    g->set_childAlignment(c.alignment);
    g->set_childControlWidth(c.controlW);
    g->set_childControlHeight(c.controlH);
    g->set_childForceExpandWidth(c.expandW);
    g->set_childForceExpandHeight(c.expandH);
    g->set_reverseArrangement(c.reverse);
    // The setters do not need an order among themselves, because the rects are read after this
    // frame has rebuilt the layout.
    engine->Tick();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(RectNear(FromTopLeft(kids[size_t(i)]), c.want[i])) << c.name << " child " << i;
    // Removes the panel with its children before the next case builds another under the same root;
    // kids is declared inside the loop, so no stale pointers carry over.
    DestroyImmediate(g->gameObject());
  }
}

TEST_F(LayoutFixture, ChildScaleCountsInTheAdvance) {
  std::vector<RectTransform*> kids;
  auto* g = Panel<HorizontalLayoutGroup>(kids);
  g->set_childForceExpandWidth(false);
  g->set_childForceExpandHeight(false);
  // With this flag a child takes its width times its local x scale along the row: the first counts
  // as 100 * 2 = 200, so the second starts at 200 and the preferred width is 200 + 100 + 100 =
  // 400.
  g->set_childScaleWidth(true);
  kids[0]->set_localScale({2, 2, 1});
  engine->Tick();
  EXPECT_TRUE(RectNear(FromTopLeft(kids[1]), {200, 0, 100, 50}));
  EXPECT_TRUE(RectNear(FromTopLeft(kids[2]), {300, 0, 100, 50}));
  EXPECT_FLOAT_EQ(g->preferredWidth(), 400);
}

TEST_F(LayoutFixture, IgnoredAndInactiveChildrenAreSkippedAndChangesRelayout) {
  std::vector<RectTransform*> kids;
  auto* g = Panel<HorizontalLayoutGroup>(kids);
  // Height expansion stays on, which is why the children below are 200 tall instead of their
  // preferred 50.
  g->set_childForceExpandWidth(false);
  // The ignored child takes no slot, so the second child starts at x 0.
  kids[0]->gameObject()->GetComponent<LayoutElement>()->set_ignoreLayout(true);
  engine->Tick();
  EXPECT_TRUE(RectNear(FromTopLeft(kids[1]), {0, 0, 100, 200}));
  EXPECT_TRUE(RectNear(FromTopLeft(kids[2]), {100, 0, 100, 200}));

  // Turning a child off and adding a new one re-lays the group in the next frame.
  kids[1]->gameObject()->SetActive(false);
  RectTransform* extra = Node("Extra", g->rectTransform(), {30, 30});
  engine->Tick();
  EXPECT_TRUE(RectNear(FromTopLeft(kids[2]), {0, 0, 100, 200}));
  EXPECT_TRUE(RectNear(FromTopLeft(extra), {100, 0, 0, 200})) << "no layout element: min and preferred 0";
}

// Cells 0 and 4 of five are enough to tell corner, axis and wrapping apart. With 100 cells and 10
// spacing the step is 110. From the lower right with two columns there are three rows, so cell 0
// lands in column 1, row 2 at (110, 220), and cell 4, alone in the last-filled row, at (110, 0).
// Flexible fits three columns into 400, giving a 320x210 block centred at offset (40, 95); cell 4
// is column 1, row 1, at (150, 205).
TEST_F(LayoutFixture, GridPlacesCellsByCornerAxisAndConstraint) {
  struct Case {
    const char* name;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    GridLayoutGroup::Constraint constraint;
    int count;
    TextAnchor alignment;
    Rect first, last;  // cells 0 and 4
  } cases[] = {
      {"two columns from top-left", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal,
       GridLayoutGroup::Constraint::FixedColumnCount, 2, TextAnchor::UpperLeft, {0, 0, 100, 100}, {0, 220, 100, 100}},
      {"two columns from lower-right", GridLayoutGroup::Corner::LowerRight, GridLayoutGroup::Axis::Horizontal,
       GridLayoutGroup::Constraint::FixedColumnCount, 2, TextAnchor::UpperLeft, {110, 220, 100, 100}, {110, 0, 100, 100}},
      {"two rows filled column first", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Vertical,
       GridLayoutGroup::Constraint::FixedRowCount, 2, TextAnchor::UpperLeft, {0, 0, 100, 100}, {220, 0, 100, 100}},
      {"flexible, centred", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal,
       GridLayoutGroup::Constraint::Flexible, 2, TextAnchor::MiddleCenter, {40, 95, 100, 100}, {150, 205, 100, 100}},
  };
  for (auto& c : cases) {
    RectTransform* panel = Node("Grid", rootRect(), {400, 400});
    auto* g = panel->gameObject()->AddComponent<GridLayoutGroup>();
    g->set_cellSize({100, 100});
    g->set_spacing({10, 10});
    g->set_startCorner(c.corner);
    g->set_startAxis(c.axis);
    g->set_constraint(c.constraint);
    g->set_constraintCount(c.count);
    g->set_childAlignment(c.alignment);
    std::vector<RectTransform*> cells;
    // The 10x10 size must not survive: the grid gives cells its own cell size.
    for (int i = 0; i < 5; ++i) cells.push_back(Node("Cell", panel, {10, 10}));
    engine->Tick();
    EXPECT_TRUE(RectNear(FromTopLeft(cells[0]), c.first)) << c.name;
    EXPECT_TRUE(RectNear(FromTopLeft(cells[4]), c.last)) << c.name;
    DestroyImmediate(panel->gameObject());
  }
}

TEST_F(LayoutFixture, ContentSizeFitterTakesThePreferredSizeOfItsGroup) {
  std::vector<RectTransform*> kids;
  auto* g = Panel<VerticalLayoutGroup>(kids);
  g->set_padding({0, 0, 5, 15});
  g->set_spacing(10);
  g->set_childForceExpandHeight(false);
  auto* fit = g->gameObject()->AddComponent<ContentSizeFitter>();
  fit->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  // The two axes use different modes, so mixing up minimum and preferred sizes would show in the
  // width or the height.
  fit->set_horizontalFit(ContentSizeFitter::FitMode::MinSize);
  engine->Tick();
  Rect r = g->rectTransform()->rect();
  EXPECT_FLOAT_EQ(r.height, 5 + 50 * 3 + 10 * 2 + 15);
  EXPECT_FLOAT_EQ(r.width, 0) << "children have no min width";
  // The third child sits below the top padding and two steps of child plus spacing: 5 + 2 * (50 +
  // 10) = 125.
  EXPECT_TRUE(RectNear(FromTopLeft(kids[2]), {0, 125, 0, 50}));

  // A child that grows pushes the fitted size in the next frame.
  kids[0]->gameObject()->GetComponent<LayoutElement>()->set_preferredHeight(150);
  engine->Tick();
  // The children now add up to 150 + 50 + 50 = 250, so the fitted height goes from 190 to 290.
  EXPECT_FLOAT_EQ(g->rectTransform()->rect().height, 5 + 250 + 20 + 15);
}

TEST_F(LayoutFixture, ForcedRebuildPlacesAtOnceAndPendingOnesWaitForTheFrame) {
  std::vector<RectTransform*> kids;
  auto* g = Panel<VerticalLayoutGroup>(kids);
  g->set_childForceExpandHeight(false);
  engine->Tick();
  // The frame must have emptied the queue first, or the pending count checked further down could
  // come from building the panel.
  ASSERT_EQ(LayoutRebuilder::pendingCount(), 0);
  RectTransform* added = Node("Added", g->rectTransform(), {100, 100});
  added->gameObject()->AddComponent<LayoutElement>()->set_preferredHeight(30);
  // Queued only: nothing moves until the frame rebuilds (or someone forces it).
  EXPECT_GE(LayoutRebuilder::pendingCount(), 1);
  LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  // No Tick runs before this check, so the forced rebuild alone placed the child. Three children
  // of 50 put it at y 150; its height is the preferred 30, not the 100 it was created with, and
  // its width expands to the panel's 400.
  EXPECT_TRUE(RectNear(FromTopLeft(added), {0, 150, 400, 30}));
}

TEST_F(LayoutFixture, WrappedTextGrowsTallerAndDrivesItsFitter) {
  // At 2000 wide the text fits on one line, which gives the baseline height for the comparison at
  // 300.
  RectTransform* rt = Node("Label", rootRect(), {2000, 100});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->set_fontSize(40);
  text->set_text("Plenty of words to wrap over several lines when the box gets narrow enough");
  float oneLine = text->preferredHeight();
  float wide = text->preferredWidth();
  ASSERT_GT(oneLine, 0);
  EXPECT_GT(wide, 400);
  rt->set_sizeDelta({300, 100});
  // Read without a Tick in between: the preferred height has to follow the new rect width straight
  // away.
  float narrow = text->preferredHeight();
  EXPECT_GT(narrow, oneLine * 2.5f) << "at 300 wide the text needs several lines";
  EXPECT_FLOAT_EQ(text->preferredWidth(), wide) << "preferred width ignores wrapping";

  auto* fit = rt->gameObject()->AddComponent<ContentSizeFitter>();
  // Just the vertical fit is set, so the width stays 300 and the fitted height must equal the
  // wrapped height measured above.
  fit->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
  engine->Tick();
  EXPECT_NEAR(rt->rect().height, narrow, 0.01f);
}
