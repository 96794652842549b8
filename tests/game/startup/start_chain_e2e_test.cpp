// Whole starts from the entry object, headless: the game's chain to its first level with the
// development server and with none, a returning player's way from the home form through the level
// choice into a level by taps (each screen with its music), and the map editor's own chain.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/game/support/clip_loader.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/vyq_notification.h"
#include "devserver/dev_server.h"
#include "devserver/package_builder.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/event/event_component.h"
#include "framework/localization/localization_component.h"
#include "framework/procedure/procedure.h"
#include "framework/setting/setting_component.h"
#include "home/draw/vyq_draw_service.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_select_form.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/board_look.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "tests/game/support/play_fixture.h"
#include "tests/game/support/sound_log.h"
#include "tests/game/support/tap.h"
#include "play/level/vyq_game_service.h"
#include "progression/player/vyq_player_service.h"
#include "engine/prefs/player_prefs.h"
#include "startup/entry/game_services.h"
#include "startup/entry/start_scene.h"
#include "tests/game/support/start_chain_fixture.h"
#include "startup/media/vyq_preload_service.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "startup/procedure/procedure_main.h"
#include "startup/procedure/procedure_map_editor.h"
#include "startup/procedure/procedure_preload.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "framework/sound/sound_component.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_records.h"

namespace fs = std::filesystem;

namespace {

struct StartRun : gametest::StartChainTest {
  std::unique_ptr<dev::DevServer> server;
  std::vector<int> resourceEvents;

