// Smaller modules: object pools (spawn rules, capacity, expiry), config reads, data nodes, the
// debugger's log ring, base game speed and shutdown types, and the asset-loader contract.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "framework/base/asset_loader.h"
#include "framework/base/base_component.h"
#include "framework/config/config_component.h"
#include "framework/datanode/data_node.h"
#include "framework/debugger/debugger_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/pool/object_pool.h"
#include "fw_test_support.h"

using namespace fw;

namespace {

// Checks several independent modules, each in its own test, mostly by calling them directly.
// Effect objects report their release into gReleased, which makes the decisions of the object
// pools visible. The config and loader tests need frames to run before their results arrive,
// whereas the data node test needs none. Process-wide state, such as the restart handler and the
// loader's counts, is reset inside the tests that use it.
std::vector<std::string> gReleased;

struct Effect : ObjectBase {
  // Passes itself as the pool target, so locking by target() reaches the effect itself.
  explicit Effect(const std::string& n) { Initialize(n, this); }
  int spawns = 0, unspawns = 0;
  void OnSpawn() override { ++spawns; }
  void OnUnspawn() override { ++unspawns; }
  // Only records the call; the memory belongs to the unique_ptr handed to Register.
  void Release(bool shutdown) override { gReleased.push_back(name() + (shutdown ? "(shutdown)" : "")); }
};

struct ModulesFixture : fwtest::EngineFixture {
  void SetUp() override {
    EngineFixture::SetUp();
    gReleased.clear();
  }
};

}  // namespace

TEST_F(ModulesFixture, ObjectPoolSpawnRules) {
  auto* pools = Add<ObjectPoolComponent>();
  auto* single = pools->CreateSingleSpawnObjectPool<Effect>("fx");
  auto* multi = pools->CreateMultiSpawnObjectPool<Effect>("shared");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(pools->CreateSingleSpawnObjectPool<Effect>("fx"), nullptr) << "name taken";
  EXPECT_FALSE(single->CanSpawn("spark"));
  // Registered as already spawned, so OnSpawn has run once without a call to Spawn.
  Effect* e = single->Register(std::make_unique<Effect>("spark"), true);
  EXPECT_EQ(e->spawns, 1);
  EXPECT_FALSE(single->CanSpawn("spark")) << "single spawn: in use";
  single->Unspawn(e);
  EXPECT_EQ(single->Spawn("spark"), e);
  EXPECT_EQ(e->spawns, 2);
  Effect* m = multi->Register(std::make_unique<Effect>("glow"), true);
  EXPECT_EQ(multi->Spawn("glow"), m) << "multi spawn: handed out again while in use";
  // One use from Register and one from Spawn. Each needs its own Unspawn, so the two calls below
  // are both required before the object counts as unused.
  EXPECT_EQ(m->spawnCount(), 2);
  multi->ReleaseAllUnused();
  EXPECT_TRUE(gReleased.empty()) << "objects in use are never released";
  multi->Unspawn(m);
  multi->Unspawn(m);
  multi->ReleaseAllUnused();
  EXPECT_EQ(gReleased, (std::vector<std::string>{"glow"}));
  EXPECT_EQ(multi->count(), 0);
}

TEST_F(ModulesFixture, ObjectPoolCapacityExpiryAndLocks) {
  // This pool is not made through the component, so the test itself has to call Update and
  // Shutdown.
  ObjectPool<Effect> pool("p", false, 0.5f, 2, 1.0f, 0);
  Effect* a = pool.Register(std::make_unique<Effect>("a"), false);
  Frames(1);
  pool.Register(std::make_unique<Effect>("b"), false);
  pool.set_priority(0);
  // Makes a the first choice for release. When c becomes the third object in a pool with room for
  // two, a has to go although c is the newcomer.
  a->set_priority(-1);
  pool.Register(std::make_unique<Effect>("c"), false);  // over capacity: lowest priority goes first
  EXPECT_EQ(gReleased, (std::vector<std::string>{"a"}));
  // With a gone, the first object is b; the lock protects it from expiry below.
  pool.SetLocked(pool.GetAllObjects()[0]->target(), true);
  // No frames run here, so the clock is moved by hand along with the pool. 90 steps of 1/60 s make
  // 1.5 s, long enough for c to expire.
  for (int i = 0; i < 90; ++i) {
    eng::Time::state().realtime += 1.0 / 60;
    pool.Update(1.0f / 60, 1.0f / 60);
  }
  EXPECT_EQ(gReleased, (std::vector<std::string>{"a", "c"})) << "expired and unlocked";
  EXPECT_EQ(pool.count(), 1);
  pool.Shutdown();
  EXPECT_EQ(gReleased.back(), "b(shutdown)") << "shutdown releases locked ones too";
}

