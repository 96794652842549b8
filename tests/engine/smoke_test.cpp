/*
 * Starts a deterministic engine, creates a named object and checks that three requested frames
 * run.
 */
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

TEST(Smoke, EngineTicks) {
  eng::EngineOptions o;
  o.deterministic = true;
  eng::Engine e(o);
  auto* go = eng::GameObject::Create("A");
  EXPECT_EQ(go->name(), "A");
  EXPECT_EQ(e.RunFrames(3), 3);
}