  void SetUp() override { StartEngine(/*handOverToPreload=*/false); }
  void TearDown() override {
    engine.reset();
    if (server) server->Stop();
    StopEngine();
    eng::Input::set_multiTouchEnabled(true);
  }
  StartScene Build(const StartSceneOptions& options) {
    StartScene scene = BuildStartScene(options);
    engine->RunFrames(1);
    VYQGameEntryBase::Event()->Subscribe(
        UpdateResourceEventArgs::EventId,
        fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
          resourceEvents.push_back(int(static_cast<const UpdateResourceEventArgs&>(e).Type));
        }));
    return scene;
  }
  template <class P>
  static bool Current() {
    return dynamic_cast<P*>(VYQGameEntryBase::Procedure()->currentProcedure()) != nullptr;
  }
  /// The picture row of level 1, read from the shipped table.
  static VYQImageInfo FirstPicture() {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) +
                     "/assets/GameMain/VYQResources/DataTables/Txt/ImageInfo.txt");
    VYQImageInfo row;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("\t1\t", 0) == 0) {
        EXPECT_TRUE(row.ParseDataRow(line, {}));
        break;
      }
    return row;
  }

  /// Starts the development server publishing the shipped assets as the current resource version,
  /// as ./run does. Sets `content` to its address and `updateFolder` to the version's folder.
  void ServeShippedAssets(std::string& content, std::string& updateFolder) {
    const std::string root = std::string(std::getenv("SORVANE_TEST_TMP")) + "/start-server";
    fs::create_directories(root);
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root, 0, "/"});
    ASSERT_TRUE(server->Start());
    content = server->BaseUrl();
    dev::PublishOptions publish;
    publish.contentDir = std::string(SORVANE_SOURCE_DIR) + "/assets";
    publish.root = root;
    publish.baseUrl = content;
    const dev::PublishResult published = dev::PublishVersion(publish);
    ASSERT_TRUE(published.ok) << published.error;
    updateFolder = "/" + published.updateFolder + "/";
  }

  /// From the entry object through the whole chain until level 1's board is ready to play.
  void RunToFirstLevel(bool withServer) {
    std::string content = "http://127.0.0.1:9/";  // nothing listens there
    std::string updateFolder;
    if (withServer) {
      ServeShippedAssets(content, updateFolder);
      if (HasFatalFailure()) return;
    }
    playtest::LogCapture log;
    setenv("SORVANE_COMMON_URL", withServer ? content.c_str() : "", 1);
    StartScene scene = Build({content, false});
    engine->RunFrames(1);
    // Level 1's clip ships with the game: no server needed for it.
    const VYQImageInfo picture = FirstPicture();
    ASSERT_EQ(picture.Id(), 1);
    ASSERT_TRUE(VYQVideoService::Instance()->HasDownloadedVideo(picture));

    ASSERT_TRUE(FramesUntil([] { return Current<ProcedureMain>(); }, 3000))
        << "the chain did not reach the main procedure";
    if (withServer) {
      EXPECT_FALSE(log.Contains("Check version failure")) << "the version check found the server";
      // The server publishes what ships: a new player downloads none of it.
      for (const dev::RequestRecord& r : server->Requests())
        EXPECT_FALSE(r.path.rfind(updateFolder + "GameMain/", 0) == 0) << "fetched " << r.path;
    }
    EXPECT_TRUE(VYQPlayerService::Instance()->StartInFirstLevel);
    ASSERT_TRUE(FramesUntil(
        [] {
          return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady &&
                 VYQMapEntity::Current();
        },
        3000))
        << "level 1 did not start";
    ASSERT_NE(VYQGameService::Instance()->CurrentLevel(), nullptr);
    EXPECT_EQ(VYQGameService::Instance()->CurrentLevel()->InfoId, 1);
    // The first level's guide finger sweeps from the first block to its door, where the player sees
    // them, on this start as on any other.
    VYQGameForm* form = VYQGameForm::Current();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return form->Node("GuideNode")->activeSelf(); }, 600));
    auto* block = dynamic_cast<VYQBlock*>(VYQMapEntity::Current()->Blocks().front());
    ASSERT_NE(block, nullptr);
    const eng::Vector3 blockOnScreen =
        eng::Camera::main()->WorldToScreenPoint(block->MeshRenBlock()->transform()->position());
    const eng::Canvas* canvas = form->Node("GuideNode")->GetComponentInParent<eng::Canvas>()->rootCanvas();
    const eng::Camera* uiCamera = canvas->renderMode() == eng::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
    const eng::Vector2 start = form->FingerStart();
    const eng::Vector2 fingerOnScreen = eng::RectTransformUtility::WorldToScreenPoint(
        uiCamera, form->Node("GuideNode")->transform()->TransformPoint({start.x, start.y, 0}));
    EXPECT_NEAR(fingerOnScreen.x, blockOnScreen.x, 4);
    EXPECT_NEAR(fingerOnScreen.y, blockOnScreen.y, 4);
    EXPECT_GT((form->FingerEnd() - form->FingerStart()).magnitude(), 50) << "it runs to the door";
    // The loading layer goes once loading is done.
    EXPECT_TRUE(FramesUntil([&] { return !scene.loadingLayer->gameObject()->activeSelf(); }, 600));
    EXPECT_TRUE(scene.loadingLayer->error().empty()) << scene.loadingLayer->error();
    EXPECT_EQ(
        std::count(resourceEvents.begin(), resourceEvents.end(), int(UpdateResourceEventType::PreloadStart)),
        1);
    EXPECT_GE(
        std::count(resourceEvents.begin(), resourceEvents.end(), int(UpdateResourceEventType::LoadingDone)),
        1);
  }
};

TEST_F(StartRun, FromTheEntryObjectToLevelOneWithTheDevelopmentServer) { RunToFirstLevel(true); }

TEST_F(StartRun, FromTheEntryObjectToLevelOneWithNoServer) { RunToFirstLevel(false); }

// Level 1's board is made while its load form is up: the frame the form goes, the board is there,
// ready, and a press on its first block picks the block up (no frame of picture without a board).
TEST_F(StartRun, LevelOnesLoadFormGoesInTheFrameItsBoardTakesADrag) {
  setenv("SORVANE_COMMON_URL", "", 1);
  Build({"http://127.0.0.1:9/", false});
  ASSERT_TRUE(FramesUntil([] { return Current<ProcedureMain>(); }, 3000));
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  auto covered = [ui] { return UIExtension::HasUIForm(ui, VYQGameLoadForm::FormId); };
  ASSERT_TRUE(FramesUntil(covered, 60)) << "level 1 starts with its load form";
  bool readyUnderTheForm = false;
  ASSERT_TRUE(FramesUntil(
      [&] {
        if (!covered()) return true;
        readyUnderTheForm |= VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady;
        return false;
      },
      3000))
      << "the load form did not go";
  EXPECT_FALSE(readyUnderTheForm) << "the board took drags under the load form";
  VYQMapEntity* board = VYQMapEntity::Current();
  ASSERT_NE(board, nullptr) << "the load form went before the board was there";
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GameReady);
  ASSERT_FALSE(board->Blocks().empty());
  auto* block = dynamic_cast<VYQBlock*>(board->Blocks().front());
  ASSERT_NE(block, nullptr);
  eng::Vector3 top = block->transform()->position();
  top.z = -BoardLook::kBlockHeight;
  const eng::Vector3 at = eng::Camera::main()->WorldToScreenPoint(top);
  eng::Input::Inject({eng::PointerAction::Down, {at.x, at.y}, 0});
  engine->RunFrames(2);
  EXPECT_TRUE(block->isDragging) << "the first press did not reach the board";
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePlaying);
  eng::Input::Inject({eng::PointerAction::Up, {at.x, at.y}, 0});
  engine->RunFrames(2);
}

