// A returning player's whole start, headless and without a server: the chain ends on the home
// form with the saved level on Play, and a real tap on Play goes through the level load form to
// that level's board.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/data/vyq_data_table_extension.h"
#include "core/data/vyq_dictionary_data.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/event/event_component.h"
#include "framework/procedure/procedure.h"
#include "framework/ui/ui_component.h"
#include "home/draw/vyq_draw_service.h"
#include "home/form/vyq_home_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "home/vyq_limit_video_pack_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/guide/vyq_guide_service.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"
#include "tests/game/support/start_chain_fixture.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "startup/entry/start_scene.h"
#include "startup/media/vyq_preload_service.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "startup/procedure/procedure_main.h"
#include "startup/procedure/procedure_preload.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_records.h"
#include "startup/entry/game_services.h"

namespace {

struct ReturningStart : gametest::StartChainTest {
  int loadingDone = 0;

  void SetUp() override {
    StartEngine(/*handOverToPreload=*/true);
  }
  void TearDown() override { StopEngine(); }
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
  /// A real press and release at the centre of the rect (the forms' canvas covers the screen).
  void Tap(eng::RectTransform* rect) {
    const eng::Vector2 at = eng::RectTransformUtility::ScreenCenter(rect);
    eng::Input::Inject({eng::PointerAction::Down, at, 0});
    engine->RunFrames(1);
    eng::Input::Inject({eng::PointerAction::Up, at, 0});
    engine->RunFrames(1);
  }
};

TEST_F(ReturningStart, OpensTheHomeFormWithTheSavedLevelAndPlayStartsIt) {
  constexpr int kLevel = 7;
  const VYQImageInfo picture = FirstPicture();
  ASSERT_EQ(picture.Id(), 1);
  // A player who has passed six levels and has level 7 waiting.
  VYQLevelPlayData saved;
  saved.CurLevel = kLevel;
  saved.CurLevelData = VYQLevelService::MakeLevelData(picture, kLevel);
  nlohmann::ordered_json json;
  to_json(json, saved);
  eng::PlayerPrefs::SetString(VYQLevelService::PlayDataKey, json.dump());
  eng::PlayerPrefs::SetString("Setting.Language", "English");

  setenv("SORVANE_COMMON_URL", "", 1);
  StartScene scene = BuildStartScene({"http://127.0.0.1:9/", false});
  engine->RunFrames(1);
  VYQGameEntryBase::Event()->Subscribe(
      UpdateResourceEventArgs::EventId, fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
        if (static_cast<const UpdateResourceEventArgs&>(e).Type == UpdateResourceEventType::LoadingDone) ++loadingDone;
      }));
  ASSERT_TRUE(VYQVideoService::Instance()->HasDownloadedVideo(picture)) << "level 7 plays picture 1, whose clip ships";

  ASSERT_TRUE(FramesUntil([] { return VYQHomeForm::Current() != nullptr; }, 3000)) << "the home form did not open";
  EXPECT_FALSE(VYQPlayerService::Instance()->StartInFirstLevel);
  EXPECT_EQ(VYQHomeForm::Current()->LevelText(), "Level 7");
  EXPECT_FALSE(UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQHomeForm::kGameLoadFormId));
  // The home form's first set-up sends the loading layer away.
  EXPECT_TRUE(FramesUntil([&] { return !scene.loadingLayer->gameObject()->activeSelf(); }, 600));
  EXPECT_EQ(loadingDone, 1);

  // The first visit past the beginner pack's level offers it once; the player closes it.
  engine->RunFrames(40);
  if (UIExtension::HasUIForm(VYQGameEntryBase::UI(), 11024)) {
    UIExtension::CloseUIForm(VYQGameEntryBase::UI(), 11024);
    ASSERT_TRUE(FramesUntil([] { return !UIExtension::HasUIForm(VYQGameEntryBase::UI(), 11024); }, 120));
  }
  eng::GameObject* play = VYQHomeForm::Current()->gameObject()->Find("Content/Center/BtnNodes/ButtonLevel");
  ASSERT_NE(play, nullptr);
  Tap(play->GetComponent<eng::RectTransform>());
  ASSERT_TRUE(FramesUntil([] { return VYQGameLoadForm::Current() != nullptr; }, 600)) << "Play opened no load form";
  EXPECT_EQ(VYQGameLoadForm::Current()->LevelData().Level, kLevel);
  ASSERT_TRUE(FramesUntil(
      [] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); },
      3000))
      << "the level's board did not come";
  ASSERT_NE(VYQGameService::Instance()->CurrentLevel(), nullptr);
  EXPECT_EQ(VYQGameService::Instance()->CurrentLevel()->Level, kLevel);
  EXPECT_FALSE(UIExtension::HasUIForm(VYQGameEntryBase::UI(), VYQHomeForm::FormId)) << "starting a level closes home";
}

// A saved level number that is no level (past the int range, too large for any int, below the
// first level) takes the level's default: the home form offers level 1, and one line names the
// record.
struct ReturningStartOnLevel : ReturningStart, ::testing::WithParamInterface<const char*> {};

TEST_P(ReturningStartOnLevel, ASavedLevelOutOfRangeOffersTheFirstLevel) {
  nlohmann::ordered_json json;
  to_json(json, VYQLevelPlayData{});
  std::string text = json.dump();
  const std::string current = "\"CurLevel\":1,";
  ASSERT_NE(text.find(current), std::string::npos);
  text.replace(text.find(current), current.size(), std::string("\"CurLevel\":") + GetParam() + ",");
  eng::PlayerPrefs::SetString(VYQLevelService::PlayDataKey, text);
  eng::PlayerPrefs::SetString("Setting.Language", "English");

  playtest::LogCapture log;
  setenv("SORVANE_COMMON_URL", "", 1);
  const StartScene scene = BuildStartScene({"http://127.0.0.1:9/", false});
  ASSERT_NE(scene.loadingLayer, nullptr);
  ASSERT_TRUE(FramesUntil([] { return VYQHomeForm::Current() != nullptr; }, 3000)) << "the home form did not open";
  EXPECT_EQ(VYQHomeForm::Current()->LevelText(), "Level 1");
  EXPECT_EQ(VYQLevelService::Instance()->PlayData().CurLevel, 1);
  int lines = 0;
  for (auto& e : log.entries) lines += e.text.find(VYQLevelService::PlayDataKey) != std::string::npos;
  EXPECT_EQ(lines, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, ReturningStartOnLevel, ::testing::Values("2147483648", "1e300", "-5"));

}  // namespace
