// The player service: the player record's days on UTC dates with the shop reset once per day, the
// play time milestones one at a time on an injected clock, the link channel, and the resource
// address kept for the run, and the play-time milestones reported once each through the saved
// record (a damaged record starts again).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "tests/game/support/meta_fixture.h"
#include "tests/game/support/ui_services_fixture.h"

namespace gametest {
namespace {

TEST_F(Meta, PlayerRecordDaysOnUtcDatesAndTheShopResetOncePerDay) {
  player()->Init();
  ASSERT_TRUE(player()->HasRecord());
  EXPECT_EQ(player()->Data()->CreateTime, now);
  EXPECT_EQ(player()->Data()->LoginTime, now);
  EXPECT_EQ(Property("ifnew"), 1);
  EXPECT_EQ(Property("login_days"), 0);
  EXPECT_EQ(Property("DeeplinkId"), 0);

  // The previous start was on the second day after creation; this one is on the third.
  now = kDay0 + 2 * kDay + 1000;
  player()->RefreshShopIfNeeded();
  now = kDay0 + 3 * kDay + 60000;
  player()->ResetForTests();
  player()->NowMillis = [this] { return now; };
  VYQAnalysService::Instance()->ResetForTests();
  player()->Init();
  EXPECT_EQ(Property("login_days"), 2) << "counted up to the previous day the game ran";
  EXPECT_EQ(Property("ifnew"), 0);
  const int before = VYQShopService::Instance()->ResetCount();
  player()->RefreshShopIfNeeded();
  EXPECT_EQ(player()->GetPlayDays(), 3);
  EXPECT_EQ(player()->Data()->LoginTime, now);
  player()->RefreshShopIfNeeded();  // back in the foreground the same day
  EXPECT_EQ(VYQShopService::Instance()->ResetCount(), before + 1);

  struct Case {
    int64_t a, b;
    bool newDay;
    int days;
  } cases[] = {{kDay0, kDay0 + kDay - 1, false, 0},
               {kDay0 - 1, kDay0, true, 1},
               {kDay0 + 5 * kDay, kDay0 + 1, true, 5},
               {kDay0 + 1, kDay0 + 5 * kDay, true, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(VYQPlayerService::IsNewDay(c.a, c.b), c.newDay) << c.a << " " << c.b;
    EXPECT_EQ(VYQPlayerService::DaysBetween(c.a, c.b), c.days) << c.a << " " << c.b;
  }
}

TEST_F(Meta, PlayTimeMilestonesOneAtATimeAndTheSinChannel) {
  player()->Init();
  struct Step {
    float stored, total;
    const char* event;  // "" for none
  } steps[] = {{890, 900, "lifetime_15min"}, {890, 2000, "lifetime_15min"}, {900, 910, ""}, {1790, 1800, "lifetime_30min"}};
  for (const Step& s : steps) {
    player()->UpdateLifeTime(0);
    const_cast<VYQPlayerData*>(player()->Data())->LifeTime = s.stored;
    tracked.clear();
    player()->UpdateLifeTime(s.total);
    EXPECT_EQ(player()->GetLifeTime(), s.total);
    if (*s.event) EXPECT_EQ(tracked, (std::vector<std::string>{s.event})) << s.total;
    else EXPECT_TRUE(tracked.empty()) << s.total;
  }

  VYQLevelService::Instance()->Init();
  player()->SetSinChannel(0);
  EXPECT_EQ(Property("DeeplinkId"), 0);
  EXPECT_EQ(VYQLevelService::Instance()->PlayData().IsSin, 0);
  player()->SetSinChannel(1);
  EXPECT_TRUE(player()->IsSinChannel());
  EXPECT_EQ(Property("DeeplinkId"), 1);
  EXPECT_EQ(VYQLevelService::Instance()->PlayData().IsSin, 1) << "the level pictures switch to SIN";

  config->NetConfigs()["ResourceUrl"] = "http://127.0.0.1:8913/res/";
  EXPECT_EQ(player()->GetResourceUrl(), "http://127.0.0.1:8913/res/");
  config->NetConfigs()["ResourceUrl"] = "http://127.0.0.1:1/";
  EXPECT_EQ(player()->GetResourceUrl(), "http://127.0.0.1:8913/res/") << "kept for the run";
}

TEST_F(UiServicesTest, PlayTimeReportsOneMilestonePerCallAndIsSaved) {
  auto* p = VYQPlayerService::Instance();
  p->UpdateLifeTime(900);
  EXPECT_FLOAT_EQ(p->GetLifeTime(), 0) << "nothing without a record";
  p->Init();
  ASSERT_TRUE(p->HasRecord());
  EXPECT_GT(p->Data()->CreateTime, 0);
  EXPECT_EQ(p->Data()->CreateTime, p->Data()->LoginTime);
  p->UpdateLifeTime(890);
  EXPECT_TRUE(tracked.empty());
  p->UpdateLifeTime(2000);  // passes 15 and 30 min: only the first is reported
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].first, "lifetime_15min");
  EXPECT_EQ(tracked[0].second["TrackType"], int(TrackType::DT));
  p->UpdateLifeTime(2010);  // 30 min was passed over and is never reported
  p->UpdateLifeTime(2700);
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(tracked[1].first, "lifetime_45min");
  p->UpdateLifeTime(2000);
  p->ResetForTests();
  p->Init();
  EXPECT_FLOAT_EQ(p->GetLifeTime(), 2000) << "the record was saved";
  // A damaged record starts again instead of failing.
  VYQGameEntryBase::Setting()->SetString(VYQPlayerService::kDataKey, "{broken");
  p->ResetForTests();
  p->Init();
  EXPECT_FLOAT_EQ(p->GetLifeTime(), 0);
  const std::string saved = VYQGameEntryBase::Setting()->GetString(VYQPlayerService::kDataKey);
  EXPECT_EQ(saved.substr(0, 20), "{\"Id\":0,\"CreateTime\"");
}

}  // namespace
}  // namespace gametest
