// Pooled prop effects from the pool prefab, the life-time node's 10-second play-time steps and its
// main-thread queue, and the screenshot component's file name and folder.
#include "tests/ui/widget_fixture.h"

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/assets/asset.h"
#include "engine/core/paths.h"
#include "engine/prefab/prefab.h"
#include "ui/images/vyq_life_time_node.h"
#include "ui/images/vyq_pool_prop_manager.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

// Builds a new prefab instance for each test. VYQPoolPropManager is reached through a static
// instance, so Reset runs before the prefab is made and again before the base teardown, keeping
// one test's manager out of the next.
class PoolTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    VYQPoolPropManager::Reset();
    GameObject* go = Instantiate(Assets::Load<Prefab>("Assets/GameMain/VYQResources/UI/Widgets/PoolPropManager.prefab"));
    pool = go->GetComponent<VYQPoolPropManager>();
    Frames(1);  // Start fills the pools
  }
  void TearDown() override {
    VYQPoolPropManager::Reset();
    WidgetTest::TearDown();
  }
  VYQPoolPropManager* pool = nullptr;
};

TEST_F(PoolTest, PoolsGrowWhenAllObjectsAreInUseAndReuseHandedBackOnes) {
  ASSERT_EQ(VYQPoolPropManager::GetInstance(), pool);
  // A copy taken before any spawn, so hammers[0] and hammers[1] still name the two original
  // objects after the pool has grown to three.
  auto hammers = pool->PoolOf("Key_Hammer");
  ASSERT_EQ(hammers.size(), 2u);
  for (GameObject* h : hammers) {
    EXPECT_FALSE(h->activeSelf());
    EXPECT_EQ(h->name(), "Key_Hammer");
    EXPECT_EQ(h->transform()->parent(), pool->transform());
  }
  GameObject* board = GameObject::Create("Board");
  GameObject* a = pool->Spawn("Key_Hammer", 1, 2, 0, board->transform(), false);
  GameObject* b = pool->Spawn("Key_Hammer", 3, 4, 0, nullptr, false);
  GameObject* c = pool->Spawn("Key_Hammer", 5, 6, 0, nullptr, true);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a, hammers[0]);
  EXPECT_EQ(b, hammers[1]);
  EXPECT_EQ(pool->PoolOf("Key_Hammer").size(), 3u) << "the third request made a new object";
  EXPECT_EQ(c->name(), "Key_Hammer");
  EXPECT_EQ(a->transform()->parent(), board->transform());
  EXPECT_NEAR(a->transform()->position().x, 1, 1e-4f);
  EXPECT_NEAR(c->transform()->position().y, 6, 1e-4f);
  EXPECT_FLOAT_EQ(c->transform()->localScale().x, 1) << "a UI effect gets scale 1";
  EXPECT_TRUE(a->activeSelf() && b->activeSelf() && c->activeSelf());

  int backs = 0;
  pool->DisableAfter(a, 0.5f, [&] { ++backs; });
  pool->DisableAfter(b, 0.5f, nullptr);  // no callback: only put away
  // 25 frames must stay under the 0.5 s delay and 35 must pass it, so a frame has to last between
  // about 0.0143 and 0.02 s; at 1/60 s the two checks fall at 0.417 s and 0.583 s.
  Frames(25);
  EXPECT_TRUE(a->activeSelf()) << "still in use before the delay";
  Frames(10);
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), pool->transform());
  EXPECT_FALSE(b->activeSelf());
  // a and b are both idle by now while c is still out, so the result shows that the search goes in
  // list order.
  EXPECT_EQ(pool->Spawn("Key_Hammer", 0, 0, 0, nullptr, false), a) << "the first idle object in the list";
  EXPECT_EQ(pool->Spawn("Key_Nothing", 0, 0, 0, nullptr, false), nullptr);
  EXPECT_EQ(pool->PoolOf("Key_Key").size(), 3u);
}

TEST_F(PoolTest, APausedGameKeepsEffectsInUse) {
  GameObject* a = pool->Spawn("Key_Cleaner", 0, 0, 0, nullptr, false);
  pool->DisableAfter(a, 0.1f, nullptr);
  // The delay counts scaled time: at scale 0 these 30 frames add nothing to the 0.1 s, and the
  // countdown goes on once the scale is 1 again.
  Time::set_timeScale(0);
  Frames(30);
  EXPECT_TRUE(a->activeSelf());
  Time::set_timeScale(1);
  Frames(10);
  EXPECT_FALSE(a->activeSelf());
}

