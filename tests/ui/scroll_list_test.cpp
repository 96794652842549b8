// Recycling scroll list on the real frame loop: the pool stays at (visible lines + 1) x per line
// over a thousand items while every visible item has exactly one cell showing it, jumps land on
// their item, the count and callbacks follow the list's life, fitting and sorting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "ui/lists/vyq_scroll_list.h"
#include "ui/widgets/register_ui_widgets.h"

namespace {

using namespace eng;

// Builds a real scroll view with a recycling list in it, moves its content by direct offsets,
// jumps and injected drags, and compares the live cells with positions worked out separately. The
// cell type records which index it was last filled with and how often, and the filler callback
// installed while building writes both. After a move, one check walks the active cells and every
// data index, so gaps, duplicates and misplaced cells all show up. Each test builds its list first
// and then runs a frame so that the list starts; counts, jumps and scrolling usually follow that.
class TestCell : public UICell {
  ENG_COMPONENT(TestCell)
 public:
  // Stays -1 until the filler runs, so a cell that is visible but was never filled cannot match
  // its name.
  int shown = -1;
  int renders = 0;
};

using Arr = VYQScrollList::Arrangement;

// The defaults give a line pitch of 100 + 10 = 110 in a view 1000 high, the numbers used in most
// tests. The recycle cases fill these fields by position, so their order matters.
struct ListSpec {
  Arr arrangement = Arr::Vertical;
  int perLine = 1;
  Vector2 view{600, 1000};
  Vector2 cell{600, 100};
  float rowSpace = 10, columnSpace = 0;
};

class ScrollListTest : public ::testing::Test {
 protected:
  // The engine has to exist before any object is created, and TestCell is registered before a list
  // can make copies of the template.
  void SetUp() override {
    EngineOptions o;
    // Tests below count frames against jump durations, so frame time must not depend on the
    // machine's speed.
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    Input::Reset();
    RegisterUIWidgetTypes();
    TypeRegistry::Get().RegisterComponent<TestCell>("TestCell");
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* c = GameObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>();
    c->AddComponent<GraphicRaycaster>();
    canvas = c;
  }
  // Destroying the engine ends all scene objects, so the fixture's raw pointers are dead
  // afterwards. Input is reset separately because its state is static and would reach the next
  // test.
  void TearDown() override {
    engine.reset();
    Input::Reset();
  }

  /// A scroll view with a viewport, a content and a cell template; the list is added last.
  VYQScrollList* Build(const ListSpec& s, int countBeforeStart = -1) {
    auto* view = GameObject::Create("List", canvas->transform());
    auto* vrt = view->AddComponent<RectTransform>();
    vrt->set_sizeDelta(s.view);
    view->AddComponent<Image>();  // hit area for drags
    auto* vp = GameObject::Create("Viewport", vrt);
    auto* vprt = vp->AddComponent<RectTransform>();
    vprt->set_anchorMin({0, 0});
    vprt->set_anchorMax({1, 1});
    vprt->set_sizeDelta({0, 0});
    vp->AddComponent<RectMask2D>();
    auto* content = GameObject::Create("Content", vprt);
    content->AddComponent<RectTransform>();
    auto* tpl = GameObject::Create("Cell", vrt);
    tpl->AddComponent<RectTransform>()->set_sizeDelta(s.cell);
    tpl->AddComponent<TestCell>();
    // The template hangs under the view, not the content, and is inactive, so it never counts in
    // the checks on the content's children.
    tpl->SetActive(false);
    scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->viewport = vprt;
    scroll->horizontal = s.arrangement == Arr::Horizontal;
    scroll->vertical = s.arrangement == Arr::Vertical;
    // Without inertia the content does not coast on after a move, so offsets can be compared
    // exactly.
    scroll->inertia = false;
    // By now the scroll area has its content and viewport, so the list can find both as soon as it
    // is added.
    list = view->AddComponent<VYQScrollList>();
    list->arrangement = s.arrangement;
    list->rowSpace = s.rowSpace;
    list->columuSpace = s.columnSpace;
    list->set_MaxPerLine(s.perLine);  // not built yet: only stored
    list->set_Item(tpl);
    // The lambda captures the fixture, which outlives the list because TearDown destroys the
    // engine first. It must return void for the ASSERT inside it to compile.
    list->onCellForRowAtIndexPath = [this](int i, Transform* child, UICell* cell) {
      auto* tc = dynamic_cast<TestCell*>(cell);
      ASSERT_NE(tc, nullptr) << "cells reach the filler typed";
      EXPECT_EQ(child->gameObject()->name(), std::to_string(i)) << "a cell is named after its index when filled";
      tc->shown = i;
      ++tc->renders;
      ++fills;
    };
    // The default of -1 leaves the count unset; zero or more stores it before the first frame, and
    // so before the list starts.
    if (countBeforeStart >= 0) list->set_ChildCount(countBeforeStart);
    // The local variable hides the member of the same name, hence the explicit this.
    this->content = content->GetComponent<RectTransform>();
    spec = s;
    return list;
  }

