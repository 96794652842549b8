// The settings and avatar forms as a returning player reaches them from the home screen, through
// the whole start chain and real taps: the avatar chosen there is on the home screen at once and
// still there after the game starts again; a language picked in the settings form re-localizes
// every open form (home, tab bar, settings) in the same frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "home/form/vyq_home_form.h"
#include "home/hub/vyq_home_hub_form.h"
#include "home/level/vyq_level_service.h"
#include "home/settings/vyq_setting_form.h"
#include "progression/avator/vyq_avator_form.h"
#include "progression/avator/vyq_avator_item.h"
#include "progression/avator/vyq_avator_service.h"
#include "startup/entry/start_scene.h"
#include "tests/game/support/start_chain_fixture.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/vyq_image_records.h"

namespace {

// Runs the whole game on a preference file of its own. Start brings the engine up to the home
// form, and Restart does it again on the same file, so whatever the second run knows has come
// through the store.
struct SettingsFromHome : gametest::StartChainTest {
  std::string prefs;
  StartScene scene;

  void SetUp() override {
    // SORVANE_TEST_TMP must be set, since a string can't be made from a null pointer. The folder
    // is emptied first, so no test sees the choices saved by another.
    const std::string dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/settings-from-home";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    prefs = dir + "/prefs.dat";
  }
  void TearDown() override { StopEngine(); }

  // Reads the picture with id 1 straight from the table's text, because the saved level is written
  // before the start scene is built. The prefix has a tab on both sides of the 1, so ids such as
  // 10 don't match. Without a match the row stays at its defaults.
  static VYQImageInfo FirstPicture() {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/assets/GameMain/VYQResources/DataTables/Txt/ImageInfo.txt");
    VYQImageInfo row;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("\t1\t", 0) == 0) {
        EXPECT_TRUE(row.ParseDataRow(line, {}));
        break;
      }
    return row;
  }
  /// A returning player on level 3 (written into the store on the first start only); the start
  /// runs until the home form's entrance ended.
  VYQHomeForm* Start(bool first) {
    StartEngine(/*handOverToPreload=*/true);
    // The path has to be set before the load, or the load would not read this test's file.
    eng::PlayerPrefs::SetFilePath(prefs);
    eng::PlayerPrefs::Load();
    // Skipped on a restart, so the values the game saved itself are not overwritten by the
    // starting ones.
    if (first) {
      VYQLevelPlayData saved;
      saved.CurLevel = 3;
      saved.CurLevelData = VYQLevelService::MakeLevelData(FirstPicture(), 3);
      nlohmann::ordered_json json;
      to_json(json, saved);
      // Stored under the level service's own key and in its own JSON form, so the service reads it
      // like any saved game.
      eng::PlayerPrefs::SetString(VYQLevelService::PlayDataKey, json.dump());
      eng::PlayerPrefs::SetString("Setting.Language", "English");
    }
    setenv("SORVANE_COMMON_URL", "", 1);
    scene = BuildStartScene({"http://127.0.0.1:9/", false});
    // An EXPECT, because ASSERT macros can't be used in a function that returns a value. Callers
    // therefore check the returned form for null.
    EXPECT_TRUE(FramesUntil([] { return VYQHomeForm::Current() != nullptr; }, 3000)) << "the home form did not open";
    engine->RunFrames(40);  // the entrance slide
    return VYQHomeForm::Current();
  }
  // Saves before the engine stops, then starts on the same file. Form pointers from before the
  // call belong to the stopped run and must be fetched again.
  VYQHomeForm* Restart() {
    eng::PlayerPrefs::Save(true);
    StopEngine();
    return Start(false);
  }
  // Sends only a screen position, the centre of the object's rectangle, so the press goes through
  // the input system instead of calling a handler. Press and release are each given a frame of
  // their own. A null object ends only this helper, not the test that called it.
  void Tap(eng::GameObject* go) {
    ASSERT_NE(go, nullptr);
    const eng::Vector2 at = eng::RectTransformUtility::ScreenCenter(go->GetComponent<eng::RectTransform>());
    eng::Input::Inject({eng::PointerAction::Down, at, 0});
    engine->RunFrames(1);
    eng::Input::Inject({eng::PointerAction::Up, at, 0});
    engine->RunFrames(1);
  }
  static UGuiForm* Form(int id) { return UIExtension::GetUIForm(VYQGameEntryBase::UI(), id); }
  bool WaitShown(int id) {
    // An open form can exist before it is available, so both are checked, for up to 120 frames.
    return FramesUntil([id] { return Form(id) && Form(id)->available(); }, 120);
  }
  static std::string HomeAvatar() {
    eng::GameObject* icon = VYQHomeForm::Current()->gameObject()->Find("Content/Top/ButtonAvator/ImageIcon");
    auto* image = icon ? icon->GetComponent<eng::Image>() : nullptr;
    return image && image->sprite() ? image->sprite()->name() : "<none>";
  }
  /// The texts of an open form (shown or hidden) whose text is not the current language's string of its key
  /// (or a note when the form shows no such text at all).
  static std::vector<std::string> Unlocalized(int id) {
    std::vector<std::string> wrong;
    UGuiForm* form = Form(id);
    if (!form) return {"form " + std::to_string(id) + " is not open"};
    int seen = 0;
    // The argument true includes inactive children, so hidden texts are checked as well.
    for (VYQUILocalization* loc : form->gameObject()->GetComponentsInChildren<VYQUILocalization>(true)) {
      eng::Text* text = loc->Text();
      if (loc->Key().empty() || !text) continue;
      ++seen;
      if (text->text() != loc->GetString()) wrong.push_back(loc->Key() + ": " + text->text());
    }
    // Without this, a form on which nothing was compared would return an empty list and count as
    // fully localized.
    if (seen == 0) wrong.push_back("no localized text shows");
    return wrong;
  }
};

