// Red dots on the real frame loop: counts push one event per change on 10003 "RefreshReddot",
// badges of the kind show and hide on the next frame, other kinds ignore it, and a badge that was
// disabled catches up when enabled again.
#include "tests/ui/widget_fixture.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/animation/animation.h"
#include "framework/base/framework_object.h"
#include "framework/event/event_component.h"
#include "framework/base/framework_component.h"
#include "ui/widgets/vyq_reddot.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

class ReddotTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    VYQReddotService::Instance()->ClearForTests();
    VYQNotification::AddNotification(VYQReddotService::kChannel, fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
      auto& a = static_cast<const VYQEventArgs&>(e);
      const int* k = a.UserData.Get<int>();
      events.push_back(a.EventType + ":" + std::to_string(k ? *k : -1));
    }));
  }
  VYQReddot* Badge(VYQReddotEnum kind) {
    GameObject* go = UiObject("Reddot", {40, 40});
    go->AddComponent<Image>();
    go->AddComponent<Animation>();
    go->SetActive(false);
    auto* dot = go->AddComponent<VYQReddot>();
    dot->mRedType = kind;
    go->SetActive(true);
    return dot;
  }
  std::vector<std::string> events;
};

TEST_F(ReddotTest, CountsPushOneEventPerChangeAndBadgesFollowTheirKind) {
  auto* svc = VYQReddotService::Instance();
  VYQReddot* gold = Badge(VYQReddotEnum::GoldStep);
  VYQReddot* pig = Badge(VYQReddotEnum::GoldPig);
  Frames(1);
  EXPECT_FALSE(gold->IsShown()) << "every badge starts hidden";
  EXPECT_FALSE(gold->GetComponent<Animation>()->enabled());

  svc->SetReddotCount(VYQReddotEnum::GoldStep, 1);
  svc->SetReddotCount(VYQReddotEnum::GoldStep, 1);  // unchanged: no second event
  EXPECT_TRUE(events.empty()) << "events arrive on the next frame";
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"RefreshReddot:103"}));
  EXPECT_TRUE(gold->IsShown());
  EXPECT_TRUE(gold->GetComponent<Animation>()->enabled());
  EXPECT_FALSE(pig->IsShown()) << "other kinds ignore the event";

  svc->SetReddotCount(VYQReddotEnum::GoldStep, 0);
  Frames(1);
  EXPECT_FALSE(gold->IsShown());

  svc->SetReddotCount(VYQReddotEnum::DailyChallenge, 0);  // a new kind at 0 still announces itself
  svc->SetReddotCount(VYQReddotEnum::GoldStep, -3);
  Frames(1);
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2], "RefreshReddot:102");
  EXPECT_FALSE(gold->IsShown()) << "a negative count hides the badge";
  EXPECT_FALSE(svc->HasReddot(VYQReddotEnum::DailyChallenge));
}

TEST_F(ReddotTest, ADisabledBadgeMissesEventsAndCatchesUpWhenEnabled) {
  auto* svc = VYQReddotService::Instance();
  VYQReddot* gold = Badge(VYQReddotEnum::GoldStep);
  Frames(1);
  gold->gameObject()->SetActive(false);
  svc->SetReddotCount(VYQReddotEnum::GoldStep, 2);
  Frames(2);
  gold->gameObject()->SetActive(true);
  EXPECT_TRUE(gold->IsShown()) << "enabling refreshes from the service";
  Destroy(gold->gameObject());
  Frames(1);
  svc->SetReddotCount(VYQReddotEnum::GoldStep, 0);
  Frames(1);  // a destroyed badge has left the channel: nothing reaches it
  SUCCEED();
}

}  // namespace
