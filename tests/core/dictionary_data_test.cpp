// The key/value record: typed round trips, the stored JSON form, the getters' creation of missing
// entries, the first use before the settings store is bound, and a restart from the preferences file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/data/builtin_settings.h"
#include "core/data/vyq_dictionary_data.h"
#include "core/data/vyq_group.h"
#include "core_fixture.h"
#include "engine/core/paths.h"
#include "framework/setting/setting_component.h"

namespace {
using DictionaryDataFixture = coretest::CoreFixture;

// Reads the raw text under the record's save key, so a test can compare the exact JSON without
// going through getters that may change it. It goes through Setting(), so it is called only while
// a settings component is bound.
std::string Stored() { return VYQGameEntryBase::Setting()->GetObjectText(VYQDictionaryData::SaveDataKey); }
}  // namespace

TEST_F(DictionaryDataFixture, TypedValuesRoundTripAsTheirTexts) {
  VYQDictionaryData* d = VYQDictionaryData::Instance();
  struct Case {
    const char* key;
    std::function<void()> set;
    const char* text;
    std::function<bool()> readBack;
  };
  // The default given to a getter differs from the value expected, so a lost entry cannot pass by
  // luck: B0 is read with default true and must give false, and Empty is read with "x" and must
  // give an empty text. The long value does not fit in 32 bits, and 0.1f must be written as "0.1"
  // without the digits of its binary rounding.
  const Case cases[] = {
      {"I", [&] { d->SetValue("I", -42); }, "-42", [&] { return d->GetInt("I", 0) == -42; }},
      {"L", [&] { d->SetValue("L", int64_t(1719999999123)); }, "1719999999123",
       [&] { return d->GetLong("L", 0) == 1719999999123; }},
      {"F", [&] { d->SetValue("F", 1.5f); }, "1.5", [&] { return d->GetFloat("F", 0) == 1.5f; }},
      {"F2", [&] { d->SetValue("F2", 0.1f); }, "0.1", [&] { return d->GetFloat("F2", 0) == 0.1f; }},
      {"B1", [&] { d->SetValue("B1", true); }, "1", [&] { return d->GetBool("B1", false); }},
      {"B0", [&] { d->SetValue("B0", false); }, "0", [&] { return !d->GetBool("B0", true); }},
      {"S", [&] { d->SetValue("S", "2024-05-07 10:00:00"); }, "2024-05-07 10:00:00",
       [&] { return d->GetValue("S", "") == "2024-05-07 10:00:00"; }},
      {"List", [&] { d->SetList("List", {"a", "b", "c"}); }, "a,b,c", [&] { return d->GetValue("List", "") == "a,b,c"; }},
      {"Empty", [&] { d->SetList("Empty", {}); }, "", [&] { return d->GetValue("Empty", "x").empty(); }},
  };
  for (const Case& c : cases) {
    c.set();
    // GetDictionary only looks up and gives null for an unknown key. It runs before readBack,
    // because a typed getter would create the missing entry and hide that the setter had stored
    // nothing.
    ASSERT_NE(d->GetDictionary(c.key), nullptr) << c.key;
    EXPECT_EQ(d->GetDictionary(c.key)->Value(), c.text) << c.key;
    EXPECT_TRUE(c.readBack()) << c.key;
  }
  // The defaults are the opposite of the expected results, so both answers must come from the
  // stored text: "2" gives true against false, "-1" gives false against true.
  d->SetValue("B2", "2");
  d->SetValue("Bm", "-1");
  EXPECT_TRUE(d->GetBool("B2", false)) << "any integer above zero is true";
  EXPECT_FALSE(d->GetBool("Bm", true));
  // The failed integer read must not write its default back. If it stored 9, the float read two
  // lines below would return 9 and not 2.5.
  d->SetValue("Bad", "abc");
  EXPECT_EQ(d->GetInt("Bad", 9), 9) << "text of another kind gives the default";
  EXPECT_EQ(d->GetFloat("Bad", 2.5f), 2.5f);
}

