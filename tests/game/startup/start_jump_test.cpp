// The start's jumps (--level N, --form ID) on the real frame loop, headless and without a server:
// the whole start chain runs to the main procedure, which enters the map level through its load
// form (or opens the form) in the first screen's place, with every table, the Common values and
// the services up; an unknown map or a broken table stops the jump with a clear error instead of
// entering. The level plays to its end by its input script counted from the landing, and a won
// level is left through its forms to the home screen, from which the next level starts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/config/vyq_common_service.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/prefs/player_prefs.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/datatable/data_table_component.h"
#include "framework/procedure/procedure.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/form/vyq_home_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_lose_forms.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/forms/vyq_win_forms.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/play_fx.h"
#include "progression/props/vyq_prop_items.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_form_sound_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/entry/game_services.h"
#include "startup/entry/start_jump.h"
#include "startup/entry/start_scene.h"
#include "startup/procedure/procedure_main.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "tests/game/support/tap.h"

namespace {

using gametest::Tap;

struct StartJumpTest : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  std::vector<std::string> errors;
  int listener = 0;
  StartScene scene;

  void SetUp() override {
    ResetGameServicesForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    listener = eng::Log::AddListener([this](const std::string& text, const std::string&, eng::LogType type) {
      if (type == eng::LogType::Error) errors.push_back(text);
    });
  }
  void TearDown() override {
    eng::Log::RemoveListener(listener);
    engine.reset();
    unsetenv("SORVANE_COMMON_URL");
    ResetGameServicesForTests();
  }
  /// The game's start with a jump, no server behind it (the packed resources are used).
  StartJump* Start(int level, int form = -1, const std::string& adResult = "") {
    setenv("SORVANE_COMMON_URL", "", 1);
    StartSceneOptions options;
    options.contentUrl = "http://127.0.0.1:9/";  // nothing listens there
    options.level = level;
    options.form = form;
    options.adResult = adResult;
    scene = BuildStartScene(options);
    engine->RunFrames(1);
    // A player who has seen the props' first-use popups, so a script's touches reach the board.
    for (int p : {110, 111, 112}) VYQGameEntryBase::Setting()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    return scene.jump;
  }
  /// Frames until `done`: at least `limit`, and then on for up to 10 s of wall time, since a level
  /// picture's clip is opened on another thread, which a loaded machine slows down.
  template <class F>
  bool FramesUntil(F done, int limit = 1200) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; !done() && (i < limit || std::chrono::steady_clock::now() < end); ++i) {
      if (i >= limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine->RunFrames(1);
    }
    return done();
  }
  bool Settled() const { return scene.jump->landed() || scene.jump->failed(); }
  static bool BoardReady() {
    return VYQMapEntity::Current() && VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady;
  }
  bool HasError(const std::string& part) const {
    for (auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  std::string FirstError() const { return errors.empty() ? "" : errors.front(); }

  /// What a quit and the next start of the game do to the store: it is written to its file, the
  /// process forgets everything, and the new start reads the file.
  void Restart() {
    eng::PlayerPrefs::Save(true);
    const std::string path = eng::PlayerPrefs::FilePath();
    TearDown();
    SetUp();
    eng::PlayerPrefs::SetFilePath(path);
    eng::PlayerPrefs::Load();
  }
  /// Starts with `--level N` and plays its winning script from the landing; the record played.
  VYQLevelData WinByJump(int level) {
    auto script = std::make_unique<eng::InputScript>();
    std::string error;
    const std::string path = std::string(SORVANE_FIXTURES) + "/game/levels/level_" + std::to_string(level) + ".input";
    EXPECT_TRUE(script->LoadFile(path, 1920, &error)) << error;
    const int last = script->lastFrame();
    StartJump* jump = Start(level);
    jump->onLanded = [&] {
      script->Shift(eng::Time::frameCount());
      engine->SetInputScript(std::move(script));
    };
    if (!FramesUntil([&] { return Settled(); }) || !jump->landed()) {
      ADD_FAILURE() << "level " << level << " did not start: " << FirstError();
      return {};
    }
    const VYQLevelData* current = VYQGameService::Instance()->CurrentLevel();
    if (!current) {
      ADD_FAILURE() << "level " << level << " has no level record";
      return {};
    }
    const VYQLevelData played = *current;
    EXPECT_EQ(VYQJGameService::Instance()->MapLevel()->Id(), level) << "level N plays map N";
    EXPECT_TRUE(FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameWin; }, last + 120))
        << "level " << level << " was not won";
    // The level flow records the win once its show has played.
    EXPECT_TRUE(FramesUntil([] { return VYQGameService::Instance()->PlayState() == GameStatus::Finished; }, 1200));
    return played;
  }
};

