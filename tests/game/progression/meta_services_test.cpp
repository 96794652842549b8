// The player's own counts and record: prop defaults, spending and the change event, reward lists
// (their doubled-quote text, doubled grants, picture rewards), the player record's days and play
// time on an injected clock, feature unlocks by level, and the item id 10000 kept out of our tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/unlock/vyq_unlock_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "tests/game/support/tables_fixture.h"

namespace {

constexpr int64_t kDay = 86400000;
// 2026-03-10 00:00 UTC, and some hours into it.
constexpr int64_t kDay0 = 1773100800000;

// Runs the real singletons on loaded tables, with the player service reading its time from now. A
// restart is played by calling ResetForTests and then Init: the memory is dropped while the saved
// text in setting stays, so Init reads it back.
struct Meta : gametest::TablesFixture {
  fw::SettingComponent* setting = nullptr;
  // 05:00 UTC. The clock lambda reads this field on each call, so assigning to it moves the
  // player's time at once.
  int64_t now = kDay0 + 5 * 3600000;
  std::vector<std::string> tracked;
  void SetUp() override {
    TablesFixture::SetUp();
    setting = VYQGameEntryBase::Setting();
    // A fatal failure here leaves SetUp early and GoogleTest skips the test body, so no test runs
    // on missing tables.
    for (const char* t : {"PropInfo", "RewardInfo", "ImageRewardInfo", "ImageInfo", "UnlockInfo"})
      ASSERT_TRUE(Load(t).ok) << t;
    Reset();
    // The hook is static and captures this fixture, so TearDown clears it first. It is set after
    // Reset, which keeps anything tracked during the reset out of the list.
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string&) { tracked.push_back(id); };
  }
  void TearDown() override {
    VYQAnalyticsBase::OnTracked = nullptr;
    Reset();
    TablesFixture::TearDown();
  }
  void Reset() {
    VYQPropsService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->ResetForTests();
    VYQImageService::Instance()->ResetForTests();
    VYQLevelService::Instance()->ResetForTests();
    VYQShopService::Instance()->ResetForTests();
    VYQAnalysService::Instance()->ResetForTests();
    // Set after the player service's ResetForTests, the same order the restart in the middle of
    // the UTC dates test follows.
    VYQPlayerService::Instance()->NowMillis = [this] { return now; };
  }
  VYQPropsService* props() { return VYQPropsService::Instance(); }
  VYQPlayerService* player() { return VYQPlayerService::Instance(); }
  // -99 stands for a property that was never set, so that a missing one cannot pass for a real 0.
  int64_t Property(const char* name) { return VYQAnalysService::Instance()->UserProperty(name).value_or(-99); }

  // Collects the prop ids of change events in the order they arrive; an event whose data is not a
  // VYQPropEnum is ignored.
  struct Heard {
    std::vector<int> props;
    void OnEventHandle(const void*, const fw::GameEventArgs& e) {
      auto& args = static_cast<const VYQEventArgs&>(e);
      if (auto* id = args.UserData.Get<VYQPropEnum>()) props.push_back(int(*id));
    }
  };
};

