// Shared fixture of the framework tests: a deterministic headless engine with a framework object.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset.h"
#include "engine/core/paths.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

namespace fwtest {

// Gives each test a new engine and an empty object to which it adds just the modules it needs. A
// derived fixture must call this SetUp first, because Add and Frames use the object and the engine
// made there. WriteAsset redirects the asset root on its first call, and TearDown undoes that
// after the engine is gone.
struct EngineFixture : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* fwObject = nullptr;

  void SetUp() override {
    eng::PlayerPrefs::ResetForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    fwObject = eng::GameObject::Create("Framework");
  }
  void TearDown() override {
    // The engine ends while the asset root still points at the test's folder; the old root comes
    // back only afterwards. An empty savedAssetsRoot is taken to mean that nothing was redirected.
    engine.reset();
    if (!savedAssetsRoot.empty()) eng::Paths::SetAssetsRoot(savedAssetsRoot);
  }

  /// Points "Assets/..." at a fresh folder of this test and writes `rel` there; returns "Assets/" + rel.
  std::string WriteAsset(const std::string& rel, const std::string& content) {
    // Only the first call in a test prepares the folder; later calls add files beside the earlier
    // ones.
    if (assetDir.empty()) {
      const char* tmp = std::getenv("SORVANE_TEST_TMP");
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      // Suite and test name keep tests apart, as in
      // "/tmp/assets-LocFixture-RawStringsAndFormattedLookups" when the variable is unset.
      assetDir = std::string(tmp ? tmp : "/tmp") + "/assets-" + info->test_suite_name() + "-" + info->name();
      // Removes files left by an earlier run, which could otherwise make an asset exist that the
      // test expects to be missing.
      std::filesystem::remove_all(assetDir);
      std::filesystem::create_directories(assetDir);
      savedAssetsRoot = eng::Paths::AssetsRoot();
      eng::Paths::SetAssetsRoot(assetDir);
    }
    std::filesystem::path f = std::filesystem::path(assetDir) / rel;
    std::filesystem::create_directories(f.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned. Binary mode keeps line ends exactly as given.
    std::ofstream(f, std::ios::binary) << content;
    return "Assets/" + rel;
  }
  std::string assetDir, savedAssetsRoot;

  template <class T>
  T* Add() {
    return fwObject->AddComponent<T>();
  }
  void Frames(int n = 1) { engine->RunFrames(n); }
};

}  // namespace fwtest