// The steps build on each other, so their order matters: the getter stores 5, the add makes it 8,
// the clean removes it, and the last getter creates the key anew.
TEST_F(DictionaryDataFixture, GettersCreateMissingEntriesAndEveryChangeIsStored) {
  VYQDictionaryData* d = VYQDictionaryData::Instance();
  EXPECT_EQ(d->GetInt("A", 5), 5);
  EXPECT_EQ(Stored(), R"({"mList":[{"mKey":"A","mValue":"5"}]})") << "the default is created and saved";
  // With true as third argument the number is added and does not replace the old one: 5 left by
  // GetInt plus 3 gives "8". Without the flag the text would be "3".
  d->SetValue("A", 3, true);
  EXPECT_EQ(d->GetDictionary("A")->Value(), "8") << "added to the stored value";
  d->SetValue("OffLineData", "2024-01-01 00:00:00");
  // The comparison is on the exact text, because this form is what a later start reads back.
  // Numbers are held as JSON strings, and a renamed field or a changed order would fail here.
  EXPECT_EQ(Stored(),
            R"({"mList":[{"mKey":"A","mValue":"8"},{"mKey":"OffLineData","mValue":"2024-01-01 00:00:00"}]})")
      << "entries in order of creation, field names as stored";
  // Cleaning is saved at once too, and the key then holds an empty list, not an empty text.
  d->CleanAllData();
  EXPECT_EQ(Stored(), R"({"mList":[]})");
  EXPECT_EQ(d->GetValue("A", "x"), "x") << "cleaned: the entry is created again";
  EXPECT_EQ(d->GetDictionary("A")->Value(), "x");
}

TEST_F(DictionaryDataFixture, SurvivesARestartThroughThePreferencesFile) {
  VYQDictionaryData* d = VYQDictionaryData::Instance();
  d->SetValue("ShowInterstitial", int64_t(1700000000000));
  d->SetValue("Volume", 0.7f);
  d->SetValue("DayTime", "2024-05-07 23:59:59");
  // Asserted, so that a failed write of the file stops the test here and does not show up as three
  // lost entries after the restart.
  ASSERT_TRUE(VYQGameEntryBase::Setting()->Save());

  Restart();
  VYQDictionaryData* again = VYQDictionaryData::Instance();
  // The count is taken before the getters run, since they add entries that are not there: after a
  // failed load, three reads would bring the list to three by themselves.
  EXPECT_EQ(again->mList.size(), 3u);
  EXPECT_EQ(again->GetLong("ShowInterstitial", 0), 1700000000000);
  EXPECT_EQ(again->GetFloat("Volume", 0), 0.7f);
  EXPECT_EQ(again->GetValue("DayTime", ""), "2024-05-07 23:59:59");
  EXPECT_EQ(again->mList[1].mKey, "Volume") << "order kept";
}

TEST_F(DictionaryDataFixture, FirstUseBeforeBindingLoadsOnceTheStoreIsBound) {
  // The stored text is put in place while the component is still bound and before this test first
  // asks for the record.
  VYQGameEntryBase::Setting()->SetObjectText(VYQDictionaryData::SaveDataKey,
                                             R"({"mList":[{"mKey":"OffLineData","mValue":"old"},{"mKey":"K","mValue":"1"}]})");
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  // Only the accessor is emptied. The component and the text in it live on, and the pointer kept
  // above allows binding it again.
  VYQGameEntryBase::SetSetting(nullptr);

  VYQDictionaryData* early = VYQDictionaryData::Instance();
  ASSERT_NE(early, nullptr) << "never empty";
  // Looked up with GetDictionary on purpose: GetInt or GetValue would create K here and change
  // what the merge has to deal with.
  EXPECT_EQ(early->GetDictionary("K"), nullptr) << "nothing to read yet";
  early->SetValue("OffLineData", "new");

  VYQGameEntryBase::SetSetting(setting);
  VYQDictionaryData* later = VYQDictionaryData::Instance();
  EXPECT_EQ(later, early) << "the same record, now loaded";
  EXPECT_EQ(later->GetValue("K", ""), "1") << "stored entries arrive on the first use after binding";
  EXPECT_EQ(later->GetValue("OffLineData", ""), "new") << "what was written meanwhile wins";
  // The merged list is also written back. It has one entry per key in the stored order:
  // OffLineData keeps its first place with the new text, and K follows untouched.
  EXPECT_EQ(Stored(), R"({"mList":[{"mKey":"OffLineData","mValue":"new"},{"mKey":"K","mValue":"1"}]})");
}

