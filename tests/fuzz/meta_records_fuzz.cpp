// The meta game's saved records: drawings, the sign-in calendar, the two ladders, the gold ladder's
// passes, the shop's buy counts (and their old form), the passed and offered levels, the home
// picture and the bought video packs. The first byte picks the record, the rest is its stored
// text. Whatever the text, the service reads it (a damaged record is named and replaced, never a
// fault), and what it then saves reads and saves to the same text: load -> save -> load -> save,
// compared over every key the service writes.
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/runtime/time.h"
#include "framework/setting/setting_component.h"
#include "game_world.h"
#include "home/draw/vyq_draw_service.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_service.h"
#include "home/vyq_limit_video_pack_service.h"
#include "progression/daily/vyq_daily_signin_service.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/shop/vyq_shop_service.h"

namespace {
struct Record {
  const char* key;                  // where the input goes
  std::vector<const char*> writes;  // what the service saves
  std::function<void()> load;       // forgets what the service holds and reads the store
  std::function<void()> save;
};

void LoadShop() {
  VYQShopService::Instance()->ResetForTests();
  VYQShopService::Instance()->LoadData();
}
void LoadLevels() {
  VYQLevelService::Instance()->ResetForTests();
  VYQLevelService::Instance()->LoadData();
}

const std::vector<Record>& Records() {
  using Shop = VYQShopService;
  static const std::vector<Record> records = {
      {VYQDrawService::kDataKey, {VYQDrawService::kDataKey},
       [] {
         VYQDrawService::Instance()->ResetForTests();
         VYQDrawService::Instance()->LoadData();
       },
       [] { VYQDrawService::Instance()->SaveData(); }},
      {VYQDailySigninService::kDataKey, {VYQDailySigninService::kDataKey},
       [] {
         VYQDailySigninService::Instance()->ResetForTests();
         VYQDailySigninService::Instance()->InitData();
       },
       [] { VYQDailySigninService::Instance()->SaveData(); }},
      {VYQLevelStepService::DataKey, {VYQLevelStepService::DataKey},
       [] {
         VYQLevelStepService::Instance()->ResetForTests();
         VYQLevelStepService::Instance()->LoadData();
       },
       [] { VYQLevelStepService::Instance()->SaveData(); }},
      {VYQLevelStepVideoService::DataKey, {VYQLevelStepVideoService::DataKey},
       [] {
         VYQLevelStepVideoService::Instance()->ResetForTests();
         VYQLevelStepVideoService::Instance()->LoadData();
       },
       [] { VYQLevelStepVideoService::Instance()->SaveData(); }},
      {VYQGoldStepPayService::kDataKey, {VYQGoldStepPayService::kDataKey},
       [] {
         VYQGoldStepPayService::Instance()->ResetForTests();
         VYQGoldStepPayService::Instance()->LoadData();
       },
       [] { VYQGoldStepPayService::Instance()->SaveData(); }},
      {Shop::DailyKey, {Shop::DailyKey, Shop::TotalKey, Shop::OldBuyCountKey}, LoadShop,
       [] { VYQShopService::Instance()->SaveData(); }},
      {Shop::TotalKey, {Shop::DailyKey, Shop::TotalKey, Shop::OldBuyCountKey}, LoadShop,
       [] { VYQShopService::Instance()->SaveData(); }},
      {Shop::OldBuyCountKey, {Shop::DailyKey, Shop::TotalKey, Shop::OldBuyCountKey}, LoadShop,
       [] { VYQShopService::Instance()->SaveData(); }},
      {VYQLevelService::PassDataKey, {VYQLevelService::PassDataKey}, LoadLevels,
       [] { VYQLevelService::Instance()->SavePassList(); }},
      {VYQLevelService::SelectDataKey, {VYQLevelService::SelectDataKey}, LoadLevels,
       [] { VYQLevelService::Instance()->SaveSelectList(); }},
      {VYQImageService::HomeImageKey, {VYQImageService::HomeImageKey},
       [] {
         VYQImageService::Instance()->ResetForTests();
         VYQImageService::Instance()->LoadData();
       },
       [] { VYQImageService::Instance()->SaveHomeImage(); }},
      // The bought packs are a plain list the pack service appends to; it is written back as read.
      {VYQLimitVideoPackService::kBoughtKey, {VYQLimitVideoPackService::kBoughtKey}, [] {},
       [] {
         const std::vector<int> ids = VYQLimitVideoPackService::Instance()->BoughtIds();
         VYQGameEntryBase::Setting()->SetObjectJson(VYQLimitVideoPackService::kBoughtKey, nlohmann::ordered_json(ids));
       }},
  };
  return records;
}

std::string Written(const Record& record) {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  std::string all;
  for (const char* key : record.writes)
    all += std::string(key) + "=" + (setting->HasSetting(key) ? setting->GetString(key, "") : "(none)") + "\n";
  return all;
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
  fuzz::Seeds seeds;
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  const auto& records = Records();
  auto add = [&](size_t i, const std::string& name) {
    seeds.push_back({std::string(records[i].key) + name, std::string(1, char(i)) + setting->GetString(records[i].key, "")});
  };
  for (size_t i = 0; i < records.size(); ++i) {
    setting->RemoveAllSettings();
    records[i].load();
    records[i].save();
    add(i, "fresh");
  }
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
  if (size == 0) return 0;
  const Record& record = Records()[data[0] % Records().size()];
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  setting->RemoveAllSettings();
  setting->SetString(record.key, std::string(fuzz::Text(data + 1, size - 1)));
  record.load();
  record.save();
  const std::string first = Written(record);
  record.load();
  record.save();
  fuzz::CheckSame(first, Written(record), record.key);
  setting->RemoveAllSettings();
  return 0;
}