/// The passed levels as (level, picture).
std::vector<std::pair<int, int>> Passed() {
  std::vector<std::pair<int, int>> out;
  for (const VYQLevelData& d : VYQLevelService::Instance()->PassList().List) out.emplace_back(d.Level, d.InfoId);
  return out;
}

int MapOfPicture(int picture) {
  const auto& maps = VYQImageService::Instance()->ImageMapIds();
  auto it = maps.find(picture);
  return it == maps.end() ? 0 : it->second;
}

}  // namespace

TEST_F(StartJumpTest, TheLevelIsEnteredOnceTheMainProcedureHasStartedEverything) {
  StartJump* jump = Start(4);
  ASSERT_TRUE(FramesUntil([&] { return Settled(); })) << FirstError();
  ASSERT_TRUE(jump->landed()) << FirstError();
  EXPECT_NE(dynamic_cast<ProcedureMain*>(VYQGameEntryBase::Procedure()->currentProcedure()), nullptr);
  EXPECT_GE(VYQGameEntryBase::DataTable()->Count(), 7) << "every table with a row class";
  EXPECT_TRUE(VYQCommonService::Instance()->HasKey("Loop1_Begin"));
  EXPECT_TRUE(VYQLevelService::Instance()->HasPlayData());
  EXPECT_EQ(VYQJGameService::Instance()->MapLevel()->Id(), 4);
  EXPECT_FALSE(UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQHomeForm::FormId)) << "the level took home's place";
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_NE(PlayFx::Spawn("Key_Hammer", {0, 0, 0}), nullptr) << "the level scene has its pooled prop effects";
  const int landedAt = jump->landedFrame();
  engine->RunFrames(5);
  EXPECT_EQ(jump->landedFrame(), landedAt) << "it lands once";
  EXPECT_FALSE(game::MapLevelFailed());
}

TEST_F(StartJumpTest, AFormJumpOpensTheFormInHomesPlace) {
  StartJump* jump = Start(-1, VYQConfirmForm::kFormId);
  ASSERT_TRUE(FramesUntil([&] { return Settled(); })) << FirstError();
  ASSERT_TRUE(jump->landed()) << FirstError();
  UGuiForm* form = UIExtension::GetUIForm(VYQGameEntryBase::UI(), VYQConfirmForm::kFormId);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->available());
  EXPECT_FALSE(UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQHomeForm::FormId));
  EXPECT_FALSE(UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQGameLoadForm::FormId));
  // The loading layer goes as it does for the first screen.
  EXPECT_TRUE(FramesUntil([&] { return !scene.loadingLayer->gameObject()->activeSelf(); }, 600));
  EXPECT_TRUE(errors.empty()) << FirstError();
}

// Every row of the shipped form table, opened by `--form ID` on a new player's start: the form is
// there once the start has settled, and no error line came.
TEST_F(StartJumpTest, EveryFormOfTheFormTableOpensByItsId) {
  Start(-1, VYQConfirmForm::kFormId);
  ASSERT_TRUE(FramesUntil([&] { return Settled(); })) << FirstError();
  std::vector<int> ids;
  if (const auto* table = VYQLogic::DataTables::Table<VYQLogic::VYQUIFormInfo>())
    for (const VYQLogic::VYQUIFormInfo& row : *table) ids.push_back(row.Id());
  ASSERT_GT(ids.size(), 40u) << "the form table loaded";
  for (int id : ids) {
    SCOPED_TRACE("--form " + std::to_string(id));
    TearDown();
    SetUp();
    StartJump* jump = Start(-1, id);
    ASSERT_TRUE(FramesUntil([&] { return Settled(); })) << FirstError();
    EXPECT_TRUE(jump->landed()) << FirstError();
    EXPECT_TRUE(FramesUntil([&] { return UIExtension::HasUIForm(VYQGameEntryBase::UI(), id); }, 60));
    engine->RunFrames(30);
    EXPECT_TRUE(errors.empty()) << FirstError();
  }
}

TEST_F(StartJumpTest, UnknownMapStopsWithTheMapsThereAre) {
  StartJump* jump = Start(999);
  ASSERT_TRUE(FramesUntil([&] { return Settled(); })) << FirstError();
  EXPECT_TRUE(jump->failed());
  EXPECT_EQ(VYQGameLoadForm::Current(), nullptr);
  // Every shipped map is listed, in table order.
  std::string maps;
  std::ifstream table(eng::Paths::AssetsRoot() + "/GameMain/VYQResources/DataTables/Txt/MapLevelInfo.txt");
  for (std::string line; std::getline(table, line);)
    if (!line.empty() && line[0] != '#') maps += (maps.empty() ? "" : " ") + line.substr(1, line.find('\t', 1) - 1);
  EXPECT_TRUE(HasError("--level 999: no such map level (the maps are: " + maps + ")")) << maps;
}

