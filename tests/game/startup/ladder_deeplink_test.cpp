// The gold ladder and sign-in rows with the ladder's claims, and the deep-link record that puts a
// player on the link channel.
#include <gtest/gtest.h>

#include "framework/datatable/data_table_component.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "platform/vyq_platform_component.h"
#include "tests/game/support/play_fixture.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_deep_data.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_ladder_tables.h"
#include "tests/game/support/tables_fixture.h"

using namespace VYQLogic;

namespace gametest {
namespace {

using ShippedLadderTables = TablesFixture;

TEST_F(ShippedLadderTables, StepsRiseTheTiersSellShopRowsAndEverySignInDayNamesAReward) {
  // All five tables are loaded before any check, because the later checks follow ids from one
  // table into another: pass to shop row, sign-in day to reward.
  for (const char* name : {"GoldStepInfo", "GoldStepPayInfo", "DailySigninInfo", "ShopInfo", "RewardInfo"}) {
    Answer a = Load(name);
    ASSERT_TRUE(a.ok) << a.asset << ": " << a.error;
  }
  const auto* steps = VYQDataTables::Table<VYQGoldStepInfo>();
  ASSERT_NE(steps, nullptr);
  ASSERT_GE(steps->Count(), 3);
  // Starting at 0 with a strict comparison makes the first step's level positive and refuses two
  // steps at the same level.
  int level = 0;
  for (const VYQGoldStepInfo& s : *steps) {
    EXPECT_GT(s.Level(), level) << "steps stand in rising levels";
    level = s.Level();
    EXPECT_GT(s.Gold0(), 0) << s.Id();
    EXPECT_GT(s.Gold1(), s.Gold0()) << "a pass pays more than the free tier";
    EXPECT_GT(s.Gold2(), s.Gold1()) << s.Id();
  }
  for (int tier : {1, 2}) {
    const auto* pass = VYQDataTables::Row<VYQGoldStepPayInfo>(tier);
    ASSERT_NE(pass, nullptr) << tier;
    EXPECT_NE(VYQDataTables::Row<VYQShopInfo>(pass->ShopId()), nullptr)
        << "tier " << tier << " sells a shop row";
  }
  for (int day = 1; day <= 7; ++day) {
    const auto* row = VYQDataTables::Row<VYQDailySigninInfo>(day);
    ASSERT_NE(row, nullptr) << day;
    EXPECT_NE(VYQDataTables::Row<VYQRewardInfo>(row->RewardId()), nullptr) << day;
    // Each day names a second reward besides RewardId, and both ids must lead to a row.
    EXPECT_NE(VYQDataTables::Row<VYQRewardInfo>(row->SinRewardId()), nullptr) << day;
  }
  EXPECT_EQ(VYQDataTables::Row<VYQDailySigninInfo>(8), nullptr);
}

}  // namespace
}  // namespace gametest

