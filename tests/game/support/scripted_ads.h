// The ads of a test as the simulated platform answers them: Prepare() chooses the outcome of the
// next ads (CALL_SUCCESS, CALL_FALIED or CALL_SKIPPED), the game asks through its real ad service
// and platform component, and Answer() runs frames until the platform has answered every ad the
// game waits for. The rows that were waiting are kept.
#pragma once

#include <chrono>
#include <functional>
#include <thread>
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
  /// Runs `frame` until no ad is waiting; how many were waiting. The simulated platform answers
  /// on the wall clock, which frames here outrun: at most 30 frames and then up to two seconds.
  int Answer(const std::function<void()>& frame) {
    const std::vector<int> waiting = Waiting();
    shown.insert(shown.end(), waiting.begin(), waiting.end());
    Until([] { return Waiting().empty(); }, frame);
    return int(waiting.size());
  }
  /// Runs `frame` until the simulated banners are ready after the platform's start.
  static bool BannersReady(const std::function<void()>& frame) {
    return Until([] {
      VYQPlatformInterface* p = Simulated();
      return p && p->CheckAdByEdit(int(AdsType::AT_Banner_Bottom), "");
    }, frame);
  }
  template <class F>
  static bool Until(F done, const std::function<void()>& frame) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int i = 0; !done() && (i < 30 || std::chrono::steady_clock::now() < end); ++i) {
      if (i >= 30) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frame();
    }
    return done();
  }
};

}  // namespace playtest
