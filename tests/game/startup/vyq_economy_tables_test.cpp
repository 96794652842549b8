// Economy rows read from their text cells: reward lists with their doubled quotes, the linked
// players' second list, and every column of the shop, prop, VIP, ad and pack rows in its field.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/datatable/data_table.h"
#include "startup/datatable/vyq_economy_tables.h"

using namespace VYQLogic;

namespace {

template <class Row>
Row Parse(const std::string& line) {
  Row row;
  row.ParseDataRow(std::string_view(line), fw::UserData{});
  return row;
}

TEST(EconomyRows, RewardCellsHalveTheirDoubledQuotes) {
  struct Case {
    const char* cell;
    std::vector<std::pair<int, int>> entries;
  } cases[] = {
      {R"("[{""gid"":101,""nums"":50}]")", {{101, 50}}},
      {R"([{""gid"":110,""nums"":2},{""gid"":10003,""nums"":1}])", {{110, 2}, {10003, 1}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    auto row = Parse<VYQRewardInfo>(std::string("\t7\tremark\t") + c.cell + "\t");
    ASSERT_EQ(row.Rewards().size(), c.entries.size()) << c.cell;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(row.Rewards()[i].gid, c.entries[i].first) << c.cell;
      EXPECT_EQ(row.Rewards()[i].nums, c.entries[i].second) << c.cell;
    }
  }
  // A list that is not JSON, or whose numbers are not whole 32-bit numbers (they would convert
  // to a wrong count), fails the row with the column named, so the table reports its line.
  for (const char* bad : {"[{gid:1}]", R"([{""gid"":1e57,""nums"":1}])", R"([{""gid"":101,""nums"":2.5}])",
                          R"([{""gid"":4294967397,""nums"":1}])"}) {
    try {
      Parse<VYQRewardInfo>(std::string("\t7\tremark\t") + bad + "\t");
      ADD_FAILURE() << "a broken reward list was accepted: " << bad;
    } catch (const DataRowException& e) {
      EXPECT_NE(std::string(e.what()).find("Rewards"), std::string::npos) << e.what();
    }
  }
}

TEST(EconomyRows, LinkedPlayersGetTheSecondListOnlyWhenThereIsOne) {
  auto both = Parse<VYQRewardInfo>(R"(	1	x	"[{""gid"":101,""nums"":5}]"	"[{""gid"":101,""nums"":9}]")");
  auto one = Parse<VYQRewardInfo>(R"(	2	x	"[{""gid"":101,""nums"":5}]"	)");
  EXPECT_EQ(both.RewardsFor(true).at(0).nums, 9);
  EXPECT_EQ(both.RewardsFor(false).at(0).nums, 5);
  EXPECT_EQ(one.RewardsFor(true).at(0).nums, 5);
}

TEST(EconomyRows, EveryColumnLandsInItsField) {
  auto shop = Parse<VYQShopInfo>("\t2002\tFree\t3\t2\t3\t2\t2\t4\t1.99\tsku.x\tcoin\tpack");
  EXPECT_EQ(shop.Id(), 2002);
  EXPECT_EQ(std::vector<int>({shop.LimitNum(), shop.LimitType(), shop.RewardId(), shop.PayType(), shop.ShopType(),
                              shop.UnlockLevel()}),
            std::vector<int>({3, 2, 3, 2, 2, 4}));
  EXPECT_FLOAT_EQ(shop.Price(), 1.99f);
  EXPECT_EQ(shop.ProductId() + "|" + shop.Icon() + "|" + shop.Image(), "sku.x|coin|pack");

  auto prop = Parse<VYQPropInfo>("\t111\tHammer\tui_Common_icon_6\t150\t9\tProps\tPropDesc111");
  EXPECT_EQ(prop.Icon() + "|" + prop.AtlasPath() + "|" + prop.DescKey(), "ui_Common_icon_6|Props|PropDesc111");
  EXPECT_EQ(prop.Price(), 150);

  auto vip = Parse<VYQVIPInfo>("\t5\tVideo\t300.7\t3005\tsku.v\t2\t30");
  EXPECT_EQ(int(vip.Price()), 300);
  EXPECT_EQ(vip.ShopId() * 1000 + vip.RuleCount() * 100 + vip.Days(), 3005 * 1000 + 230);

  auto ad = Parse<VYQAdsInfo>("\t12\tBanner\tgame_banner\t2");
  EXPECT_EQ(ad.PlaceId(), "game_banner");
  EXPECT_EQ(ad.AdType(), 2);

  auto pack = Parse<VYQPackSupriseInfo>("\t1\tGarden\tPACKGARDEN\t1001\t2\t10001\t8\t30");
  EXPECT_EQ(pack.RootName(), "PACKGARDEN");
  EXPECT_EQ(std::vector<int>({pack.ShopId(), pack.Sort(), pack.CoverImageId(), pack.Total()}),
            std::vector<int>({1001, 2, 10001, 8}));
  EXPECT_TRUE(pack.IsLockedAt(29));
  EXPECT_FALSE(pack.IsLockedAt(30));
}

}  // namespace
