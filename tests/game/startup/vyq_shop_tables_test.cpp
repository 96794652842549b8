// The shop rows as shipped: every section of the shop page has rows, a free-gold row has one reward
// entry per claim its limit allows and is never unlimited, every row that is shown names a reward
// and sprites its atlas has, and the rows the later offer forms look up are there with a limit.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/tables_fixture.h"

using namespace VYQLogic;

namespace gametest {
namespace {

using ShippedShopTable = TablesFixture;

// Collects the sprite names of one module's atlas by reading the atlas as JSON from the source
// tree, without the engine.
std::set<std::string> AtlasSprites(const std::string& module) {
  std::set<std::string> names;
  const std::string path = std::string(SORVANE_SOURCE_DIR) + "/assets/GameMain/VYQResources/Modules/" + module + "/Atlas/" +
                           module + ".spriteatlas";
  std::ifstream in(path);
  // With exceptions turned off, an absent or malformed atlas gives a discarded value instead of a
  // throw. The expectation below then fails with the path, and the caller gets an empty set.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  EXPECT_TRUE(j.is_object()) << path;
  if (j.is_object())
    for (const auto& s : j.value("sprites", nlohmann::json::array())) names.insert(s.value("name", ""));
  return names;
}

TEST_F(ShippedShopTable, EverySectionHasRowsAndFreeGoldRowsHaveOneEntryPerClaim) {
  // A shop row points to a reward, and a reward to props, so all three tables have to be loaded
  // before any row can be checked.
  for (const char* name : {"ShopInfo", "RewardInfo", "PropInfo"}) {
    Answer a = Load(name);
    ASSERT_TRUE(a.ok) << a.asset << ": " << a.error;
  }
  const std::set<std::string> shopSprites = AtlasSprites("Shop"), propSprites = AtlasSprites("Props");
  const auto* table = DataTables::Table<VYQShopInfo>();
  ASSERT_NE(table, nullptr);
  std::map<int, int> perSection;
  int adRows = 0;
  VYQPropsService* props = VYQPropsService::Instance();
  for (const VYQShopInfo& row : *table) {
    SCOPED_TRACE("row " + std::to_string(row.Id()));
    const int section = row.ShopType();
    // Rows outside sections 1 to 3 are neither counted nor checked in this loop.
    if (section < 1 || section > 3) continue;  // sold by forms of their own
    ++perSection[section];
    // The list is dereferenced and its first entry read further down, so these two checks are
    // assertions: a row without rewards ends the test here.
    const auto rewards = props->GetRewardList(row.RewardId());
    ASSERT_TRUE(rewards.has_value()) << "names reward " << row.RewardId();
    ASSERT_FALSE(rewards->empty());
    // A LimitNum below 1 means no limit, and LimitType is then ignored. With a LimitNum of 3, a
    // LimitType of 0 would fail.
    EXPECT_TRUE(row.LimitNum() < 1 || row.LimitType() == 1 || row.LimitType() == 2) << "a limit that counts";
    switch (section) {
      case 1:
        EXPECT_EQ(row.PayType(), 1) << "packs are bought";
        EXPECT_TRUE(shopSprites.count(row.Image())) << "pack background '" << row.Image() << "'";
        EXPECT_FALSE(row.ProductId().empty());
        break;
      case 2:
        EXPECT_TRUE(propSprites.count(row.Icon())) << "gold icon '" << row.Icon() << "'";
        // Prop id 101 is gold, which is why the gold section demands it and the prop section below
        // rules it out.
        for (const auto& e : *rewards) EXPECT_EQ(e.gid, 101) << "the gold section grants gold";
        if (row.PayType() == 2) {
          ++adRows;
          EXPECT_GT(row.LimitNum(), 0) << "free gold is limited";
          // Each claim has its own reward entry, so a limit of 3 needs exactly 3 entries.
          EXPECT_EQ(int(rewards->size()), row.LimitNum()) << "one reward entry per claim";
        } else {
          EXPECT_EQ(row.PayType(), 1);
          EXPECT_FALSE(row.ProductId().empty());
        }
        break;
      case 3:
        EXPECT_EQ(row.PayType(), 3) << "props are bought with gold";
        EXPECT_GT(int(row.Price()), 0);
        EXPECT_NE(props->GetPropInfo(rewards->front().gid), nullptr) << "the first entry is a prop";
        EXPECT_NE(rewards->front().gid, 101);
        break;
    }
  }
  // A section without rows reads as 0 from the map and fails here, which the loop alone would not
  // notice.
  EXPECT_GE(perSection[1], 2) << "packs";
  EXPECT_GE(perSection[2], 3) << "gold offers";
  EXPECT_GE(perSection[3], 2) << "prop offers";
  EXPECT_GE(adRows, 1) << "free gold";

  const VYQShopInfo* beginner = DataTables::Row<VYQShopInfo>(901);
  ASSERT_NE(beginner, nullptr);
  EXPECT_EQ(beginner->ShopType(), 1);
  EXPECT_EQ(beginner->LimitNum(), 1) << "bought once";
  // These rows are looked up by id. The loop above skips any row outside sections 1 to 3, so their
  // rewards are checked here whatever their section is.
  for (int id = 501; id <= 505; ++id) {
    const VYQShopInfo* pack = DataTables::Row<VYQShopInfo>(id);
    ASSERT_NE(pack, nullptr) << id;
    EXPECT_EQ(pack->LimitNum(), 1) << id;
    EXPECT_EQ(pack->LimitType(), 1) << id;
    EXPECT_TRUE(props->GetRewardList(pack->RewardId()).has_value()) << id;
  }
}

}  // namespace
}  // namespace gametest
