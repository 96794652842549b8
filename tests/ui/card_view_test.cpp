// Card view on the demo prefab: scale and alpha by distance from the top card, ring distances,
// stacking and top-only buttons, releases settling on the nearest card (halves to even), taps on
// side cards, removal, flying the top card away and back, and the automatic back-and-forth walk
// that skips a top card whose name is no number.
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "periphery_fixture.h"
#include "ui/lists/vyq_card_view.h"

namespace {

class CardViewTest : public periphery::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Load("CardView", 2);
    view = Get<VYQCardView>("Cards");
    view->onTopChanged.AddListener([this](eng::GameObject* go, int i) {
      topEvents.push_back(i);
      lastTop = go;
    });
  }
  /// Replaces the start-up cards by `n` cards named by their 1-based position.
  void Cards(int n) {
    view->Clear();
    Frames(1);
    for (int i = 1; i <= n; ++i) view->Spawn(std::to_string(i));
    view->current = 0;
    view->Refresh(true);
  }
  float Scale(int i) const { return view->cards[size_t(i)].root->transform()->localScale().x; }
  float Alpha(int i) const { return view->cards[size_t(i)].root->GetComponent<eng::CanvasGroup>()->alpha(); }
  float X(int i) const {
    return dynamic_cast<eng::RectTransform*>(view->cards[size_t(i)].root->transform())->anchoredPosition().x;
  }
  int TopIndex() const {
    for (size_t i = 0; i < view->cards.size(); ++i)
      if (view->GetTop() == view->cards[i].root.get()) return int(i);
    return -1;
  }

  VYQCardView* view = nullptr;
  std::vector<int> topEvents;
  eng::GameObject* lastTop = nullptr;
};

}  // namespace

TEST_F(CardViewTest, StartSpawnsTestCardsAndTheTemplateHides) {
  ASSERT_EQ(view->cards.size(), 3u);
  EXPECT_EQ(view->cards[0].root->name(), "Test-0");
  EXPECT_EQ(view->cards[2].root->name(), "Test-2");
  EXPECT_FALSE(Find("CardTemplate")->activeSelf());
}

TEST_F(CardViewTest, ScaleAlphaAndPlaceByDistance) {
  Cards(5);
  view->current = 2;
  view->Refresh(true);
  struct Row {
    int card;
    float scale, alpha, x;
  };
  const float step = 230;
  const Row rows[] = {
      {0, 1 - 2 * 0.16f, 0.5f, -2 * step}, {1, 1 - 0.16f, 0.7f, -step}, {2, 1, 1.0f, 0},
      {3, 1 - 0.16f, 0.7f, step},          {4, 1 - 2 * 0.16f, 0.5f, 2 * step},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.card);
    EXPECT_NEAR(Scale(r.card), r.scale, 1e-5f);
    EXPECT_FLOAT_EQ(Alpha(r.card), r.alpha);
    EXPECT_NEAR(X(r.card), r.x, 1e-3f);
  }
  EXPECT_EQ(TopIndex(), 2);
  EXPECT_EQ(topEvents.back(), 2);
  EXPECT_EQ(view->transform()->GetChild(view->transform()->childCount() - 1)->gameObject(), view->cards[2].root.get())
      << "the top card draws last";
  for (int i = 0; i < 5; ++i) {
    auto* b = view->cards[size_t(i)].root->GetComponentInChildren<eng::Button>(true);
    EXPECT_EQ(b->enabled(), i == 2) << "only the top card's button responds";
  }

  // Far cards scale down to nothing, not below.
  view->m_ReduceScale = 0.6f;
  view->current = 0;
  view->Refresh(false);
  EXPECT_FLOAT_EQ(Scale(4), 0.0f);
}

TEST_F(CardViewTest, RingDistancesAndClamping) {
  Cards(5);
  view->IfLoop = true;
  view->current = 0;
  view->Refresh(true);
  const float step = 230;
  const float want[] = {0, 1, -3, -2, -1};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(X(i), want[i] * step, 1e-3f) << "card " << i;

  view->IfLoop = false;
  view->current = -3;
  view->Refresh(true);
  EXPECT_FLOAT_EQ(view->current, 0.0f) << "without a ring, current stays within the cards";
  view->current = 9;
  view->Refresh(true);
  EXPECT_FLOAT_EQ(view->current, 4.0f);
}