TEST_F(StartJumpTest, BrokenTableStopsTheStartBeforeTheJump) {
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
  StartJump* jump = Start(1);
  FramesUntil([&] { return !scene.loadingLayer->error().empty() || Settled(); }, 600);
  engine->RunFrames(30);
  eng::Paths::SetAssetsRoot(saved);
  EXPECT_FALSE(jump->landed());
  EXPECT_EQ(jump->state(), StartJump::State::None) << "the chain never reached the main procedure";
  EXPECT_EQ(VYQGameLoadForm::Current(), nullptr);
  EXPECT_NE(scene.loadingLayer->error().find("MapLevelInfo"), std::string::npos) << scene.loadingLayer->error();
  EXPECT_TRUE(HasError("MapLevelInfo.txt:" + std::to_string(badLine) + ": cell 5 (LevelTime) 'long' is not an integer"))
      << errors.size();
}

TEST_F(StartJumpTest, LevelsPlayToTheirEndByScriptsCountedFromTheLanding) {
  // The game binary's path: --level N with the level's input script, whose frames count from the
  // jump's landing however long the start took.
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
    const int last = script->lastFrame();
    StartJump* jump = Start(c.map);
    jump->onLanded = [&] {
      script->Shift(eng::Time::frameCount());
      engine->SetInputScript(std::move(script));
    };
    ASSERT_TRUE(FramesUntil([&] { return Settled(); })) << FirstError();
    ASSERT_TRUE(jump->landed()) << FirstError();
    EXPECT_TRUE(BoardReady());
    EXPECT_FALSE(UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQGameLoadForm::FormId)) << "the load form is gone";
    auto* game = VYQJGameService::Instance();
    EXPECT_EQ(game->GameData().IsGuide(), c.map == 1) << "on a new profile only the first level is guided";
    FramesUntil([&] { return game->Status() == GameEnumStatus::GameWin || game->Status() == GameEnumStatus::GameLose; },
                last + 120);
    EXPECT_EQ(game->Status(), c.end);
    EXPECT_FALSE(game::MapLevelFailed());
  }
}

TEST_F(StartJumpTest, LevelPlayStartsTheMapThroughTheLoadForm) {
  StartJump* jump = Start(1);
  ASSERT_TRUE(FramesUntil([] { return VYQGameLoadForm::Current() != nullptr; })) << FirstError();
  EXPECT_EQ(jump->state(), StartJump::State::Entered);
  EXPECT_TRUE(FramesUntil([&] { return Settled(); }, 300)) << FirstError();
  ASSERT_TRUE(jump->landed());
  ASSERT_NE(VYQGameForm::Current(), nullptr);
  EXPECT_EQ(VYQJGameService::Instance()->MapLevel()->Id(), 1);
  EXPECT_EQ(VYQGameForm::Current()->LevelText(), "1");
  EXPECT_FALSE(game::MapLevelFailed());
}

