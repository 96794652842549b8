// A desktop start through the whole start chain: the remote configuration file
// in the user data folder reaches the game's component, the window's minimise and restore silence
// the game and give its volumes back (twice in a row too), and a saved game goes to disk and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/runtime/engine.h"
#include "framework/base/base_component.h"
#include "framework/procedure/procedure.h"
#include "framework/sound/sound_component.h"
#include "platform/games/vyq_gp_save_game_service.h"
#include "platform/simulated/simulated_game_services.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "startup/entry/start_scene.h"
#include "startup/procedure/procedure_main.h"
#include "tests/game/support/start_chain_fixture.h"

namespace {

// Runs a whole desktop start on one engine and follows three paths through it: a configuration
// file read into the platform component, the window's pause reaching the sound groups, and a saved
// game written and read back. SetUp writes the file and empties the saves folder before the engine
// starts, so what the test finds comes from this run. Results arrive over frames, so the test
// waits with FramesUntil, which gives up after a set number of them.
struct DesktopServicesStart : gametest::StartChainTest {
  std::string configFile;
  void SetUp() override {
    configFile = VYQPlatformInterface::RemoteConfigFile();
    std::filesystem::create_directories(std::filesystem::path(configFile).parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the engine starts; "oops" stands for a number that cannot be read.
    std::ofstream(configFile) << R"({"mType":0,"mValue":[
      {"mDataType":1,"mSource":2,"mKey":"gift_level","mValue":"12"},
      {"mDataType":4,"mSource":2,"mKey":"show_offer","mValue":"True"},
      {"mDataType":3,"mSource":2,"mKey":"price_scale","mValue":"oops"}]})";
    std::filesystem::remove_all(SimulatedGameServices::SavesFolder());
    StartEngine(/*handOverToPreload=*/true);
    setenv("SORVANE_COMMON_URL", "", 1);
  }
  void TearDown() override {
    StopEngine();
    std::filesystem::remove(configFile);
  }
};

TEST_F(DesktopServicesStart, RemoteValuesArriveMinimiseSilencesRestoreGivesTheVolumesBackAndASaveRoundTrips) {
  StartSceneOptions options;
  options.contentUrl = "http://127.0.0.1:9/";
  BuildStartScene(options);
  engine->RunFrames(1);
  auto* platform = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
  ASSERT_NE(platform, nullptr);
  ASSERT_TRUE(FramesUntil([] { return dynamic_cast<ProcedureMain*>(VYQGameEntryBase::Procedure()->currentProcedure()); },
                          3000));
  ASSERT_TRUE(FramesUntil([&] { return platform->HasConfigData(); }, 120)) << "the file's values never arrived";
  EXPECT_EQ(platform->GetConfigInt("gift_level"), 12);
  EXPECT_TRUE(platform->GetConfigBool("show_offer"));
  EXPECT_EQ(platform->GetConfigDouble("price_scale"), 0) << "a wrong value gives the default";

  fw::SoundComponent* sound = VYQGameEntryBase::Sound();
  fw::SoundGroup* music = sound->GetSoundGroup("Music");
  fw::SoundGroup* sfx = sound->GetSoundGroup("Sound");
  ASSERT_TRUE(music && sfx);
  // The two volumes differ, so giving them back to the wrong groups would show.
  music->set_volume(0.5f);
  sfx->set_volume(0.7f);
  for (int round = 0; round < 2; ++round) {
    engine->SendPause(true);
    engine->RunFrames(2);
    EXPECT_FLOAT_EQ(music->volume(), 0) << round;
    EXPECT_FLOAT_EQ(sfx->volume(), 0) << round;
    EXPECT_TRUE(VYQGameEntryBase::Base()->isGamePaused()) << round;
    // The native side may say it twice.
    platform->HandleNativeMessage("SimulateBackgroundAction", "1");
    // One resume has to undo both pauses of this round; had the second pause saved the silence,
    // the volumes would come back as 0 and the next round would start from that.
    engine->SendPause(false);
    engine->RunFrames(2);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f) << round;
    EXPECT_FLOAT_EQ(sfx->volume(), 0.7f) << round;
    EXPECT_FALSE(VYQGameEntryBase::Base()->isGamePaused()) << round;
  }

  // A saved game through the running game's platform.
  VYQGPSaveGameService* saves = VYQGPSaveGameService::Instance();
  std::shared_ptr<VYQSnapshotResult> written;
  saves->WriteSnapshot(R"({"level":7})", [&](std::shared_ptr<VYQSnapshotResult> r) { written = r; });
  ASSERT_TRUE(FramesUntil([&] { return written != nullptr; }, 60));
  std::shared_ptr<VYQSnapshotData> back;
  // The load answers through this member and takes no callback itself, so it is set before the
  // call.
  saves->OnGetSnapshotCallBack = [&](std::shared_ptr<VYQSnapshotData> r) { back = r; };
  saves->LoadSnapshotByPlayerId();
  ASSERT_TRUE(FramesUntil([&] { return back != nullptr; }, 60));
  EXPECT_EQ(back->snapshotData, R"({"level":7})");
  EXPECT_TRUE(std::filesystem::exists(SimulatedGameServices::SaveFile(SimulatedGameServices::kDefaultSave)));
  // The service outlives the test and the callback writes to a local, so it is taken off here.
  saves->OnGetSnapshotCallBack = nullptr;
}

}  // namespace