// Every row of the form table opens on the normal start, with its form logic: a class that only a
// shortcut registers would open blank here ("unknown component type").
// A new player against a server that answers at once, with frames drawn and paced as the game's:
// the version check's three requests (the configuration, the version file, the version list) and
// the resource check's report are each taken at the end of the frame they come in, so the chain is
// in the main procedure in its third frame (six when every answer waited for the next frame's
// update).
TEST_F(StartRun, ANewPlayerIsInTheMainProcedureInTheThirdFrameWhenTheServerAnswersAtOnce) {
  // A drawn frame's own time, in which an answer asked for in its update comes in.
  struct Drawing : eng::Component {
    int frames = 0;
    void LateUpdate() override {
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
  };
  std::string content, updateFolder;
  ServeShippedAssets(content, updateFolder);
  if (HasFatalFailure()) return;
  setenv("SORVANE_COMMON_URL", content.c_str(), 1);
  auto* drawing = eng::GameObject::Create("Drawing")->AddComponent<Drawing>();
  Build({content, false});  // the first frame
  int frames = 1;
  while (!Current<ProcedureMain>() && frames < 20) {
    // The paced wait between frames, in which an answer asked for at a frame's end comes in.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    engine->RunFrames(1);
    ++frames;
  }
  ASSERT_TRUE(Current<ProcedureMain>());
  EXPECT_EQ(drawing->frames, frames) << "every frame had its drawing time";
  EXPECT_LE(frames, 3);
  // The same requests as ever, each once.
  int config = 0, version = 0, list = 0;
  for (const dev::RequestRecord& r : server->Requests()) {
    config += r.path == "/version.txt";
    version += r.path.find("versioninfo") != std::string::npos;
    list += r.path.find("versionlist") != std::string::npos;
  }
  EXPECT_EQ(config, 1);
  EXPECT_EQ(version, 1);
  EXPECT_EQ(list, 1);
}

TEST_F(StartRun, EveryFormOfTheFormTableOpensWithItsLogicOnTheNormalStart) {
  std::vector<int> ids;
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/assets/GameMain/VYQResources/DataTables/Txt/UIFormInfo.txt");
  for (std::string line; std::getline(in, line);)
    if (line.size() > 1 && line[0] == '\t') ids.push_back(std::atoi(line.c_str() + 1));
  ASSERT_GE(ids.size(), 15u);
  setenv("SORVANE_COMMON_URL", "", 1);
  Build({"http://127.0.0.1:9/", false});
  ASSERT_TRUE(FramesUntil([] { return Current<ProcedureMain>(); }, 3000));
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  for (int id : ids) {
    playtest::LogCapture log;
    if (!UIExtension::HasUIForm(ui, id)) UIExtension::OpenUIForm(ui, id);
    EXPECT_TRUE(FramesUntil([&] { return UIExtension::HasUIForm(ui, id); }, 300)) << "form " << id << " did not open";
    EXPECT_NE(UIExtension::GetUIForm(ui, id), nullptr) << "form " << id << " has no logic";
    EXPECT_FALSE(log.Contains("unknown component type")) << "form " << id;
    if (UIExtension::GetUIForm(ui, id)) UIExtension::CloseUIForm(ui, id);
    engine->RunFrames(2);
  }
}

TEST_F(StartRun, StartUpTextsAreInThePlayersLanguageAndOneBarShowsAtATime) {
  for (const char* language : {"English", "Korean", "ChineseSimplified", "ChineseTraditional"}) {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/assets/GameMain/VYQResources/Localization/" + language +
                     "/Dictionaries/Default.json");
    const nlohmann::json dictionary = nlohmann::json::parse(in)[0];
    eng::PlayerPrefs::SetString("Setting.Language", language);
    setenv("SORVANE_COMMON_URL", "", 1);
    StartScene scene = Build({"http://127.0.0.1:9/", false});
    eng::GameObject* bar = scene.loadingLayer->gameObject()->Find("LoadSlider");
    eng::Text* text = bar->Find("ProgressTxt")->GetComponent<eng::Text>();
    auto fired = [&](UpdateResourceEventType type) {
      return std::count(resourceEvents.begin(), resourceEvents.end(), int(type)) > 0;
    };
    // The splash (its art and card) is up from the first frame, before any step.
    EXPECT_TRUE(scene.loadingLayer->splashShown()) << language;
    ASSERT_TRUE(FramesUntil([&] { return fired(UpdateResourceEventType::PreloadStart); }, 600)) << language;
    EXPECT_EQ(text->text(), dictionary["LoadingResource"].get<std::string>()) << language;
    EXPECT_EQ(scene.loadingLayer->shownText(), dictionary["LoadingResource"].get<std::string>()) << language;
    EXPECT_TRUE(bar->activeSelf()) << language;
    // The first screen is there with its own progress (level 1's load form): the layer's bar goes
    // at once, the layer itself a moment later.
    ASSERT_TRUE(FramesUntil([&] { return fired(UpdateResourceEventType::LoadingDone); }, 3000)) << language;
    EXPECT_FALSE(bar->activeSelf()) << language;
    EXPECT_TRUE(scene.loadingLayer->gameObject()->activeSelf()) << language;
    // The splash fades to show the first screen, then the layer goes.
    engine->RunFrames(12);
    EXPECT_LT(scene.loadingLayer->alpha(), 0.8f) << language;
    EXPECT_EQ(scene.loadingLayer->shownText(), "") << "the card says nothing more once loading is done";
    ASSERT_TRUE(FramesUntil([&] { return !scene.loadingLayer->gameObject()->activeSelf(); }, 120)) << language;
    TearDown();
    resourceEvents.clear();
    SetUp();
  }
}

