// One wiring on every way into the game, headless and without a server: a player's start, the
// level jump (--level, also the playtest tool's way in), the form jump (--form), and the fixtures'
// own framework object all end with the same parts InstallGameServices installs. A level played
// after a player's start stands in the level camera rig with the level's background shown, throws
// its prop effects from the pool, and its play time and main-thread queue are run by the life-time
// node; its day clock sends the midnight event on the clock the game reads.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/config/vyq_common_service.h"
#include "core/config/vyq_constant.h"
#include "core/entry/vyq_notification.h"
#include "core/time/vyq_time_utils.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "framework/procedure/procedure.h"
#include "framework/setting/setting_component.h"
#include "home/form/vyq_home_form.h"
#include "play/board/vyq_map_entity.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/play_fx.h"
#include "progression/player/vyq_player_service.h"
#include "startup/entry/game_services.h"
#include "startup/entry/start_jump.h"
#include "startup/entry/start_scene.h"
#include "startup/procedure/procedure_main.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/play_fixture.h"
#include "ui/images/vyq_image_records.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/images/vyq_life_time_node.h"
#include "ui/lists/vyq_camera_controller.h"

namespace {

struct Wiring : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  StartScene scene;

  void SetUp() override { Fresh(); }
  void TearDown() override {
    eng::Clock::SetSource(nullptr);
    engine.reset();
    unsetenv("SORVANE_COMMON_URL");
    ResetGameServicesForTests();
  }
  /// A new process: nothing kept from the run before.
  void Fresh() {
    engine.reset();
    ResetGameServicesForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
  }
  template <class F>
  bool FramesUntil(F done, int limit = 1200) {
    // Past the frame limit up to 10 s of wall time: a shipped clip decodes at the machine's pace.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; !done() && (i < limit || std::chrono::steady_clock::now() < end); ++i) {
      if (i >= limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine->RunFrames(1);
    }
    return done();
  }
  /// The game's start without a server, with an optional jump; true once it reached its first
  /// screen (the home form or level 1's board for a player's start, the jump's landing else).
  bool StartAndArrive(int level, int form) {
    setenv("SORVANE_COMMON_URL", "", 1);
    StartSceneOptions options;
    options.contentUrl = "http://127.0.0.1:9/";  // nothing listens there
    options.level = level;
    options.form = form;
    scene = BuildStartScene(options);
    engine->RunFrames(1);
    // Level 1's clip ships with the game: no server is needed to arrive.
    if (scene.jump->asked()) return FramesUntil([&] { return scene.jump->landed() || scene.jump->failed(); }) &&
                                    scene.jump->landed();
    return FramesUntil([] { return VYQHomeForm::Current() || (VYQMapEntity::Current() && BoardReady()); });
  }
  static bool BoardReady() { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady; }
};

/// Components of type T in every loaded scene, inactive ones too.
template <class T>
size_t CountOf() {
  size_t n = 0;
  for (eng::Scene* s : eng::World::Current().scenes())
    for (eng::GameObject* root : s->roots()) n += root->GetComponentsInChildren<T>(true).size();
  return n;
}

std::string Lines(const std::vector<std::string>& parts) {
  std::string all;
  for (auto& p : parts) all += "  " + p + "\n";
  return all;
}

}  // namespace

TEST_F(Wiring, EveryWayIntoTheGameHasTheSameParts) {
  ASSERT_TRUE(StartAndArrive(-1, -1)) << "a player's start did not reach its first screen";
  const std::vector<std::string> player = InstalledGameParts();
  // The parts a level needs are there at all (equal lists of nothing would prove nothing).
  for (const char* part : {"prop-effect pool", "level camera rig", "life-time node", "day clock", "network follower",
                           "preload refill", "form root", "ui group Dialog", "ui service video", "table reader",
                           "dictionary reader", "loading hook"})
    EXPECT_NE(std::find(player.begin(), player.end(), part), player.end()) << part << " is missing:\n"
                                                                            << Lines(player);
  ASSERT_NE(eng::GameObject::FindObjectOfType<GameServicesNode>(true), nullptr);
  EXPECT_TRUE(eng::GameObject::FindObjectOfType<GameServicesNode>(true)->followsNetwork())
      << "the start scene's platform follows the network";

  struct Way {
    const char* name;
    int level, form;
  } ways[] = {{"--level 3", 3, -1},
              {"--level 1 (playtest)", 1, -1},
              {"--form 10002", -1, VYQConfirmForm::kFormId}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    Fresh();
    ASSERT_TRUE(StartAndArrive(w.level, w.form)) << "the jump did not land";
    EXPECT_EQ(InstalledGameParts(), player) << "a player's start has:\n" << Lines(player);
    // One of each, however the way went.
    EXPECT_EQ(CountOf<VYQCameraController>(), 1u);
    EXPECT_EQ(CountOf<VYQLifeTimeNode>(), 1u);
  }
}

