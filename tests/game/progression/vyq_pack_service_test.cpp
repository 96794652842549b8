// Picture packs: a purchase the store reports again unlocks its pack once with every picture of it
// obtained; passes of pack pictures count on owned packs and survive a restart; the VIP pack hands
// over the packs the level allows; a damaged saved record reads as no packs and is kept.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "engine/runtime/time.h"
#include "platform/vyq_pay_data.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "tests/game/support/pictures_fixture.h"

using VYQLogic::VYQPackSupriseInfo;
using VYQLogic::VYQShopInfo;

namespace gametest {
namespace {

// Exercises the pack service on small tables made in SetUp, with a fixed clock that starts at this
// Unix time in milliseconds. Packs arrive through OnPaySuccess or UnlockPacksForVip, passes
// through the image service, and the outcome is read back from the owned packs, the catalogue and
// the saved record. The services are shared instances, so they are reset around each test; Restart
// resets them in the middle of one to show what the saved settings bring back.
constexpr int64_t kPackT0 = 1773100800000;

struct PackTest : Pictures {
  void SetUp() override {
    Pictures::SetUp();
    eng::Clock::SetFixed(kPackT0);
    images()->NowMillis = [] { return eng::Clock::NowUnixMs(); };  // one device clock for both
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    // Pack 4 sorts first, then 2; packs 3 and 4 have no pictures in the catalogue.
    auto* packs = tables->CreateDataTable<VYQPackSupriseInfo>();
    // After id, name and key come the shop row, sort order, first picture, picture count and
    // required level. Garden is thus sold as row 801, sorts at 2, holds six pictures from 901 and
    // needs level 10.
    ASSERT_TRUE(tables->ParseData(*packs, "PackSupriseInfo.txt",
                                  "\t1\tgarden\tPACKA\t801\t2\t901\t6\t10\n"
                                  "\t2\tbeach\tPACKB\t802\t1\t911\t3\t30\n"
                                  "\t3\tsnow\tPACKC\t803\t3\t0\t4\t5\n"
                                  "\t4\tcity\tPACKD\t804\t0\t0\t2\t10\n"));
    auto* shop = tables->CreateDataTable<VYQShopInfo>();
    // No row 804 exists, so no product here sells pack 4 and it can come only with the VIP pack.
    // Row 2001 is the opposite case, a product that belongs to no pack.
    ASSERT_TRUE(tables->ParseData(*shop, "ShopInfo.txt",
                                  "\t801\tgarden\t0\t0\t0\t1\t0\t0\t1.99\tp.garden\t\t\n"
                                  "\t802\tbeach\t0\t0\t0\t1\t0\t0\t1.99\tp.beach\t\t\n"
                                  "\t803\tsnow\t0\t0\t0\t1\t0\t0\t1.99\tp.snow\t\t\n"
                                  "\t2001\tgold\t0\t0\t1\t1\t2\t0\t0.99\tp.gold\t\t\n"));
    Rows("LVGP", 1, 2);
    // Key, first id and count must agree with the pack table above, or an unlock would not find
    // its pictures.
    Rows("PACKA", 901, 6, 2);
    Rows("PACKB", 911, 3, 2);
    VYQVipService::Instance()->ResetForTests();
    packs_()->ResetForTests();
    // Init comes after the tables are filled and the old state is reset, so the service starts
    // from this test's data.
    packs_()->Init();
  }
  void TearDown() override {
    packs_()->ResetForTests();
    VYQVipService::Instance()->ResetForTests();
    Pictures::TearDown();
  }
  static VYQPackService* packs_() { return VYQPackService::Instance(); }
  std::string Stored() { return setting->GetString(VYQPackService::kDataKey, "<none>"); }
  // Gives -1 for a pack that is not owned, to tell it from an owned pack with 0 passes.
  int PassNum(int pack) {
    const VYQPackData* d = packs_()->Find(pack);
    return d ? d->PassNum : -1;
  }
  // Keeps the order of PackDatas, which is the order of unlocking and not of ids; the VIP test
  // depends on that.
  std::vector<int> Owned() {
    std::vector<int> ids;
    for (auto& [id, d] : packs_()->PackDatas()) ids.push_back(id);
    return ids;
  }
  /// A new run on the same store.
  void Restart() {
    // Settings are saved before the services are reset, and the image service gets its clock again
    // after its own reset, so the new run reads the same fixed time.
    ASSERT_TRUE(setting->Save());
    packs_()->ResetForTests();
    images()->ResetForTests();
    images()->NowMillis = [] { return eng::Clock::NowUnixMs(); };
    packs_()->Init();
    images()->LoadData();
  }
  // Goes through the image service on purpose: the pack's count must rise because the catalogue
  // reports the pass, not because the test calls the pack service.
  void Pass(int pictureId) { images()->OnLevelPassed(Record(pictureId, 7)); }
};

TEST_F(PackTest, APurchaseReportedAgainUnlocksItsPackOnceWithEveryPictureObtained) {
  ASSERT_FALSE(packs_()->IsAllPacksOwned());
  // The product id leads to shop row 801, and that row to pack 1.
  packs_()->OnPaySuccess("p.garden");
  const VYQPackData* d = packs_()->Find(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->State, 1);
  EXPECT_EQ(d->Time, kPackT0);
  EXPECT_EQ(d->Total, 6);
  EXPECT_EQ(d->PassNum, 0);
  for (int id = 901; id <= 906; ++id) {
    auto r = images()->FindImageData(FindImageInfo(id), "");
    ASSERT_NE(r, nullptr) << id;
    EXPECT_EQ(r->GetTime, kPackT0) << id << " obtained at the unlock";
    EXPECT_EQ(r->PassTime, 0) << id << " not passed";
  }
  // 906 is the last of the six pictures, so finding it in the saved text shows that saving did not
  // stop partway through the pack.
  EXPECT_NE(setting->GetString(VYQImageService::ImageDataKey, "").find("906_PACKA_6"), std::string::npos)
      << "the catalogue is saved with the last picture";
  EXPECT_EQ(Stored(), R"({"mKeys":[1],"mValues":[{"Id":1,"State":1,"Time":)" + std::to_string(kPackT0) +
                          R"(,"Total":6,"PassNum":0}]})");

  const std::string before = Stored();
  // Moving the clock by a second makes a repeated unlock visible: a rewritten record would carry a
  // later Time.
  eng::Clock::SetFixed(kPackT0 + 1000);
  packs_()->OnPaySuccess("p.garden");  // re-checked again
  packs_()->OnPaySuccess("p.gold");    // not a pack
  packs_()->OnPaySuccess("");
  EXPECT_EQ(Stored(), before) << "an owned pack and other products change nothing";
  EXPECT_EQ(images()->FindImageData(FindImageInfo(901), "")->GetTime, kPackT0);

  VYQPayData pay;  // as the store's later check reports it
  pay.mProductId = "p.snow";
  // This overload takes the store's status as well, and the same product must unlock nothing until
  // the status is success.
  pay.mStatus = CALL_FALIED;
  packs_()->OnPaySuccess(pay);
  EXPECT_EQ(Owned(), (std::vector<int>{1})) << "a purchase the store did not take unlocks nothing";
  pay.mStatus = CALL_SUCCESS;
  packs_()->OnPaySuccess(pay);  // no pictures in the catalogue: owned all the same
  EXPECT_EQ(Owned(), (std::vector<int>{1, 3}));
  // The total is the count in the pack table, since the catalogue has no pictures of this pack to
  // count.
  EXPECT_EQ(packs_()->Find(3)->Total, 4);
}

TEST_F(PackTest, PassesOfPackPicturesCountOnOwnedPacksAcrossARestart) {
  packs_()->OnPaySuccess("p.garden");
  Pass(901);
  Pass(911);  // a picture of a pack the player does not own
  EXPECT_EQ(PassNum(1), 1);
  EXPECT_FALSE(packs_()->IsOwned(2));
  EXPECT_EQ(images()->FindImageData(FindImageInfo(901), "")->PassTime, kPackT0);

  Restart();
  EXPECT_EQ(PassNum(1), 1) << "the count was saved";
  Pass(901);  // the same picture again counts again
  for (int id = 902; id <= 906; ++id) Pass(id);
  // One pass before the restart, 901 once more, then 902 to 906: 1 + 1 + 5 = 7.
  EXPECT_EQ(PassNum(1), 7) << "not capped at the pack's six pictures";
  Restart();
  EXPECT_EQ(PassNum(1), 7);
  EXPECT_EQ(packs_()->Find(1)->Time, kPackT0);
  // Reported by name as well, the way the catalogue reports it.
  packs_()->AddPassCount("PACKB");
  // LVGP belongs to no pack and PACKB is not owned; neither report may create a record.
  packs_()->AddPassCount("LVGP");
  EXPECT_EQ(Owned(), (std::vector<int>{1}));
}

TEST_F(PackTest, TheVipPackHandsOverThePacksTheLevelAllowsInSortOrder) {
  VYQLevelService::Instance()->Init();
  // Level 10 meets the requirement of packs 1, 3 and 4 (10, 5 and 10) but not that of pack 2 (30).
  VYQLevelService::Instance()->PlayData().CurLevel = 10;
  packs_()->OnPaySuccess("p.snow");
  packs_()->AddPassCount("PACKC");
  // Pack 3 was unlocked before this step, so its older Time shows whether the VIP unlock overwrote
  // its record.
  eng::Clock::SetFixed(kPackT0 + 5000);

  VYQVipService::Instance()->SetVipState(true, true);  // the permanent tier is not the pack
  packs_()->UnlockPacksForVip();
  EXPECT_EQ(Owned(), (std::vector<int>{3}));

  VYQVipService::Instance()->SetVipTier(VYQPackService::kVipPackId);
  packs_()->UnlockPacksForVip();
  EXPECT_EQ(Owned(), (std::vector<int>{3, 4, 1})) << "by Sort; pack 2 needs level 30";
  EXPECT_EQ(packs_()->Find(3)->Time, kPackT0) << "an owned pack keeps its record";
  EXPECT_EQ(PassNum(3), 1);
  EXPECT_EQ(packs_()->Find(1)->Time, kPackT0 + 5000);
  EXPECT_EQ(images()->FindImageData(FindImageInfo(903), "")->GetTime, kPackT0 + 5000) << "its pictures come with it";
  EXPECT_FALSE(packs_()->IsAllPacksOwned());

  VYQLevelService::Instance()->PlayData().CurLevel = 30;
  // A repeated call adds just what the higher level opens: pack 2 goes to the end although its
  // sort order is lower than that of pack 1.
  packs_()->UnlockPacksForVip();
  EXPECT_EQ(Owned(), (std::vector<int>{3, 4, 1, 2}));
  EXPECT_TRUE(packs_()->IsAllPacksOwned());
}

TEST_F(PackTest, WithNoPackRowsEveryPackIsOwned) {
  // With the table gone there is no pack left to own, so the answer is true while the list of
  // owned packs stays empty, and a purchase finds nothing to unlock.
  VYQGameEntryBase::DataTable()->DestroyDataTable<VYQPackSupriseInfo>();
  packs_()->ResetForTests();
  packs_()->Init();
  EXPECT_TRUE(packs_()->IsAllPacksOwned());
  packs_()->OnPaySuccess("p.garden");
  EXPECT_TRUE(packs_()->PackDatas().empty());
}

TEST_F(PackTest, ADamagedRecordIsLoggedAndReadAsNoPacksAndKept) {
  // In turn: cut-off JSON, an array at the top, no mValues, mKeys that is not a list, and mValues
  // that is not a list.
  const char* damaged[] = {
      "{\"mKeys\":[1", "[]", R"({"mKeys":[1]})", R"({"mKeys":1,"mValues":[]})", R"({"mKeys":[1],"mValues":{}})",
  };
  for (const char* text : damaged) {
    setting->SetString(VYQPackService::kDataKey, text);
    LogCapture log;
    packs_()->ResetForTests();
    packs_()->Init();
    EXPECT_TRUE(log.Contains("'VYQPackData_' is damaged")) << text;
    EXPECT_TRUE(Owned().empty()) << text;
    // The text must stay as it was, so merely starting the game does not overwrite a record that
    // could not be read.
    EXPECT_EQ(Stored(), text) << "kept until a pack changes";
  }
  // Bad entries are skipped, said in one line naming the record; the rest of the packs stay.
  setting->SetString(VYQPackService::kDataKey,
                     R"({"mKeys":[1,"x",2,3],"mValues":[{"Id":1,"State":1,"Time":5,"Total":6,"PassNum":2},)"
                     R"({"Id":9},{"Id":2,"PassNum":-4},{"Id":3,"State":1,"Time":7,"Total":4,"PassNum":0}]})");
  // A new capture begins here, so the lines counted below come from this Init alone.
  LogCapture log;
  packs_()->ResetForTests();
  packs_()->Init();
  const auto lines = std::count_if(log.lines.begin(), log.lines.end(),
                                   [](const std::string& l) { return l.find("VYQPackData_") != std::string::npos; });
  // Two entries are bad, the "x" key and pack 2 with its negative count, yet both are reported in
  // a single line.
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.Contains("is not a pack record")) << "the entry of the wrong kind";
  EXPECT_TRUE(log.Contains("PassNum -4 is negative")) << "the number out of range";
  // Keys and values pair up by position, so skipping the second and third pair must not shift pack
  // 3 onto another entry.
  EXPECT_EQ(Owned(), (std::vector<int>{1, 3}));
  EXPECT_EQ(PassNum(1), 2);
}

}  // namespace
}  // namespace gametest
