// A finger's tap in the middle of a UI object, as a player makes it: down, a frame, up, a frame.
// Whatever lies on top there takes it.
#pragma once

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace gametest {

inline void Tap(eng::Engine& engine, eng::GameObject* go) {
  ASSERT_NE(go, nullptr);
  auto* rt = go->GetComponent<eng::RectTransform>();
  ASSERT_NE(rt, nullptr) << go->name();
  const eng::Vector2 at = eng::RectTransformUtility::ScreenCenter(rt);
  eng::Input::Inject({eng::PointerAction::Down, at, 0});
  engine.RunFrames(1);
  eng::Input::Inject({eng::PointerAction::Up, at, 0});
  engine.RunFrames(1);
}

}  // namespace gametest
