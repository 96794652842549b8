// Music and sounds by id through the framework's sound component, with the game's shipped clips:
// one tracked music, the mute settings checked before anything starts and kept across a restart,
// missing rows and groups, and the row cache read once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "framework/setting/setting_component.h"
#include "framework/sound/sound_component.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

// The sound table's row as this layer reads it (the game's row class lives in the start-up layer).
class TestSoundInfo : public fw::DataRowBase, public SoundInfoRow {
 public:
  // The data table's key; it returns the same number as SoundId, which serves the sound layer's
  // interface.
  int Id() const override { return id; }
  using fw::DataRowBase::ParseDataRow;
  // Fills the row from one tab-separated line. The leading tab makes cell 0 empty, so "\t1\tHome
  // music\tbgm_home\t0.6\t1\t0\tTrue" gives id 1, asset bgm_home, volume 0.6, type 1 and loop
  // true. Cells 2 and 6 are not read.
  bool ParseDataRow(std::string_view text, const fw::UserData&) override {
    auto cells = DataTableCells::SplitRow(text);
    // Cell 7 is the highest one read, so shorter lines are refused before any indexing.
    if (cells.size() < 8) return false;
    // Copied into a string because atoi needs a terminating zero, which a view does not guarantee.
    // Text that is not a number becomes 0.
    id = std::atoi(std::string(cells[1]).c_str());
    asset = std::string(cells[3]);
    volume = std::strtof(std::string(cells[4]).c_str(), nullptr);
    type = std::atoi(std::string(cells[5]).c_str());
    // The match is exact, so "true" or "1" would mean no loop.
    loop = cells[7] == "True";
    return true;
  }
  int SoundId() const override { return id; }
  const std::string& SoundAssetName() const override { return asset; }
  float SoundVolume() const override { return volume; }
  int SoundType() const override { return type; }
  bool SoundLoop() const override { return loop; }
  // In the tests below, type 1 plays as music and type 2 as an effect, while any other, such as 7,
  // plays nothing.
  int id = 0, type = 0;
  std::string asset;
  float volume = 1;
  bool loop = false;
};

struct SoundTest : UIFixture {
  fw::SoundComponent* sound = nullptr;
  fw::DataTableBase* table = nullptr;

  void SetUp() override {
    UIFixture::SetUp();
    // SetUp runs for every test but the row class is registered with the process, so the static
    // flag limits it to the first one.
    static bool registered = false;
    if (!registered) VYQLogic::DataTableExtension::RegisterRowClass<TestSoundInfo>("VYQLogic.VYQSoundInfo");
    registered = true;
    sound = VYQGameEntryBase::Sound();
    table = VYQGameEntryBase::DataTable()->CreateDataTable<TestSoundInfo>();
    ASSERT_NE(table, nullptr);
    Rows("\t1\tHome music\tbgm_home\t0.6\t1\t0\tTrue\n"
         "\t3\tButton click\tui_button\t1\t2\t0\tFalse\n"
         "\t4\tLooping click\tui_button\t0.5\t2\t0\tTrue\n"
         "\t5\tSecond music\tbgm_home\t1\t1\t0\tTrue\n"
         "\t6\tUnknown kind\tui_button\t1\t7\t0\tFalse\n");
  }
  // Adds to the table without clearing it, so rows from earlier calls remain. The result is false
  // when a row is refused, for example for a repeated id.
  bool Rows(const std::string& text) {
    return VYQGameEntryBase::DataTable()->ParseData(*table, "SoundInfo.txt", text);
  }
  // An empty serial counts as not playing, so a refused start can be passed in directly.
  bool Playing(const std::optional<int>& serial) { return serial && sound->IsPlayingSound(*serial); }
  bool MusicMutedSetting() { return VYQGameEntryBase::Setting()->GetBool("Setting.MusicMuted"); }
};

TEST_F(SoundTest, OneMusicAtATimeWithAFadeIn) {
  std::optional<int> first = SoundExtension::PlayMusic(sound, 1);
  ASSERT_TRUE(first);
  Frames(30);
  EXPECT_TRUE(Playing(first));
  EXPECT_EQ(SoundExtension::CurrentMusicId(), 1);
  eng::AudioSystem* audio = eng::AudioSystem::Get();
  const float envelope = audio->GetEnvelope(sound->GetSoundVoice(*first));
  EXPECT_GT(envelope, 0.2f);  // half a second into a one-second fade-in
  EXPECT_LT(envelope, 0.8f);

  std::optional<int> second = SoundExtension::PlaySoundById(sound, 5);  // a kind-1 row is music
  ASSERT_TRUE(second);
  // Checked before another frame runs, so a fade-out of the old music would fail here.
  EXPECT_FALSE(Playing(first));  // the old one stops at once
  Frames(3);
  EXPECT_TRUE(Playing(second));
  EXPECT_EQ(SoundExtension::PlayingMusicSerialId(), second);

  SoundExtension::StopMusic(sound);
  EXPECT_FALSE(Playing(second));
  EXPECT_EQ(SoundExtension::CurrentMusicId(), 0);
  SoundExtension::StopMusic(sound);  // nothing tracked: nothing happens
  EXPECT_FALSE(SoundExtension::PlayingMusicSerialId());
}

