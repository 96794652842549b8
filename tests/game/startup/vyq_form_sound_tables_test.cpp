// The form, sound and language rows: the binary form reads the same fields as the text form, a
// form row without a module lies in the UI folder, and choosing a language row stores its name.
#include <gtest/gtest.h>

#include "core/entry/vyq_game_entry_base.h"
#include "framework/setting/setting_component.h"
#include "tests/game/support/play_fixture.h"
#include "startup/datatable/data_row.h"
#include "startup/datatable/vyq_form_sound_tables.h"

namespace playtest {
namespace {

using namespace VYQLogic;

class FormSoundTables : public PlayFixture {};

TEST_F(FormSoundTables, BinaryRowsReadTheSameFieldsAsTextRows) {
  VYQUIFormInfo text, bytes;
  ASSERT_TRUE(text.ParseDataRow("\t12013\tTime up\tUI\tGame\tVYQGameTimeForm\tThird\tFalse\tTrue", {}));
  std::vector<uint8_t> row;
  SevenBitEncoding::AppendInt(row, 12013);
  for (const char* s : {"UI", "Game", "VYQGameTimeForm", "Third"}) SevenBitEncoding::AppendString(row, s);
  SevenBitEncoding::AppendBool(row, false);
  SevenBitEncoding::AppendBool(row, true);
  ASSERT_TRUE(bytes.ParseDataRow(std::span<const uint8_t>(row), {}));
  for (const VYQUIFormInfo* f : {&text, &bytes}) {
    EXPECT_EQ(f->Id(), 12013);
    EXPECT_EQ(f->AssetPath(), "Assets/GameMain/VYQResources/UI/Game/Prefabs/VYQGameTimeForm.prefab");
    EXPECT_EQ(f->UIGroupName(), "Third");
    EXPECT_FALSE(f->AllowMultiInstance());
    EXPECT_TRUE(f->PauseCoveredUIForm());
  }
  VYQUIFormInfo flat;
  ASSERT_TRUE(flat.ParseDataRow("\t12009\tLost\tIgnored\t\tVYQGameDeadForm\tThird\tFalse\tFalse", {}));
  EXPECT_EQ(flat.AssetPath(), "Assets/GameMain/VYQResources/UI/VYQGameDeadForm.prefab") << "no module: the root is not used";

  VYQSoundInfo sound;
  std::vector<uint8_t> s;
  SevenBitEncoding::AppendInt(s, 16);
  SevenBitEncoding::AppendString(s, "door_out");
  SevenBitEncoding::AppendFloat(s, 0.8f);
  SevenBitEncoding::AppendInt(s, 2);
  SevenBitEncoding::AppendInt(s, 0);
  SevenBitEncoding::AppendBool(s, true);
  ASSERT_TRUE(sound.ParseDataRow(std::span<const uint8_t>(s), {}));
  EXPECT_EQ(sound.Id(), 16);
  EXPECT_EQ(sound.SoundAssetName(), "door_out");
  // A row cut short is refused, never read past its end.
  s.pop_back();
  VYQSoundInfo cut;
  EXPECT_THROW(cut.ParseDataRow(std::span<const uint8_t>(s), {}), DataRowException);
}

TEST_F(FormSoundTables, ChoosingALanguageRowStoresItsNameForTheNextStart) {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  struct Case {
    const char* row;
    const char* stored;  // null: refused, nothing stored
  };
  const Case cases[] = {{"\t1\tEnglish\tEnglish\t14", "English"},
                        {"\t4\tKorean\t한국어\t28", "Korean"},
                        {"\t2\tChinese\t简体中文\t8", "ChineseSimplified"},
                        {"\t9\tbad\tNowhere\t999", nullptr}};
  for (const Case& c : cases) {
    settings->SetString("Setting.Language", "unchanged");
    VYQLanguageInfo row;
    ASSERT_TRUE(row.ParseDataRow(c.row, {}));
    EXPECT_EQ(row.Choose(), c.stored != nullptr) << c.row;
    EXPECT_EQ(settings->GetString("Setting.Language"), c.stored ? c.stored : "unchanged") << c.row;
  }
}

}  // namespace
}  // namespace playtest
