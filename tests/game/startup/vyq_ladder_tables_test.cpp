// The gold ladder and sign-in rows as shipped: steps rise in level and pay, each pass tier sells a
// shop row, and every sign-in day names a reward.
#include <gtest/gtest.h>

#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_ladder_tables.h"
#include "tests/game/support/tables_fixture.h"

using namespace VYQLogic;

namespace gametest {
namespace {

using ShippedLadderTables = TablesFixture;

// The five tables load before anything is looked up, because the later loops join them by id: tier
// to shop row, day to reward rows. ASSERT guards a pointer about to be dereferenced, while EXPECT
// lets one run report several bad rows.
TEST_F(ShippedLadderTables, StepsRiseTheTiersSellShopRowsAndEverySignInDayNamesAReward) {
  for (const char* name : {"GoldStepInfo", "GoldStepPayInfo", "DailySigninInfo", "ShopInfo", "RewardInfo"}) {
    Answer a = Load(name);
    ASSERT_TRUE(a.ok) << a.asset << ": " << a.error;
  }
  const auto* steps = DataTables::Table<VYQGoldStepInfo>();
  ASSERT_NE(steps, nullptr);
  ASSERT_GE(steps->Count(), 3);
  // Starting at 0 makes the first step at least level 1, and the strict comparison also rejects
  // two steps on the same level.
  int level = 0;
  for (const VYQGoldStepInfo& s : *steps) {
    EXPECT_GT(s.Level(), level) << "steps stand in rising levels";
    level = s.Level();
    EXPECT_GT(s.Gold0(), 0) << s.Id();
    EXPECT_GT(s.Gold1(), s.Gold0()) << "a pass pays more than the free tier";
    EXPECT_GT(s.Gold2(), s.Gold1()) << s.Id();
  }
  for (int tier : {1, 2}) {
    const auto* pass = DataTables::Row<VYQGoldStepPayInfo>(tier);
    ASSERT_NE(pass, nullptr) << tier;
    EXPECT_NE(DataTables::Row<VYQShopInfo>(pass->ShopId()), nullptr)
        << "tier " << tier << " sells a shop row";
  }
  for (int day = 1; day <= 7; ++day) {
    const auto* row = DataTables::Row<VYQDailySigninInfo>(day);
    ASSERT_NE(row, nullptr) << day;
    EXPECT_NE(DataTables::Row<VYQRewardInfo>(row->RewardId()), nullptr) << day;
    EXPECT_NE(DataTables::Row<VYQRewardInfo>(row->SinRewardId()), nullptr) << day;
  }
  // Ids 1 to 7 are the whole table. A row for day 8 fails here, so a longer cycle needs the loop
  // above widened too.
  EXPECT_EQ(DataTables::Row<VYQDailySigninInfo>(8), nullptr);
}

}  // namespace
}  // namespace gametest
