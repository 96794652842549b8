// Fly-coin widget on the real frame loop: ten coins leave 0.05 s apart, each flies 0.5 s along its
// own curve to the same end point, the callback runs exactly once about 1 s after the start (after
// the last coin landed), coins are made once and reused, and disabling mid-flight hides every coin
// and drops that play's callback.
#include "tests/ui/widget_fixture.h"

#include <set>

#include "ui/widgets/vyq_fly_coin_node.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

class FlyCoinTest : public WidgetTest {
 protected:
  VYQFlyCoinNode* Node() {
    GameObject* go = UiObject("FlyCoin", {1080, 1920});
    GameObject* tpl = UiObject("Image", {60, 60}, {}, go->transform());
    tpl->AddComponent<Image>();
    tpl->SetActive(false);
    return go->AddComponent<VYQFlyCoinNode>();
  }
  int ActiveCoins(VYQFlyCoinNode* n) {
    int k = 0;
    for (auto& c : n->Coins()) k += c && c->gameObject()->activeSelf();
    return k;
  }
};

TEST_F(FlyCoinTest, TheCallbackRunsOnceAfterTheLastCoinLands) {
  VYQFlyCoinNode* node = Node();
  Frames(1);
  int calls = 0;
  float calledAt = -1;
  const float start = Time::time();
  node->PlayFly({100, 200}, {900, 1700}, [&] {
    ++calls;
    calledAt = Time::time() - start;
  });
  ASSERT_EQ(node->Coins().size(), 10u) << "ten copies of the template";
  std::set<std::pair<int, int>> midPoints;
  Frames(30);  // 0.5 s: every coin has left, the first ones are landing
  for (auto& c : node->Coins())
    if (c->gameObject()->activeSelf()) {
      Vector3 p = c->transform()->position();
      midPoints.insert({int(p.x), int(p.y)});
    }
  EXPECT_GT(midPoints.size(), 3u) << "coins of one burst take different paths";
  Frames(40);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(calledAt, 1.0f, 0.1f) << "last launch at about 0.45 s plus a 0.5 s flight";
  EXPECT_EQ(ActiveCoins(node), 0) << "landed coins are hidden";

  // A second play reuses the same coins and calls its own callback once.
  int second = 0;
  node->PlayFly({0, 0}, {500, 500}, [&] { ++second; });
  EXPECT_EQ(node->Coins().size(), 10u);
  Frames(70);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(FlyCoinTest, DisablingMidFlightHidesTheCoinsAndDropsTheCallback) {
  VYQFlyCoinNode* node = Node();
  Frames(1);
  int calls = 0;
  node->PlayFly({100, 200}, {900, 1700}, [&] { ++calls; });
  Frames(20);
  EXPECT_GT(ActiveCoins(node), 0);
  node->gameObject()->SetActive(false);
  EXPECT_EQ(ActiveCoins(node), 0);
  Frames(90);
  EXPECT_EQ(calls, 0);
}

TEST(FlyCoinCurve, TheBendLiesLeftOfTheLine) {
  Vector2 c = VYQFlyCoinNode::GetControlPoint({0, 0}, {100, 0}, 200);
  EXPECT_FLOAT_EQ(c.x, 50);
  EXPECT_FLOAT_EQ(c.y, 200);
  Vector2 same = VYQFlyCoinNode::GetControlPoint({5, 5}, {5, 5}, 200);
  EXPECT_FLOAT_EQ(same.x, 5) << "no direction when the points meet";
  EXPECT_FLOAT_EQ(same.y, 5);
}

}  // namespace
