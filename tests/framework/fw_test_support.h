// Shared fixture of the framework tests: a deterministic headless engine with a framework object.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

namespace fwtest {

struct EngineFixture : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* fwObject = nullptr;

  void SetUp() override {
    eng::PlayerPrefs::ResetForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    fwObject = eng::GameObject::Create("GameFramework");
  }
  void TearDown() override { engine.reset(); }

  template <class T>
  T* Add() {
    return fwObject->AddComponent<T>();
  }
  void Frames(int n = 1) { engine->RunFrames(n); }
};

}  // namespace fwtest
