// Booting straight into a map level (--level N) on the real frame loop, headless: the shipped
// tables load in their text form, the Common values and the services level play calls are up
// before level play is entered with the map id, an unknown map or a broken table stops the boot
// with a clear error instead of entering, and the real entry shows the map's board. A won level
// is left through its forms to the home screen, and the next level starts from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "startup/entry/level_boot.h"
#include "core/config/vyq_common_service.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "framework/datatable/data_table_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "framework/ui/ui_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "home/form/vyq_home_form.h"
#include "play/forms/vyq_win_forms.h"
#include "ui/forms/vyq_confirm_form.h"
#include "core/entry/vyq_notification.h"
#include "startup/datatable/vyq_data_tables.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_level_launcher.h"
#include "play/board/vyq_map_entity.h"
#include "play/level/vyq_play_fx.h"
#include "ui/forms/ui_extension.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "framework/setting/setting_component.h"
#include "startup/datatable/vyq_level_tables.h"

namespace {

/// A finger's tap on the middle of a UI object: down, a frame, up, a frame.
void Tap(eng::Engine& engine, eng::GameObject* go) {
  auto* rt = go->GetComponent<eng::RectTransform>();
  ASSERT_NE(rt, nullptr) << go->name();
  const eng::Vector2 at = eng::RectTransformUtility::ScreenCenter(rt);
  eng::Input::Inject({eng::PointerAction::Down, at, 0});
  engine.RunFrames(1);
  eng::Input::Inject({eng::PointerAction::Up, at, 0});
  engine.RunFrames(1);
}

struct LevelBootTest : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  std::vector<std::string> errors;
  int listener = 0;

