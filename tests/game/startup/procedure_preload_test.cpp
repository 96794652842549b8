// The preload procedure: every table, atlas and the dictionary has its done flag, a damaged atlas
// still finishes, and a table that does not load names itself on the loading layer while the
// preload waits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/entry/vyq_notification.h"
#include "engine/assets/asset.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/localization/localization_component.h"
#include "framework/procedure/procedure.h"
#include "startup/procedure/procedure_preload.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "tests/game/support/tables_fixture.h"

namespace fs = std::filesystem;

namespace gametest {
namespace {

/// The preload without the main procedure behind it: it counts how often it would go on.
class PreloadUnderTest : public ProcedurePreload {
 public:
  int done = 0;
  std::function<void()> onDone;

 protected:
  void OnPreloadDone(fw::ProcedureOwner&) override {
    ++done;
    if (onDone) onDone();
  }
};

struct PreloadTest : TablesFixture {
  PreloadUnderTest* preload = nullptr;
  VYQLoadingLayer* layer = nullptr;
  eng::Text* text = nullptr;
  int readEvents = 0;  // the preload's own table and dictionary events delivered so far

  void OnRead(const void*, const fw::GameEventArgs& e) {
    if (static_cast<const fw::AssetLoadEventArgs&>(e).userData.Is(preload)) ++readEvents;
  }

  void SetUp() override {
    TablesFixture::SetUp();
    VYQLoadingLayer::FrameDelta = [] { return 0.1f; };
    auto* go = eng::GameObject::Create("VYQLoadingLayer");
    eng::GameObject* bar = eng::GameObject::Create("LoadSlider", go->transform());
    eng::GameObject::Create("Slider", bar->transform())->AddComponent<eng::Image>();
    text = eng::GameObject::Create("ProgressTxt", bar->transform())->AddComponent<eng::Text>();
    layer = go->AddComponent<VYQLoadingLayer>();
    VYQGameEntryBase::Localization()->set_language(fw::Language::English);
    auto* procedures = VYQGameEntryBase::Procedure();
    preload = procedures->AddProcedure<PreloadUnderTest>();
    procedures->SetEntranceProcedure<PreloadUnderTest>();
  }
  void TearDown() override {
    VYQLoadingLayer::FrameDelta = nullptr;
    eng::Assets::ClearOverrideRoots();
    TablesFixture::TearDown();
  }
};

TEST_F(PreloadTest, EveryTableAtlasAndTheDictionaryHasItsFlagAndAFailedAtlasStillFinishes) {
  // A damaged avatar atlas in front of the shipped one.
  const std::string root = std::string(std::getenv("SORVANE_TEST_TMP")) + "/broken-atlas";
  fs::create_directories(root + "/GameMain/VYQResources/Modules/Avator/Atlas");
  std::ofstream(root + "/GameMain/VYQResources/Modules/Avator/Atlas/Avator.spriteatlas") << "{\"texture\": ";
  eng::Assets::AddOverrideRoot(root);
  LogCapture log;
  fw::EventComponent* events = VYQGameEntryBase::Event();
  events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Of<&PreloadTest::OnRead>(this));
  events->Subscribe(fw::LoadDictionarySuccessEventArgs::EventId, fw::EventHandler::Of<&PreloadTest::OnRead>(this));
  int eventsAtDone = -1;
  preload->onDone = [&] { eventsAtDone = readEvents; };
  ASSERT_TRUE(VYQGameEntryBase::Procedure()->StartProcedures());
  // Everything is asked for on entry; nothing has answered yet.
  const auto& flags = preload->loadedFlags();
  EXPECT_EQ(flags.size(), 26u + 5u + 1u) << "26 tables, 5 atlases, the dictionary, no entity";
  for (const auto& [key, done] : flags) EXPECT_FALSE(done) << key;

