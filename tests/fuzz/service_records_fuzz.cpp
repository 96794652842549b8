// The records the game's services keep in the settings store (player, props, videos, guide, level
// play, picture maps and pictures, the dictionary record, VIP, owned packs), each through the
// stored record round trip: load -> save -> load -> save gives the same text.
#include "core/data/vyq_dictionary_data.h"
#include "engine/runtime/time.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/guide/vyq_guide_service.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "stored_record.h"

namespace {
using fuzz::ServiceRecord;

const std::vector<fuzz::StoredRecord>& Records() {
  static const std::vector<fuzz::StoredRecord> records = {
      ServiceRecord<VYQPlayerService>(VYQPlayerService::kDataKey, &VYQPlayerService::LoadData, &VYQPlayerService::SaveData),
      ServiceRecord<VYQPropsService>(VYQPropsService::PropDataKey, &VYQPropsService::LoadData, &VYQPropsService::SaveData),
      ServiceRecord<VYQVideoService>(VYQVideoService::VideoDataKey, &VYQVideoService::LoadData, &VYQVideoService::SaveData),
      ServiceRecord<VYQGuideService>(VYQGuideService::SaveKey, &VYQGuideService::Init, &VYQGuideService::Save),
      ServiceRecord<VYQLevelService>(VYQLevelService::PlayDataKey, &VYQLevelService::LoadData,
                                     &VYQLevelService::SavePlayData),
      ServiceRecord<VYQImageService>(VYQImageService::ImageMapKey, &VYQImageService::LoadImageMapIds,
                                     &VYQImageService::SaveImageMapIds),
      ServiceRecord<VYQImageService>(VYQImageService::ImageDataKey, &VYQImageService::LoadData, &VYQImageService::SaveData),
      {VYQDictionaryData::SaveDataKey,
       [] {
         VYQDictionaryData::ResetForTests();
         VYQDictionaryData::Instance();
       },
       [] { VYQDictionaryData::Instance()->SaveData(); },
       {}},
      ServiceRecord<VYQVipService>(VYQVipService::kDataKey, &VYQVipService::LoadData, &VYQVipService::SaveData),
      ServiceRecord<VYQPackService>(VYQPackService::kDataKey, &VYQPackService::LoadData, &VYQPackService::SaveData),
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
  fuzz::Seeds seeds = fuzz::FreshRecordSeeds(Records());
  seeds.push_back({"dictionary", std::string(1, char(7)) +
                                     R"({"mList":[{"mKey":"A","mValue":"5"},{"mKey":"B","mValue":"1.5"}]})"});
  seeds.push_back({"imagemap", std::string(1, char(5)) + R"({"1001":3,"1002":4})"});
  seeds.push_back({"vip", std::string(1, char(8)) + R"({"Id":2,"StartTime":1767139200000,"ShowPopup":false})"});
  seeds.push_back({"packs", std::string(1, char(9)) +
                                R"({"mKeys":[2,1],"mValues":[{"Id":2,"State":1,"Time":5,"Total":6,"PassNum":7},{"Id":1}]})"});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RoundTripRecord(Records(), data, size);
  return 0;
}