TEST_F(CardViewTest, DragsSettleOnTheNearestCard) {
  Cards(5);
  const eng::Vector2 at = ScreenOf("Cards");
  // 0.01 cards per unit: dragging 250 units left moves 2.5 cards (the threshold eats a little).
  struct Case {
    const char* what;
    float start, dx;
    float settle;
  };
  const Case cases[] = {
      {"2.5 goes to the even 2", 0, -260, 2},
      {"3.5 goes to the even 4", 1, -260, 4},
      {"past the end stays at the last", 2, -900, 4},
      {"past the start stays at the first", 2, 900, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->current = c.start;
    view->Refresh(true);
    // Place the release exactly: drag by whole steps, then set the fraction.
    Drag(at, {c.dx, 0}, 13, false);
    if (std::fabs(c.dx) < 400) view->current = c.start + 2.5f;
    Release(at + eng::Vector2{c.dx, 0});
    Frames(20);
    EXPECT_FLOAT_EQ(view->current, c.settle);
    EXPECT_EQ(TopIndex(), int(c.settle));
    EXPECT_FALSE(view->draging);
  }
}

TEST_F(CardViewTest, TapOnASideCardBringsItUp) {
  Cards(5);
  view->current = 3;
  view->Refresh(true);
  Frames(1);
  // Card 5 lies one place right of the top card, partly under it: press its uncovered part.
  const eng::Vector2 side = ScreenOf("Cards") + eng::Vector2{430, 0};
  Press(side);
  Release(side);
  Frames(20);
  EXPECT_FLOAT_EQ(view->current, 4.0f);
  EXPECT_EQ(TopIndex(), 4);
  EXPECT_EQ(lastTop, view->cards[4].root.get());

  // Removing a side card keeps the layout until the next refresh; removing the top refreshes.
  const float x3 = X(3);
  view->Remove("2");
  EXPECT_EQ(view->cards.size(), 4u);
  EXPECT_FLOAT_EQ(X(2), x3) << "card 4 has not moved yet";
  view->Remove("5");
  EXPECT_EQ(view->cards.size(), 3u);
  EXPECT_NE(view->GetTop(), nullptr);
  EXPECT_EQ(view->GetCardByName("5"), nullptr);
  ASSERT_EQ(view->cache.size(), 2u);
  eng::GameObject* newest = view->cache.back().get();
  EXPECT_EQ(view->Spawn("again"), newest) << "a new card reuses the newest cached object";
  EXPECT_EQ(view->SetCardName(9, "x"), nullptr);
}

TEST_F(CardViewTest, MoveAndMoveBack) {
  Cards(3);
  view->current = 1;
  view->Refresh(true);
  eng::GameObject* top = view->GetTop();
  view->Move({300, 500}, 1.5f, 0.2f);
  EXPECT_TRUE(view->mDisableDrag);
  Frames(20);
  EXPECT_NEAR(top->transform()->position().x, 300, 0.5f);
  EXPECT_NEAR(top->transform()->localScale().x, 1.5f, 1e-3f);
  int shown = 0;
  for (int i = 0; i < view->transform()->childCount(); ++i) shown += view->transform()->GetChild(i)->gameObject()->activeSelf();
  EXPECT_EQ(shown, 1) << "only the top card stays shown";
  view->current = 0;
  view->Refresh(true);
  EXPECT_EQ(view->GetTop(), top) << "no layout while flown away";
  view->MoveBack(0.2f);
  Frames(20);
  EXPECT_FALSE(view->mDisableDrag);
  EXPECT_EQ(TopIndex(), 0) << "the layout runs again after the return";
  EXPECT_NEAR(Scale(0), 1.0f, 1e-3f);
  EXPECT_NEAR(Scale(1), 0.84f, 1e-3f) << "the returned card takes its place one card away";
}

TEST_F(CardViewTest, AutomaticChangeWalksBackAndForth) {
  Cards(3);
  std::vector<int> walk;
  for (int step = 0; step < 6; ++step) {
    Frames(320);  // a little over 5 s of real time at 60 frames a second
    walk.push_back(TopIndex() + 1);
  }
  EXPECT_EQ(walk, (std::vector<int>{2, 3, 2, 1, 2, 3}));

  // A user action restarts the clock.
  Frames(200);
  view->ResetAutoChangeTime();
  int before = TopIndex();
  Frames(200);
  EXPECT_EQ(TopIndex(), before);

  // A top card whose name is no number skips the change.
  periphery::LogCapture log;
  view->cards[size_t(TopIndex())].root->set_name("Test-x");
  const float cur = view->current;
  Frames(330);
  EXPECT_FLOAT_EQ(view->current, cur);
}