using gametest::Tap;

TEST_F(StartRun, AReturningPlayerWithoutAChosenLevelGoesFromHomePlayThroughTheLevelChoiceIntoThatLevel) {
  // Level 1 passed in an earlier session, the next picture not chosen yet.
  eng::PlayerPrefs::SetString(VYQLevelService::PlayDataKey, R"({"CurLevel":2,"CurLevelData":{"Level":0}})");
  setenv("SORVANE_COMMON_URL", "", 1);
  Build({"http://127.0.0.1:9/", false});
  fw::UIComponent* ui = nullptr;
  auto shown = [&ui](int id) {
    UGuiForm* f = ui ? UIExtension::GetUIForm(ui, id) : nullptr;
    return f && f->available();
  };
  auto form = [&ui](int id) { return UIExtension::GetUIForm(ui, id)->gameObject(); };
  ASSERT_TRUE(FramesUntil([&] { return Current<ProcedureMain>(); }, 3000));
  ui = VYQGameEntryBase::UI();
  EXPECT_FALSE(VYQPlayerService::Instance()->StartInFirstLevel);
  playtest::SoundLog sounds;
  ASSERT_TRUE(FramesUntil([&] { return shown(10001); }, 600)) << "the home form is the first screen";
  // Every main picture's clip is on the device: whichever is picked loads without a server.
  for (const VYQImageInfo* row : VYQImageService::Instance()->CategoryRows("LVGP"))
    if (row->IsLocal != 1) playtest::PlaceClip(*row);
  engine->RunFrames(30);
  // Home has its music, in the music group.
  EXPECT_EQ(SoundExtension::CurrentMusicId(), 1);
  EXPECT_TRUE(FramesUntil([&] { return sounds.Count("bgm_home") == 1; }, 120)) << "the home music did not start";
  for (const auto& started : sounds.started) {
    if (started.name.find("bgm_home") != std::string::npos) {
      EXPECT_EQ(started.group, "Music");
    }
  }
  // Past the beginner pack's level the home screen offers it once; the player closes it.
  if (shown(11024)) {
    UIExtension::CloseUIForm(ui, 11024);
    ASSERT_TRUE(FramesUntil([&] { return !UIExtension::HasUIForm(ui, 11024); }, 120));
  }

  Tap(*engine, form(10001)->Find("Content/Center/BtnNodes/ButtonLevel"));
  ASSERT_TRUE(FramesUntil([&] { return shown(VYQLevelSelectForm::FormId); }, 120)) << "Play opens the level choice";
  engine->RunFrames(2);
  const std::vector<VYQLevelData> offered = VYQLevelService::Instance()->SelectList().List;
  ASSERT_EQ(offered.size(), 4u);
  EXPECT_EQ(offered[0].Level, 2);
  Tap(*engine, form(VYQLevelSelectForm::FormId)->Find("ContentBase/Layout/LevelItem1/Button"));
  ASSERT_TRUE(FramesUntil(
      [] {
        const VYQLevelData* level = VYQGameService::Instance()->CurrentLevel();
        return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current() &&
               level && level->Level == 2;
      },
      3000))
      << "the first choice's level did not start";
  EXPECT_EQ(VYQGameService::Instance()->CurrentLevel()->InfoId, offered[0].InfoId);
  EXPECT_EQ(VYQLevelService::Instance()->PlayData().CurLevelData.InfoId, offered[0].InfoId);
  EXPECT_FALSE(shown(VYQLevelSelectForm::FormId));
  EXPECT_FALSE(shown(10001));
  // The load form closes on the level with music 1: the home's music goes on, one at a time, and
  // is not started a second time.
  ASSERT_TRUE(FramesUntil([&] { return VYQGameForm::Current() && !shown(VYQGameLoadForm::FormId); }, 600));
  engine->RunFrames(30);
  EXPECT_EQ(SoundExtension::CurrentMusicId(), 1);
  EXPECT_EQ(VYQGameEntryBase::Sound()->GetSoundGroup("Music")->playingCount(), 1);
  EXPECT_EQ(sounds.Count("bgm_home"), 1) << "the music started again in the level";
}

