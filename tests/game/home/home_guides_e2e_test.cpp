// The home screen's guides the way a player meets them: the whole start for a returning player on
// the level where a feature's button opens, the guide pointing at that button, a real tap on the
// button through the guide's hole, and what the tap opens. And the start-up's popups: they wait
// for a running guide instead of covering its hole.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/draw/vyq_draw_forms.h"
#include "home/form/vyq_home_form.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_service.h"
#include "home/video/vyq_video_service.h"
#include "play/forms/vyq_guide_form.h"
#include "play/guide/vyq_guide_service.h"
#include "progression/pack/vyq_newbee_pack_form.h"
#include "progression/player/vyq_player_service.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/entry/start_scene.h"
#include "tests/game/support/start_chain_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_records.h"

namespace {

constexpr int kVideoSuggestForm = 11030;
constexpr int kStepVideoSuggestForm = 11035;
constexpr int kVideoPackForm = 11036;

struct HomeGuideCase {
  const char* name;
  int guide;
  int level;  // the level at which the button's feature opens
  bool link;  // a player who came by link
  std::vector<int> doneGuides;
  const char* button;
  int opens;
};

struct HomeGuides : gametest::StartChainTest {
  StartScene scene;
  void SetUp() override { StartEngine(/*handOverToPreload=*/true); }
  void TearDown() override { StopEngine(); }

  static fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  static bool IsOpen(int id) {
    UGuiForm* f = UIExtension::GetUIForm(UI(), id);
    return f && f->available();
  }
  static VYQGuideForm* Guide() {
    auto* f = dynamic_cast<VYQGuideForm*>(UIExtension::GetUIForm(UI(), VYQGuideForm::FormId));
    return f && f->available() ? f : nullptr;
  }
  static eng::GameObject* HomePart(const char* path) {
    return VYQHomeForm::Current() ? VYQHomeForm::Current()->gameObject()->Find(path) : nullptr;
  }

