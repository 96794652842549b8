// The game's data-table reader: whole files read through the framework's data-table component on
// the frame loop (fixture tables in both forms), and bad files failing their table with the file
// and the line in the error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/datatable/vyq_level_tables.h"
#include "tests/game/support/tables_fixture.h"

using namespace VYQLogic;

namespace {

// Pointing the assets root at the fixture tree keeps these tests off the game's own tables, and
// Fixture() spells out the path below that root, so a file whose name differs from its table can
// still be loaded.
struct FixtureTables : gametest::TablesFixture {
  std::string AssetsRoot() const override { return std::string(SORVANE_FIXTURES) + "/game/tables"; }
  std::string Fixture(const std::string& file) { return "Assets/GameMain/VYQResources/DataTables/" + file; }
};

}  // namespace

TEST_F(FixtureTables, TextAndBinaryFormsGiveTheSameRows) {
  // The part after the underscore in a name given to Load becomes the table's variant:
  // "MapLevelInfo_bin" is fetched below as GetDataTable<VYQMapLevelInfo>("bin"). This lets two
  // tables of one row type stand side by side.
  Answer text = Load("MapLevelInfo", Fixture("Txt/MapLevelInfo.txt"));
  Answer bytes = Load("MapLevelInfo_bin", Fixture("Bytes/MapLevelInfo.bytes"));
  ASSERT_TRUE(text.ok) << text.error;
  ASSERT_TRUE(bytes.ok) << bytes.error;
  auto* tables = VYQGameEntryBase::DataTable();
  auto* t = tables->GetDataTable<VYQMapLevelInfo>();
  auto* b = tables->GetDataTable<VYQMapLevelInfo>("bin");
  ASSERT_EQ(t->Count(), 3) << "comments and the blank line are skipped";
  ASSERT_EQ(b->Count(), 4);
  // Expected rows in the order of the text file. The comma inside "Level, extra" checks that a
  // plain text cell is not split at commas, and the time of -1 checks that a negative number
  // survives both forms.
  struct Want {
    int id, entity;
    const char* group;
    int difficulty, time, element;
  } want[] = {{1, 10001, "Base", 1, 120, 0}, {2, 10002, "Base", 2, 90, 3}, {5, 10005, "Level, extra", 3, -1, 0}};
  // The index has no bounds check of its own: the ASSERT on a count of 3 above is what keeps
  // want[i++] inside the array.
  int i = 0;
  for (const VYQMapLevelInfo& row : *t) {  // file order
    const Want& w = want[i++];
    // The text row comes from the iteration and its binary partner is looked up by id, so the
    // order of rows in the binary file does not matter here. The binary table's fourth row, id 7,
    // is checked on its own below.
    for (const VYQMapLevelInfo* r : {&row, b->GetDataRow(w.id)}) {
      ASSERT_NE(r, nullptr) << w.id;
      EXPECT_EQ(r->Id(), w.id);
      EXPECT_EQ(r->EntityId(), w.entity) << "cell 2 is data in this table";
      EXPECT_EQ(r->ResourceGroup(), w.group);
      EXPECT_EQ(r->Difficulty(), w.difficulty);
      EXPECT_EQ(r->LevelTime(), w.time);
      EXPECT_EQ(r->NewElementType(), w.element);
    }
  }
  EXPECT_EQ(t->GetDataRow(2)->Unused()[2], 9);
  // The binary reader moves to the next row by the row length, not by what it consumed.
  ASSERT_NE(b->GetDataRow(7), nullptr);
  EXPECT_EQ(b->GetDataRow(7)->LevelTime(), 60);
  EXPECT_EQ(t->GetDataRow(3), nullptr) << "a missing id is no row";

  Answer glText = Load("GameLevelInfo", Fixture("Txt/GameLevelInfo.txt"));
  Answer glBytes = Load("GameLevelInfo_bin", Fixture("Bytes/GameLevelInfo.bytes"));
  ASSERT_TRUE(glText.ok && glBytes.ok) << glText.error << glBytes.error;
  for (const char* variant : {"", "bin"}) {
    const VYQGameLevelInfo* g = tables->GetDataTable<VYQGameLevelInfo>(variant)->GetDataRow(4);
    ASSERT_NE(g, nullptr) << variant;
    EXPECT_EQ(g->MapId(), 3);
    EXPECT_EQ(g->Colors(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(g->Rules(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(g->Pieces(), (std::vector<std::string>{"x"}));
    // 300 does not fit in one byte, so a reader that took a single byte for this field would fail
    // here.
    EXPECT_EQ(g->Exits(), 300);
  }
}

TEST_F(FixtureTables, RemarkCellChangesNothingOutsideTheDataTables) {
  Answer a = Load("EntityInfo", Fixture("Txt/EntityInfo.txt"));
  ASSERT_TRUE(a.ok) << a.error;
  auto* t = VYQGameEntryBase::DataTable()->GetDataTable<VYQEntityInfo>();
  EXPECT_EQ(t->GetDataRow(1)->AssetName(), "Modules/Game/Entity/Level/Level_1");
  EXPECT_EQ(t->GetDataRow(2)->AssetName(), "Modules/Game/Entity/Level/Level_2");
}

TEST_F(FixtureTables, BadRowsFailTheirTableNamingFileAndLine) {
  // Both strings are searched for inside the error, so the folder in front of the file name is
  // free to vary. The closing colon in where matters: without it ":4" would also be found in
  // ":41". Binary rows count from 1 and bytes from 0, as "row 1 (byte 0)" shows.
  struct Case {
    const char* name;
    const char* file;
    const char* where;  // file and line (text) or row and byte (binary)
    // An empty text is found at position 0 of any string, so a case without a reason checks only
    // the place.
    const char* why;
  } cases[] = {
      {"MapLevelInfo_badcell", "Txt/MapLevelInfo_badcell.txt", "MapLevelInfo_badcell.txt:4:",
       "cell 5 (LevelTime) '1O' is not an integer"},
      {"MapLevelInfo_blank", "Txt/MapLevelInfo_blank.txt", "MapLevelInfo_blank.txt:3:", "too few cells"},
      {"MapLevelInfo_dup", "Txt/MapLevelInfo_dup.txt", "MapLevelInfo_dup.txt:2:", "already in the table"},
      {"MapLevelInfo_few", "Txt/MapLevelInfo_few.txt", "MapLevelInfo_few.txt:1:", "Column7 is cell 7"},
      {"GameLevelInfo_piece", "Txt/GameLevelInfo_piece.txt", "GameLevelInfo_piece.txt:1:", "cell 5 (Colors) '1,,2': piece '' is not"},
      {"MapLevelInfo_short", "Bytes/MapLevelInfo_short.bytes", "MapLevelInfo_short.bytes:row 2 (byte 15):",
       "ResourceGroup"},
      {"MapLevelInfo_cut", "Bytes/MapLevelInfo_cut.bytes", "MapLevelInfo_cut.bytes:row 4 (byte 57):",
       "runs past the file's end"},
      {"MapLevelInfo_long", "Bytes/MapLevelInfo_long.bytes", "MapLevelInfo_long.bytes:row 1 (byte 0):",
       "field EntityId at byte 1: a 7-bit number runs past 5 bytes"},
      {"MapLevelInfo_none", "Txt/MapLevelInfo_none.txt", "MapLevelInfo_none.txt", ""},
  };
  for (const Case& c : cases) {
    // A new capture for each case, made before Load because the failure is logged while loading.
    gametest::LogCapture log;
    Answer a = Load(c.name, Fixture(c.file));
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_NE(a.error.find(c.where), std::string::npos) << a.error;
    EXPECT_NE(a.error.find(c.why), std::string::npos) << a.error;
    EXPECT_TRUE(log.Contains(c.where)) << "the failure is logged: " << c.name;
  }
}
