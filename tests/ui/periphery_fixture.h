// Shared fixture of the periphery widget tests: a deterministic engine that draws offscreen, the UI
// types registered, the demo widget prefabs loaded by name, frames stepped, and pointer drags fed
// through the real input module.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "ui/lists/register_ui_periphery.h"
#include "ui/widgets/register_ui_widgets.h"

namespace periphery {

/// Collects warnings and errors while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  int id = 0;
  LogCapture() {
    id = eng::Log::AddListener([this](const std::string& text, const std::string&, eng::LogType type) {
      if (type != eng::LogType::Log) lines.push_back(text);
    });
  }
  ~LogCapture() { eng::Log::RemoveListener(id); }
  bool Contains(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::EngineOptions o;
    o.video = eng::VideoMode::Offscreen;
    o.deterministic = true;
    o.renderEvery = 0;  // frames are drawn when a test reads them back
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    eng::Input::Reset();
    RegisterUIWidgetTypes();
    RegisterUIPeripheryTypes();
  }
  void TearDown() override {
    engine.reset();
    eng::Input::Reset();
  }

  /// Builds "Assets/Demo/Periphery/<name>.prefab" and lets it wake and start.
  eng::GameObject* Load(const std::string& name, int frames = 2) {
    auto prefab = eng::Assets::Load<eng::Prefab>("Assets/Demo/Periphery/" + name + ".prefab");
    EXPECT_NE(prefab, nullptr) << name;
    if (!prefab) return nullptr;
    root = eng::Instantiate(prefab);
    Frames(frames);
    return root;
  }
  eng::GameObject* Find(const std::string& path) const {
    eng::GameObject* go = root ? root->Find(path) : nullptr;
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  template <class T>
  T* Get(const std::string& path) const {
    eng::GameObject* go = Find(path);
    T* c = go ? go->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  void Frames(int n = 1) { engine->RunFrames(n); }
  /// Screen point (bottom-left origin) of a UI element's centre on an overlay canvas.
  eng::Vector2 ScreenOf(const std::string& path) const {
    return eng::RectTransformUtility::ScreenCenter(dynamic_cast<eng::RectTransform*>(Find(path)->transform()));
  }
  void Press(eng::Vector2 p) {
    eng::Input::Inject({eng::PointerAction::Down, p, 0});
    Frames(1);
  }
  void MoveTo(eng::Vector2 p) {
    eng::Input::Inject({eng::PointerAction::Move, p, 0});
    Frames(1);
  }
  void Release(eng::Vector2 p) {
    eng::Input::Inject({eng::PointerAction::Up, p, 0});
    Frames(1);
  }
  /// Press, move by `d` in `steps` equal moves (one a frame), optionally release.
  eng::Vector2 Drag(eng::Vector2 from, eng::Vector2 d, int steps = 10, bool release = true) {
    Press(from);
    eng::Vector2 p = from;
    for (int i = 1; i <= steps; ++i) {
      p = from + d * (float(i) / float(steps));
      MoveTo(p);
    }
    if (release) Release(p);
    return p;
  }

  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* root = nullptr;
};

}  // namespace periphery
