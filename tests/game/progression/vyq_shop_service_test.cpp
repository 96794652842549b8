// The shop's purchase limits: daily and lifetime counts in their two saved maps, the daily reset
// on a new UTC day through the player service, the pack offer rule, the old single map moved over
// once, and damaged saved counts left out with a line.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/paths.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/meta_fixture.h"

namespace gametest {
namespace {

using VYQLogic::VYQShopInfo;

struct Shop : Meta {
  void SetUp() override {
    Meta::SetUp();
    // The shop rows of the test: one of every kind of limit.
    eng::Paths::SetAssetsRoot(std::string(SORVANE_FIXTURES) + "/game/tables");
    const Answer shopRows = Load("ShopInfo", "Assets/GameMain/VYQResources/DataTables/Txt/ShopInfo_limits.txt");
    eng::Paths::SetAssetsRoot(AssetsRoot());
    ASSERT_TRUE(shopRows.ok) << shopRows.error;
    for (const char* k : {VYQShopService::DailyKey, VYQShopService::TotalKey, VYQShopService::OldBuyCountKey})
      setting->RemoveSetting(k);
    shop()->ResetForTests();
  }
  VYQShopService* shop() { return VYQShopService::Instance(); }
  const VYQShopInfo* row(int id) { return VYQLogic::DataTables::Row<VYQShopInfo>(id); }
  /// A saved map as the store holds it.
  std::map<std::string, int> Saved(const char* key) {
    std::map<std::string, int> out;
    const auto j = nlohmann::json::parse(setting->GetString(key), nullptr, false);
    EXPECT_TRUE(j.is_object()) << key << ": " << setting->GetString(key);
    if (j.is_object())
      for (auto& [k, v] : j.items()) out[k] = v.get<int>();
    return out;
  }
  /// The counts as the next start reads them.
  void Restart() {
    shop()->ResetForTests();
    shop()->Init();
  }
};

TEST_F(Shop, DailyAndLifetimeCountsKeepTheirOwnMapsAndOnlyTheDailyOnesReset) {
  shop()->Init();
  for (int id : {11, 12, 13, 14, 15}) EXPECT_EQ(shop()->GetBuyCount(row(id)), 0) << id;
  EXPECT_EQ(shop()->GetBuyCount(nullptr), 0);

  for (int id : {11, 12, 13, 13, 14, 15}) shop()->AddBuyCount(row(id));
  shop()->AddBuyCount(nullptr);
  struct Case {
    int id, count;
  } cases[] = {{11, 0}, {12, 0}, {13, 2}, {14, 1}, {15, 1}};  // no limit, a limit of no known kind
  for (const Case& c : cases) EXPECT_EQ(shop()->GetBuyCount(row(c.id)), c.count) << c.id;
  EXPECT_EQ(Saved(VYQShopService::DailyKey), (std::map<std::string, int>{{"13", 2}, {"15", 1}}));
  EXPECT_EQ(Saved(VYQShopService::TotalKey), (std::map<std::string, int>{{"14", 1}}));
  Restart();
  for (const Case& c : cases) EXPECT_EQ(shop()->GetBuyCount(row(c.id)), c.count) << "after a restart: " << c.id;

  // The player's first start on a later UTC day resets the day's counts; the lifetime ones stay.
  player()->Init();
  player()->RefreshShopIfNeeded();
  shop()->AddBuyCount(row(13));
  now += 3600000;  // later the same day: nothing resets
  player()->RefreshShopIfNeeded();
  EXPECT_EQ(shop()->GetBuyCount(row(13)), 3);
  now += kDay;
  player()->RefreshShopIfNeeded();
  EXPECT_EQ(shop()->GetBuyCount(row(13)), 0);
  EXPECT_EQ(shop()->GetBuyCount(row(14)), 1);
  EXPECT_EQ(setting->GetString(VYQShopService::DailyKey), "{}");
  EXPECT_EQ(Saved(VYQShopService::TotalKey), (std::map<std::string, int>{{"14", 1}}));
}

TEST_F(Shop, APackIsOfferedFromItsLevelUntilItsLimit) {
  shop()->Init();
  VYQLevelService::Instance()->PlayData().CurLevel = 9;
  auto ids = [&] {
    std::vector<int> out;
    for (const VYQShopInfo* r : shop()->PacksOnOffer()) out.push_back(r->Id());
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<int>{11, 12, 13})) << "14 opens at level 10; 15 is not a pack";
  VYQLevelService::Instance()->PlayData().CurLevel = 10;
  EXPECT_EQ(ids(), (std::vector<int>{11, 12, 13, 14}));
  for (int i = 0; i < 3; ++i)
    for (int id : {11, 12, 13, 14}) shop()->AddBuyCount(row(id));
  EXPECT_EQ(ids(), (std::vector<int>{11, 12})) << "unlimited, and a limit never counted, stay on offer";
  EXPECT_FALSE(shop()->IsPackOnOffer(nullptr));
}

TEST_F(Shop, TheOldSingleMapMovesOverOnceAndDamagedCountsAreLeftOutWithALine) {
  setting->SetString(VYQShopService::OldBuyCountKey, R"({"13":2,"14":1,"11":4,"999":1,"x":1})");
  setting->SetString(VYQShopService::TotalKey, R"({"14":"one"})");
  LogCapture log;
  shop()->Init();
  EXPECT_FALSE(setting->HasSetting(VYQShopService::OldBuyCountKey));
  EXPECT_EQ(shop()->GetBuyCount(row(13)), 2);
  EXPECT_EQ(shop()->GetBuyCount(row(14)), 1) << "the damaged lifetime count gives way to the old one";
  EXPECT_EQ(Saved(VYQShopService::DailyKey), (std::map<std::string, int>{{"13", 2}}));
  EXPECT_EQ(Saved(VYQShopService::TotalKey), (std::map<std::string, int>{{"14", 1}}));
  EXPECT_TRUE(log.Contains("'x'")) << "an entry not under a row id is named";
  Restart();
  EXPECT_EQ(shop()->GetBuyCount(row(13)), 2);

  // A map that is not JSON at all: named, and counted from none.
  shop()->ResetForTests();
  setting->SetString(VYQShopService::DailyKey, "{\"13\":");
  LogCapture log2;
  shop()->Init();
  EXPECT_EQ(shop()->GetBuyCount(row(13)), 0);
  EXPECT_EQ(shop()->GetBuyCount(row(14)), 1);
  EXPECT_TRUE(log2.Contains(VYQShopService::DailyKey));
}

}  // namespace
}  // namespace gametest
