// Saved records: quit and pause save every record and then flush the settings store to disk; a
// record loads itself from the preferences; the preference arrays and the text-file service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/data/vyq_data.h"
#include "core/data/vyq_dictionary_data.h"
#include "core/entry/register_core_types.h"
#include "core_fixture.h"
#include "engine/core/paths.h"
#include "framework/setting/setting_component.h"

namespace {

// Passing itself to Data gives each record class its own Instance and Release; Key names the
// preference entry it is loaded from and saved to.
class LevelRecord : public Data<LevelRecord> {
 public:
  std::string Key() const override { return "TestLevelRecord_"; }
  int Level = 0;
  std::string Name;
};
template <class J>
void to_json(J& j, const LevelRecord& r) {
  j = J::object();
  j["Level"] = r.Level;
  j["Name"] = r.Name;
}
template <class J>
void from_json(const J& j, LevelRecord& r) {
  // Fields missing from the saved text fall back to defaults, so older or partial text still
  // loads.
  r.Level = j.value("Level", 0);
  r.Name = j.value("Name", std::string());
}

// A second record type, so that saving is checked for more than one and each is seen to keep its
// own entry.
class CountRecord : public Data<CountRecord> {
 public:
  std::string Key() const override { return "TestCountRecord_"; }
  int Count = 0;
};
template <class J>
void to_json(J& j, const CountRecord& r) {
  j = J::object();
  j["Count"] = r.Count;
}
template <class J>
void from_json(const J& j, CountRecord& r) {
  r.Count = j.value("Count", 0);
}

struct SavedRecordsFixture : coretest::CoreFixture {
  void SetUp() override {
    CoreFixture::SetUp();
    std::error_code ec;
    // The file and its .bak sibling both go, so no earlier run can supply values and the later
    // check that no file exists means something. The error_code overloads keep a missing file from
    // throwing.
    std::filesystem::remove(eng::PlayerPrefs::FilePath(), ec);
    std::filesystem::remove(eng::PlayerPrefs::FilePath() + ".bak", ec);
  }
  void TearDown() override {
    // Records are static and outlive a test. Dropping them makes the next test's first Instance
    // load afresh, and it happens while the fixture is still up.
    LevelRecord::Release();
    CountRecord::Release();
    CoreFixture::TearDown();
  }
  // What the preferences file on disk holds for a key (memory is replaced by the file's contents).
  std::string OnDisk(const std::string& key) {
    // Reloading is what proves a flush: a value set only in memory would be gone after this call.
    eng::PlayerPrefs::Load();
    return eng::PlayerPrefs::GetString(key);
  }
};

}  // namespace

TEST_F(SavedRecordsFixture, PauseAndQuitSaveEveryRecordThenFlush) {
  framework->AddComponent<VYQGamePlayerData>();
  // The first Instance call creates the record and adds it to the manager's list. LevelRecord is
  // touched before CountRecord, which fixes their order there.
  LevelRecord::Instance()->Level = 4;
  LevelRecord::Instance()->Name = "ann";
  CountRecord::Instance()->Count = 2;
  auto& list = DataManager::Instance()->GetDataList();
  ASSERT_GE(list.size(), 2u);
  // Counted from the end, since other records may already be in the list ahead of these two.
  EXPECT_EQ(list[list.size() - 2], LevelRecord::Instance()) << "records join the list in order of first use";

  engine->SendPause(false);
  Frames(1);
  EXPECT_FALSE(std::filesystem::exists(eng::PlayerPrefs::FilePath())) << "resuming saves nothing";

  // No frame runs between this call and the disk check, so saving and flushing must finish inside
  // the call; the same holds for SendQuit below.
  engine->SendPause(true);
  EXPECT_EQ(OnDisk("TestLevelRecord_"), R"({"Level":4,"Name":"ann"})") << "saved and flushed to disk";
  EXPECT_EQ(OnDisk("TestCountRecord_"), R"({"Count":2})");

  CountRecord::Instance()->Count = 3;
  VYQDictionaryData::Instance()->SetValue("OffLineData", "stamp");
  engine->SendQuit();
  EXPECT_EQ(OnDisk("TestCountRecord_"), R"({"Count":3})");
  // Searches for the value inside the saved text, so the test does not depend on the layout of
  // that entry.
  EXPECT_NE(OnDisk(VYQDictionaryData::SaveDataKey).find("stamp"), std::string::npos)
      << "the settings store is written with the records";
}

TEST_F(SavedRecordsFixture, RecordLoadsFromThePreferencesAndReleaseReloads) {
  // Must come before the first Instance call, because a record reads its preferences when it is
  // created.
  eng::PlayerPrefs::SetString("TestLevelRecord_", R"({"Level":9,"Name":"bo"})");
  eng::PlayerPrefs::SetString("TestCountRecord_", "{broken");
  EXPECT_EQ(LevelRecord::Instance()->Level, 9);
  EXPECT_EQ(LevelRecord::Instance()->Name, "bo");
  EXPECT_EQ(CountRecord::Instance()->Count, 0) << "damaged text: the default record";

  LevelRecord::Instance()->Level = 10;
  // Without this Save, Release would discard the 10 and the next Instance would read 9 again.
  LevelRecord::Instance()->Save();
  LevelRecord::Release();
  // Releasing one record must leave the other listed exactly once. The cast matches the list's
  // element type, which std::count compares against.
  EXPECT_EQ(std::count(DataManager::Instance()->GetDataList().begin(), DataManager::Instance()->GetDataList().end(),
                       static_cast<IData*>(CountRecord::Instance())),
            1);
  EXPECT_EQ(LevelRecord::Instance()->Level, 10) << "loaded again from what Save wrote";
}