namespace playtest {
namespace {

class GoldLadderTest : public PlayFixture {
 protected:
  // The base SetUp runs first because the table component and services used here come with its
  // framework object. The table is then built from text in the test, so the expected gold does not
  // move when the shipped ladder is retuned.
  void SetUp() override {
    PlayFixture::SetUp();
    // Steps at levels 5, 10 and 20.
    auto* tables = VYQGameEntryBase::DataTable();
    auto* table = tables->CreateDataTable<VYQGoldStepInfo>();
    ASSERT_NE(table, nullptr);
    // Each line opens with a tab, which leaves its first cell empty. The cells after it are id,
    // remark, level and the gold of tiers 0, 1 and 2: the second line is step 2 at level 10,
    // paying 11, 21 or 41.
    ASSERT_TRUE(tables->ParseData(
        *table, "GoldStepInfo.txt",
        "\t1\tfirst\t5\t10\t20\t40\n\t2\tsecond\t10\t11\t21\t41\n\t3\tthird\t20\t12\t22\t42\n"));
    VYQLevelService::Instance()->Init();
  }
  // Writes the current level straight into the play data, so no level has to be played to reach a
  // step.
  void AtLevel(int level) { VYQLevelService::Instance()->PlayData().CurLevel = level; }
  VYQGoldStepPayService* ladder() { return VYQGoldStepPayService::Instance(); }
  int Gold() { return VYQPropsService::Instance()->GetPropNum(101); }
};

TEST_F(GoldLadderTest, ReachedStepsAreClaimableOnceOnEveryOpenTier) {
  // The first pass was bought on an earlier run.
  VYQGameEntryBase::Setting()->SetString(
      VYQGoldStepPayService::kDataKey,
      R"({"mList":[{"VipType":0,"IsUnlock":true,"List":[]},{"VipType":1,"IsUnlock":true,"List":[]},{"VipType":2,"IsUnlock":false,"List":[]}]})");
  ladder()->Init();
  AtLevel(12);
  // The states as these checks show them: 0 for a closed tier or an unknown step, 1 claimable, 2
  // not reached yet, 3 claimed.
  struct Case {
    int step, tier, state;
  };
  // Level 12 has passed the steps at 5 and 10 but not the one at 20, so step 3 gives 2 on the open
  // tiers. On closed tier 2 it gives 0: the closed tier counts before the level. Step 9 has no row
  // and gives 0 even on an open tier.
  const Case at12[] = {{1, 0, 1}, {2, 0, 1}, {3, 0, 2}, {1, 1, 1}, {2, 1, 1},
                       {3, 1, 2}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {9, 0, 0}};
  for (const Case& c : at12)
    EXPECT_EQ(ladder()->GetStepState(c.step, c.tier), c.state) << "step " << c.step << " tier " << c.tier;

  // Payouts are measured against this count, so the gold a player starts with does not matter.
  const int before = Gold();
  EXPECT_TRUE(ladder()->ClaimStep(2, 1));
  EXPECT_EQ(Gold(), before + 21) << "tier 1 pays Gold1";
  EXPECT_FALSE(ladder()->ClaimStep(2, 1)) << "once per tier";
  EXPECT_EQ(Gold(), before + 21);
  EXPECT_EQ(ladder()->GetStepState(2, 1), 3);
  EXPECT_EQ(ladder()->GetStepState(2, 0), 1) << "the free tier keeps its own claim";
  EXPECT_FALSE(ladder()->ClaimStep(3, 0)) << "level 20 is not reached";
  EXPECT_FALSE(ladder()->ClaimStep(1, 2)) << "a closed tier";

  // The claim is in the store for the next start.
  ladder()->ResetForTests();
  // With the service reset, the claimed state can only come back from the settings, so this fails
  // if ClaimStep does not save.
  ladder()->Init();
  EXPECT_EQ(ladder()->GetStepState(2, 1), 3);
  // No new Init follows the level change: step 3 goes from 2 to 1 because the state is worked out
  // from the current level when asked.
  AtLevel(25);
  EXPECT_EQ(ladder()->GetStepState(3, 0), 1);
}

TEST_F(GoldLadderTest, AMissingOrDamagedRecordStartsTheDefaultLadder) {
  for (const char* saved : {"", "not json", R"({"mList":[]})", R"({"mList":[{"VipType":"x"}]})"}) {
    SCOPED_TRACE(saved);
    VYQGameEntryBase::Setting()->SetString(VYQGoldStepPayService::kDataKey, saved);
    // Drops the tiers of the previous turn, which could otherwise pass for defaults made from this
    // record.
    ladder()->ResetForTests();
    ladder()->Init();
    ASSERT_EQ(ladder()->Tiers().size(), 3u);
    EXPECT_TRUE(ladder()->IsTierBought(0));
    EXPECT_FALSE(ladder()->IsTierBought(1));
    EXPECT_FALSE(ladder()->IsTierBought(2));
    // Nothing but Init has run since the damaged text was set, so Init itself must replace it. The
    // comparison is on exact text, so a change in key order or spacing of the saved JSON fails
    // here too.
    EXPECT_EQ(
        VYQGameEntryBase::Setting()->GetString(VYQGoldStepPayService::kDataKey),
        R"({"mList":[{"VipType":0,"IsUnlock":true,"List":[]},{"VipType":1,"IsUnlock":false,"List":[]},{"VipType":2,"IsUnlock":false,"List":[]}]})")
        << "written at once";
  }
}

class DeepLinkTest : public PlayFixture {
 protected:
  // Points at a component that belongs to its game object, so the test does not delete it.
  VYQPlatformComponent* platform = nullptr;
  void SetUp() override {
    PlayFixture::SetUp();
    VYQPlayerService::Instance()->Init();
    platform = eng::GameObject::Create("VYQPlatform")->AddComponent<VYQPlatformComponent>();
  }
};

TEST_F(DeepLinkTest, OnlyARecordWithALinkPutsThePlayerOnTheLinkChannel) {
  // The word is what DeepLinkData returns. Only "link" changes the flag: "none" and "err" leave it
  // as it was, so a bad record does not take a linked player off the channel.
  struct Case {
    const char* text;
    bool linkedBefore;
    const char* word;
    bool linkedAfter;
  };
  const Case cases[] = {
      {"", false, "none", false},
      {R"({"mDeeplink":"sorvane://open?c=7","mPassthrough":"p","mIsDeferred":"false"})", false, "link", true},
      {R"({"mDeeplink":"","mPassthrough":"p"})", false, "err", false},
      {R"({"mPassthrough":"p"})", false, "err", false},
      {"not json", false, "err", false},
      {"[1,2]", false, "err", false},
      {R"({"mDeeplink":""})", true, "err", true},
      {"", true, "none", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Set anew for each case, since a "link" case would otherwise leave the flag on for those
    // after it.
    VYQPlayerService::Instance()->SetSinChannel(c.linkedBefore ? 1 : 0);
    EXPECT_EQ(platform->DeepLinkData(c.text), c.word);
    EXPECT_EQ(VYQPlayerService::Instance()->IsSinChannel(), c.linkedAfter);
  }
  // The native side reaches it by its entry point; the flag is in the saved record.
  VYQPlayerService::Instance()->SetSinChannel(0);
  EXPECT_TRUE(platform->HandleNativeMessage("DeepLinkData", R"({"mDeeplink":"x"})"));
  EXPECT_TRUE(VYQPlayerService::Instance()->IsSinChannel());
  // The flag was stored as 0 just before the native message, so reading true after a reset and a
  // new Init shows that the message's change was saved.
  VYQPlayerService::Instance()->ResetForTests();
  VYQPlayerService::Instance()->Init();
  EXPECT_TRUE(VYQPlayerService::Instance()->IsSinChannel());
}

TEST(DeepDataTest, FieldsAreReadByName) {
  // The flag is a JSON boolean here and a string in the cases above; it is kept as text either
  // way, so true reads back as "true". The unknown key is ignored and the absent mPassthrough
  // stays empty.
  auto d = VYQDeepData::FromJson(R"({"mIsDeferred":true,"mDeeplink":"a://b","extra":1})");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->mDeeplink, "a://b");
  EXPECT_EQ(d->mPassthrough, "");
  EXPECT_EQ(d->mIsDeferred, "true");
  EXPECT_TRUE(d->HasLink());
  // A bare string is valid JSON but not an object, so no record comes back.
  EXPECT_FALSE(VYQDeepData::FromJson("\"a://b\""));
}

}  // namespace
}  // namespace playtest