// Each row starts with K = 7 in the store, acts on the record while nothing is bound, binds again
// and compares both the record and the stored text. Cleaning counts as a write, so the stored K
// must not come back after it.
TEST_F(DictionaryDataFixture, AReadBeforeBindingNeverOverwritesTheStoredValue) {
  // Only a write made that early is newer than the store; a read with a default only made the
  // default, and a returning player's day stamps or offline time must survive it.
  struct Case {
    const char* name;
    std::function<void(VYQDictionaryData*)> early;
    // An empty text here and in the next field means that no entry is expected, since the checks
    // below turn a null lookup into "".
    const char* afterK;
    const char* afterNew;
  } cases[] = {
      {"read", [](VYQDictionaryData* d) { EXPECT_EQ(d->GetInt("K", 0), 0); }, "7", ""},
      {"read then write", [](VYQDictionaryData* d) { d->GetInt("K", 0); d->SetValue("K", 9); }, "9", ""},
      {"read a new key", [](VYQDictionaryData* d) { d->GetValue("New", "d"); }, "7", "d"},
      {"cleaned", [](VYQDictionaryData* d) { d->CleanAllData(); }, "", ""},
  };
  for (const Case& c : cases) {
    // Drops the record of the row before. Otherwise a row would begin with its entries, such as K
    // = 9 left by the second row, and not with an unloaded record.
    VYQDictionaryData::ResetForTests();
    fw::SettingComponent* setting = VYQGameEntryBase::Setting();
    setting->SetObjectText(VYQDictionaryData::SaveDataKey, R"({"mList":[{"mKey":"K","mValue":"7"}]})");
    VYQGameEntryBase::SetSetting(nullptr);
    c.early(VYQDictionaryData::Instance());
    VYQGameEntryBase::SetSetting(setting);
    VYQDictionaryData* d = VYQDictionaryData::Instance();
    // Both lookups avoid the typed getters, which would create the entry whose absence is being
    // checked.
    const VYQDictionary* k = d->GetDictionary("K");
    const VYQDictionary* added = d->GetDictionary("New");
    EXPECT_EQ(k ? k->Value() : "", c.afterK) << c.name;
    EXPECT_EQ(added ? added->Value() : "", c.afterNew) << c.name;
    // Memory and store must agree: the pair K and 7 is in the stored text exactly when 7 is
    // expected. So the default 0 of the first row never reaches the store, and 7 does not linger
    // after the write of 9 or after the clean.
    EXPECT_EQ(Stored().find("\"K\",\"mValue\":\"7\"") != std::string::npos, std::string(c.afterK) == "7")
        << c.name << ": " << Stored();
  }
}

// The text breaks off inside its first entry. The failed parse must leave a usable record: the
// list is empty, and a getter can still create an entry in it.
TEST_F(DictionaryDataFixture, DamagedStoredTextStartsEmpty) {
  VYQGameEntryBase::Setting()->SetObjectText(VYQDictionaryData::SaveDataKey, "{\"mList\": [ {\"mKey\": ");
  VYQDictionaryData* d = VYQDictionaryData::Instance();
  // Checked before GetInt, which adds an entry to the list.
  EXPECT_TRUE(d->mList.empty());
  EXPECT_EQ(d->GetInt("A", 1), 1);
}

