// The gold ladder's claims: reached steps are claimable once on every open tier and stored for the
// next start, a missing or damaged record starts the default ladder, the red dot counts each
// claimable step once, and a paid pass for a tier the record lacks opens a new record.
#include <gtest/gtest.h>

#include "framework/datatable/data_table_component.h"
#include "framework/setting/setting_component.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "home/level/vyq_level_service.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_ladder_tables.h"
#include "tests/game/support/play_fixture.h"
#include "ui/widgets/vyq_reddot.h"

using namespace VYQLogic;

namespace playtest {
namespace {

class GoldLadderTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    // Steps at levels 5, 10 and 20.
    auto* tables = VYQGameEntryBase::DataTable();
    auto* table = tables->CreateDataTable<VYQGoldStepInfo>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(tables->ParseData(
        *table, "GoldStepInfo.txt",
        "\t1\tfirst\t5\t10\t20\t40\n\t2\tsecond\t10\t11\t21\t41\n\t3\tthird\t20\t12\t22\t42\n"));
    VYQLevelService::Instance()->Init();
  }
  void AtLevel(int level) { VYQLevelService::Instance()->PlayData().CurLevel = level; }
  VYQGoldStepPayService* ladder() { return VYQGoldStepPayService::Instance(); }
  int Gold() { return VYQPropsService::Instance()->GetPropNum(101); }
  static int Reddot() { return VYQReddotService::Instance()->GetReddotCount(VYQReddotEnum::GoldStep); }
  static void Saved(const char* tiers) {
    VYQGameEntryBase::Setting()->SetString(VYQGoldStepPayService::kDataKey, std::string(R"({"mList":)") + tiers + "}");
  }
};

constexpr const char* kAllOpen =
    R"([{"VipType":0,"IsUnlock":true,"List":[]},{"VipType":1,"IsUnlock":true,"List":[]},{"VipType":2,"IsUnlock":true,"List":[]}])";

TEST_F(GoldLadderTest, ReachedStepsAreClaimableOnceOnEveryOpenTier) {
  // The first pass was bought on an earlier run.
  VYQGameEntryBase::Setting()->SetString(
      VYQGoldStepPayService::kDataKey,
      R"({"mList":[{"VipType":0,"IsUnlock":true,"List":[]},{"VipType":1,"IsUnlock":true,"List":[]},{"VipType":2,"IsUnlock":false,"List":[]}]})");
  ladder()->Init();
  AtLevel(12);
  struct Case {
    int step, tier, state;
  };
  const Case at12[] = {{1, 0, 1}, {2, 0, 1}, {3, 0, 2}, {1, 1, 1}, {2, 1, 1},
                       {3, 1, 2}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {9, 0, 0}};
  for (const Case& c : at12)
    EXPECT_EQ(ladder()->GetStepState(c.step, c.tier), c.state) << "step " << c.step << " tier " << c.tier;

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
  ladder()->Init();
  EXPECT_EQ(ladder()->GetStepState(2, 1), 3);
  AtLevel(25);
  EXPECT_EQ(ladder()->GetStepState(3, 0), 1);
}

TEST_F(GoldLadderTest, AMissingOrDamagedRecordStartsTheDefaultLadder) {
  for (const char* saved : {"", "not json", R"({"mList":[]})", R"({"mList":[{"VipType":"x"}]})"}) {
    SCOPED_TRACE(saved);
    VYQGameEntryBase::Setting()->SetString(VYQGoldStepPayService::kDataKey, saved);
    ladder()->ResetForTests();
    ladder()->Init();
    ASSERT_EQ(ladder()->Tiers().size(), 3u);
    EXPECT_TRUE(ladder()->IsTierBought(0));
    EXPECT_FALSE(ladder()->IsTierBought(1));
    EXPECT_FALSE(ladder()->IsTierBought(2));
    EXPECT_EQ(
        VYQGameEntryBase::Setting()->GetString(VYQGoldStepPayService::kDataKey),
        R"({"mList":[{"VipType":0,"IsUnlock":true,"List":[]},{"VipType":1,"IsUnlock":false,"List":[]},{"VipType":2,"IsUnlock":false,"List":[]}]})")
        << "written at once";
  }
}

TEST_F(GoldLadderTest, TheRedDotCountsEachClaimableStepOnceAndOnlyRecountsOnClaimPassOrStart) {
  Saved(kAllOpen);
  AtLevel(12);
  ladder()->Init();
  EXPECT_EQ(Reddot(), 2) << "steps 1 and 2 claimable on three tiers count once each";

  AtLevel(25);
  EXPECT_EQ(Reddot(), 2) << "reaching step 3 alone does not recount";
  std::vector<std::pair<std::string, nlohmann::json>> tracked;
  VYQAnalyticsBase::OnTracked = [&](const std::string& id, const std::string& json) {
    tracked.push_back({id, nlohmann::json::parse(json, nullptr, false)});
  };
  ASSERT_TRUE(ladder()->ClaimStep(1, 0));
  VYQAnalyticsBase::OnTracked = nullptr;
  EXPECT_EQ(Reddot(), 3) << "the claim recounts: step 1 still on its passes, steps 2 and 3";
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].first, "coinpass_claim");
  EXPECT_EQ(tracked[0].second.value("type", ""), "free");
  EXPECT_EQ(tracked[0].second.value("lv", 0), 5);

  ASSERT_TRUE(ladder()->ClaimStep(1, 1));
  ASSERT_TRUE(ladder()->ClaimStep(1, 2));
  EXPECT_EQ(Reddot(), 2) << "step 1 is claimed on every tier";
  for (int step : {2, 3})
    for (int tier : {0, 1, 2}) ASSERT_TRUE(ladder()->ClaimStep(step, tier));
  EXPECT_EQ(Reddot(), 0);
  EXPECT_FALSE(VYQReddotService::Instance()->HasReddot(VYQReddotEnum::GoldStep));

  // Only the free tier open and a level reached before: a pass bought now opens every reached step
  // of its tier at once, and the dot counts them.
  Saved(R"([{"VipType":0,"IsUnlock":true,"List":[1,2]},{"VipType":1,"IsUnlock":false,"List":[]},{"VipType":2,"IsUnlock":false,"List":[]}])");
  AtLevel(12);
  ladder()->ResetForTests();
  ladder()->Init();
  EXPECT_EQ(Reddot(), 0);
  ladder()->OnTierBought(2);
  EXPECT_EQ(Reddot(), 2);
  EXPECT_EQ(ladder()->GetStepState(1, 2), 1);
  EXPECT_EQ(ladder()->GetStepState(1, 1), 0) << "the other pass stays closed";
}

TEST_F(GoldLadderTest, APaidPassForATierTheRecordLacksOpensANewRecord) {
  // A tier number no ladder of ours writes: the purchase still opens it, and it is kept.
  Saved(kAllOpen);
  AtLevel(12);
  ladder()->Init();
  ASSERT_FALSE(ladder()->IsTierBought(3));
  LogCapture log;
  ladder()->OnTierBought(3);
  EXPECT_TRUE(ladder()->IsTierBought(3));
  EXPECT_TRUE(log.Contains("tier 3 had no record"));
  ladder()->ResetForTests();
  ladder()->Init();
  EXPECT_TRUE(ladder()->IsTierBought(3)) << "saved with the others";
  EXPECT_EQ(ladder()->Tiers().size(), 4u);
}

}  // namespace
}  // namespace playtest
