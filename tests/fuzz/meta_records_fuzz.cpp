// The meta game's saved records: drawings, the sign-in calendar, the two ladders, the gold ladder's
// passes, the shop's buy counts (and their old form), the passed and offered levels, the home
// picture and the bought video packs, each through the stored record round trip (a damaged record
// is named and replaced, never a fault), compared over every key the service writes.
#include <nlohmann/json.hpp>

#include "engine/runtime/time.h"
#include "home/draw/vyq_draw_service.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_service.h"
#include "home/vyq_limit_video_pack_service.h"
#include "progression/daily/vyq_daily_signin_service.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "stored_record.h"

namespace {
using fuzz::ServiceRecord;

const std::vector<fuzz::StoredRecord>& Records() {
  using Draw = VYQDrawService;
  using Signin = VYQDailySigninService;
  using Step = VYQLevelStepService;
  using StepVideo = VYQLevelStepVideoService;
  using GoldStep = VYQGoldStepPayService;
  using Shop = VYQShopService;
  using Level = VYQLevelService;
  using Image = VYQImageService;
  const std::vector<const char*> shopKeys = {Shop::DailyKey, Shop::TotalKey, Shop::OldBuyCountKey};
  static const std::vector<fuzz::StoredRecord> records = {
      ServiceRecord<Draw>(Draw::kDataKey, &Draw::LoadData, &Draw::SaveData),
      ServiceRecord<Signin>(Signin::kDataKey, &Signin::InitData, &Signin::SaveData),
      ServiceRecord<Step>(Step::DataKey, &Step::LoadData, &Step::SaveData),
      ServiceRecord<StepVideo>(StepVideo::DataKey, &StepVideo::LoadData, &StepVideo::SaveData),
      ServiceRecord<GoldStep>(GoldStep::kDataKey, &GoldStep::LoadData, &GoldStep::SaveData),
      ServiceRecord<Shop>(Shop::DailyKey, &Shop::LoadData, &Shop::SaveData, shopKeys),
      ServiceRecord<Shop>(Shop::TotalKey, &Shop::LoadData, &Shop::SaveData, shopKeys),
      ServiceRecord<Shop>(Shop::OldBuyCountKey, &Shop::LoadData, &Shop::SaveData, shopKeys),
      ServiceRecord<Level>(Level::PassDataKey, &Level::LoadData, &Level::SavePassList),
      ServiceRecord<Level>(Level::SelectDataKey, &Level::LoadData, &Level::SaveSelectList),
      ServiceRecord<Image>(Image::HomeImageKey, &Image::LoadData, &Image::SaveHomeImage),
      // The bought packs are a plain list the pack service appends to; it is written back as read.
      {VYQLimitVideoPackService::kBoughtKey, [] {},
       [] {
         const std::vector<int> ids = VYQLimitVideoPackService::Instance()->BoughtIds();
         VYQGameEntryBase::Setting()->SetObjectJson(VYQLimitVideoPackService::kBoughtKey, nlohmann::ordered_json(ids));
       },
       {}},
  };
  return records;
}
}  // namespace

void FuzzInit() {
  fuzz::LoadGameTables({"ImageInfo", "ImageRewardInfo", "RewardInfo", "PropInfo", "UnlockInfo", "ShopInfo",
                        "StepInfo", "StepVideoInfo", "GoldStepInfo", "GoldStepPayInfo", "DailySigninInfo",
                        "GameLevelInfo", "MapLevelInfo", "VideoInfo", "VIPInfo", "PackSupriseInfo", "CommonInfo"});
  eng::Clock::SetFixed(1767139200000);  // records stamp the time they are made
}

fuzz::Seeds FuzzSeeds() {
  // Each record as its service writes it from a fresh start, and the ones a player's run leaves.
  fuzz::Seeds seeds = fuzz::FreshRecordSeeds(Records());
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  const auto& records = Records();
  auto add = [&](size_t i, const std::string& name) { seeds.push_back(fuzz::StoredSeed(records, i, name)); };
  // A played calendar, ladders and shop.
  setting->RemoveAllSettings();
  auto* signin = VYQDailySigninService::Instance();
  signin->ResetForTests();
  signin->InitData();
  signin->InitDays();
  signin->SetFirstPopup(true);
  add(1, "laid-out");
  for (size_t i : {2, 3}) {
    records[i].load();
    records[i].save();
    add(i, "built");
  }
  auto* gold = VYQGoldStepPayService::Instance();
  gold->ResetForTests();
  gold->LoadData();
  gold->OnTierBought(1);
  add(4, "tier-bought");
  seeds.push_back({"shop-counts", std::string(1, char(5)) + R"({"2002":1,"1001":3})"});
  seeds.push_back({"shop-total", std::string(1, char(6)) + R"({"1001":1})"});
  seeds.push_back({"shop-old", std::string(1, char(7)) + R"({"1001":2})"});
  seeds.push_back({"passed", std::string(1, char(8)) +
                                 R"({"List":[{"Level":1,"InfoId":1,"ImageName":"lvgp_001","StarNum":3,"IsPass":1}]})"});
  seeds.push_back({"offered", std::string(1, char(9)) +
                                  R"({"List":[{"Level":2,"InfoId":2,"ImageName":"lvgp_002","StarNum":0,"IsPass":0}]})"});
  seeds.push_back({"bought", std::string(1, char(11)) + "[501,503]"});
  seeds.push_back({"drawings", std::string(1, char(0)) +
                                   R"({"List":[{"Id":"501_draw_001","InfoId":501,"ImageName":"draw_001","Progress":100,)"
                                   R"("PassTime":1767139200000},{"Id":"502_draw_002","InfoId":502,"ImageName":"draw_002",)"
                                   R"("Progress":40,"PassTime":0}]})"});
  seeds.push_back({"home-picture", std::string(1, char(10)) +
                                       R"({"Id":"1_lvgp_001","Type":1,"InfoId":1,"ImageName":"lvgp_001","GetTime":1767139200000,)"
                                       R"("PassTime":1767139200000,"LikedTime":0,"IsDown":1,"AdNum":0})"});
  setting->RemoveAllSettings();
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RoundTripRecord(Records(), data, size);
  return 0;
}
