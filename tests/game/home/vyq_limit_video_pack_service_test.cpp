// The limited video pack offer: which pack is on offer from the saved bought list (the last id not
// bought wins), a purchase moving the offer on and kept across a restart, a damaged list taken as
// nothing bought with a line, and the low-memory flag at its bound.
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/device.h"
#include "home/vyq_limit_video_pack_service.h"
#include "tests/game/support/meta_fixture.h"

namespace gametest {
namespace {

struct LimitPack : Meta {
  VYQLimitVideoPackService* packs() { return VYQLimitVideoPackService::Instance(); }
  void SetUp() override {
    Meta::SetUp();
    setting->RemoveSetting(VYQLimitVideoPackService::kBoughtKey);
    packs()->ResetForTests();
  }
  void TearDown() override {
    eng::Device::ResetForTests();
    Meta::TearDown();
  }
  int OfferAfterStart() {
    packs()->ResetForTests();
    packs()->Init();
    return packs()->CurPackId;
  }
};

TEST_F(LimitPack, TheOfferFollowsTheBoughtListAndAPurchaseMovesItOn) {
  EXPECT_EQ(OfferAfterStart(), 501) << "nothing saved: the first pack";
  struct Case {
    const char* saved;
    int offer;
  } cases[] = {{"[501]", 505}, {"[501,505]", 504}, {"[]", 505}, {"[501,502,503,504,505]", -1}, {"[502,\"x\",-3]", 505}};
  for (const Case& c : cases) {
    setting->SetString(VYQLimitVideoPackService::kBoughtKey, c.saved);
    EXPECT_EQ(OfferAfterStart(), c.offer) << c.saved;
  }

  setting->RemoveSetting(VYQLimitVideoPackService::kBoughtKey);
  OfferAfterStart();
  packs()->MarkBought(501);
  EXPECT_EQ(packs()->CurPackId, 505);
  packs()->MarkBought(505);
  packs()->MarkBought(505);  // a repeat is kept, and changes nothing
  EXPECT_EQ(packs()->CurPackId, 504);
  EXPECT_EQ(packs()->BoughtIds(), (std::vector<int>{501, 505, 505}));
  EXPECT_EQ(OfferAfterStart(), 504) << "the bought list is kept across a restart";
  for (int id : {504, 503, 502}) packs()->MarkBought(id);
  EXPECT_EQ(packs()->CurPackId, -1) << "all bought: no offer";
}

TEST_F(LimitPack, ADamagedListIsNothingBoughtWithALineAndLowMemoryIsAtMost4095) {
  for (const char* damaged : {"{\"List\":[501]}", "[501", "7"}) {
    setting->SetString(VYQLimitVideoPackService::kBoughtKey, damaged);
    LogCapture log;
    EXPECT_EQ(OfferAfterStart(), 501) << damaged;
    EXPECT_TRUE(log.Contains(VYQLimitVideoPackService::kBoughtKey)) << damaged;
    packs()->MarkBought(501);
    EXPECT_EQ(packs()->BoughtIds(), (std::vector<int>{501})) << "a purchase starts a new list over a damaged one";
  }

  for (auto [mb, low] : {std::pair{4096, false}, {4095, true}, {2048, true}, {8192, false}}) {
    eng::DeviceProfile p = eng::Device::profile();
    p.systemMemoryMB = mb;
    eng::Device::Use(p);
    OfferAfterStart();
    EXPECT_EQ(packs()->IsLowMemory, low) << mb;
  }
}

}  // namespace
}  // namespace gametest