TEST_F(ModulesFixture, ConfigTypedReadsAndLoading) {
  auto* events = Add<EventComponent>();
  auto* config = Add<ConfigComponent>();
  std::vector<std::string> got;
  auto ok = EventHandler::Lambda(this, [&](const void*, const GameEventArgs&) { got.push_back("ok"); });
  auto fail = EventHandler::Lambda(&got, [&](const void*, const GameEventArgs& e) {
    got.push_back("fail:" + static_cast<const LoadConfigFailureEventArgs&>(e).errorMessage.substr(0, 14));
  });
  events->Subscribe(LoadConfigSuccessEventArgs::EventId, ok);
  events->Subscribe(LoadConfigFailureEventArgs::EventId, fail);
  std::string good = WriteAsset("GameMain/Configs/Default.txt",
                                "# comment\nShowAllLog\ttrue\nGameId=7\nScale\t0.75\nCommonUrl\thttp://127.0.0.1/\n");
  // A key without separator or value makes the load fail.
  std::string bad = WriteAsset("GameMain/Configs/Bad.txt", "JustAKey\n");
  config->ReadData(good, 0, this);
  config->ReadData(bad);
  config->ReadData("Assets/GameMain/Configs/None.txt");
  Frames(3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "ok");
  // rfind with position 0 asks whether the text starts with "fail:". The rest of the message is
  // left open, so its wording may change.
  EXPECT_EQ(got[1].rfind("fail:", 0), 0u);
  EXPECT_EQ(got[2].rfind("fail:", 0), 0u);
  EXPECT_TRUE(config->GetBool("ShowAllLog"));
  EXPECT_EQ(config->GetInt("GameId"), 7);
  EXPECT_TRUE(config->GetBool("GameId")) << "a non-zero number reads as true";
  EXPECT_FLOAT_EQ(config->GetFloat("Scale"), 0.75f);
  // 0.75 is not cut down to 0; a value that does not parse as an int gives the caller's fallback.
  EXPECT_EQ(config->GetInt("Scale", -1), -1) << "not an int";
  EXPECT_EQ(config->GetString("CommonUrl"), "http://127.0.0.1/");
  EXPECT_EQ(config->GetString("Missing", "d"), "d");
  EXPECT_FALSE(config->AddConfig("GameId", "8")) << "taken";
  EXPECT_TRUE(config->ParseData(R"({"IsGM": false, "Count": 3, "Name": "x"})"));
  // The fallback is true, so a false result can only come from the parsed entry.
  EXPECT_FALSE(config->GetBool("IsGM", true));
  EXPECT_EQ(config->GetInt("Count"), 3);
  EXPECT_EQ(config->GetString("Name"), "x");
}

TEST_F(ModulesFixture, DataNodesByPath) {
  auto* nodes = Add<DataNodeComponent>();
  nodes->SetData("play.needOffLine", true);
  nodes->SetData("play/level", 12);
  ASSERT_NE(nodes->GetData<bool>("play.needOffLine"), nullptr);
  EXPECT_TRUE(*nodes->GetData<bool>("play.needOffLine"));
  EXPECT_EQ(nodes->GetDataOr<int>("play.level", 0), 12) << "'/' and '.' both separate parts";
  EXPECT_EQ(nodes->GetData<int>("play.needOffLine"), nullptr) << "wrong type";
  DataNode* play = nodes->GetNode("play");
  ASSERT_NE(play, nullptr);
  // Both writes went through the same "play" node, although one path used "." and the other "/".
  EXPECT_EQ(play->childCount(), 2);
  // The path is taken relative to the given node, while fullName starts from the root and uses "."
  // even though this node was created with "/".
  EXPECT_EQ(nodes->GetNode("level", play)->fullName(), "play.level");
  EXPECT_TRUE(nodes->RemoveNode("play.level"));
  EXPECT_EQ(nodes->GetNode("play.level"), nullptr);
  EXPECT_EQ(nodes->GetData<bool>("no.such.node"), nullptr);
}

