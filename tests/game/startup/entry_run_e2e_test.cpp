// The whole start from the entry object, headless: what the entry object binds, launch and splash,
// the scene change procedure with an unknown scene, and the quit time stored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/vyq_dictionary_data.h"
#include "core/entry/platform_component_base.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "framework/base/base_component.h"
#include "framework/localization/localization_component.h"
#include "framework/procedure/procedure.h"
#include "framework/resource/resource_component.h"
#include "startup/entry/game_entry.h"
#include "startup/entry/start_scene.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "startup/entry/game_services.h"
#include "startup/procedure/procedure_base.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {
namespace {

struct EntryRunTest : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  std::vector<std::string> handedOver;
  void SetUp() override {
    ResetGameServicesForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    ProcedureSplash::HandOver = [this](const std::string& next) { handedOver.push_back(next); };
  }
  void TearDown() override {
    ProcedureSplash::HandOver = nullptr;
    engine.reset();
    ResetGameServicesForTests();
    eng::Input::set_multiTouchEnabled(true);
  }
};

TEST_F(EntryRunTest, TheGameStartsFromItsEntryObjectThroughLaunchAndSplash) {
  eng::Input::set_multiTouchEnabled(true);
  LogCapture log;
  StartScene scene = BuildStartScene({"http://127.0.0.1:9/", false});
  ASSERT_NE(scene.entry, nullptr);
  // Launch and splash wait on nothing: the version check is current after the first frame.
  engine->RunFrames(1);
  {
    fw::ProcedureOwner* machine = VYQGameEntryBase::Procedure()->fsm();
    ASSERT_NE(machine, nullptr);
    if (auto* check = ProcedureSplash::FindProcedure(*machine, "ProcedureCheckVersion"))
      EXPECT_EQ(check, machine->currentState());
    else
      EXPECT_EQ(handedOver, (std::vector<std::string>{"ProcedureCheckVersion"}));
  }
  engine->RunFrames(3);
  EXPECT_FALSE(log.Contains("content address is empty")) << "the media loader found the content server";
  EXPECT_FALSE(log.Contains("is not bound")) << "everything started after the entry object";

  // Bound by the entry object.
  EXPECT_NE(VYQGameEntryBase::Event(), nullptr);
  EXPECT_EQ(GameEntry::GameConfig(), VYQGameEntryBase::VYQConfig());
  EXPECT_EQ(GameEntry::GamePlatform(), VYQGameEntryBase::Platform());
  EXPECT_NE(GameEntry::HotFix(), nullptr);
  EXPECT_NE(GameEntry::Analytics(), nullptr);
  EXPECT_NE(VYQGameEntryBase::UICamera(), nullptr);
  EXPECT_NE(VYQGameEntryBase::CanvasScaler(), nullptr);
  EXPECT_NE(dynamic_cast<VYQResourceLoaderComponent*>(VYQGameEntryBase::ResourceLoader()), nullptr);
  EXPECT_EQ(VYQGameEntryBase::Base()->frameRate(), 60);
  EXPECT_FALSE(eng::Input::multiTouchEnabled());

  // Launch read the built-in texts and the settings; the splash handed over once.
  ASSERT_NE(GameEntry::BuiltinData(), nullptr);
  ASSERT_TRUE(GameEntry::BuiltinData()->BuildInfo);
  EXPECT_EQ(GameEntry::BuiltinData()->BuildInfo->GameVersion(), "1.0.0");
  ASSERT_TRUE(GameEntry::BuiltinData()->VersionInfo);
  EXPECT_EQ(VYQGameEntryBase::Localization()->language(), fw::Language::English);
  EXPECT_EQ(VYQGameEntryBase::Resource()->currentVariant(), "en-us");
  EXPECT_EQ(VYQGameEntryBase::Localization()->GetString("LOAD102"), "Back") << "the default dictionary";
  EXPECT_FALSE(VYQGameEntryBase::Platform()->InitSdk(0)) << "the launch asked for SDK type 0 already";
  // The splash goes on to the version check when the scene has it, else hands over once.
  fw::ProcedureOwner* machine = VYQGameEntryBase::Procedure()->fsm();
  if (ProcedureSplash::FindProcedure(*machine, "ProcedureCheckVersion")) {
    EXPECT_TRUE(handedOver.empty());
    EXPECT_EQ(ProcedureSplash::FindProcedure(*machine, "ProcedureCheckVersion"), machine->currentState());
  } else {
    EXPECT_EQ(handedOver, (std::vector<std::string>{"ProcedureCheckVersion"}));
    EXPECT_NE(dynamic_cast<ProcedureSplash*>(VYQGameEntryBase::Procedure()->currentProcedure()), nullptr);
    engine->RunFrames(3);
    EXPECT_EQ(handedOver.size(), 1u);
  }

  // The scene change procedure, entered with a scene id that has no row, warns and stays current.
  fw::ProcedureOwner* fsm = VYQGameEntryBase::Procedure()->fsm();
  fsm->SetData("NextSceneId", 7);
  ASSERT_TRUE(fsm->ChangeState<ProcedureChangeScene>());
  engine->RunFrames(2);
  EXPECT_TRUE(log.Contains("Can not load scene '7' from data table."));
  EXPECT_NE(dynamic_cast<ProcedureChangeScene*>(VYQGameEntryBase::Procedure()->currentProcedure()), nullptr);

  // Quitting stores the time with its milliseconds.
  static_cast<eng::Component*>(scene.entry)->OnApplicationQuit();
  const std::string quit = VYQDictionaryData::Instance()->GetValue("OffLineData", "");
  ASSERT_EQ(quit.size(), std::string("2024-05-01 13:45:07 123").size()) << quit;
  EXPECT_EQ(quit[10], ' ');
  EXPECT_EQ(quit[19], ' ');
}

}  // namespace
}  // namespace gametest