TEST_F(SoundTest, MutedMusicNeitherStopsNorStartsAndTheSettingSurvivesARestart) {
  std::optional<int> music = SoundExtension::PlayMusic(sound, 1);
  Frames(3);
  SoundExtension::SetGroupMuted(sound, "Music", true);
  EXPECT_TRUE(sound->GetSoundGroup("Music")->mute());
  // The mute test comes before the running music is stopped, so a refused start leaves both the
  // old music and its tracked id as they were.
  EXPECT_FALSE(SoundExtension::PlayMusic(sound, 5));
  EXPECT_TRUE(Playing(music));
  EXPECT_EQ(SoundExtension::CurrentMusicId(), 1);

  // The setting was written to disk at once.
  eng::PlayerPrefs::ResetForTests();
  eng::PlayerPrefs::Load();
  EXPECT_TRUE(MusicMutedSetting());
  // Even with the extension's own state cleared, music is still refused, so the mute must come
  // from the reloaded setting.
  SoundExtension::Reset();
  EXPECT_FALSE(SoundExtension::PlayMusic(sound, 1));

  SoundExtension::SetGroupMuted(sound, "Music", false);
  eng::PlayerPrefs::ResetForTests();
  eng::PlayerPrefs::Load();
  EXPECT_FALSE(MusicMutedSetting());
  EXPECT_FALSE(sound->GetSoundGroup("Music")->mute());
  std::optional<int> again = SoundExtension::PlayMusic(sound, 1);
  Frames(3);
  EXPECT_TRUE(Playing(again));
}

TEST_F(SoundTest, SoundEffectsFollowTheirRowAndTheirGroupsMute) {
  // Rows 3 and 4 use the same clip, so the loop flag alone explains why one has ended after 60
  // frames and the other still plays.
  std::optional<int> click = SoundExtension::PlaySoundById(sound, 3);
  std::optional<int> loop = SoundExtension::PlaySoundById(sound, 4);
  ASSERT_TRUE(click && loop);
  Frames(60);  // the click is under half a second long
  EXPECT_FALSE(Playing(click));
  EXPECT_TRUE(Playing(loop));
  EXPECT_EQ(SoundExtension::CurrentMusicId(), 0);  // effects are not tracked
  EXPECT_FALSE(SoundExtension::PlaySoundById(sound, 6));   // neither music nor effect
  EXPECT_FALSE(SoundExtension::PlaySoundById(sound, 404)); // no row: silent

  SoundExtension::SetGroupMuted(sound, "Sound", true);
  EXPECT_FALSE(SoundExtension::PlayUISound(sound, 3, false, "Sound"));
  EXPECT_TRUE(SoundExtension::PlayUISound(sound, 3, false, "Music"));  // the test is per group
}

TEST_F(SoundTest, MissingRowsAndGroupsAreLogged) {
  LogCapture log;
  std::optional<int> music = SoundExtension::PlayMusic(sound, 1);
  EXPECT_FALSE(SoundExtension::PlayMusic(sound, 99));
  EXPECT_TRUE(log.Contains("Can not load music '99' from data table."));
  EXPECT_FALSE(Playing(music));  // stopped before the lookup
  // The id is recorded before the row is looked up, so it stays 99 although nothing plays.
  EXPECT_EQ(SoundExtension::CurrentMusicId(), 99);
  EXPECT_FALSE(SoundExtension::PlayUISound(sound, 98, false, "Sound"));
  EXPECT_TRUE(log.Contains("Can not load UI sound '98' from data table."));

  SoundExtension::SetGroupMuted(sound, "", true);
  EXPECT_TRUE(log.Contains("Sound group is invalid."));
  SoundExtension::SetGroupMuted(sound, "Voices", true);
  EXPECT_TRUE(log.Contains("Sound group 'Voices' is invalid."));
  EXPECT_FALSE(VYQGameEntryBase::Setting()->HasSetting("Setting.Muted"));
  // An unknown group is refused before anything is written, so no key with its name appears.
  EXPECT_FALSE(VYQGameEntryBase::Setting()->HasSetting("Setting.VoicesMuted"));
}

TEST_F(SoundTest, RowsAreReadOnceAndARepeatedIdKeepsTheFirst) {
  // This first lookup builds the cache, which is why row 7, added afterwards, stays unseen until
  // Reset.
  ASSERT_NE(SoundExtension::GetSoundInfo(3), nullptr);
  EXPECT_TRUE(Rows("\t7\tLate row\tui_button\t1\t2\t0\tFalse\n"));
  EXPECT_EQ(SoundExtension::GetSoundInfo(7), nullptr);  // the cache was built before it came

  SoundExtension::Reset();
  LogCapture log;
  // The parse reports failure for the repeated id but keeps the first row; the two rows name
  // different clips so that the check can tell them apart.
  EXPECT_FALSE(Rows("\t8\tFirst\tbgm_home\t1\t2\t0\tFalse\n\t8\tSecond\tui_button\t1\t2\t0\tFalse\n"));
  EXPECT_TRUE(log.Contains("already exists"));
  const SoundExtension::SoundRow* row = SoundExtension::GetSoundInfo(8);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->AssetName, "bgm_home");
  // Row 7 was in the table all along and appears now that the cache has been built again.
  EXPECT_EQ(SoundExtension::GetSoundInfo(7)->AssetName, "ui_button");
}

}  // namespace
