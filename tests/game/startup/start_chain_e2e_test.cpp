// Whole starts from the entry object, headless: the game's chain to its first level with the
// development server and with none, a returning player's way from the home form through the level
// choice into a level by taps, and the map editor's own chain.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/game/support/clip_loader.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/data/vyq_dictionary_data.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_notification.h"
#include "devserver/dev_server.h"
#include "devserver/package_builder.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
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
#include "home/vyq_limit_video_pack_service.h"
#include "play/guide/vyq_guide_service.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/entry/start_scene.h"
#include "startup/media/vyq_preload_service.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "startup/procedure/procedure_main.h"
#include "startup/procedure/procedure_map_editor.h"
#include "startup/procedure/procedure_preload.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_records.h"

namespace fs = std::filesystem;

namespace {

void ResetServices() {
  VYQPlayerService::Instance()->ResetForTests();
  VYQPlayerService::Instance()->StartInFirstLevel = false;
  VYQPropsService::Instance()->ResetForTests();
  VYQShopService::Instance()->ResetForTests();
  VYQImageService::Instance()->ResetForTests();
  VYQLevelService::Instance()->ResetForTests();
  VYQDrawService::Instance()->ResetForTests();
  VYQGuideService::Instance()->ResetForTests();
  VYQVideoService::Instance()->ResetForTests();
  VYQLimitVideoPackService::Instance()->ResetForTests();
  VYQGoldStepPayService::Instance()->ResetForTests();
  VYQPreloadService::Instance()->ResetForTests();
  VYQGameService::Instance()->ResetForTests();
  VYQJGameService::Instance()->ResetForTests();
}

struct StartRun : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<dev::DevServer> server;
  std::vector<int> resourceEvents;

  void SetUp() override {
    eng::PlayerPrefs::ResetForTests();
    eng::Input::Reset();
    VYQDictionaryData::ResetForTests();
    PlatformComponentBase::ResetForTests();
    VYQLogic::DataTableExtension::ResetForTests();
    VYQResourceLoaderComponent::ClearTasks();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.video = eng::VideoMode::None;
    engine = std::make_unique<eng::Engine>(o);
    VYQGameEntryBase::SetIsDestroy(false);
    ResetServices();
    // A scene without the version check goes from the splash to the preload, as the game does.
    ProcedureSplash::HandOver = [](const std::string&) {
      if (auto* fsm = VYQGameEntryBase::Procedure()->fsm()) fsm->ChangeState<ProcedurePreload>();
    };
  }
  void TearDown() override {
    ProcedureSplash::HandOver = nullptr;
    engine.reset();
    if (server) server->Stop();
    unsetenv("SORVANE_COMMON_URL");
    VYQGameEntryBase::Init();
    VYQGameEntryBase::SetVYQConfig(nullptr);
    VYQGameEntryBase::SetResourceLoader(nullptr);
    VYQGameEntryBase::SetIsDestroy(false);
    VYQDictionaryData::ResetForTests();
    VYQLogic::DataTableExtension::ResetForTests();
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
  /// Frames until done, for at most `limit` frames and 20 s: replies of the server take real time.
  template <class F>
  bool FramesUntil(F done, int limit) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; !done() && (i < limit || std::chrono::steady_clock::now() < end); ++i) {
      if (i >= limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine->RunFrames(1);
      if (std::chrono::steady_clock::now() >= end) break;
    }
    return done();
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

  /// From the entry object through the whole chain until level 1's board is ready to play.
  void RunToFirstLevel(bool withServer) {
    std::string content = "http://127.0.0.1:9/";  // nothing listens there
    std::string root;
    if (withServer) {
      root = std::string(std::getenv("SORVANE_TEST_TMP")) + "/start-server";
      fs::create_directories(root);
      server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root, 0, "/"});
      ASSERT_TRUE(server->Start());
      content = server->BaseUrl();
      // The server publishes the shipped assets as the current resource version, as ./run does.
      dev::PublishOptions publish;
      publish.contentDir = std::string(SORVANE_SOURCE_DIR) + "/assets";
      publish.root = root;
      publish.baseUrl = content;
      const dev::PublishResult published = dev::PublishVersion(publish);
      ASSERT_TRUE(published.ok) << published.error;
    }
    playtest::LogCapture log;
    setenv("SORVANE_COMMON_URL", withServer ? content.c_str() : "", 1);
    StartScene scene = Build({content, false});
    engine->RunFrames(1);
    // Level 1's clip: on the server, or already on the device when there is none.
    const VYQImageInfo picture = FirstPicture();
    ASSERT_EQ(picture.Id(), 1);
    if (withServer) {
      const std::string url = VYQVideoService::GetRemotePath(picture);
      ASSERT_EQ(url.rfind(content, 0), 0u) << url;
      const fs::path file = fs::path(root) / url.substr(content.size());
      fs::create_directories(file.parent_path());
      std::ofstream(file) << "clip";
    } else {
      playtest::PlaceClip(picture);
    }

    ASSERT_TRUE(FramesUntil([] { return Current<ProcedureMain>(); }, 3000))
        << "the chain did not reach the main procedure";
    if (withServer) {
      EXPECT_FALSE(log.Contains("Check version failure")) << "the version check found the server";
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

/// A finger's tap at the middle of a UI object: whatever lies on top there takes it.
void Tap(eng::Engine& engine, eng::GameObject* go) {
  ASSERT_NE(go, nullptr);
  eng::Vector3 c[4];
  go->GetComponent<eng::RectTransform>()->GetWorldCorners(c);
  const eng::Vector3 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, (c[0].z + c[2].z) / 2};
  eng::Camera* cam = nullptr;
  if (eng::Canvas* canvas = go->GetComponentInParent<eng::Canvas>())
    if (canvas->rootCanvas()->renderMode() != eng::RenderMode::ScreenSpaceOverlay) cam = canvas->rootCanvas()->worldCamera();
  const eng::Vector2 at = eng::RectTransformUtility::WorldToScreenPoint(cam, mid);
  eng::Input::Inject({eng::PointerAction::Down, at, 0});
  engine.RunFrames(1);
  eng::Input::Inject({eng::PointerAction::Up, at, 0});
  engine.RunFrames(1);
}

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
  ASSERT_TRUE(FramesUntil([&] { return shown(10001); }, 600)) << "the home form is the first screen";
  // Every main picture's clip is on the device: whichever is picked loads without a server.
  for (const VYQImageInfo* row : VYQImageService::Instance()->CategoryRows("LVGP")) playtest::PlaceClip(*row);
  engine->RunFrames(30);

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
  // Its bar ran to the end and went; the layer itself stays.
  EXPECT_FALSE(scene.loadingLayer->loading());
  EXPECT_FALSE(scene.loadingLayer->ending());
  EXPECT_TRUE(scene.loadingLayer->gameObject()->activeSelf());
}

}  // namespace