TEST_F(StartJumpTest, AWonLevelIsLeftThroughItsFormsAndTheNextStartsFromHome) {
  // Level 6: the first wins of levels 1 to 5 go on to the level choice, a later one home.
  auto script = std::make_unique<eng::InputScript>();
  std::string error;
  ASSERT_TRUE(script->LoadFile(std::string(SORVANE_FIXTURES) + "/game/levels/level_6.input", 1920, &error)) << error;
  const int last = script->lastFrame();
  StartJump* jump = Start(6);
  jump->onLanded = [&] {
    script->Shift(eng::Time::frameCount());
    engine->SetInputScript(std::move(script));
  };
  ASSERT_TRUE(FramesUntil([&] { return Settled(); })) << FirstError();
  ASSERT_TRUE(jump->landed()) << FirstError();
  auto* game = VYQJGameService::Instance();
  ASSERT_TRUE(FramesUntil([&] { return game->Status() == GameEnumStatus::GameWin; }, last + 120));
  const int firstBoard = game->MapLevel()->EntityId();

  fw::UIComponent* ui = VYQGameEntryBase::UI();
  auto shown = [&](int id) {
    UGuiForm* f = UIExtension::GetUIForm(ui, id);
    return f && f->available();
  };
  // The player's taps once each form has settled: the new element's introduction, the win form's
  // (a first win gives stars) and the picture's Continue, which leaves the level for home.
  struct Step {
    int form;
    const char* button;
  } steps[] = {{VYQGamePropForm::FormId, "Content/Button_Continue"},
               {VYQWinStarForm::FormId, "Content/NodeButton/ButtonContinue"},
               {VYQWinDownForm::FormId, "Content/NodeButton/Layout/ButtonContinue"}};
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
      << FirstError();
  EXPECT_EQ(VYQGameForm::Current(), nullptr);
  EXPECT_EQ(VYQMapEntity::Current(), nullptr) << "the left level's board is gone";
  EXPECT_EQ(game->PreloadedLayout(firstBoard), nullptr) << "and its layout given back";

  // Home starts the next level the way its Play button does.
  const VYQLevelData next = VYQGameLoadForm::LevelDataForMap(2);
  VYQLevelService::Instance()->StartLevel(&next, false);
  ASSERT_TRUE(FramesUntil([&] { return BoardReady() && !VYQGameLoadForm::Current(); }, 900))
      << FirstError();
  EXPECT_EQ(game->MapLevel()->Id(), 2);
  EXPECT_FALSE(shown(VYQHomeForm::FormId));
  EXPECT_FALSE(shown(VYQWinForm::FormId));
  EXPECT_FALSE(game::MapLevelFailed());

  // With the next level's media there, the load form's own exit step ("GameExit") ends the level
  // the same way: home, and no board left behind it.
  VYQNotification::PushNow(VYQGameService::Instance(), VYQGameService::kFlowChannel, "GameExit");
  ASSERT_TRUE(FramesUntil([&] { return shown(VYQHomeForm::FormId); }, 30));
  engine->RunFrames(2);
  EXPECT_EQ(VYQGameForm::Current(), nullptr);
  EXPECT_EQ(VYQMapEntity::Current(), nullptr);
}

TEST_F(StartJumpTest, TheTimeUpAdShowsTheAdViewWhoseCloseGivesTheTimeAndAFailedAdGivesNothing) {
  // A level runs out of time; the player taps the time-up form's ad. The desktop platform draws
  // its video view, whose close is the end of the ad; with `--ad-result fail` no ad comes.
  for (const char* outcome : {"success", "fail"}) {
    SCOPED_TRACE(outcome);
    if (std::string(outcome) != "success") {  // a new run
      TearDown();
      SetUp();
    }
    StartJump* jump = Start(2, -1, outcome);
    ASSERT_TRUE(FramesUntil([&] { return Settled(); })) << FirstError();
    ASSERT_TRUE(jump->landed()) << FirstError();
    auto* game = VYQJGameService::Instance();
    game->RequestGameStatus(GameEnumStatus::GamePlaying);
    game->SetTimeLeft(0.05f);
    fw::UIComponent* ui = VYQGameEntryBase::UI();
    auto shown = [&](int id) {
      UGuiForm* f = UIExtension::GetUIForm(ui, id);
      return f && f->available();
    };
    ASSERT_TRUE(FramesUntil([&] { return shown(VYQGameTimeForm::FormId); }, 600));
    engine->RunFrames(60);
    Tap(*engine, UIExtension::GetUIForm(ui, VYQGameTimeForm::FormId)->gameObject()->Find("Content/ContentBase/ImagBigBg/ButtonAd"));
    auto* component = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
    ASSERT_NE(component, nullptr);
    auto* simulated = dynamic_cast<VYQPlatformInterface*>(component->Platform());
    ASSERT_NE(simulated, nullptr);
    eng::GameObject* view = simulated->VideoNode();
    if (view) {
      EXPECT_EQ(view->transform()->parent()->gameObject(), eng::GameObject::FindByPath("Builtin/UI/UI Form Instances"));
    }
    if (std::string(outcome) == "success") {
      ASSERT_TRUE(FramesUntil([&] { return view && view->activeInHierarchy(); }, 30)) << "the ad view appears";
      EXPECT_TRUE(shown(VYQGameTimeForm::FormId)) << "nothing is given before the ad ends";
      Tap(*engine, view->transform()->Find("Node/CloseButton")->gameObject());
      EXPECT_TRUE(FramesUntil([&] { return !shown(VYQGameTimeForm::FormId); }, 30));
      EXPECT_EQ(game->Status(), GameEnumStatus::GamePlaying) << "the extra time is given";
      EXPECT_FALSE(view->activeInHierarchy());
    } else {
      ASSERT_TRUE(FramesUntil([&] { return shown(VYQMsgDialog::kFormId); }, 30)) << "a tip";
      auto* tip = dynamic_cast<VYQMsgDialog*>(UIExtension::GetUIForm(ui, VYQMsgDialog::kFormId));
      ASSERT_NE(tip, nullptr);
      EXPECT_EQ(tip->MessageText()->text(), VYQGameEntryBase::Localization()->GetString("20022"));
      EXPECT_FALSE(view && view->activeInHierarchy());
      EXPECT_TRUE(shown(VYQGameTimeForm::FormId));
      EXPECT_EQ(game->Status(), GameEnumStatus::GameLose) << "no time is given";
    }
  }
}

