// The seven-day sign-in on the game clock: the layout keeps the time of day and is never repeated,
// a claimable day goes before missed ones, claims grant the day's row (the SIN one for linked
// players, doubled when asked) and tell the home form, a week on the network clock (set back and
// restarted on the way) grants every day exactly once, and a damaged record reads as none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "core/time/vyq_time_utils.h"
#include "engine/runtime/time.h"
#include "progression/daily/vyq_daily_signin_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_ladder_tables.h"
#include "tests/game/support/meta_fixture.h"

namespace gametest {
namespace {

constexpr int64_t kHour = 3600000;
constexpr int64_t kDay = 24 * kHour;
// 2026-03-10 15:00 on the game clock (UTC+8).
constexpr int64_t kD = 1773100800000 + 7 * kHour;

struct Signin : Meta {
  int refreshes = 0;
  fw::EventHandler handler;
  void SetUp() override {
    Meta::SetUp();
    ASSERT_TRUE(Load("DailySigninInfo").ok);
    SetNow(kD);
    setting->RemoveSetting(VYQDailySigninService::kDataKey);
    svc()->ResetForTests();
    handler = fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
      if (static_cast<const VYQEventArgs&>(e).EventType == VYQDailySigninService::kRefreshEvent) ++refreshes;
    });
    VYQNotification::AddNotification(VYQDailySigninService::kChannel, handler);
  }
  void TearDown() override {
    VYQNotification::RemoveNotification(VYQDailySigninService::kChannel, handler);
    svc()->ResetForTests();
    Meta::TearDown();
  }
  static void SetNow(int64_t ms) {
    eng::Clock::SetFixed(ms);
    VYQTimeUtils::CheckNowTime();
  }
  static VYQDailySigninService* svc() { return VYQDailySigninService::Instance(); }
  int ClaimableId() const {
    const VYQDailySigninDayData* d = svc()->GetClaimableDay();
    return d ? d->Id : 0;
  }
  int Gold() { return props()->GetPropNum(101); }
};

TEST_F(Signin, LayoutKeepsTheTimeOfDayAndIsNeverRepeated) {
  EXPECT_FALSE(svc()->IsAllClaimed()) << "not begun is not finished";
  EXPECT_FALSE(svc()->HasClaimableDay());
  svc()->InitDays();
  const auto& days = svc()->GetDays();
  ASSERT_EQ(days.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(days[size_t(i)].Id, i + 1);
    EXPECT_EQ(days[size_t(i)].Date, kD + i * kDay) << "every date carries the layout's 15:00";
  }
  EXPECT_TRUE(svc()->NeedsFirstPopup());
  svc()->SetFirstPopup(true);

  SetNow(kD + 2 * kDay);
  svc()->InitDays();  // every home visit calls it
  EXPECT_EQ(svc()->GetDays()[0].Date, kD);
  EXPECT_FALSE(svc()->NeedsFirstPopup());

  // The record survives a restart.
  svc()->ResetForTests();
  EXPECT_EQ(svc()->GetDays().size(), 7u);
  EXPECT_FALSE(svc()->NeedsFirstPopup());
}

TEST_F(Signin, ClaimableDayGoesFirstThenMissedOnesInOrder) {
  svc()->InitDays();
  // Day 1 is claimable until the end of the game date, day 2 from the next one.
  SetNow(kD + 8 * kHour + 59 * 60000);  // 23:59
  EXPECT_EQ(ClaimableId(), 1);
  svc()->ClaimToday(false);
  EXPECT_FALSE(svc()->HasClaimableDay()) << "day 2 is still to come";

  SetNow(kD + 3 * kDay);  // D + 3: day 4 today, days 2 and 3 missed
  EXPECT_EQ(ClaimableId(), 4);
  EXPECT_TRUE(VYQDailySigninService::IsMissed(svc()->GetDays()[1]));
  EXPECT_FALSE(VYQDailySigninService::IsMissed(svc()->GetDays()[4]));
  svc()->ClaimToday(false);
  EXPECT_EQ(ClaimableId(), 2);
  svc()->ClaimToday(false);
  EXPECT_EQ(ClaimableId(), 3);
  svc()->ClaimToday(false);
  EXPECT_FALSE(svc()->HasClaimableDay());

  SetNow(kD + 10 * kDay);  // days 5 to 7 all missed
  for (int id : {5, 6, 7}) {
    EXPECT_EQ(ClaimableId(), id);
    EXPECT_FALSE(svc()->IsAllClaimed());
    svc()->ClaimToday(false);
  }
  EXPECT_TRUE(svc()->IsAllClaimed());
  EXPECT_FALSE(svc()->HasClaimableDay());
}