TEST_F(SettingsFromHome, TheAvatarPickedFromHomeShowsAtOnceAndAfterARestart) {
  VYQHomeForm* home = Start(true);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(HomeAvatar(), "1") << "a player who never chose one has avatar 1";
  Tap(home->gameObject()->Find("Content/Top/ButtonAvator"));
  ASSERT_TRUE(WaitShown(VYQAvatorForm::FormId)) << "the avatar button opens the avatar form";
  engine->RunFrames(2);
  auto* form = dynamic_cast<VYQAvatorForm*>(Form(VYQAvatorForm::FormId));
  ASSERT_NE(form->Cell(4), nullptr);
  Tap(form->Cell(4)->gameObject());
  engine->RunFrames(2);
  EXPECT_TRUE(form->Cell(4)->Selected());
  Tap(form->gameObject()->Find("Content/ImagBigBg/ButtonBase"));
  // Waits until the avatar form is really gone, so the next check reads the home screen after the
  // choice has been closed.
  ASSERT_TRUE(FramesUntil([] { return Form(VYQAvatorForm::FormId) == nullptr; }, 60));
  EXPECT_TRUE(FramesUntil([] { return HomeAvatar() == "4"; }, 30)) << "the home form redraws its avatar: " << HomeAvatar();

  home = Restart();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(FramesUntil([] { return HomeAvatar() == "4"; }, 30)) << HomeAvatar();
  Tap(home->gameObject()->Find("Content/Top/ButtonAvator"));
  ASSERT_TRUE(WaitShown(VYQAvatorForm::FormId));
  engine->RunFrames(2);
  form = dynamic_cast<VYQAvatorForm*>(Form(VYQAvatorForm::FormId));
  // Goes through all the ids, passing over those without a cell, so a second selected avatar would
  // fail too.
  for (int id = 1; id <= VYQAvatorService::kCount; ++id)
    if (VYQAvatorItem* cell = form->Cell(id)) {
      EXPECT_EQ(cell->Selected(), id == 4) << id;
    }
}

TEST_F(SettingsFromHome, ALanguagePickedInTheSettingsReLocalizesEveryOpenFormAtOnce) {
  VYQHomeForm* home = Start(true);
  ASSERT_NE(home, nullptr);
  Tap(home->gameObject()->Find("Content/Top/ButtonSetting"));
  ASSERT_TRUE(WaitShown(VYQSettingForm::FormId)) << "the settings button opens the settings form";
  engine->RunFrames(2);
  const std::vector<int> open = {VYQHomeForm::FormId, VYQHomeHubForm::FormId, VYQSettingForm::FormId};
  // Checks the starting language first, so that a mismatch after the switch can be put down to the
  // switch.
  for (int id : open) EXPECT_EQ(Unlocalized(id), std::vector<std::string>{}) << id;

  auto* settings = dynamic_cast<VYQSettingForm*>(Form(VYQSettingForm::FormId));
  Tap(settings->gameObject()->Find("ContentBase/ImagBigBg/Dropdown"));
  engine->RunFrames(2);
  // The entries are looked up below the list object, so the list has to be open before the search.
  ASSERT_TRUE(settings->LanguageList()->IsExpanded());
  eng::GameObject* traditional = nullptr;
  eng::Transform* items = settings->LanguageList()->listObject()->Find("Viewport/Content")->transform();
  // Finds the entry by its label and not by position, so the order of the languages doesn't
  // matter.
  for (int i = 0; i < items->childCount(); ++i)
    if (items->GetChild(i)->gameObject()->name().find("繁體") != std::string::npos) traditional = items->GetChild(i)->gameObject();
  ASSERT_NE(traditional, nullptr) << "the list offers Traditional Chinese";
  Tap(traditional);
  auto title = [settings] {
    return settings->gameObject()->Find("ContentBase/ImagBigBg/TextTitle")->GetComponent<eng::Text>()->text();
  };
  const std::string english = title();
  // Stops at the first frame in which the title differs. No frame runs between here and the checks
  // below, so a form that changed its texts even one frame later would be reported.
  ASSERT_TRUE(FramesUntil([&] { return title() != english; }, 120)) << "the settings form never changed language";
  // The first frame in the new language: every open form speaks it already.
  EXPECT_EQ(VYQGameEntryBase::Localization()->language(), fw::Language::ChineseTraditional);
  for (int id : open) EXPECT_EQ(Unlocalized(id), std::vector<std::string>{}) << id;
  EXPECT_EQ(title(), VYQGameEntryBase::Localization()->GetString("SettingTitle"));
}

}  // namespace