  // A load that another requester asked for changes no flag.
  const std::string shop = Asset("ShopInfo");
  ASSERT_TRUE(flags.count(shop));
  VYQGameEntryBase::Event()->FireNow(this,
                                     fw::LoadDataTableSuccessEventArgs::Create(shop, 0, fw::UserData(this)));
  EXPECT_FALSE(flags.at(shop));

  ASSERT_TRUE(FramesUntil([&] { return preload->done > 0; }, 120)) << "the preload never finished";
  // It goes on in the frame its last read ends, not a frame later when that read's event comes;
  // the events still reach every listener.
  EXPECT_LT(eventsAtDone, 27) << "the preload waited for its reads' events";
  preload->onDone = nullptr;
  Frames(2);
  EXPECT_EQ(readEvents, 27);
  events->Unsubscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Of<&PreloadTest::OnRead>(this));
  events->Unsubscribe(fw::LoadDictionarySuccessEventArgs::EventId, fw::EventHandler::Of<&PreloadTest::OnRead>(this));
  for (std::string_view name : VYQLogic::VYQDataTableNameList) {
    const std::string asset = Asset(std::string(name));
    ASSERT_TRUE(flags.count(asset)) << asset;
    EXPECT_TRUE(flags.at(asset)) << asset;
  }
  for (const char* atlas : {"Atlas.Avator", "Atlas.Common", "Atlas.Game_ui", "Atlas.Home", "Atlas.Props"})
    EXPECT_TRUE(flags.at(atlas)) << atlas;
  // The damaged atlas fails and still counts as done; every other one loads.
  EXPECT_TRUE(log.Contains(
      "Can not load atlas 'Assets/GameMain/VYQResources/Modules/Avator/Atlas/Avator.spriteatlas'"));
  for (const char* atlas : {"Common", "Game_ui", "Home", "Props"})
    EXPECT_FALSE(log.Contains("Atlas/" + std::string(atlas) + ".spriteatlas' from")) << atlas << " ships";
  EXPECT_TRUE(flags.at("Assets/GameMain/VYQResources/Localization/English/Dictionaries/Default.json"));
  EXPECT_EQ(VYQGameEntryBase::Localization()->GetString("LOAD102"), "Back") << "the dictionary is in";
  EXPECT_TRUE(preload->loadError().empty());
  EXPECT_TRUE(layer->error().empty());
}

TEST_F(PreloadTest, ATableThatDoesNotLoadNamesItselfOnTheLoadingLayerAndThePreloadWaits) {
  // A damaged shop table in front of the shipped one.
  const std::string root = std::string(std::getenv("SORVANE_TEST_TMP")) + "/broken-tables";
  const std::string dir = root + "/GameMain/VYQResources/DataTables/Txt";
  fs::create_directories(dir);
  std::ofstream(dir + "/ShopInfo.txt") << "\t1001\tStarter\tnot a number\t1\t2\t1\t1\t5\t4.99\tp\t\t\n";
  eng::Assets::AddOverrideRoot(root);
  LogCapture log;
  ASSERT_TRUE(VYQGameEntryBase::Procedure()->StartProcedures());
  Frames(40);
  EXPECT_EQ(preload->done, 0) << "a table without a load success never lets the game start half-loaded";
  EXPECT_FALSE(preload->loadedFlags().at(Asset("ShopInfo")));
  EXPECT_EQ(preload->loadError(), "data table 'ShopInfo'");
  EXPECT_NE(text->text().find("ShopInfo"), std::string::npos) << "the layer says: " << text->text();
  EXPECT_TRUE(text->gameObject()->activeInHierarchy());
  EXPECT_TRUE(log.Contains("Can not load data table '" + Asset("ShopInfo") + "'"));
  // Later progress texts do not hide the reason.
  VYQGameEntryBase::Event()->FireNow(this,
                                     UpdateResourceEventArgs::Create(UpdateResourceEventType::PreloadStart));
  EXPECT_NE(text->text().find("ShopInfo"), std::string::npos);
}

}  // namespace
}  // namespace gametest
