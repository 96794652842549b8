// The records the game's services keep in the settings store. The first byte picks the record,
// the rest is its stored text. Whatever the text, the service loads (a damaged record becomes a
// new one, never a fault), and what it saves loads and saves to the same text again:
// load -> save -> load -> save.
#include <functional>

#include "core/data/vyq_dictionary_data.h"
#include "engine/runtime/time.h"
#include "framework/setting/setting_component.h"
#include "game_world.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/guide/vyq_guide_service.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/vip/vyq_vip_service.h"

namespace {
struct Record {
  const char* key;
  std::function<void()> load;  // forgets what the service holds and reads the store
  std::function<void()> save;
};

const std::vector<Record>& Records() {
  static const std::vector<Record> records = {
      {VYQPlayerService::kDataKey,
       [] {
         VYQPlayerService::Instance()->ResetForTests();
         VYQPlayerService::Instance()->LoadData();
       },
       [] { VYQPlayerService::Instance()->SaveData(); }},
      {VYQPropsService::PropDataKey,
       [] {
         VYQPropsService::Instance()->ResetForTests();
         VYQPropsService::Instance()->LoadData();
       },
       [] { VYQPropsService::Instance()->SaveData(); }},
      {VYQVideoService::VideoDataKey,
       [] {
         VYQVideoService::Instance()->ResetForTests();
         VYQVideoService::Instance()->LoadData();
       },
       [] { VYQVideoService::Instance()->SaveData(); }},
      {VYQGuideService::SaveKey,
       [] {
         VYQGuideService::Instance()->ResetForTests();
         VYQGuideService::Instance()->Init();
       },
       [] { VYQGuideService::Instance()->Save(); }},
      {VYQLevelService::PlayDataKey,
       [] {
         VYQLevelService::Instance()->ResetForTests();
         VYQLevelService::Instance()->LoadData();
       },
       [] { VYQLevelService::Instance()->SavePlayData(); }},
      {VYQImageService::ImageMapKey,
       [] {
         VYQImageService::Instance()->ResetForTests();
         VYQImageService::Instance()->LoadImageMapIds();
       },
       [] { VYQImageService::Instance()->SaveImageMapIds(); }},
      {VYQImageService::ImageDataKey,
       [] {
         VYQImageService::Instance()->ResetForTests();
         VYQImageService::Instance()->LoadData();
       },
       [] { VYQImageService::Instance()->SaveData(); }},
      {VYQDictionaryData::SaveDataKey,
       [] {
         VYQDictionaryData::ResetForTests();
         VYQDictionaryData::Instance();
       },
       [] { VYQDictionaryData::Instance()->SaveData(); }},
      {VYQVipService::kDataKey,
       [] {
         VYQVipService::Instance()->ResetForTests();
         VYQVipService::Instance()->LoadData();
       },
       [] { VYQVipService::Instance()->SaveData(); }},
      {VYQPackService::kDataKey,
       [] {
         VYQPackService::Instance()->ResetForTests();
         VYQPackService::Instance()->LoadData();
       },
       [] { VYQPackService::Instance()->SaveData(); }},
  };
  return records;
}
}  // namespace

void FuzzInit() {
  fuzz::StartGameWorld();
  eng::Clock::SetFixed(1767139200000);  // records stamp the time they are made
}

fuzz::Seeds FuzzSeeds() {
  // Each record as its service writes it, from a fresh start, and a few hand-made ones.
  fuzz::Seeds seeds;
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  const auto& records = Records();
  for (size_t i = 0; i < records.size(); ++i) {
    setting->RemoveAllSettings();
    records[i].load();
    records[i].save();
    seeds.push_back({std::string(records[i].key) + "fresh", std::string(1, char(i)) + setting->GetString(records[i].key)});
  }
  seeds.push_back({"dictionary", std::string(1, char(7)) +
                                     R"({"mList":[{"mKey":"A","mValue":"5"},{"mKey":"B","mValue":"1.5"}]})"});
  seeds.push_back({"imagemap", std::string(1, char(5)) + R"({"1001":3,"1002":4})"});
  seeds.push_back({"vip", std::string(1, char(8)) + R"({"Id":2,"StartTime":1767139200000,"ShowPopup":false})"});
  seeds.push_back({"packs", std::string(1, char(9)) +
                                R"({"mKeys":[2,1],"mValues":[{"Id":2,"State":1,"Time":5,"Total":6,"PassNum":7},{"Id":1}]})"});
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
  const std::string first = setting->GetString(record.key);
  record.load();
  record.save();
  fuzz::CheckSame(first, setting->GetString(record.key), record.key);
  setting->RemoveAllSettings();
  return 0;
}