TEST_F(StartJumpTest, ALevelJumpPlaysThePlayersOwnLevelAndItsWinIsKeptAcrossRestarts) {
  const std::string dir = std::string(getenv("SORVANE_TEST_TMP")) + "/jump-progress";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  eng::PlayerPrefs::SetFilePath(dir + "/prefs.dat");
  VYQLevelService* levels = VYQLevelService::Instance();

  // A new player stands at level 1 with the first main picture: --level 3 moves that record up to
  // level 3 (1 and 2 stay unpassed), and the win is the player's.
  const VYQLevelData first = WinByJump(3);
  EXPECT_EQ(first.Level, 3);
  EXPECT_EQ(first.IsPass, 0);
  ASSERT_NE(first.GetImageInfo(), nullptr) << "a real picture, not a made-up record";
  EXPECT_EQ(first.InfoId, VYQImageService::Instance()->CategoryRows("LVGP").front()->Id());
  EXPECT_EQ(levels->PlayData().CurLevel, 4);
  EXPECT_EQ(Passed(), (std::vector<std::pair<int, int>>{{3, first.InfoId}}));
  EXPECT_EQ(MapOfPicture(first.InfoId), 3);
  EXPECT_EQ(levels->PlayData().MapInfo, 4) << "the next new picture takes the next map";

  // A plain start reads that progress back from the file.
  Restart();
  Start(-1);
  ASSERT_TRUE(FramesUntil([] {
    UGuiForm* home = UIExtension::GetUIForm(VYQGameEntryBase::UI(), VYQHomeForm::FormId);
    return home && home->available();
  })) << "a returning player starts at home";
  EXPECT_EQ(levels->PlayData().CurLevel, 4);
  EXPECT_EQ(Passed(), (std::vector<std::pair<int, int>>{{3, first.InfoId}}));
  const std::vector<VYQLevelData> choices = levels->SelectList().List;
  ASSERT_FALSE(choices.empty());

  // Level 3 again: a replay of the passed record, which records no new level.
  Restart();
  const VYQLevelData replay = WinByJump(3);
  EXPECT_EQ(replay.InfoId, first.InfoId);
  EXPECT_EQ(replay.IsPass, 1);
  EXPECT_EQ(levels->PlayData().CurLevel, 4);
  EXPECT_EQ(Passed(), (std::vector<std::pair<int, int>>{{3, first.InfoId}}));

  // Level 4, the current one without a chosen record: the first free choice, as a tap on it.
  Restart();
  const VYQLevelData fourth = WinByJump(4);
  EXPECT_EQ(fourth.Level, 4);
  EXPECT_EQ(fourth.InfoId, choices.front().InfoId);
  EXPECT_EQ(levels->PlayData().CurLevel, 5);
  EXPECT_EQ(Passed(), (std::vector<std::pair<int, int>>{{3, first.InfoId}, {4, fourth.InfoId}}));
  EXPECT_EQ(MapOfPicture(fourth.InfoId), 4);

  // Level 2 was jumped over: it plays, says why nothing is recorded, and records nothing.
  Restart();
  std::vector<std::string> warnings;
  const int warned = eng::Log::AddListener([&](const std::string& text, const std::string&, eng::LogType type) {
    if (type == eng::LogType::Warning && text.find("--level 2") != std::string::npos) warnings.push_back(text);
  });
  const VYQLevelData skipped = WinByJump(2);
  eng::Log::RemoveListener(warned);
  EXPECT_EQ(skipped.GetImageInfo(), nullptr);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(levels->PlayData().CurLevel, 5);
  EXPECT_EQ(Passed(), (std::vector<std::pair<int, int>>{{3, first.InfoId}, {4, fourth.InfoId}}));

  // All of it is in the file.
  Restart();
  Start(-1);
  ASSERT_TRUE(FramesUntil([] { return VYQLevelService::Instance()->HasPlayData(); }));
  EXPECT_EQ(levels->PlayData().CurLevel, 5);
  EXPECT_EQ(Passed(), (std::vector<std::pair<int, int>>{{3, first.InfoId}, {4, fourth.InfoId}}));
  EXPECT_TRUE(errors.empty()) << FirstError();
}