  void SetUp() override {
    eng::PlayerPrefs::ResetForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    ResetServices();
    listener = eng::Log::AddListener([this](const std::string& text, const std::string&, eng::LogType type) {
      if (type == eng::LogType::Error) errors.push_back(text);
    });
  }
  void TearDown() override {
    eng::Log::RemoveListener(listener);
    engine.reset();
    VYQGameEntryBase::Init();
    VYQGameEntryBase::SetVYQConfig(nullptr);
    VYQGameEntryBase::SetIsDestroy(false);
    ResetServices();
  }
  static void ResetServices() {
    VYQCommonService::Instance()->Clear();
    VYQLevelService::Instance()->ResetForTests();
    VYQPropsService::Instance()->ResetForTests();
    VYQImageService::Instance()->ResetForTests();
    VYQGameService::Instance()->ResetForTests();
    VYQJGameService::Instance()->ResetForTests();
  }
  template <class F>
  bool FramesUntil(F done, int limit = 120) {
    for (int i = 0; i < limit && !done(); ++i) engine->RunFrames(1);
    return done();
  }
  static bool BoardReady() {
    return VYQMapEntity::Current() && VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady;
  }
  bool HasError(const std::string& part) const {
    for (auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(LevelBootTest, TablesAndServicesComeUpBeforeTheLevelIsEntered) {
  app::LevelBoot* boot = app::BootLevel(4);
  std::vector<int> entered;
  int tablesAtEntry = 0;
  bool commonAtEntry = false, levelsAtEntry = false;
  boot->enter = [&](int id) {
    entered.push_back(id);
    tablesAtEntry = VYQGameEntryBase::DataTable()->Count();
    commonAtEntry = VYQCommonService::Instance()->HasKey("Loop1_Begin");
    levelsAtEntry = VYQLevelService::Instance()->HasPlayData();
    return true;
  };
  ASSERT_TRUE(FramesUntil([&] { return boot->entered() || boot->failed(); }));
  EXPECT_TRUE(boot->entered());
  EXPECT_EQ(entered, (std::vector<int>{4}));
  EXPECT_GE(tablesAtEntry, 7) << "every table with a row class";
  EXPECT_TRUE(commonAtEntry);
  EXPECT_TRUE(levelsAtEntry);
  EXPECT_NE(VYQGameEntryBase::DataTable()->GetDataTable<VYQLogic::VYQMapLevelInfo>()->GetDataRow(4), nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
  engine->RunFrames(5);
  EXPECT_EQ(entered.size(), 1u) << "entered once";
  EXPECT_NE(VYQPlayFx::Spawn("Key_Hammer", {0, 0, 0}), nullptr) << "the level scene has its pooled prop effects";
}

TEST_F(LevelBootTest, UnknownMapStopsWithTheMapsThereAre) {
  app::LevelBoot* boot = app::BootLevel(99);
  bool called = false;
  boot->enter = [&](int) { return called = true; };
  ASSERT_TRUE(FramesUntil([&] { return boot->entered() || boot->failed(); }));
  EXPECT_TRUE(boot->failed());
  EXPECT_FALSE(called);
  // Every shipped map is listed, in table order.
  std::string maps;
  std::ifstream table(eng::Paths::AssetsRoot() + "/GameMain/VYQResources/DataTables/Txt/MapLevelInfo.txt");
  for (std::string line; std::getline(table, line);)
    if (!line.empty() && line[0] != '#') maps += (maps.empty() ? "" : " ") + line.substr(1, line.find('\t', 1) - 1);
  EXPECT_TRUE(HasError("--level 99: no such map level (the maps are: " + maps + ")")) << maps;
}

TEST_F(LevelBootTest, BrokenTableStopsTheBoot) {
  // The same assets with one damaged table.
  std::string root = std::string(getenv("SORVANE_TEST_TMP")) + "/assets";
  std::filesystem::remove_all(root);
  std::filesystem::copy(eng::Paths::AssetsRoot(), root, std::filesystem::copy_options::recursive);
  const std::string table = root + "/GameMain/VYQResources/DataTables/Txt/MapLevelInfo.txt";
  int badLine = 1;
  {
    std::ifstream in(table);
    for (std::string line; std::getline(in, line);) ++badLine;
  }
  {
    std::ofstream bad(table, std::ios::app);
    bad << "\t999\t10999\tBase\t1\tlong\t0\t0\t0\t0\n";
  }
  std::string saved = eng::Paths::AssetsRoot();
  eng::Paths::SetAssetsRoot(root);
  app::LevelBoot* boot = app::BootLevel(1);
  bool called = false;
  boot->enter = [&](int) { return called = true; };
  FramesUntil([&] { return boot->pending() == 0; });
  engine->RunFrames(3);
  eng::Paths::SetAssetsRoot(saved);
  EXPECT_TRUE(boot->failed());
  EXPECT_FALSE(called);
  EXPECT_TRUE(HasError("MapLevelInfo.txt:" + std::to_string(badLine) + ": cell 5 (LevelTime) 'long' is not an integer"))
      << errors.size();
}

TEST_F(LevelBootTest, LevelsPlayToTheirEndThroughTheBoot) {
  // The game binary's path: --level N with the level's input script, frames counted from the start
  // of the run, so the board must be up before the script's first touch.
  struct Case {
    int map;
    GameEnumStatus end;
  } cases[] = {{1, GameEnumStatus::GameWin}, {8, GameEnumStatus::GameLose}};
  for (const Case& c : cases) {
    SCOPED_TRACE("map " + std::to_string(c.map));
    if (c.map != cases[0].map) {  // a new run
      TearDown();
      SetUp();
    }
    auto script = std::make_unique<eng::InputScript>();
    std::string error;
    std::string path = std::string(SORVANE_FIXTURES) + "/game/levels/level_" + std::to_string(c.map) + ".input";
    ASSERT_TRUE(script->LoadFile(path, 1920, &error)) << error;
    int last = script->lastFrame();
    engine->SetInputScript(std::move(script));
    app::LevelBoot* boot = app::BootLevel(c.map);
    // A player who has seen the props' first-use popups, so the script's touches reach the board.
    for (int p : {110, 111, 112}) VYQGameEntryBase::Setting()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    ASSERT_TRUE(FramesUntil([&] { return BoardReady(); }, 60)) << "the board is up before the first touch";
    EXPECT_FALSE(UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQGameLoadForm::FormId)) << "the load form is gone";
    EXPECT_TRUE(boot->entered());
    auto* game = VYQJGameService::Instance();
    EXPECT_EQ(game->GameData().IsGuide(), c.map == 1) << "on a new profile only the first level is guided";
    FramesUntil([&] { return game->Status() == GameEnumStatus::GameWin || game->Status() == GameEnumStatus::GameLose; },
                last + 120);
    EXPECT_EQ(game->Status(), c.end);
    EXPECT_FALSE(app::MapLevelFailed());
  }
}

TEST_F(LevelBootTest, LevelPlayStartsTheMap) {
  app::LevelBoot* boot = app::BootLevel(1);
  ASSERT_TRUE(FramesUntil([&] { return boot->entered() || boot->failed(); }));
  ASSERT_TRUE(boot->entered()) << (errors.empty() ? "" : errors.front());
  // Through the level load form into the in-game form, which starts the map.
  EXPECT_TRUE(FramesUntil([&] { return VYQGameLoadForm::Current() != nullptr; }, 30));
  EXPECT_TRUE(FramesUntil([&] { return BoardReady(); }, 300)) << (errors.empty() ? "" : errors.front());
  ASSERT_NE(VYQGameForm::Current(), nullptr);
  EXPECT_EQ(VYQJGameService::Instance()->MapLevel()->Id(), 1);
  EXPECT_EQ(VYQGameForm::Current()->LevelText(), "1");
  EXPECT_FALSE(app::MapLevelFailed());
}

TEST_F(LevelBootTest, AWonLevelIsLeftThroughItsFormsAndTheNextStartsFromHome) {
  auto script = std::make_unique<eng::InputScript>();
  std::string error;
  ASSERT_TRUE(script->LoadFile(std::string(SORVANE_FIXTURES) + "/game/levels/level_1.input", 1920, &error)) << error;
  const int last = script->lastFrame();
  engine->SetInputScript(std::move(script));
  app::LevelBoot* boot = app::BootLevel(1);
  for (int p : {110, 111, 112}) VYQGameEntryBase::Setting()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
  ASSERT_TRUE(FramesUntil([&] { return BoardReady(); }, 60));
  auto* game = VYQJGameService::Instance();
  ASSERT_TRUE(FramesUntil([&] { return game->Status() == GameEnumStatus::GameWin; }, last + 120));
  const int firstBoard = game->MapLevel()->EntityId();
  ASSERT_TRUE(boot->entered());

  fw::UIComponent* ui = VYQGameEntryBase::UI();
  auto shown = [&](int id) {
    UGuiForm* f = UIExtension::GetUIForm(ui, id);
    return f && f->available();
  };
  // The player's taps once each form has settled: the win form's and the picture's Continue, then
  // (this boot has no media, so the next level's video does not load) the failure dialog's home.
  struct Step {
    int form;
    const char* button;
  } steps[] = {{VYQWinForm::FormId, "Content/ButtonNode/ButtonContinue"},
               {VYQWinDownForm::FormId, "Content/NodeButton/Layout/ButtonContinue"},
               {VYQConfirmForm::kFormId, "Main/ButtonArea/ButtonCancel"}};
  for (const Step& st : steps) {
    SCOPED_TRACE("form " + std::to_string(st.form));
    ASSERT_TRUE(FramesUntil([&] { return shown(st.form); }, 600));
    engine->RunFrames(60);
    eng::GameObject* button = UIExtension::GetUIForm(ui, st.form)->gameObject()->Find(st.button);
    ASSERT_NE(button, nullptr);
    Tap(*engine, button);
    EXPECT_TRUE(FramesUntil([&] { return !shown(st.form); }, 10)) << "the tap closes it";
  }
  ASSERT_TRUE(FramesUntil([&] { return shown(VYQHomeForm::FormId) && !VYQGameLoadForm::Current(); }, 120))
      << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(VYQGameForm::Current(), nullptr);
  EXPECT_EQ(VYQMapEntity::Current(), nullptr) << "the left level's board is gone";
  EXPECT_EQ(game->PreloadedLayout(firstBoard), nullptr) << "and its layout given back";

  // Home starts the next level the way its Play button does.
  const VYQLevelData next = VYQGameLoadForm::LevelDataForMap(2);
  VYQLevelService::Instance()->StartLevel(&next, false);
  ASSERT_TRUE(FramesUntil([&] { return BoardReady() && !VYQGameLoadForm::Current(); }, 900))
      << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(game->MapLevel()->Id(), 2);
  EXPECT_FALSE(shown(VYQHomeForm::FormId));
  EXPECT_FALSE(shown(VYQWinForm::FormId));
  EXPECT_FALSE(app::MapLevelFailed());

  // With the next level's media there, the load form's own exit step ("GameExit") ends the level
  // the same way: home, and no board left behind it.
  VYQNotification::PushNow(VYQGameService::Instance(), VYQGameService::kFlowChannel, "GameExit");
  ASSERT_TRUE(FramesUntil([&] { return shown(VYQHomeForm::FormId); }, 30));
  engine->RunFrames(2);
  EXPECT_EQ(VYQGameForm::Current(), nullptr);
  EXPECT_EQ(VYQMapEntity::Current(), nullptr);
}