TEST_F(Signin, ClaimsGrantTheDaysRowAndTellTheHomeForm) {
  props()->Init();
  svc()->InitDays();
  const int before = Gold();
  const int day1 = props()->GetRewardPropNum(svc()->GetDays()[0].Info()->RewardId(), 101);
  ASSERT_GT(day1, 0);
  svc()->ClaimToday(true);
  EXPECT_EQ(Gold(), before + 2 * day1) << "doubled doubles every entry";
  Frames(2);
  EXPECT_EQ(refreshes, 1);
  EXPECT_NE(std::find(tracked.begin(), tracked.end(), "signin"), tracked.end());

  // Nothing to claim: nothing granted, no event.
  svc()->ClaimToday(false);
  Frames(2);
  EXPECT_EQ(refreshes, 1);

  // A missed day is a re-claim.
  SetNow(kD + 2 * kDay + kHour);
  ASSERT_EQ(ClaimableId(), 3);
  svc()->ClaimToday(false);  // day 3 today
  SetNow(kD + 2 * kDay + 2 * kHour);
  tracked.clear();
  ASSERT_EQ(ClaimableId(), 2);
  svc()->ClaimToday(false);
  EXPECT_NE(std::find(tracked.begin(), tracked.end(), "signin_reclaim"), tracked.end());

  // A linked player gets the day's SIN row.
  player()->SetSinChannel(1);
  SetNow(kD + 3 * kDay);
  const int sinRow = svc()->GetDays()[3].Info()->SinRewardId();
  const int g = Gold();
  svc()->ClaimToday(false);
  EXPECT_EQ(Gold(), g + props()->GetRewardPropNum(sinRow, 101));
}

// A week on the network clock, which a server may set back (or a player, before the game starts)
// and the game may be quit in between: each step says what a claim at that moment grants. Nothing
// is granted twice, and nothing is granted early.
TEST_F(Signin, AWeekOnTheNetworkClockGrantsEachDayOnce) {
  props()->Init();
  // The device reads far off: only the network time decides.
  eng::Clock::SetFixed(kD + 40 * kDay);
  auto netNow = [](int64_t ms) {
    VYQTimeUtils::CheckNowTime();
    VYQTimeUtils::SetNetTimeMillis(ms);
  };
  netNow(kD);
  svc()->InitDays();
  struct Step {
    const char* what;
    int64_t at;
    bool doubled;
    int granted;  // the day whose reward the claim grants, 0 none
    bool restart;
  } steps[] = {
      {"day 1 on its date", kD, false, 1, false},
      {"again the same evening", kD + 8 * kHour, false, 0, false},
      {"day 2 the next morning, doubled", kD + 17 * kHour, true, 2, true},
      {"the clock set back to day 1", kD + 2 * kHour, false, 0, false},
      {"the clock set back before the layout", kD - kDay, false, 0, true},
      {"day 2's date again", kD + kDay, true, 0, false},
      {"D + 3: day 4 before the missed day 3", kD + 3 * kDay, false, 4, false},
      {"then day 3, a re-claim", kD + 3 * kDay + kHour, true, 3, true},
      {"set back to day 3's date", kD + 2 * kDay, false, 0, false},
      {"a week late: day 5", kD + 9 * kDay, false, 5, false},
      {"day 6", kD + 9 * kDay, false, 6, true},
      {"day 7", kD + 9 * kDay, true, 7, false},
      {"all claimed", kD + 10 * kDay, true, 0, true},
  };
  auto total = [this] {
    int sum = 0;
    for (int prop : {101, 110, 111, 112}) sum += props()->GetPropNum(prop);
    return sum;
  };
  auto worth = [this](int day, bool doubled) {
    int sum = 0;
    const int row = VYQLogic::DataTables::Row<VYQLogic::VYQDailySigninInfo>(day)->RewardId();
    for (int prop : {101, 110, 111, 112}) sum += props()->GetRewardPropNum(row, prop);
    return doubled ? 2 * sum : sum;
  };
  std::vector<int> claimed;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    if (st.restart) svc()->ResetForTests();  // read back from the saved record
    netNow(st.at);
    const int before = total();
    const size_t events = size_t(refreshes);
    svc()->ClaimToday(st.doubled);
    Frames(2);
    EXPECT_EQ(total() - before, st.granted ? worth(st.granted, st.doubled) : 0);
    EXPECT_EQ(size_t(refreshes), events + (st.granted ? 1 : 0));
    if (st.granted) claimed.push_back(st.granted);
    for (const VYQDailySigninDayData& d : svc()->GetDays())
      EXPECT_EQ(d.IsGet, std::find(claimed.begin(), claimed.end(), d.Id) != claimed.end()) << "day " << d.Id;
  }
  EXPECT_TRUE(svc()->IsAllClaimed());
  EXPECT_EQ(svc()->GetDays()[0].Date, kD) << "the week kept its layout";
}

TEST_F(Signin, DamagedRecordReadsAsNoneAndStaysStored) {
  const char* damaged[] = {
      "not json",
      R"({"IsInitData":true,"IsFirstPopup":false,"Days":[]})",
      R"({"IsInitData":true,"Days":[{"Id":9,"Date":1,"IsGet":false}]})",
      R"({"IsInitData":"yes"})",
      R"({"IsInitData":false,"Days":[{"Id":1,"Date":-5}]})",
  };
  for (const char* text : damaged) {
    setting->SetString(VYQDailySigninService::kDataKey, text);
    svc()->ResetForTests();
    LogCapture log;
    EXPECT_TRUE(svc()->GetDays().empty()) << text;
    EXPECT_FALSE(svc()->UserData().IsInitData) << text;
    EXPECT_TRUE(log.Contains("damaged")) << text;
    EXPECT_EQ(setting->GetString(VYQDailySigninService::kDataKey, ""), text) << "kept until a change";
  }
  svc()->InitDays();
  EXPECT_EQ(svc()->GetDays().size(), 7u);
}

}  // namespace
}  // namespace gametest
