// Fixture of the level-play tests: a deterministic engine (offscreen when a test asks for
// pictures), the framework object bound to the entry base, the configuration, the game's wiring
// (InstallGameServices: the level camera rig, the prop-effect pool, the services object, ...), the
// game's data tables loaded from the shipped assets, and every service afresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "core/config/vyq_common_service.h"
#include "core/config/vyq_config_component.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "framework/base/framework_object.h"
#include "framework/event/game_event_args.h"

namespace playtest {

struct LogCapture {
  struct Entry {
    std::string text;
    eng::LogType type;
  };
  std::vector<Entry> entries;
  int id = 0;
  LogCapture() {
    id = eng::Log::AddListener(
        [this](const std::string& text, const std::string&, eng::LogType type) { entries.push_back({text, type}); });
  }
  ~LogCapture() { eng::Log::RemoveListener(id); }
  bool Contains(const std::string& part) const {
    for (auto& e : entries)
      if (e.text.find(part) != std::string::npos) return true;
    return false;
  }
  int Errors() const {
    int n = 0;
    for (auto& e : entries) n += e.type == eng::LogType::Error || e.type == eng::LogType::Exception;
    return n;
  }
};

/// Names of the channel-40001 events delivered while it lives, in order.
struct GameEvents {
  std::vector<std::string> names;
  void OnEvent(const void*, const fw::GameEventArgs& e);
  GameEvents();
  ~GameEvents();
  int Count(const std::string& name) const;
};

class PlayFixture : public ::testing::Test {
 protected:
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* framework = nullptr;
  bool rendering = false;
  /// Frames drawn: 0 draws only those a test reads back, 1 every frame (as a player's run).
  int renderEvery = 0;

  void SetUp() override;
  void TearDown() override;

  void Frames(int n = 1) { engine->RunFrames(n); }
  template <class F>
  bool FramesUntil(F done, int limit = 300) {
    for (int i = 0; i < limit && !done(); ++i) Frames();
    return done();
  }
  /// As FramesUntil, but past the frame limit it goes on for up to `seconds` of wall time: a
  /// shipped clip decodes on its own thread, at the machine's pace, while frames here run far
  /// faster than real time.
  template <class F>
  bool FramesOrSecondsUntil(F done, int limit, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int i = 0; !done() && (i < limit || std::chrono::steady_clock::now() < end); ++i) {
      if (i >= limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames();
    }
    return done();
  }
  /// Plays map level `mapId` through the launcher until its board is ready; false on failure.
  bool StartLevel(int mapId);
  /// Loads shipped data tables by name through the game's table loader; fails the test when one
  /// does not load within a second.
  void LoadTables(std::initializer_list<const char*> names);
};

/// PlayFixture with the offscreen renderer (screenshots, the full frame).
class RenderedPlayFixture : public PlayFixture {
 protected:
  void SetUp() override {
    rendering = true;
    PlayFixture::SetUp();
  }
};

}  // namespace playtest
