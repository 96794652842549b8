// Fixture of the tests that run the game's whole start chain in the test process: a fresh engine
// without a window and every game service reset, and frames run until a condition holds, for at
// most a number of frames and some wall time (server replies and clip reads take real time).
// With `handOverToPreload` the splash hands over straight to the preload, as a start without the
// version check does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/runtime/engine.h"
#include "framework/procedure/procedure.h"
#include "startup/entry/game_services.h"
#include "startup/procedure/procedure_base.h"
#include "startup/procedure/procedure_preload.h"

namespace gametest {

struct StartChainTest : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;

  void StartEngine(bool handOverToPreload) {
    ResetGameServicesForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.video = eng::VideoMode::None;
    engine = std::make_unique<eng::Engine>(o);
    if (handOverToPreload)
      ProcedureSplash::HandOver = [](const std::string&) {
        if (auto* fsm = VYQGameEntryBase::Procedure()->fsm()) fsm->ChangeState<ProcedurePreload>();
      };
  }
  void StopEngine() {
    ProcedureSplash::HandOver = nullptr;
    engine.reset();
    unsetenv("SORVANE_COMMON_URL");
    ResetGameServicesForTests();
  }
  template <class F>
  bool FramesUntil(F done, int limit, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int i = 0; !done() && (i < limit || std::chrono::steady_clock::now() < end); ++i) {
      if (i >= limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine->RunFrames(1);
      if (std::chrono::steady_clock::now() >= end) break;
    }
    return done();
  }
};

}  // namespace gametest
