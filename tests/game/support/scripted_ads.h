// The native side's ad answers for tests: the game asks through its real ad service and platform
// component, and Answer() gives every ad the game waits for the status it is given, through the
// component's result entry as the phone would. The rows answered are kept.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/vyq_slide_component.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"

namespace playtest {

struct ScriptedAds {
  int status = CALL_SUCCESS;
  std::vector<int> shown;
  /// Answers each ad row whose place has a waiting continuation; how many were answered.
  int Answer() {
    auto* component = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
    const auto* table = VYQLogic::DataTables::Table<VYQLogic::VYQAdsInfo>();
    if (!component || !table) return 0;
    int n = 0;
    for (const VYQLogic::VYQAdsInfo* row : table->GetAllDataRows()) {
      if (!component->HasCallBack("AD_" + row->PlaceId())) continue;
      shown.push_back(row->Id());
      ++n;
      component->OnVideoAdReward(nlohmann::ordered_json{{"mType", row->AdType()},
                                                        {"mStatus", status},
                                                        {"mPlaceId", row->PlaceId()},
                                                        {"mCpPlaceId", row->PlaceId()}}
                                     .dump());
    }
    return n;
  }
};

}  // namespace playtest
