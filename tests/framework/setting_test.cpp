// Settings: typed round trips through the preferences file, object records as JSON, and the
// defaults for absent or damaged values.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/prefs/player_prefs.h"
#include "framework/setting/one_store_write.h"
#include "framework/setting/setting_component.h"
#include "fw_test_support.h"

using namespace fw;

namespace {
// Exercises SettingComponent on top of the preferences store: values set through it, saved,
// cleared from memory and loaded again, and the defaults that stand in for bad or absent ones.
// Record is the sample object; the JSON library finds the two templates below by argument type
// when SetObject and GetObject convert it. The last test covers OneStoreWrite, which holds back
// the saves asked within its scope until the outermost scope ends.
struct Record {
  int Level = 0;
  std::string Name;
  std::vector<int> Ids;
};
// Written field by field in declaration order, as the game's records are.
template <class J>
void to_json(J& j, const Record& r) {
  // Starting from an empty object drops whatever j held. The keys then go in by declaration order,
  // and the exact text checked in the reload test depends on that order.
  j = J::object();
  j["Level"] = r.Level;
  j["Name"] = r.Name;
  j["Ids"] = r.Ids;
}
// The value() call gives the default only for an absent key; a key of the wrong type throws. For
// {"Level": "four"} GetObject therefore has to turn the exception into an empty record.
template <class J>
void from_json(const J& j, Record& r) {
  r.Level = j.value("Level", 0);
  r.Name = j.value("Name", std::string());
  r.Ids = j.value("Ids", std::vector<int>());
}

struct SettingFixture : fwtest::EngineFixture {
  SettingComponent* settings = nullptr;
  void SetUp() override {
    // The base fixture is set up first, and only then is the component added to it.
    EngineFixture::SetUp();
    settings = Add<SettingComponent>();
  }
};
}  // namespace

TEST_F(SettingFixture, ValuesSurviveSaveAndReload) {
  settings->SetBool("Setting.MusicMuted", true);
  settings->SetInt("GameStartCount", 12);
  settings->SetFloat("Setting.MusicVolume", 0.7f);
  settings->SetString("Setting.Language", "ChineseSimplified");
  settings->SetObject("VYQPlayerData_", Record{3, "ann", {1, 2}});
  ASSERT_TRUE(settings->Save());
  // Empties the values in memory, and the check below proves it, so what is read after Load() can
  // only come from the saved file.
  eng::PlayerPrefs::DeleteAll();
  EXPECT_FALSE(settings->HasSetting("GameStartCount"));
  settings->Load();
  EXPECT_TRUE(settings->GetBool("Setting.MusicMuted"));
  EXPECT_EQ(settings->GetInt("GameStartCount"), 12);
  EXPECT_FLOAT_EQ(settings->GetFloat("Setting.MusicVolume"), 0.7f);
  EXPECT_EQ(settings->GetString("Setting.Language"), "ChineseSimplified");
  Record r = settings->GetObject<Record>("VYQPlayerData_");
  EXPECT_EQ(r.Level, 3);
  EXPECT_EQ(r.Name, "ann");
  EXPECT_EQ(r.Ids, (std::vector<int>{1, 2}));
  EXPECT_EQ(settings->GetObjectText("VYQPlayerData_"), R"({"Level":3,"Name":"ann","Ids":[1,2]})");
}

TEST_F(SettingFixture, AbsentOrDamagedValuesGiveDefaults) {
  EXPECT_TRUE(settings->GetBool("OpenNewbee", true));
  EXPECT_EQ(settings->GetInt("none", 5), 5);
  EXPECT_EQ(settings->GetString("Setting.Language", "English"), "English");
  Record empty = settings->GetObject<Record>("VYQLevelPlayData_");
  EXPECT_EQ(empty.Level, 0) << "never stored: an empty record";
  EXPECT_TRUE(empty.Name.empty());
  // Cut off in the middle of the object, so parsing itself fails.
  settings->SetString("Broken_", "{\"Level\": 4,");
  EXPECT_EQ(settings->GetObject<Record>("Broken_").Level, 0) << "bad JSON: an empty record";
  // This one is valid JSON, and fails only when the field is converted to an int.
  settings->SetString("WrongType_", "{\"Level\": \"four\"}");
  EXPECT_EQ(settings->GetObject<Record>("WrongType_").Level, 0);
  settings->SetString("Partial_", "{\"Level\": 9}");
  EXPECT_EQ(settings->GetObject<Record>("Partial_").Level, 9) << "missing fields keep their defaults";
  // A saved flag is 0 or 1, a count within its range: anything else is the default.
  settings->SetInt("Setting.MusicMuted", -999999);
  // Asked with both defaults, to show that the caller's default comes back and not a fixed false.
  EXPECT_FALSE(settings->GetBool("Setting.MusicMuted", false));
  EXPECT_TRUE(settings->GetBool("Setting.MusicMuted", true));
  settings->SetInt("GameStartCount", -1);
  // The last two arguments are the lowest and highest values accepted. Here -1 is below 0 and
  // gives the default, while 1000 below is still within the range.
  EXPECT_EQ(settings->GetInt("GameStartCount", 0, 0, 1000), 0);
  settings->SetInt("GameStartCount", 1000);
  EXPECT_EQ(settings->GetInt("GameStartCount", 0, 0, 1000), 1000);
}

TEST_F(SettingFixture, RemoveAndCount) {
  // Count() covers the whole store, so it has to start from nothing.
  settings->RemoveAllSettings();
  settings->SetInt("a", 1);
  settings->SetBool("b", false);
  EXPECT_EQ(settings->Count(), 2);
  EXPECT_TRUE(settings->HasSetting("b"));
  // A stored false wins over a default of true: the default depends on the key being absent, not
  // on the value.
  EXPECT_FALSE(settings->GetBool("b", true));
  settings->RemoveSetting("a");
  EXPECT_FALSE(settings->HasSetting("a"));
  EXPECT_EQ(settings->Count(), 1);
}

TEST_F(SettingFixture, OneWriteHoldsTheSavesOfOneStepAndWritesThemTogether) {
  ASSERT_TRUE(settings->Save());
  // Reads the file's raw bytes, past the values in memory, so it shows what has really been
  // written.
  auto onDisk = [] {
    std::ifstream in(eng::PlayerPrefs::FilePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  const std::string before = onDisk();
  {
    OneStoreWrite step(settings);
    settings->SetString("PropDataKey_", R"({"102":9})");
    EXPECT_TRUE(settings->Save());
    {
      // The end of this inner scope must not write, because the outer one is still open.
      OneStoreWrite inner(settings);  // a service's own scope inside the step's
      settings->SetString("VYQDrawData_", R"({"List":[]})");
      settings->Save();
    }
    EXPECT_EQ(onDisk(), before) << "nothing reaches the disk before the step ends";
  }
  // Both scopes are closed by now, so the file must hold the value set in each.
  const std::string after = onDisk();
  EXPECT_NE(after.find("PropDataKey_"), std::string::npos);
  EXPECT_NE(after.find("VYQDrawData_"), std::string::npos);
  {
    OneStoreWrite nothing(settings);  // no save asked: no write
  }
  EXPECT_EQ(onDisk(), after);
}