  /// A returning player on `level`, with `doneGuides` behind them, starting the game.
  void StartOn(int level, bool link, const std::vector<int>& doneGuides, bool seenPack) {
    VYQLevelPlayData saved;
    saved.CurLevel = level;
    VYQImageInfo row = VYQImageInfo::Make(level, "lvgp_008", "LVGP", 0, 1);
    saved.CurLevelData = VYQLevelService::MakeLevelData(&row, level);
    nlohmann::ordered_json play;
    to_json(play, saved);
    eng::PlayerPrefs::SetString(VYQLevelService::PlayDataKey, play.dump());
    VYQPlayerData player;
    player.Id = 7;
    player.CreateTime = player.LoginTime = 1700000000000;
    player.Sin = link ? 1 : 0;
    nlohmann::ordered_json who;
    to_json(who, player);
    eng::PlayerPrefs::SetString(VYQPlayerService::kDataKey, who.dump());
    nlohmann::json guides = {{"CurIdx", 2}, {"ModuleIdxList", doneGuides}};
    eng::PlayerPrefs::SetString(VYQGuideService::SaveKey, guides.dump());
    eng::PlayerPrefs::SetString("Setting.Language", "English");
    if (seenPack) eng::PlayerPrefs::SetInt(VYQHomeForm::kOpenNewbeeKey, 0);
    setenv("SORVANE_COMMON_URL", "", 1);
    scene = BuildStartScene({"http://127.0.0.1:9/", false});
    ASSERT_TRUE(FramesUntil([] { return VYQHomeForm::Current() != nullptr; }, 3000));
  }
};

struct HomeGuideRoutes : HomeGuides, ::testing::WithParamInterface<HomeGuideCase> {};

TEST_P(HomeGuideRoutes, TheGuidePointsAtItsButtonAndATapThroughItsHoleOpensTheFeature) {
  const HomeGuideCase& c = GetParam();
  StartOn(c.level, c.link, c.doneGuides, /*seenPack=*/true);
  ASSERT_TRUE(FramesUntil([] { return Guide() != nullptr; }, 600)) << "no guide on entrance";
  engine->RunFrames(60);
  VYQGuideForm* guide = Guide();
  ASSERT_NE(guide, nullptr);
  ASSERT_NE(guide->Data().Info, nullptr);
  EXPECT_EQ(guide->Data().Info->Id(), c.guide);
  eng::GameObject* button = HomePart(c.button);
  ASSERT_TRUE(button && button->activeInHierarchy()) << "the guide points at a button that is shown";
  EXPECT_EQ(guide->Data().mAreaNode.get(), button);
  EXPECT_TRUE(guide->HasHole());
  // The hole sits on the button (whose pivot is not its middle), seen on the screen.
  auto* hole = guide->gameObject()->Find("MaskNode/MaskHole")->GetComponent<eng::RectTransform>();
  const eng::Vector2 holeAt = eng::RectTransformUtility::ScreenCenter(hole);
  const eng::Vector2 buttonAt = eng::RectTransformUtility::ScreenCenter(button->GetComponent<eng::RectTransform>());
  EXPECT_NEAR(holeAt.x, buttonAt.x, 2);
  EXPECT_NEAR(holeAt.y, buttonAt.y, 2);
  EXPECT_TRUE(guide->FingerShown());
  // The tip is the dictionary's text, not its key.
  const eng::Text* tip = guide->gameObject()->Find("TipsNode/Text")->GetComponent<eng::Text>();
  EXPECT_EQ(tip->text(), VYQGameEntryBase::Localization()->GetString(guide->Data().Info->TextKey()));
  EXPECT_NE(tip->text(), guide->Data().Info->TextKey());
  // Nothing of the queue opened over the guide.
  EXPECT_FALSE(UIExtension::IsThirdGateShut(UI()));

  gametest::Tap(*engine, button);
  ASSERT_TRUE(FramesUntil([&] { return IsOpen(c.opens); }, 300)) << "the tap did not reach the button";
  EXPECT_EQ(Guide(), nullptr);
  VYQGuideService::Instance()->Init();  // read back from the store
  EXPECT_TRUE(VYQGuideService::Instance()->IsGuideDone(c.guide)) << "the guide comes again at the next start";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, HomeGuideRoutes,
    ::testing::Values(HomeGuideCase{"VideoAlbum", 1004, 15, true, {}, "Content/Left/ButtonVideo", kVideoSuggestForm},
                      HomeGuideCase{"VideoPack", 1005, 25, true, {1004}, "Content/Left/ButtonVideoPack", kVideoPackForm},
                      HomeGuideCase{"VideoLadder", 1006, 22, true, {1004}, "Content/Right/ButtonSteps",
                                    kStepVideoSuggestForm},
                      HomeGuideCase{"Drawing", 10, 8, false, {}, "Content/Center/BtnNodes/ButtonBeauty",
                                    VYQDrawHelpForm::FormId}),
    [](const auto& info) { return std::string(info.param.name); });

// A player who has not seen the beginner pack reaches the drawing level: the store's answer and the
// queue would put the pack up at start-up, right over the drawing guide's hole. It waits; the guide
// is done by a tap on its hole, and the pack shows once the player is back on the home screen.
TEST_F(HomeGuides, TheBeginnerPackWaitsForTheGuideAndShowsAfterIt) {
  StartOn(8, false, {}, /*seenPack=*/false);
  ASSERT_TRUE(FramesUntil([] { return Guide() != nullptr; }, 600));
  // Long enough for the store's first answer and the tab bar's queue walk.
  engine->RunFrames(240);
  ASSERT_NE(Guide(), nullptr);
  EXPECT_FALSE(IsOpen(VYQNewbeePackForm::FormId)) << "a popup opened over the running guide";
  EXPECT_TRUE(VYQGameEntryBase::Setting()->GetBool(VYQHomeForm::kOpenNewbeeKey, true)) << "the pack was used up unseen";

  gametest::Tap(*engine, Guide()->gameObject()->Find("MaskNode/MaskHole"));
  ASSERT_TRUE(FramesUntil([] { return IsOpen(VYQDrawHelpForm::FormId); }, 300));
  EXPECT_EQ(Guide(), nullptr);
  EXPECT_FALSE(IsOpen(VYQNewbeePackForm::FormId)) << "the pack covered the drawing";

  // Back on home: the help and the drawing closed by their buttons.
  for (int id : {VYQDrawHelpForm::FormId, VYQDrawForm::FormId}) {
    UGuiForm* form = UIExtension::GetUIForm(UI(), id);
    ASSERT_NE(form, nullptr);
    eng::GameObject* close = form->gameObject()->Find(id == VYQDrawForm::FormId ? "Content/Top/ButtonClose" : "Content/ButtonClose");
    ASSERT_NE(close, nullptr) << id;
    gametest::Tap(*engine, close);
    ASSERT_TRUE(FramesUntil([id] { return !IsOpen(id); }, 120)) << id;
  }
  ASSERT_TRUE(FramesUntil([] { return IsOpen(VYQNewbeePackForm::FormId); }, 600)) << "the held-back pack never showed";
  EXPECT_FALSE(VYQGameEntryBase::Setting()->GetBool(VYQHomeForm::kOpenNewbeeKey, true));
}

}  // namespace