  void Frames(int n = 1) { engine->RunFrames(n); }
  // Scrolling forward makes y grow in a vertical list but makes x negative in a horizontal one, so
  // the callers flip the sign.
  Vector2 Offset() const { return content->anchoredPosition(); }
  void ScrollTo(Vector2 offset) {
    content->set_anchoredPosition(offset);
    Frames(1);  // the scroll area reports the move in its late update
  }
  // Surplus cells stay under the content as inactive objects, so they have to be filtered out
  // here.
  std::vector<TestCell*> ActiveCells() const {
    std::vector<TestCell*> v;
    for (GameObject* g : content->gameObject()->children())
      if (g->activeSelf()) v.push_back(g->GetComponent<TestCell>());
    return v;
  }
  /// Top-left of a data index relative to the content's top-left, from the list's layout rules.
  Vector2 Expected(int i) const {
    int line = i / spec.perLine, slot = i % spec.perLine;
    // Size and spacing are read from the list, not the spec, because auto layout may change both.
    Vector2 item = list->ItemSize();
    if (spec.arrangement == Arr::Vertical)
      return {float(slot) * (item.x + list->columuSpace), -float(line) * (item.y + list->rowSpace)};
    return {float(line) * (item.x + list->columuSpace), -float(slot) * (item.y + list->rowSpace)};
  }
  /// Every item that overlaps the view has exactly one active cell, placed where it belongs and
  /// filled with its own index.
  void ExpectViewCovered() {
    const Vector2 off = Offset();
    const Vector2 item = list->ItemSize();
    std::vector<int> owners(size_t(list->ChildCount()), 0);
    for (TestCell* c : ActiveCells()) {
      int k = std::stoi(c->gameObject()->name());
      // The range is asserted before the index is used on owners. A failed ASSERT leaves just this
      // method; the calling test goes on.
      ASSERT_GE(k, 0);
      ASSERT_LT(k, list->ChildCount());
      ++owners[size_t(k)];
      EXPECT_EQ(c->shown, k) << "a cell shows the index of its name";
      auto* rt = c->gameObject()->GetComponent<RectTransform>();
      EXPECT_NEAR(rt->anchoredPosition().x, Expected(k).x, 0.01f);
      EXPECT_NEAR(rt->anchoredPosition().y, Expected(k).y, 0.01f);
    }
    for (int k = 0; k < list->ChildCount(); ++k) {
      Vector2 p = Expected(k);
      // Both comparisons are strict, so an item that merely touches an edge is not visible. With a
      // pitch of 110 at offset 0, row 9 starts at 990 and counts, while row 10 starts at 1100 and
      // does not.
      bool visible = spec.arrangement == Arr::Vertical
                         ? (-p.y < off.y + spec.view.y && -p.y + item.y > off.y)
                         : (p.x < -off.x + spec.view.x && p.x + item.x > -off.x);
      if (visible) {
        ASSERT_EQ(owners[size_t(k)], 1) << "visible item " << k << " at offset " << off.x << "," << off.y;
      }
      else ASSERT_LE(owners[size_t(k)], 1) << "item " << k;
    }
  }

