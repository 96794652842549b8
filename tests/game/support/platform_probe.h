// A platform component of the given kind whose implementation is a scripted native side: it says
// which ad kinds are ready, records every ad and purchase request it is handed, and answers
// nothing by itself; the test answers through the component's entry points. Custom calls are
// recorded too.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/time/vyq_time_utils.h"
#include "engine/runtime/time.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"

namespace gametest {

// The platform tests' clock starts here: 2026-01-01 00:00:00 UTC.
constexpr int64_t kT0 = 1767225600000;
using Strings = std::vector<std::string>;

struct ScriptedPlatform : VYQPlatformInterface {
  std::set<int> ready;  // ad kinds that CheckConfigAd reports ready
  std::vector<std::string> calls;
  /// Every custom call, "action|param", in order (kept apart from the ad and purchase calls).
  std::vector<std::string> custom;

  bool CheckConfigAd(const AdParam& p) override { return ready.count(p.mType) != 0; }
  void ShowAd(int type, const std::string& placeId, int, int) override { Note("ShowAd", type, placeId); }
  void CloseAd(int type) override { Note("CloseAd", type, ""); }
  void ShowConfigAd(const AdParam& p) override { Note("ShowConfigAd", p.mType, p.mCpPlaceId); }
  void CloseConfigAd(const AdParam& p) override { Note("CloseConfigAd", p.mType, p.mCpPlaceId); }
  void ToPay(int payId, int payType) override { calls.push_back("ToPay " + std::to_string(payId) + " " + std::to_string(payType)); }
  void RestorePurchases() override { calls.push_back("RestorePurchases"); }
  void CustomMethod(const std::string& action, const std::string& param) override {
    VYQPlatformInterface::CustomMethod(action, param);
    custom.push_back(action + "|" + param);
  }
  void Note(const char* what, int type, const std::string& place) {
    calls.push_back(std::string(what) + " " + std::to_string(type) + (place.empty() ? "" : " " + place));
  }
  /// The calls since the last Take.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

template <class Base>
struct PlatformProbe : Base {
  ENG_COMPONENT(PlatformProbe)
  ScriptedPlatform* sim = nullptr;
  template <class B>
  static void Reflect(B& b) {
    Base::Reflect(b);
  }

 protected:
  std::unique_ptr<IVYQPlatform> CreatePlatform() override {
    auto p = std::make_unique<ScriptedPlatform>();
    p->SetComponent(this);
    sim = p.get();
    return p;
  }
};

using BaseProbe = PlatformProbe<VYQPlatformComponent>;
using SlideProbe = PlatformProbe<VYQSlideComponent>;

/// Makes the network clock read exactly `ms` from now on.
inline void SetNowMillis(int64_t ms) {
  eng::Clock::SetFixed(ms);
  VYQTimeUtils::CheckNowTime();
}

}  // namespace gametest