TEST_F(ModulesFixture, DebuggerKeepsTheLastLogLines) {
  auto* dbg = Add<DebuggerComponent>();
  dbg->set_capacity(3);
  // Lines logged while the engine and modules were starting would otherwise take up places in the
  // ring and spoil the counts.
  dbg->ClearLog();
  eng::Log::Info("one");
  eng::Log::Warning("two");
  eng::Log::Error("three");
  eng::Log::Info("four");
  auto lines = dbg->GetLogLines();
  ASSERT_EQ(lines.size(), 3u);
  // Four lines went into a ring of three, so "one" was dropped; index 0 is the oldest line kept.
  EXPECT_EQ(lines[0].text, "two");
  EXPECT_EQ(lines[2].text, "four");
  EXPECT_EQ(dbg->warningCount(), 1);
  EXPECT_EQ(dbg->errorCount(), 1);
  dbg->set_capacity(2);
  lines = dbg->GetLogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "three") << "shrinking keeps the newest";
  EXPECT_FALSE(dbg->activeWindow());
  dbg->set_activeWindow(true);
  EXPECT_TRUE(dbg->activeWindow());
  // At 1/60 s a frame, 40 frames are about 0.67 s, which gives the fps figure time to be measured.
  Frames(40);
  EXPECT_GT(dbg->fps(), 0.0f);
  EXPECT_GT(dbg->memoryUsedMB(), 0.0f);
}

TEST_F(ModulesFixture, BaseGameSpeedAndShutdownTypes) {
  auto* base = Add<BaseComponent>();
  base->set_gameSpeed(2);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 2.0f);
  // Pausing sets the time scale to 0 but remembers the speed, so resuming returns to 2 and not to
  // 1.
  base->PauseGame();
  EXPECT_TRUE(base->isGamePaused());
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
  base->ResumeGame();
  EXPECT_FLOAT_EQ(base->gameSpeed(), 2.0f);
  base->ResetNormalGameSpeed();
  EXPECT_TRUE(base->isNormalGameSpeed());
  base->set_frameRate(30);
  EXPECT_EQ(engine->targetFrameRate(), 30);
  EXPECT_EQ(int(ShutdownType::None), 0);
  EXPECT_EQ(int(ShutdownType::Restart), 1);
  EXPECT_EQ(int(ShutdownType::Quit), 2);
  int restarts = 0;
  Framework::SetRestartHandler([&] { ++restarts; });
  base->Shutdown(ShutdownType::Restart);
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(base->isShutdown());
  EXPECT_FALSE(engine->quitRequested());
  // The handler refers to the local restarts and is kept by the framework, so it must be removed
  // before this test ends.
  Framework::SetRestartHandler(nullptr);
  Framework::Shutdown(ShutdownType::Quit);
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(ModulesFixture, BuiltinLoaderAnswersOnceInALaterFrameByPriority) {
  BuiltinAssetLoader& loader = BuiltinAssetLoader::Instance();
  // The loader is one instance for the whole process; starting from a reset makes the exact counts
  // below hold.
  loader.Reset();
  std::string a = WriteAsset("A.txt", "a"), b = WriteAsset("B.txt", "b");
  std::vector<std::string> order;
  std::vector<std::shared_ptr<eng::Asset>> held;
  LoadAssetCallbacks cb;
  cb.success = [&](const std::string& n, const std::shared_ptr<eng::Asset>& asset, float, const UserData&) {
    order.push_back(n);
    held.push_back(asset);
  };
  cb.failure = [&](const std::string& n, LoadResourceStatus s, const std::string&, const UserData&) {
    order.push_back("fail:" + n + ":" + LoadResourceStatusName(s));
  };
  auto text = std::type_index(typeid(eng::TextAsset));
  loader.LoadAsset(a, text, 0, cb, {});
  loader.LoadAsset(b, text, 10, cb, {});
  loader.LoadAsset("Assets/None.txt", text, 5, cb, {});
  loader.LoadAsset(a, text, 0, cb, {});
  // Even an explicit update must not answer requests made in the same frame, so callers can rely
  // on LoadAsset returning before a callback runs.
  loader.Update();
  EXPECT_TRUE(order.empty()) << "never in the frame of the request";
  Frames(1);
  // Highest priority first: b with 10, the missing file with 5, then a with 0 twice. A failure
  // takes its place in the order like a success.
  EXPECT_EQ(order, (std::vector<std::string>{b, "fail:Assets/None.txt:NotExist", a, a}));
  // Every successful load takes its own reference, even on the same asset, so two loads of a need
  // two unloads.
  EXPECT_EQ(loader.ReferenceCount(a), 2);
  for (auto& h : held) loader.UnloadAsset(h);
  EXPECT_EQ(loader.ReferenceCount(a), 0);
  EXPECT_EQ(loader.LoadedAssetCount(), 0);
}