TEST(GroupTest, ConstructorStoresTheValueOfItsType) {
  VYQGroup s(VYQGroup::DataType::String, "CommonUrl", std::string("http://127.0.0.1/"), "server");
  EXPECT_EQ(s.StrValue(), "http://127.0.0.1/");
  EXPECT_EQ(s.Name(), "CommonUrl");
  EXPECT_EQ(s.Tooltip(), "server");
  // Conversion goes one way only. A String group turns the number 12 into "12", while an Int group
  // given the text "12" further down does not parse it and stays at 0.
  EXPECT_EQ(VYQGroup(VYQGroup::DataType::String, "n", 12).StrValue(), "12") << "text form of a number";
  EXPECT_EQ(VYQGroup(VYQGroup::DataType::Int, "n", 12).Int(), 12);
  EXPECT_TRUE(VYQGroup(VYQGroup::DataType::Bool, "n", true).Bool());
  EXPECT_EQ(VYQGroup(VYQGroup::DataType::Float, "n", 0.5f).Float(), 0.5f);
  EXPECT_EQ(VYQGroup(VYQGroup::DataType::Int, "n", std::string("12")).Int(), 0) << "wrong kind keeps the default";
  EXPECT_EQ(VYQGroup(VYQGroup::DataType::Sprite, "n", std::string("x")).Sprite(), nullptr)
      << "only a sprite is taken as a sprite";

  // The group starts with 7 so that reading 0 after SetType proves a reset; the string is set
  // before the type changes for the same reason.
  VYQGroup g(VYQGroup::DataType::Int, "n", 7);
  g.SetStrValue("kept");
  g.SetType(VYQGroup::DataType::Bool);
  EXPECT_EQ(g.Int(), 0) << "changing the type clears the values";
  EXPECT_EQ(g.StrValue(), "kept") << "but not the string";
}

TEST(BuiltinSettingsTest, ShippedFileAndKindsOfValues) {
  auto shipped = BuiltinSettings::Load();
  // Asserted, because shipped[0] below would read past the end of an empty list.
  ASSERT_FALSE(shipped.empty()) << "Assets/Config/BuiltinSettings.json ships with the game";
  EXPECT_EQ(shipped[0].Name(), "ShowAllLog");
  EXPECT_EQ(shipped[0].Type(), VYQGroup::DataType::Bool);

  // The assets root is shared by the whole process, so the old one is kept and put back at the end
  // for the tests that run afterwards.
  const std::string saved = eng::Paths::AssetsRoot();
  const std::string root = std::string(std::getenv("SORVANE_TEST_TMP")) + "/builtin-assets";
  std::filesystem::create_directories(root + "/Config");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before Load opens the file.
  std::ofstream(root + "/Config/Mixed.json") << R"({"B": true, "I": 3, "F": 0.25, "S": "x", "A": [1], "N": null})";
  std::ofstream(root + "/Config/Broken.json") << "[1, 2]";
  eng::Paths::SetAssetsRoot(root);
  {
    coretest::LogCapture log;
    // The leading "Assets" stands for the root set above, so this reads root +
    // "/Config/Mixed.json". The list follows the order of the file, which is why B, I, F and S are
    // found at 0 to 3.
    auto mixed = BuiltinSettings::Load("Assets/Config/Mixed.json");
    ASSERT_EQ(mixed.size(), 4u) << "an array and a null are skipped";
    EXPECT_TRUE(mixed[0].Bool());
    EXPECT_EQ(mixed[1].Int(), 3);
    EXPECT_EQ(mixed[2].Float(), 0.25f);
    EXPECT_EQ(mixed[3].StrValue(), "x");
    // Counted before the broken and absent files are loaded, so the two warnings belong to A and N
    // alone.
    EXPECT_EQ(log.Count(eng::LogType::Warning), 2);

    VYQGroupDictionary authored;
    authored.Set("I", VYQGroup(VYQGroup::DataType::Int, "I", 9));
    EXPECT_EQ(BuiltinSettings::MergeInto(authored, "Assets/Config/Mixed.json"), 3);
    EXPECT_EQ(authored.Get("I").Int(), 9) << "a value set in the scene wins";
    // The file is valid JSON, but its top level is an array and not an object. It ends in an empty
    // list, just as a file that does not exist.
    EXPECT_TRUE(BuiltinSettings::Load("Assets/Config/Broken.json").empty());
    EXPECT_TRUE(BuiltinSettings::Load("Assets/Config/Missing.json").empty());
  }
  eng::Paths::SetAssetsRoot(saved);
}
