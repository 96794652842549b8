// Shared fixture of the framework-core tests: a deterministic headless engine with the whole
// framework object, its modules bound to VYQGameEntryBase's accessors, and the core's process-wide
// state (key/value record, clock, debug answer) started afresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/vyq_dictionary_data.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/time/vyq_time_utils.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "framework/base/framework_object.h"

namespace coretest {

/// Collects what reaches the engine's log while it lives.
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
  int Count(eng::LogType type) const {
    int n = 0;
    for (auto& e : entries) n += e.type == type;
    return n;
  }
  bool Contains(const std::string& part) const {
    for (auto& e : entries)
      if (e.text.find(part) != std::string::npos) return true;
    return false;
  }
};

struct CoreFixture : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* framework = nullptr;

  void SetUp() override {
    eng::PlayerPrefs::ResetForTests();
    eng::Clock::SetSource(nullptr);
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    framework = fw::CreateFrameworkObject();
    VYQGameEntryBase::SetIsDestroy(false);
    VYQGameEntryBase::BindFrameworkComponents();
    VYQDictionaryData::ResetForTests();
    PlatformComponentBase::ResetForTests();
    VYQTimeUtils::CheckNowTime();
  }
  void TearDown() override {
    engine.reset();
    VYQGameEntryBase::Init();
    VYQGameEntryBase::SetVYQConfig(nullptr);
    VYQGameEntryBase::SetResourceLoader(nullptr);
    VYQGameEntryBase::SetUIImageCache(nullptr);
    VYQGameEntryBase::SetIsDestroy(false);
    VYQDictionaryData::ResetForTests();
    PlatformComponentBase::ResetForTests();
    eng::Clock::SetSource(nullptr);
  }
  void Frames(int n = 1) { engine->RunFrames(n); }

  /// A new process as far as the core can tell: the engine, the framework and the core's state go,
  /// and everything starts again from the preferences file on disk.
  void Restart() {
    engine.reset();
    VYQGameEntryBase::Init();
    VYQDictionaryData::ResetForTests();
    PlatformComponentBase::ResetForTests();
    eng::PlayerPrefs::ResetForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = true;
    engine = std::make_unique<eng::Engine>(o);
    framework = fw::CreateFrameworkObject();
    VYQGameEntryBase::BindFrameworkComponents();
  }
};

}  // namespace coretest