TEST_F(Meta, NewPlayerPropsAndTableRowsAddedLater) {
  props()->Init();
  struct Case {
    int id, count;
  } cases[] = {{101, 100}, {102, 0}, {110, 2}, {111, 2}, {112, 2}, {3, 0}};
  for (const Case& c : cases) EXPECT_EQ(props()->GetPropNum(c.id), c.count) << c.id;
  // Asking for 0 tells an entry with count 0 from no entry at all: it is true here, and false for
  // id 10000 in the test on that id.
  EXPECT_TRUE(props()->HasEnoughProp(3, 0)) << "every table prop has an entry";
  EXPECT_FALSE(setting->HasSetting(VYQPropsService::PropDataKey)) << "nothing is stored before the first change";
  EXPECT_EQ(props()->GetPropName(111), "ui_Common_icon_6");
  EXPECT_EQ(props()->GetPropName(999), "");

  // A saved list from before the cleaner existed keeps its counts and gains the cleaner's default.
  setting->SetString(VYQPropsService::PropDataKey, R"({"3":1,"101":7,"102":4,"110":0,"111":9})");
  // Saved counts win over defaults, even a 0: prop 110 stays at 0 instead of going back to 2. Only
  // 112, absent from the text, gets its default of 2.
  props()->ResetForTests();
  props()->Init();
  EXPECT_EQ(props()->GetPropNum(101), 7);
  EXPECT_EQ(props()->GetPropNum(110), 0);
  EXPECT_EQ(props()->GetPropNum(112), 2);

  // Spending and the clamp, with the change event on the next frame.
  Heard heard;
  // The handler points at a local object, so it must be removed before the test ends. Removal
  // builds an equal handler from the same method and object.
  VYQNotification::AddNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&Heard::OnEventHandle>(&heard));
  // With 7 held, asking for 40 is refused whole. The next call can still spend the full 7.
  EXPECT_FALSE(props()->TryUseProp(101, 40));
  EXPECT_TRUE(props()->TryUseProp(101, 7));
  // 4 - 50 would be -46; the count stops at 0.
  props()->AddProp(102, -50, true);
  EXPECT_EQ(props()->GetPropNum(102), 0);
  Frames(2);
  // One event for each of the two changes that went through; the refused spend sends none.
  EXPECT_EQ(heard.props, (std::vector<int>{101, 102}));
  VYQNotification::RemoveNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&Heard::OnEventHandle>(&heard));
  // Read back from the saved text: a count of 0 for gold, where a new player would get 100.
  props()->ResetForTests();
  props()->Init();
  EXPECT_EQ(props()->GetPropNum(101), 0) << "every change is stored at once";
}

// In these texts each quote is written twice, and the raw string literals keep them that way.
TEST_F(Meta, RewardTextsReadWithDoubledQuotesAndDamagedOnesGrantNothing) {
  auto list = VYQPropsService::ParseRewardJson(R"([{""gid"":101,""nums"":50}])");
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].gid, 101);
  EXPECT_EQ((*list)[0].nums, 50);
  EXPECT_TRUE(VYQPropsService::ParseRewardJson("")->empty());

  props()->Init();
  // In turn: an entry without nums, text that is not JSON, an object in place of the list, a gid
  // of the wrong type and a list cut short.
  for (const char* bad : {R"([{""gid"":101}])", "gold", R"({""gid"":101,""nums"":5})", R"([{""gid"":""x"",""nums"":5}])",
                          R"([{""gid"":101,""nums"":5},)"}) {
    // A new capture for each text, so that a message from an earlier one cannot satisfy the check.
    gametest::LogCapture log;
    EXPECT_FALSE(props()->GrantRewardText(bad, false)) << bad;
    EXPECT_TRUE(log.Contains("a reward list does not read")) << bad;
    // Still the starting 100. A list that does not read is refused whole, even the cut one whose
    // first entry is complete.
    EXPECT_EQ(props()->GetPropNum(101), 100) << bad;
  }
  // Doubling applies to both entries: 100 + 2 * 5 = 110 gold, and 2 + 2 * 1 = 4 of prop 110.
  EXPECT_TRUE(props()->GrantRewardText(R"([{""gid"":101,""nums"":5},{""gid"":110,""nums"":1}])", true));
  EXPECT_EQ(props()->GetPropNum(101), 110);
  EXPECT_EQ(props()->GetPropNum(110), 4);
}

