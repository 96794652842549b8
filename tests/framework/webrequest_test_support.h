// Shared fixture of the web-request, download and resource tests: a headless engine with the
// framework modules on one object, and the development server on a free loopback port.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "devserver/dev_server.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "framework/event/event_component.h"
#include "framework/resource/resource_files.h"

namespace fwtest {

inline std::string TestTmp() {
  const char* t = std::getenv("SORVANE_TEST_TMP");
  return t ? t : "/tmp";
}

/// A folder unique to the running test, under the test binary's temporary folder.
inline std::string TestDir(const std::string& what) {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  std::string dir = TestTmp() + "/" + what + "/" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(fw::res::WriteFileAtomic(path, text)) << path;
}

inline std::string ReadText(const std::string& path) {
  std::string s;
  fw::res::ReadFile(path, s);
  return s;
}

/// Bytes that do not compress away, so transfers take a few chunks.
inline std::string Noise(size_t n, uint32_t seed = 1) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1664525u + 1013904223u;
    c = char(seed >> 24);
  }
  return s;
}

struct NetFixture : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<dev::DevServer> server;
  eng::GameObject* frameworkObject = nullptr;
  fw::EventComponent* events = nullptr;
  std::string serverRoot;

  void SetUp() override {
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    frameworkObject = eng::GameObject::Create("Framework");
    events = frameworkObject->AddComponent<fw::EventComponent>();
    serverRoot = TestDir("server");
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{serverRoot, 0, "/"});
    ASSERT_TRUE(server->Start());
  }
  void TearDown() override {
    engine.reset();  // modules shut down first: no transfer outlives the test
    server.reset();
  }

  std::string Url(const std::string& path) const { return server->BaseUrl() + path; }

  /// Ticks frames until `pred` holds or `seconds` of real time pass.
  template <class P>
  bool RunUntil(P pred, double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine->Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick();
  }
};

}  // namespace fwtest
