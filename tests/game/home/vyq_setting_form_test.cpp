// The settings form in the running game, started by the real start chain (no server) with the form
// as its first screen, through real taps: the music and sound switches mute their groups (music 1
// stops and starts again), the vibration switch flips its setting, the language list unfolds and
// switches the game's language; and every choice is still there after the game starts again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "framework/setting/setting_component.h"
#include "framework/sound/sound_component.h"
#include "home/settings/vyq_setting_form.h"
#include "startup/entry/start_jump.h"
#include "startup/entry/start_scene.h"
#include "tests/game/support/start_chain_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"

namespace {

constexpr int kForm = VYQSettingForm::FormId;
const std::string kRows = "ContentBase/ImagBigBg/ImageSmallBg/";

struct SettingsInTheGame : gametest::StartChainTest {
  std::string prefs;

  void SetUp() override {
    const std::string dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/settings-form";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    prefs = dir + "/prefs.dat";
    Start();
  }
  void TearDown() override { StopEngine(); }

  /// The game's start with the settings form as its first screen, reading the saved store.
  void Start() {
    StartEngine(/*handOverToPreload=*/true);
    eng::PlayerPrefs::SetFilePath(prefs);
    eng::PlayerPrefs::Load();
    setenv("SORVANE_COMMON_URL", "", 1);
    StartSceneOptions options;
    options.contentUrl = "http://127.0.0.1:9/";
    options.commonUrl = "";
    options.form = kForm;
    const StartScene scene = BuildStartScene(options);
    ASSERT_TRUE(FramesUntil([&] { return scene.jump->landed() && Form() && Form()->available(); }, 3000))
        << "the settings form did not open";
    engine->RunFrames(2);
  }
  void Restart() {
    eng::PlayerPrefs::Save(true);
    StopEngine();
    Start();
  }

  static VYQSettingForm* Form() {
    return dynamic_cast<VYQSettingForm*>(UIExtension::GetUIForm(VYQGameEntryBase::UI(), kForm));
  }
  static eng::GameObject* Part(const std::string& path) { return Form()->gameObject()->Find(path); }
  void TapPart(const std::string& path) {
    eng::GameObject* go = Part(path);
    ASSERT_NE(go, nullptr) << path;
    gametest::Tap(*engine, go);
    engine->RunFrames(1);
  }
  static bool GroupMuted(const char* group) {
    fw::SoundGroup* g = VYQGameEntryBase::Sound()->GetSoundGroup(group);
    return g && g->mute();
  }
  static bool Saved(const char* key) { return VYQGameEntryBase::Setting()->GetBool(key, false); }
  static float ArrowY() { return Part("ContentBase/ImagBigBg/Dropdown/Arrow")->transform()->localScale().y; }
  static std::string Title() {
    auto* t = Part("ContentBase/ImagBigBg/TextTitle")->GetComponent<eng::Text>();
    return t ? t->text() : "<none>";
  }
};

TEST_F(SettingsInTheGame, SwitchesAndLanguageTakeEffectAndHoldAcrossARestart) {
  VYQSettingForm* form = Form();
  for (const char* row : {"ImageMusic", "ImageSound", "ImageVibration"}) EXPECT_TRUE(form->SwitchOn(row)) << row;
  ASSERT_EQ(form->LanguageRows().size(), 4u);
  EXPECT_EQ(form->LanguageList()->value(), 0) << "no language chosen yet: English";
  EXPECT_EQ(Title(), "Settings");
  EXPECT_EQ(ArrowY(), -1.0f) << "folded";

  SoundExtension::PlayMusic(VYQGameEntryBase::Sound(), VYQSettingForm::kHomeMusic);
  ASSERT_EQ(SoundExtension::CurrentMusicId(), VYQSettingForm::kHomeMusic);
  TapPart(kRows + "ImageMusic");
  EXPECT_FALSE(form->SwitchOn("ImageMusic"));
  EXPECT_TRUE(GroupMuted("Music"));
  EXPECT_TRUE(Saved(VYQSettingForm::kMusicKey));
  EXPECT_EQ(SoundExtension::CurrentMusicId(), 0) << "the music stops";
  TapPart(kRows + "ImageSound");
  EXPECT_FALSE(form->SwitchOn("ImageSound"));
  EXPECT_TRUE(GroupMuted("Sound"));
  EXPECT_TRUE(GroupMuted("Music")) << "the sound switch leaves the music alone";
  TapPart(kRows + "ImageVibration");
  EXPECT_FALSE(form->SwitchOn("ImageVibration"));
  EXPECT_TRUE(Saved(VYQSettingForm::kVibrateKey));

  // The list unfolds under a tap, and a tap on a language switches the game to it.
  TapPart("ContentBase/ImagBigBg/Dropdown");
  engine->RunFrames(2);
  ASSERT_TRUE(form->LanguageList()->IsExpanded());
  EXPECT_EQ(ArrowY(), 1.0f) << "unfolded";
  eng::GameObject* korean = form->LanguageList()->listObject()->Find("Viewport/Content/Item 3: 한국어");
  ASSERT_NE(korean, nullptr);
  gametest::Tap(*engine, korean);
  ASSERT_TRUE(FramesUntil([] { return VYQGameEntryBase::Localization()->HasRawString("SettingTitle") &&
                                      VYQGameEntryBase::Localization()->language() == fw::Language::Korean; }, 120));
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetString(VYQSettingForm::kLanguageKey, ""), "Korean");
  EXPECT_TRUE(FramesUntil([] { return Title() == "설정"; }, 60)) << "the open form speaks Korean: " << Title();
  EXPECT_TRUE(FramesUntil([] { return ArrowY() == -1.0f; }, 60)) << "folded again";

  Restart();
  form = Form();
  EXPECT_TRUE(GroupMuted("Music")) << "the start mutes the group from the saved switch";
  EXPECT_TRUE(GroupMuted("Sound"));
  for (const char* row : {"ImageMusic", "ImageSound", "ImageVibration"}) EXPECT_FALSE(form->SwitchOn(row)) << row;
  EXPECT_EQ(VYQGameEntryBase::Localization()->language(), fw::Language::Korean);
  EXPECT_EQ(form->LanguageList()->value(), 3);
  EXPECT_EQ(Title(), "설정");

  // Music on again plays the home music at once; sound back on leaves the music alone.
  TapPart(kRows + "ImageMusic");
  EXPECT_TRUE(form->SwitchOn("ImageMusic"));
  EXPECT_FALSE(GroupMuted("Music"));
  EXPECT_EQ(SoundExtension::CurrentMusicId(), VYQSettingForm::kHomeMusic);
  TapPart(kRows + "ImageSound");
  EXPECT_FALSE(GroupMuted("Sound"));
  EXPECT_EQ(SoundExtension::CurrentMusicId(), VYQSettingForm::kHomeMusic);
  TapPart(kRows + "ImageVibration");
  EXPECT_FALSE(Saved(VYQSettingForm::kVibrateKey));
}

}  // namespace