TEST_F(Meta, GrantsOfPropsPicturesAndWholeRewardLists) {
  props()->Init();
  player()->Init();
  VYQPropRewardData freeze{110, 1};
  props()->GrantReward(&freeze, true, false);
  EXPECT_EQ(props()->GetPropNum(110), 4);
  // A null reward is passed over; getting past this call is the check.
  props()->GrantReward(nullptr, true, false);

  // A doubled picture reward of one grants two pictures, in the row's order.
  VYQImageService* images = VYQImageService::Instance();
  // Id 10001 lies in the picture range, so GrantReward sends it to the image service and no prop
  // count changes.
  VYQPropRewardData pictures{10001, 1};
  props()->GrantReward(&pictures, true, false);
  EXPECT_TRUE(images->HasImageOfType(401, 3));
  EXPECT_TRUE(images->HasImageOfType(402, 3));
  EXPECT_FALSE(images->HasImageOfType(403, 3));
  EXPECT_EQ(images->ImageLists().at(3).size(), 2u);
  // Owned pictures are skipped, not counted; when the pool runs out the rest is not granted.
  props()->GrantImageReward(10001, 3, false);
  // Two pictures were owned and three more were asked for. Had the owned ones counted towards the
  // three, only one would have been added.
  EXPECT_EQ(images->ImageLists().at(3).size(), 5u);
  {
    gametest::LogCapture log;
    // One picture of the row is left, so asking for two grants that one, taking the list from 5 to
    // 6, and logs the shortfall.
    props()->GrantImageReward(10001, 2, false);
    EXPECT_EQ(images->ImageLists().at(3).size(), 6u);
    EXPECT_TRUE(log.Contains("this rewarId 10001 is not get full"));
  }
  const auto& rec = images->ImageLists().at(3).front();
  EXPECT_EQ(rec->Id, "401_reward_001");
  EXPECT_GT(rec->GetTime, 0);
  EXPECT_EQ(rec->PassTime, 0);

  // A whole list, and the SIN list only where the row has one.
  props()->GrantRewardById(2, false, false);
  // The starting 100 plus the 500 gold of row 2; the grants above gave no gold.
  EXPECT_EQ(props()->GetPropNum(101), 600);
  EXPECT_EQ(props()->GetRewardPropNum(2, 111), 2);
  // Linking changes what the same call answers: row 2 gives 2 of prop 111 before and 3 after.
  player()->SetSinChannel(1);
  EXPECT_EQ(props()->GetRewardPropNum(2, 111), 3);
  EXPECT_EQ(props()->GetRewardPropNum(1, 101), 50) << "an empty SIN list gives the normal one";
  EXPECT_EQ(props()->GetRewardPropNum(77, 101), 0);
  EXPECT_FALSE(props()->GetRewardList(77).has_value());
  props()->GrantRewardById(77, true, true);  // no row: nothing, no form
  EXPECT_EQ(props()->GetPropNum(101), 600);
}

