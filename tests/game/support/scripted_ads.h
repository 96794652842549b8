// The ads of a test as the simulated platform answers them: Prepare() chooses the outcome of the
// next ads (CALL_SUCCESS, CALL_FALIED or CALL_SKIPPED), the game asks through its real ad service
// and platform component, and Answer() runs frames until the platform has answered every ad the
// game waits for. The rows that were waiting are kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"

namespace playtest {

struct ScriptedAds {
  int status = CALL_SUCCESS;
  std::vector<int> shown;

  static VYQSlideComponent* Component() { return dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform()); }
  static VYQPlatformInterface* Simulated() {
    VYQSlideComponent* c = Component();
    return c ? dynamic_cast<VYQPlatformInterface*>(c->Platform()) : nullptr;
  }
  /// The ad rows whose answer the game waits for.
  static std::vector<int> Waiting() {
    std::vector<int> ids;
    VYQSlideComponent* c = Component();
    const auto* table = VYQLogic::DataTables::Table<VYQLogic::VYQAdsInfo>();
    if (!c || !table) return ids;
    for (const VYQLogic::VYQAdsInfo* row : table->GetAllDataRows())
      if (c->HasCallBack("AD_" + row->PlaceId())) ids.push_back(row->Id());
    return ids;
  }
  /// The ads asked for from now on end with `status`.
  void Prepare() {
    if (VYQPlatformInterface* p = Simulated()) p->SimulatedAdStatus = status;
  }
  /// Runs `frame` until no ad is waiting (at most 30 frames); how many were waiting.
  int Answer(const std::function<void()>& frame) {
    const std::vector<int> waiting = Waiting();
    shown.insert(shown.end(), waiting.begin(), waiting.end());
    for (int i = 0; i < 30 && !Waiting().empty(); ++i) frame();
    return int(waiting.size());
  }
};

}  // namespace playtest
