// The drawing feature reached the way a player reaches it: the whole start for a returning player
// on the level where drawing opens, the home form's drawing button tapped, a press of the draw
// button painting the first drawing and storing it at once, and the form closed and opened again
// from home on the same drawing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/setting/setting_component.h"
#include "home/draw/vyq_draw_forms.h"
#include "home/draw/vyq_draw_service.h"
#include "home/form/vyq_home_form.h"
#include "home/level/vyq_level_service.h"
#include "play/guide/vyq_guide_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/entry/start_scene.h"
#include "tests/game/support/start_chain_fixture.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_records.h"

namespace {

constexpr const char* kBeautyButton = "Content/Center/BtnNodes/ButtonBeauty";
constexpr int kDrawingLevel = 8;  // the level at which drawing opens

struct DrawFromHome : gametest::StartChainTest {
  StartScene scene;
  void SetUp() override { StartEngine(/*handOverToPreload=*/true); }
  void TearDown() override { StopEngine(); }

  static bool IsOpen(int id) {
    UGuiForm* f = UIExtension::GetUIForm(VYQGameEntryBase::UI(), id);
    return f && f->available();
  }
  static eng::GameObject* Part(int id, const char* path) {
    UGuiForm* f = UIExtension::GetUIForm(VYQGameEntryBase::UI(), id);
    return f ? f->gameObject()->Find(path) : nullptr;
  }
  void TapAt(eng::GameObject* go) {
    ASSERT_NE(go, nullptr);
    const eng::Vector2 at = eng::RectTransformUtility::ScreenCenter(go->GetComponent<eng::RectTransform>());
    eng::Input::Inject({eng::PointerAction::Down, at, 0});
    engine->RunFrames(1);
    eng::Input::Inject({eng::PointerAction::Up, at, 0});
    engine->RunFrames(1);
  }
};

TEST_F(DrawFromHome, TheDrawingButtonOpensTheFeatureAndAPressPaintsAndIsStored) {
  VYQLevelPlayData saved;
  saved.CurLevel = kDrawingLevel;
  VYQImageInfo row = VYQImageInfo::Make(kDrawingLevel, "lvgp_008", "LVGP", 0, 1);
  saved.CurLevelData = VYQLevelService::MakeLevelData(&row, kDrawingLevel);
  nlohmann::ordered_json json;
  to_json(json, saved);
  eng::PlayerPrefs::SetString(VYQLevelService::PlayDataKey, json.dump());
  eng::PlayerPrefs::SetString("PropDataKey_", R"({"102":3})");
  eng::PlayerPrefs::SetString("Setting.Language", "English");
  // The beginner pack opens on the store's first answer whatever the entrance shows; this player
  // has seen it.
  eng::PlayerPrefs::SetInt(VYQHomeForm::kOpenNewbeeKey, 0);
  // And has been through the drawing guide, so the help does not open with the drawing.
  eng::PlayerPrefs::SetString(VYQGuideService::SaveKey, R"({"CurIdx":11,"ModuleIdxList":[]})");
  setenv("SORVANE_COMMON_URL", "", 1);
  scene = BuildStartScene({"http://127.0.0.1:9/", false});
  ASSERT_TRUE(FramesUntil([] { return VYQHomeForm::Current() != nullptr; }, 3000));
  engine->RunFrames(60);

  // The home form opened the feature before its button shows.
  const VYQDrawData* first = VYQDrawService::Instance()->GetCurrentDrawData();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ImageName, "draw_001");
  eng::GameObject* beauty = VYQHomeForm::Current()->gameObject()->Find(kBeautyButton);
  ASSERT_TRUE(beauty && beauty->activeInHierarchy());

  TapAt(beauty);
  ASSERT_TRUE(FramesUntil([] { return IsOpen(VYQDrawForm::FormId); }, 120));
  // The guide done, the entrance never flags the help to open with the drawing.
  EXPECT_FALSE(IsOpen(VYQDrawHelpForm::FormId));
  TapAt(Part(VYQDrawForm::FormId, "Content/Bottom/ButtonDraw"));
  EXPECT_EQ(VYQDrawService::Instance()->GetCurrentDrawData()->Progress, 4);
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(102), 2);
  const auto stored = nlohmann::json::parse(VYQGameEntryBase::Setting()->GetString(VYQDrawService::kDataKey, ""), nullptr, false);
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["List"][0]["Progress"], 4) << "each step is stored at once";

  TapAt(Part(VYQDrawForm::FormId, "Content/Top/ButtonClose"));
  ASSERT_TRUE(FramesUntil([] { return !IsOpen(VYQDrawForm::FormId); }, 60));
  TapAt(VYQHomeForm::Current()->gameObject()->Find(kBeautyButton));
  ASSERT_TRUE(FramesUntil([] { return IsOpen(VYQDrawForm::FormId); }, 120));
  auto* form = dynamic_cast<VYQDrawForm*>(UIExtension::GetUIForm(VYQGameEntryBase::UI(), VYQDrawForm::FormId));
  ASSERT_TRUE(form && form->CurDrawData());
  EXPECT_EQ(form->CurDrawData()->Progress, 4) << "the same drawing, as painted";
}

}  // namespace