// Guards the split of the id space: props lie below 10000 and picture rewards start at 10001, so
// 10000 itself belongs to neither. A table row added later that breaks this fails here.
TEST_F(Meta, ItemId10000IsAPictureRewardAndNoTableUsesIt) {
  for (const auto& row : *VYQLogic::VYQDataTables::Table<VYQLogic::VYQImageRewardInfo>())
    EXPECT_GE(row.Id(), 10001) << "picture rewards start at 10001";
  for (const auto& row : *VYQLogic::VYQDataTables::Table<VYQLogic::VYQRewardInfo>())
    for (bool sin : {false, true})
      for (const auto& e : row.RewardsFor(sin)) EXPECT_NE(e.gid, 10000) << "reward " << row.Id();
  for (const auto& row : *VYQLogic::VYQDataTables::Table<VYQLogic::VYQPropInfo>()) EXPECT_LT(row.Id(), 10000);
  for (const auto& row : *VYQLogic::VYQDataTables::Table<VYQImageInfo>()) EXPECT_NE(row.Id(), 10000);
  // Granting it goes to the picture rewards, which have no such row: nothing becomes a prop.
  props()->Init();
  gametest::LogCapture log;
  VYQPropRewardData odd{10000, 1};
  // GrantReward already treats 10000 as a picture reward, so the missing row is logged and no prop
  // entry is created, not even one with count 0.
  props()->GrantReward(&odd, false, false);
  EXPECT_EQ(props()->GetPropNum(10000), 0);
  EXPECT_FALSE(props()->HasEnoughProp(10000, 0));
  EXPECT_TRUE(log.Contains("picture reward 10000 has no row"));
}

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
  // Stores this moment as the last login, which the next start reads back from the record.
  player()->RefreshShopIfNeeded();
  now = kDay0 + 3 * kDay + 60000;
  // Plays a restart. The analytics service is reset as well, so the properties checked below can
  // only come from the second Init.
  player()->ResetForTests();
  player()->NowMillis = [this] { return now; };
  VYQAnalysService::Instance()->ResetForTests();
  player()->Init();
  // Created at 05:00 on day 0 and last run just after midnight on day 2: under 48 hours, yet 2
  // days, because UTC dates are counted and not elapsed time.
  EXPECT_EQ(Property("login_days"), 2) << "counted up to the previous day the game ran";
  EXPECT_EQ(Property("ifnew"), 0);
  // Taken after Init, so the difference covers just the two refreshes below. The first falls on a
  // new date and resets the shop, the second on the same date does not.
  const int before = VYQShopService::Instance()->ResetCount();
  player()->RefreshShopIfNeeded();
  EXPECT_EQ(player()->GetPlayDays(), 3);
  EXPECT_EQ(player()->Data()->LoginTime, now);
  player()->RefreshShopIfNeeded();  // back in the foreground the same day
  EXPECT_EQ(VYQShopService::Instance()->ResetCount(), before + 1);

  // Only the UTC date matters: one millisecond across midnight is a day, while a day less one
  // millisecond within the same date is none. The order of the two times makes no difference, so
  // going back five days also gives 5.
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
  // Times are in seconds: 900 is 15 minutes and 1800 is 30. Going from 890 to 2000 passes both
  // marks but reports only the first, reaching a mark exactly counts, and starting on it at 900
  // does not report it again.
  struct Step {
    float stored, total;
    const char* event;  // "" for none
  } steps[] = {{890, 900, "lifetime_15min"}, {890, 2000, "lifetime_15min"}, {900, 910, ""}, {1790, 1800, "lifetime_30min"}};
  for (const Step& s : steps) {
    player()->UpdateLifeTime(0);
    // Written straight into the record, since going through UpdateLifeTime could itself report a
    // milestone. The list is cleared afterwards, so only the call under test is judged.
    const_cast<VYQPlayerData*>(player()->Data())->LifeTime = s.stored;
    tracked.clear();
    player()->UpdateLifeTime(s.total);
    EXPECT_EQ(player()->GetLifeTime(), s.total);
    if (*s.event) EXPECT_EQ(tracked, (std::vector<std::string>{s.event})) << s.total;
    else EXPECT_TRUE(tracked.empty()) << s.total;
  }

  // Creates the play data whose IsSin flag is read below.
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
  // The first GetResourceUrl call has already fixed the value, so a changed config comes too late.
  // A test that needs another one must set it before that first call.
  config->NetConfigs()["ResourceUrl"] = "http://127.0.0.1:1/";
  EXPECT_EQ(player()->GetResourceUrl(), "http://127.0.0.1:8913/res/") << "kept for the run";
}

TEST_F(Meta, FeaturesOpenAtTheirLevel) {
  VYQUnlockService* unlock = VYQUnlockService::Instance();
  // Asked before the level service has loaded: the answer is locked, not a failure.
  EXPECT_FALSE(unlock->IsUnlocked(16)) << "no level progress yet";
  VYQLevelService* levels = VYQLevelService::Instance();
  levels->Init();
  // The level in the table is inclusive: feature 16 is shut at 4 and open at 5. Features 99 and 0
  // stay shut even at level 500.
  struct Case {
    int feature, level;
    bool open;
  } cases[] = {{16, 4, false}, {16, 5, true}, {17, 9, true}, {18, 12, false}, {19, 30, true}, {99, 500, false}, {0, 500, false}};
  for (const Case& c : cases) {
    // Written directly into the live play data; IsUnlocked looks at the current level on each
    // call, so no new Init is needed between cases.
    levels->PlayData().CurLevel = c.level;
    EXPECT_EQ(unlock->IsUnlocked(c.feature), c.open) << c.feature << " at " << c.level;
  }
}

}  // namespace