TEST_F(SavedRecordsFixture, SaveAllWithNoRecordOnlyFlushesTheStore) {
  // A separate manager with an empty list, not the shared instance, so no record can add an entry
  // of its own to the store.
  DataManager manager;
  VYQGameEntryBase::Setting()->SetInt("Only", 1);
  manager.SaveAll();
  eng::PlayerPrefs::Load();
  EXPECT_EQ(eng::PlayerPrefs::GetInt("Only"), 1) << "the store was written to disk";
  EXPECT_EQ(eng::PlayerPrefs::Count(), 1u) << "and nothing else was saved";
}

TEST_F(SavedRecordsFixture, PreferenceArrays) {
  using namespace VYQPrefsExtension;
  EXPECT_TRUE(SetIntArray("ints", {1, 2, 3}));
  EXPECT_EQ(eng::PlayerPrefs::GetString("ints"), "1|2|3");
  EXPECT_EQ(GetIntArray("ints"), (std::vector<int>{1, 2, 3}));
  // The fallback list is cut to the requested size, so five values with size 3 give the first
  // three; the next form repeats a single value instead.
  EXPECT_EQ(GetIntArray("none", std::vector<int>{5, 6, 7, 8, 9}, 3), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(GetIntArray("none", 4, 2), (std::vector<int>{4, 4}));
  EXPECT_FALSE(SetIntArray("ints", {}));
  // The default x tells a present but empty entry from an absent one. Here the key exists, so the
  // next read ignores its fallback of two 4s and gives an empty list.
  EXPECT_EQ(eng::PlayerPrefs::GetString("ints", "x"), "") << "an empty integer array overwrites with nothing";
  EXPECT_EQ(GetIntArray("ints", 4, 2), std::vector<int>()) << "present but empty";

  EXPECT_TRUE(SetStringArray("strs", {"a", "b"}));
  EXPECT_EQ(GetStringArray("strs"), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(SetStringArray("strs", {}));
  EXPECT_EQ(GetStringArray("strs"), (std::vector<std::string>{"a", "b"})) << "an empty string array keeps the old value";
  // The empty middle item must survive the round trip, so two separators in a row have to read
  // back as an item.
  EXPECT_TRUE(SetStringArray("csv", ',', {"x", "", "y"}));
  EXPECT_EQ(GetStringArray("csv", ','), (std::vector<std::string>{"x", "", "y"}));
  EXPECT_EQ(GetStringArray("none", ',', "d", 2), (std::vector<std::string>{"d", "d"}));
}

TEST_F(SavedRecordsFixture, TextFilesAppendReadAndDelete) {
  VYQFilesDataManager* files = VYQFilesDataManager::Instance();
  const std::string dir = eng::Paths::UserData();
  // CreateFile appends to an existing file, so a leftover notes.txt would add lines to the result.
  files->DeleteFile(dir, "notes.txt");
  // The form without a folder writes to the user data folder: the next call names that folder and
  // both lines end up in one file.
  files->CreateFile("notes.txt", "first");
  files->CreateFile(dir, "notes.txt", "second");
  auto lines = files->LoadFile(dir, "notes.txt");
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (std::vector<std::string>{"first", "second"}));
  files->DeleteFile(dir, "notes.txt");
  EXPECT_FALSE(files->LoadFile(dir, "notes.txt").has_value()) << "missing file: nothing, no error";

  coretest::LogCapture log;
  files->CreateFile("/tmp", "sorvane-outside.txt", "no");
  EXPECT_FALSE(std::filesystem::exists("/tmp//sorvane-outside.txt")) << "nothing is written outside the game's folders";
  EXPECT_EQ(log.Count(eng::LogType::Error), 1);
}

TEST_F(SavedRecordsFixture, ThePlayerDataComponentCanComeFromAPrefab) {
  // Fills the type registry, so it must run before the lookups by name below.
  RegisterCoreTypes();
  const eng::TypeInfo* t = eng::TypeRegistry::Get().Find("VYQGamePlayerData");
  ASSERT_NE(t, nullptr);
  // The factory is a callable that may be empty; the assertion stops the test before it is called.
  ASSERT_TRUE(t->createComponent);
  eng::Component* c = framework->AddComponentInstance(t->createComponent());
  EXPECT_NE(dynamic_cast<VYQGamePlayerData*>(c), nullptr);
  EXPECT_NE(eng::TypeRegistry::Get().Find("PlatformComponentBase"), nullptr);
}