  // Owns the scene that the raw pointers below refer to; they are borrowed and are replaced by
  // each Build.
  std::unique_ptr<Engine> engine;
  GameObject* canvas = nullptr;
  ScrollRect* scroll = nullptr;
  VYQScrollList* list = nullptr;
  RectTransform* content = nullptr;
  // The spec last built, which the expected positions and the visibility test depend on.
  ListSpec spec;
  // Total fills over all cells, whereas a cell's own renders counts just that cell.
  int fills = 0;
};

struct RecycleCase {
  const char* name;
  ListSpec spec;
  int visibleLines;  // lines that can overlap the view at once
};

class ScrollListRecycle : public ScrollListTest, public ::testing::WithParamInterface<RecycleCase> {};

TEST_P(ScrollListRecycle, PoolStaysBoundedOverAThousandItemsAndCoversTheView) {
  const RecycleCase& c = GetParam();
  Build(c.spec);
  Frames(1);
  list->set_ChildCount(1000);
  // The spare line is needed when lines are cut at both ends: Grid3 at offset 100 touches the rows
  // starting at 0 and at 1000, six rows in a view five pitches long. The bounds come to 11, 18 and
  // 12 cells.
  const int bound = (c.visibleLines + 1) * c.spec.perLine;
  // TotalCount is in lines, not cells, so perLine does not appear here.
  EXPECT_EQ(list->TotalCount(), c.visibleLines + 1);
  const Vector2 size = list->ContentSize();
  const bool vertical = c.spec.arrangement == Arr::Vertical;
  const float range = vertical ? size.y - c.spec.view.y : size.x - c.spec.view.x;
  ASSERT_GT(range, 10000) << "a long list";
  // The step cycles through 37, 98, 159, 220 and 281, so at a pitch of 110 a move crosses anything
  // from no line to three.
  int steps = 0;
  // Forward in uneven steps, then back, so lines are crossed one and several at a time.
  for (float d = 0; d <= range; d += 37 + float(steps % 5) * 61, ++steps) {
    ScrollTo(vertical ? Vector2{0, d} : Vector2{-d, 0});
    ASSERT_LE(content->gameObject()->childCount(), bound);
    ExpectViewCovered();
  }
  for (float d = range; d >= 0; d -= 173) {
    ScrollTo(vertical ? Vector2{0, d} : Vector2{-d, 0});
    ASSERT_LE(content->gameObject()->childCount(), bound);
    ExpectViewCovered();
  }
  // Equality also shows that the pool reached its full size, which the upper bound in the loops
  // cannot.
  EXPECT_EQ(int(list->Items().size()), bound) << "the pool filled once and never grew past its bound";
  EXPECT_GT(steps, 100);
}

// The pitches are 110, 200 and 215, and the line counts are the view's length over the pitch,
// rounded up: 1000 / 110 gives 10, 1000 / 200 gives 5 and 900 / 215 gives 5.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ScrollListRecycle,
    ::testing::Values(RecycleCase{"Rows", {Arr::Vertical, 1, {600, 1000}, {600, 100}, 10, 0}, 10},
                      RecycleCase{"Grid3", {Arr::Vertical, 3, {600, 1000}, {180, 180}, 20, 0}, 5},
                      RecycleCase{"Columns2", {Arr::Horizontal, 2, {900, 500}, {200, 200}, 0, 15}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollListTest, JumpsLandOnTheItem) {
  Build({});
  Frames(1);
  list->set_ChildCount(1000);
  const float pitch = 110, view = 1000;
  // The last line has no gap after it, so the content is 1000 * 110 - 10 = 109990 high and the
  // last full view starts at 108990.
  const float last = list->ContentSize().y - view;

  struct Jump {
    int index;
    float align;
    float wantOffset;
  };
  // For item 250 the line starts at 27500; at the bottom edge the offset is 27500 + 110 - 1000 =
  // 26610, with the row gap included. Item 3 would give 330 + 110 - 1000 = -560, which is held at
  // 0.
  const Jump aligned[] = {
      {0, 0, 0},
      {250, 0, 250 * pitch},
      {250, 1, 250 * pitch + pitch - view},  // the item's line at the bottom edge
      {250, 2, 250 * pitch + pitch - view},  // align clamped to 1
      {250, -1, 250 * pitch},                // clamped to 0
      {995, 0, last},                        // near the end: the last full view
      {3, 1, 0},                             // would scroll above the top
  };
  for (const Jump& j : aligned) {
    list->JumpToViewItem(j.index, j.align);
    // Offset and cells are checked before any frame runs, since an aligned jump must finish inside
    // the call; the check after the frame shows that the late update does not disturb it.
    EXPECT_NEAR(Offset().y, j.wantOffset, 0.01f) << "item " << j.index << " align " << j.align;
    ExpectViewCovered();
    Frames(1);
    ExpectViewCovered();
  }

  // The plain jump goes through the normalized position; the cells follow a frame later.
  for (int index : {0, 137, 500, 900}) {
    // The second argument's type picks the kind of jump: a bool means the plain one, a float such
    // as 0.0f the aligned one.
    list->JumpToViewItem(index, true);
    Frames(1);
    const float top = float(index) * pitch;
    EXPECT_LT(top, Offset().y + view) << index;
    EXPECT_GT(top + 100, Offset().y) << "item " << index << " is in view";
    ExpectViewCovered();
  }

  // A timed jump moves linearly and ends exactly on the item's line.
  list->JumpToViewItem(0, 0.0f);
  list->JumpToViewItemByTime(600, 0.5f);
  Frames(15);
  const float midway = Offset().y;
  // The whole way is 66000, so the band is 19800 to 46200; it is wide enough not to depend on the
  // exact frame at which the jump starts to advance.
  EXPECT_GT(midway, 0.3f * 600 * pitch);
  EXPECT_LT(midway, 0.7f * 600 * pitch);
  Frames(20);
  EXPECT_NEAR(Offset().y, 600 * pitch, 0.01f);
  ExpectViewCovered();
}

TEST_F(ScrollListTest, TimedJumpsAtOnceWithZeroTimeAndTheNewestReplacesARunningOne) {
  Build({});
  Frames(1);
  list->set_ChildCount(300);
  list->JumpToViewItemByTime(40, 0);
  EXPECT_NEAR(Offset().y, 40 * 110, 0.01f) << "no time: at once, inside the call";
  list->JumpToViewItemByTime(200, 1.0f);
  Frames(10);
  list->JumpToViewItemByTime(10, 0.25f);
  // At 60 frames a second, the 50 frames run here are fewer than the first jump's full second, so
  // if it were still alive it would pull the content away from item 10.
  Frames(40);
  EXPECT_NEAR(Offset().y, 10 * 110, 0.01f) << "the first jump no longer moves the content";
  ExpectViewCovered();
}

TEST_F(ScrollListTest, EmptyListJumpKeepsPosition) {
  Build({});
  Frames(1);
  list->set_ChildCount(0);
  // Zero lines of 110 less one gap of 10 leaves a negative height, which the list and the scroll
  // area must both cope with.
  EXPECT_NEAR(list->ContentSize().y, -10, 0.01f) << "margins + extra - one row gap";
  Frames(30);  // let the scroll area settle the empty content
  const Vector2 settled = Offset();
  list->JumpToViewItem(5, true);
  Frames(2);
  EXPECT_NEAR(Offset().y, settled.y, 0.5f) << "the jump itself moves nothing";
  EXPECT_EQ(Offset().x, settled.x);
  EXPECT_TRUE(ActiveCells().empty());
}

TEST_F(ScrollListTest, CountBeforeStartIsLaidOutAtStartFirstLayoutThenInit) {
  Build({}, 25);
  std::vector<std::string> calls;
  list->onFirstInitVYQScrollList = [&] { calls.push_back("first:" + std::to_string(list->ChildCount())); };
  list->onInitVYQScrollList = [&] { calls.push_back("init"); };
  EXPECT_EQ(list->TotalCount(), 0) << "nothing is built before start";
  EXPECT_EQ(content->gameObject()->childCount(), 0);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:25", "init"}));
  EXPECT_EQ(ActiveCells().size(), 11u) << "rows 0..9 overlap the 1000-high view, plus one line";
  ExpectViewCovered();
  // A size of still 2 after a new count and a rebuild rules out a second init call as well as a
  // second first-layout call.
  list->set_ChildCount(26);
  list->ReBuild();
  EXPECT_EQ(calls.size(), 2u) << "the first-layout callback runs once in the list's life";
}

TEST_F(ScrollListTest, ShrinkingHidesSurplusAndPullsBackGrowingReusesCells) {
  Build({});
  Frames(1);
  list->set_ChildCount(100);
  ScrollTo({0, 5000});
  const size_t pool = list->Items().size();
  list->set_ChildCount(20);
  // Twenty rows are 20 * 110 - 10 = 2190 high, so the offset of 5000 comes back to 1190.
  const float end = list->ContentSize().y - 1000;
  EXPECT_NEAR(Offset().y, end, 0.01f) << "an offset past the new end comes back to the end";
  ExpectViewCovered();
  for (TestCell* c : ActiveCells()) EXPECT_LT(c->shown, 20);
  list->set_ChildCount(100);
  EXPECT_EQ(list->Items().size(), pool) << "no new cell objects";
  EXPECT_EQ(content->gameObject()->childCount(), int(pool));
  ScrollTo({0, 9000});
  ExpectViewCovered();
}

TEST_F(ScrollListTest, CellsKeepingTheirIndexAreNotRenderedAgainUnlessForced) {
  Build({});
  Frames(1);
  list->set_ChildCount(50);
  ScrollTo({0, 230});  // line 2 becomes the first
  int before = fills;
  ScrollTo({0, 240});  // same first line: nothing happens
  EXPECT_EQ(fills, before);
  ScrollTo({0, 340});  // one line on: only the incoming row is filled
  EXPECT_EQ(fills, before + 1);
  before = fills;
  list->RefreshViewItem();
  EXPECT_EQ(fills, before + int(ActiveCells().size())) << "a refresh re-renders every visible cell";

  // A cell hidden from outside comes back at the next line change; it is rendered again only
  // with force-render set.
  struct Case {
    bool forceRender;
    const char* cell;
    float scrollTo;
    int wantRenders;
  };
  for (const Case& c : {Case{true, "6", 450, 1}, Case{false, "7", 560, 0}}) {
    list->set_ForceRender(c.forceRender);
    GameObject* cell = content->gameObject()->Find(c.cell);
    ASSERT_NE(cell, nullptr);
    // Read after the force setting is changed, so the difference counts only renders caused by the
    // scroll.
    const int renders = cell->GetComponent<TestCell>()->renders;
    cell->SetActive(false);
    ScrollTo({0, c.scrollTo});
    EXPECT_TRUE(cell->activeSelf()) << c.cell;
    EXPECT_EQ(cell->GetComponent<TestCell>()->renders - renders, c.wantRenders) << c.cell;
  }
}

TEST_F(ScrollListTest, AutoLayoutSpreadsNarrowColumnsAndScalesWideOnes) {
  struct Case {
    Vector2 cell;
    bool autoLayout;
    Vector2 wantItem;
    float wantColumnSpace;
  };
  const Case cases[] = {
      {{150, 150}, true, {150, 150}, 75},    // (600 - 450) / 2
      {{300, 200}, true, {200, 400.0f / 3}, 0},  // e = 200: width 200, aspect kept
      {{150, 150}, false, {150, 150}, 0},   // no auto layout: untouched
  };
  for (const Case& c : cases) {
    ListSpec s;
    s.perLine = 3;
    s.cell = c.cell;
    s.rowSpace = 0;
    Build(s);
    // Set before the first frame, so the list already starts with the chosen layout.
    list->set_IsAutoLayout(c.autoLayout);
    Frames(1);
    list->set_ChildCount(9);
    EXPECT_NEAR(list->ItemSize().x, c.wantItem.x, 0.01f);
    EXPECT_NEAR(list->ItemSize().y, c.wantItem.y, 0.01f);
    EXPECT_NEAR(list->columuSpace, c.wantColumnSpace, 0.01f);
    ExpectViewCovered();
    // Destroyed at once, not at the end of a frame, so the old list is gone before the next Build.
    // Until then the fixture's pointers must not be used.
    DestroyImmediate(list->gameObject());
    fills = 0;
  }
}

TEST_F(ScrollListTest, ElasticPullAboveTheTopCountsAsLineZeroAndDragsTrackDirection) {
  Build({});
  Frames(1);
  list->set_ChildCount(40);
  scroll->movementType = ScrollRect::MovementType::Elastic;
  // Drag down from the middle of the list: the content is pulled above its top.
  Vector2 mid{540, 960};
  Input::Inject({PointerAction::Down, mid, 0});
  Frames(1);
  // A frame after each move lets the event system handle every step by itself. Ten steps of 20
  // pull the content 200 downwards.
  for (int i = 1; i <= 10; ++i) {
    Input::Inject({PointerAction::Move, mid + Vector2{0, -20.0f * float(i)}, 0});
    Frames(1);
  }
  EXPECT_TRUE(list->IsDragging);
  EXPECT_EQ(list->MoveType, VYQScrollList::SMoveType::Down);
  EXPECT_LT(Offset().y, 0) << "pulled above the top";
  // Rounding a negative offset down to a line would give -1, so the first line has to be held at
  // 0.
  EXPECT_EQ(list->StartIndex(), 0);
  ExpectViewCovered();
  for (int i = 1; i <= 30; ++i) {
    Input::Inject({PointerAction::Move, mid + Vector2{0, -200.0f + 30.0f * float(i)}, 0});
    Frames(1);
  }
  EXPECT_EQ(list->MoveType, VYQScrollList::SMoveType::Up);
  // The last move already ended at +700, so the release happens in place and adds no movement of
  // its own.
  Input::Inject({PointerAction::Up, mid + Vector2{0, 700}, 0});
  Frames(1);
  EXPECT_FALSE(list->IsDragging);
  EXPECT_GT(Offset().y, 500) << "the drag scrolled the list up";
  ExpectViewCovered();
}

TEST_F(ScrollListTest, SortKeepsSiblingOrderEqualToDataOrder) {
  Build({});
  list->set_IsSort(true);
  Frames(1);
  list->set_ChildCount(200);
  // The comparison is strict, so two active cells with the same index fail as well as two in the
  // wrong order.
  auto expectDataOrder = [&] {
    int prev = -1;
    for (GameObject* g : content->gameObject()->children()) {
      if (!g->activeSelf()) continue;
      int k = std::stoi(g->name());
      EXPECT_GT(k, prev) << "sibling order follows data order";
      prev = k;
    }
  };
  // A step of 130 is longer than the pitch of 110, so every move recycles at least one line; going
  // down and back covers cells re-entering at both ends.
  for (float y = 0; y < 6000; y += 130) {
    ScrollTo({0, y});
    expectDataOrder();
  }
  for (float y = 6000; y >= 0; y -= 130) {
    ScrollTo({0, y});
    expectDataOrder();
  }
}

// Does not use Build, because the scroll area here must have no content; every call made on the
// list has to cope with that.
TEST_F(ScrollListTest, AListWithoutContentStaysInert) {
  auto* view = GameObject::Create("Bare", canvas->transform());
  view->AddComponent<RectTransform>();
  view->AddComponent<ScrollRect>();
  auto* bare = view->AddComponent<VYQScrollList>();
  bool inited = false;
  bare->onInitVYQScrollList = [&] { inited = true; };
  bare->set_ChildCount(10);
  bare->SetItem(nullptr);
  bare->JumpToViewItem(3, true);
  Frames(2);
  EXPECT_FALSE(inited) << "no content: the init callback is not called";
  EXPECT_EQ(bare->ChildCount(), 10) << "the count is stored";
  // A negative count is stored as 0.
  bare->set_ChildCount(-4);
  EXPECT_EQ(bare->ChildCount(), 0);
}

}  // namespace