TEST_F(StartRun, TheMapEditorRunsInEnglishAndEndsItsBarWithoutLoadingDone) {
  eng::PlayerPrefs::SetString("Setting.Language", "Korean");
  StartSceneOptions options;
  options.contentUrl = "http://127.0.0.1:9/";
  options.mapEditor = true;
  setenv("SORVANE_COMMON_URL", "", 1);
  StartScene scene = Build(options);
  ASSERT_TRUE(FramesUntil([] { return Current<ProcedureMapEditorMain>(); }, 600));
  EXPECT_EQ(VYQGameEntryBase::Localization()->language(), fw::Language::English);
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetString("Setting.Language"), "English");
  EXPECT_EQ(VYQGameEntryBase::Localization()->GetString("LOAD102"), "Back");
  // The bar runs to its end in about a second of frames.
  auto ended = [&] {
    return std::count(resourceEvents.begin(), resourceEvents.end(),
                      int(UpdateResourceEventType::PreloadEnd)) > 0 &&
           !scene.loadingLayer->loading() && !scene.loadingLayer->ending();
  };
  EXPECT_TRUE(FramesUntil(ended, 240));
  EXPECT_EQ(
      std::count(resourceEvents.begin(), resourceEvents.end(), int(UpdateResourceEventType::PreloadEnd)), 1);
  EXPECT_EQ(
      std::count(resourceEvents.begin(), resourceEvents.end(), int(UpdateResourceEventType::LoadingDone)), 0);
  EXPECT_FALSE(VYQPlayerService::Instance()->HasRecord()) << "the editor starts no service";
  EXPECT_EQ(VYQJGameService::Instance()->Material(), nullptr) << "nor the board's colours";
  // Its bar ran to the end and went, and the splash with it (no first screen will say loading is
  // done); the layer itself stays.
  EXPECT_FALSE(scene.loadingLayer->splashShown());
  EXPECT_FALSE(scene.loadingLayer->loading());
  EXPECT_FALSE(scene.loadingLayer->ending());
  EXPECT_TRUE(scene.loadingLayer->gameObject()->activeSelf());
}

}  // namespace