TEST_F(Wiring, InstallingAgainMakesNothingTwice) {
  ASSERT_TRUE(StartAndArrive(-1, -1));
  const std::vector<std::string> before = InstalledGameParts();
  const size_t rigs = CountOf<VYQCameraController>();
  InstallGameServices();
  engine->RunFrames(2);
  EXPECT_EQ(InstalledGameParts(), before);
  EXPECT_EQ(CountOf<VYQCameraController>(), rigs);
  EXPECT_EQ(CountOf<VYQLifeTimeNode>(), 1u);
  EXPECT_EQ(CountOf<VYQCommonTimeManager>(), 1u);
}

TEST_F(Wiring, ALevelAfterAPlayersStartHasItsRigBackgroundPoolAndLifeTimeNode) {
  // A new player: the start goes straight into level 1.
  ASSERT_TRUE(StartAndArrive(-1, -1));
  ASSERT_TRUE(FramesUntil([] { return VYQMapEntity::Current() && BoardReady(); }, 3000)) << "level 1 did not start";
  VYQCameraController* rig = VYQCameraController::Instance();
  ASSERT_NE(rig, nullptr);
  eng::GameObject* boardCamera = rig->gameObject()->Find("Root/Main Camera");
  ASSERT_NE(boardCamera, nullptr);
  ASSERT_NE(eng::Camera::main(), nullptr);
  EXPECT_EQ(eng::Camera::main()->gameObject(), boardCamera) << "the board is seen through the rig's camera";
  // The level's background is shown behind the board (the picture, or the clip of a video level).
  eng::GameObject* picture = boardCamera->Find("VideoCanvas/BgImage");
  ASSERT_NE(picture, nullptr);
  const bool videoShown = rig->mVideoMaskNode.get() && rig->mVideoMaskNode->gameObject()->activeInHierarchy();
  EXPECT_TRUE(picture->activeInHierarchy() || videoShown) << "the board stands on a flat colour";
  EXPECT_NE(PlayFx::Spawn("Key_Hammer", {0, 0, 0}), nullptr) << "the prop effects come from the pool";

  // The life-time node runs the main thread's queue and counts play time in steps of 10 s.
  bool ran = false;
  VYQLifeTimeNode::Enqueue([&ran] { ran = true; });
  engine->RunFrames(1);
  EXPECT_TRUE(ran);
  const float lifeTime = VYQPlayerService::Instance()->GetLifeTime();
  engine->RunFrames(11 * 60);
  EXPECT_GE(VYQPlayerService::Instance()->GetLifeTime(), lifeTime + 10);
}

namespace {
struct Midnights {
  int count = 0;
  void On(const void*, const fw::GameEventArgs& e) {
    if (static_cast<const VYQEventArgs&>(e).EventType == VYQConstant::Notification::RefreshMidnight) ++count;
  }
};
}  // namespace

TEST_F(Wiring, APlayersStartSendsMidnightWhenTheDayTurns) {
  ASSERT_TRUE(StartAndArrive(-1, -1));
  Midnights heard;
  const fw::EventHandler handler = fw::EventHandler::Of<&Midnights::On>(&heard);
  VYQNotification::AddNotification(VYQConstant::Notification::Common, handler);
  // The game day is the UTC+8 date: 2024-05-06 23:59:50 there, ten seconds before midnight.
  eng::Clock::SetFixed(1715011190000);
  VYQTimeUtils::CheckNowTime();
  engine->RunFrames(2 * 60);
  heard.count = 0;  // the clock jumped to this day from today's: that turn is not the one looked at
  engine->RunFrames(5 * 60);
  EXPECT_EQ(heard.count, 0) << "no midnight before the day turns";
  engine->RunFrames(6 * 60);
  EXPECT_EQ(heard.count, 1) << "one \"Common_RefreshMidnight\" when the day turns";
  engine->RunFrames(10 * 60);
  EXPECT_EQ(heard.count, 1);
  VYQNotification::RemoveNotification(VYQConstant::Notification::Common, handler);
}

namespace playtest {

// The fixtures build their own framework object but wire it the same way: every part of a
// player's start but the start scene's own form root.
TEST_F(PlayFixture, FixturesAreWiredAsTheGameIs) {
  std::vector<std::string> parts = InstalledGameParts();
  for (const char* part : {"prop-effect pool", "level camera rig", "life-time node", "day clock", "network follower",
                           "preload refill", "ui group Tips", "table reader", "dictionary reader", "ui service player"})
    EXPECT_NE(std::find(parts.begin(), parts.end(), part), parts.end()) << part << " is missing:\n" << Lines(parts);
  ASSERT_TRUE(StartLevel(2));
  EXPECT_EQ(eng::Camera::main()->gameObject(), VYQCameraController::Instance()->gameObject()->Find("Root/Main Camera"))
      << "levels in tests stand in the game's rig too";
}

}  // namespace playtest