class LifeTimeTest : public WidgetTest {
 protected:
  // 10 / 0.016 is exactly 625, so the ten-second limit falls on a whole frame and the test can
  // check both sides of it.
  float FrameDelta() const override { return 0.016f; }
};

TEST_F(LifeTimeTest, PlayTimeGrowsInTenSecondStepsAndDropsTheRest) {
  player.lifeTime = 100;
  auto* node = GameObject::Create("LifeTime")->AddComponent<VYQLifeTimeNode>();
  EXPECT_EQ(VYQLifeTimeNode::Instance(), node);
  Frames(1);  // the node's first update runs in the frame after it was made
  Frames(624);
  EXPECT_TRUE(player.updates.empty()) << "625 frames of 0.016 s are 10.0 s: not above 10 yet";
  Frames(1);
  ASSERT_EQ(player.updates.size(), 1u) << "the 626th frame passes 10 s";
  // 100 + 10: the whole step is added, not the 10.016 s that have really passed.
  EXPECT_FLOAT_EQ(player.updates[0], 110);
  EXPECT_FLOAT_EQ(node->PlayTimeStep(), 0) << "the part above 10 s is dropped";
  Time::set_timeScale(0);
  // 700 frames of 0.016 s would be 11.2 s, enough for another step if unscaled time were counted.
  Frames(700);
  EXPECT_EQ(player.updates.size(), 1u) << "a paused game adds nothing";
  Time::set_timeScale(1);
}

TEST_F(LifeTimeTest, QueuedActionsRunOnTheMainThreadAndAThrowStopsNothing) {
  GameObject::Create("LifeTime")->AddComponent<VYQLifeTimeNode>();
  Frames(1);
  std::vector<std::string> order;
  widget_test::LogRecorder log;
  std::thread worker([&] {
    VYQLifeTimeNode::Enqueue([&] { order.push_back("from worker"); });
  });
  // Joining before anything else is queued fixes the worker's action as the first; otherwise the
  // order expected below would depend on thread timing.
  worker.join();
  // The throw happens when the queue is run, not here. It is caught and logged there, and the
  // actions behind it still run.
  VYQLifeTimeNode::Instance()->RunOnMainThread([&] { throw std::runtime_error("boom"); });
  VYQLifeTimeNode::Enqueue(nullptr);
  VYQLifeTimeNode::Enqueue([&] {
    order.push_back("after the throw");
    // Expected after the same single frame, so the queue is worked off until it is empty,
    // including actions added meanwhile.
    VYQLifeTimeNode::Enqueue([&] { order.push_back("queued while running"); });
  });
  EXPECT_TRUE(order.empty());
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"from worker", "after the throw", "queued while running"}));
  EXPECT_TRUE(log.Contains("MainThreadDispatcher: Error in queued action: boom"));
  EXPECT_EQ(VYQLifeTimeNode::QueuedCount(), 0u);
}

class ScreenShotTest : public WidgetTest {
 protected:
  VideoMode Video() const override { return VideoMode::Offscreen; }
};

TEST_F(ScreenShotTest, APathWithoutExtensionGetsPngAndTheFileLandsInTheUserFolder) {
  auto* shot = GameObject::Create("Shot")->AddComponent<VYQScreenShot>();
  shot->Path = "shots/a";
  shot->Shot();
  // The extension is added to Path within the call itself, before any frame has run; the file is
  // looked for two frames later.
  EXPECT_EQ(shot->Path, "shots/a.png");
  Frames(2);
  EXPECT_EQ(shot->LastFile(), Paths::UserData() + "/shots/a.png");
  // Skipping leaves the test body, so the rejected paths below are checked only where a renderer
  // exists.
  if (!engine->graphics()) GTEST_SKIP() << "no offscreen renderer here";
  EXPECT_TRUE(std::filesystem::exists(shot->LastFile()));

  // Recording starts after the successful shot, so the log holds only what the empty path and the
  // one climbing out of the folder cause.
  widget_test::LogRecorder log;
  shot->Path = "";
  shot->Shot();
  EXPECT_TRUE(log.Contains("Path IsNullOrEmpty"));
  shot->Path = "../../escape";
  shot->Shot();
  EXPECT_TRUE(log.Contains("refusing"));
}

}  // namespace
