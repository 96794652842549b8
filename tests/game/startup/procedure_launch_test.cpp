// The launch procedure's settings: the saved language choosing the language and the resource
// variant (kept in editor resource mode), and the saved sound settings muting and setting each group.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/base/base_component.h"
#include "framework/localization/localization_component.h"
#include "framework/resource/resource_component.h"
#include "framework/setting/setting_component.h"
#include "framework/sound/sound_component.h"
#include "startup/procedure/procedure_base.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {
namespace {

using LaunchTest = TablesFixture;

TEST_F(LaunchTest, SavedLanguageChoosesTheLanguageAndTheVariant) {
  struct Case {
    const char* saved;  // null: nothing saved
    fw::Language language;
    const char* variant;
  };
  // Language and variant are separate results: Japanese keeps its own language yet takes the zh-cn
  // variant. An unknown name such as NoSuchTongue ends like no saved name at all, on English with
  // en-us.
  const Case cases[] = {
      {nullptr, fw::Language::English, "en-us"},
      {"ChineseSimplified", fw::Language::ChineseSimplified, "zh-cn"},
      {"ChineseTraditional", fw::Language::ChineseTraditional, "zh-tw"},
      {"Korean", fw::Language::Korean, "ko-kr"},
      {"Japanese", fw::Language::Japanese, "zh-cn"},
      {"NoSuchTongue", fw::Language::English, "en-us"},
  };
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  for (const Case& c : cases) {
    // The removal keeps the null case right wherever it stands in the table: the settings last
    // from one round to the next, so it would otherwise read a name stored earlier.
    if (c.saved)
      settings->SetString("Setting.Language", c.saved);
    else
      settings->RemoveSetting("Setting.Language");
    ProcedureLaunch::InitLanguageSettings();
    ProcedureLaunch::InitCurrentVariant();
    EXPECT_EQ(VYQGameEntryBase::Localization()->language(), c.language) << (c.saved ? c.saved : "(none)");
    EXPECT_EQ(VYQGameEntryBase::Resource()->currentVariant(), c.variant) << (c.saved ? c.saved : "(none)");
    // For NoSuchTongue the language is English by now, but the setting must still read
    // NoSuchTongue. With nothing saved it must still read as an empty string.
    EXPECT_EQ(settings->GetString("Setting.Language"), c.saved ? c.saved : "")
        << "the setting is not written back";
  }
  // In editor resource mode the variant stays and the splash goes straight to the preload.
  VYQGameEntryBase::Base()->set_editorResourceMode(true);
  // No case above yields this name, so finding it afterwards shows that the variant was left
  // alone. Outside editor resource mode the saved Korean would have given ko-kr.
  VYQGameEntryBase::Resource()->set_currentVariant("keep");
  settings->SetString("Setting.Language", "Korean");
  ProcedureLaunch::InitLanguageSettings();
  ProcedureLaunch::InitCurrentVariant();
  EXPECT_EQ(VYQGameEntryBase::Resource()->currentVariant(), "keep");
  EXPECT_EQ(ProcedureSplash::NextProcedureName(), "ProcedurePreload");
  // Switching the mode off restores the state for what follows, and shows that this flag alone
  // moves the splash from ProcedurePreload to ProcedureCheckVersion.
  VYQGameEntryBase::Base()->set_editorResourceMode(false);
  EXPECT_EQ(ProcedureSplash::NextProcedureName(), "ProcedureCheckVersion");
}

TEST_F(LaunchTest, SoundSettingsMuteAndSetEachGroup) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, float>> saved;  // setting -> value (muted as 0/1)
    bool musicMuted, soundMuted;
    float musicVolume, soundVolume;
  };
  // The last two cases mute one group and change the volume of the other, so swapping Music and
  // Sound anywhere would fail. What a case does not save is expected unmuted and at 0.7.
  const Case cases[] = {
      {"nothing saved", {}, false, false, 0.7f, 0.7f},
      {"music muted, sound quieter",
       {{"Setting.MusicMuted", 1}, {"Setting.SoundVolume", 0.3f}},
       true,
       false,
       0.7f,
       0.3f},
      {"sound muted, music louder",
       {{"Setting.SoundMuted", 1}, {"Setting.MusicVolume", 1.0f}},
       false,
       true,
       1.0f,
       0.7f},
  };
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  fw::SoundComponent* sound = VYQGameEntryBase::Sound();
  for (const Case& c : cases) {
    // Without this the second case's Setting.MusicMuted would still be stored in the third, which
    // expects the music to play.
    settings->RemoveAllSettings();
    for (auto& [key, value] : c.saved) {
      // The key's name picks the stored type, as the table holds both kinds as float:
      // Setting.MusicMuted with 1 becomes true, Setting.SoundVolume with 0.3 stays a float.
      if (key.find("Muted") != std::string::npos)
        settings->SetBool(key, value > 0);
      else
        settings->SetFloat(key, value);
    }
    ProcedureLaunch::InitSoundSettings();
    EXPECT_EQ(sound->GetSoundGroup("Music")->mute(), c.musicMuted) << c.what;
    EXPECT_EQ(sound->GetSoundGroup("Sound")->mute(), c.soundMuted) << c.what;
    EXPECT_FLOAT_EQ(sound->GetSoundGroup("Music")->volume(), c.musicVolume) << c.what;
    EXPECT_FLOAT_EQ(sound->GetSoundGroup("Sound")->volume(), c.soundVolume) << c.what;
    // The mute step writes both flags back.
    EXPECT_TRUE(settings->HasSetting("Setting.MusicMuted")) << c.what;
    // All settings were removed at the top of the round, so in the first case both flags can exist
    // only because InitSoundSettings wrote them.
    EXPECT_TRUE(settings->HasSetting("Setting.SoundMuted")) << c.what;
    EXPECT_EQ(settings->GetBool("Setting.MusicMuted"), c.musicMuted) << c.what;
  }
}

}  // namespace
}  // namespace gametest
