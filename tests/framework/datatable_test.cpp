// Data tables read through the frame loop: exactly one success or failure event per read, in a
// later frame, for good, unparsable, duplicate-id, missing and destroyed cases; rows by id and in
// file order; row classes by registered name; the bytes row format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/time.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/utility/text.h"
#include "fw_test_support.h"

using namespace fw;

namespace {

// Row "<id>\t<name>\t<price>"; rejects rows whose id is not a number.
struct ShopRow : DataRowBase {
  int id = 0;
  std::string name;
  float price = 0;
  int Id() const override { return id; }
  bool ParseDataRow(std::string_view row, const UserData&) override {
    std::vector<std::string_view> cells;
    size_t s = 0;
    // Runs one step past the last character, so the last cell is closed without a tab after it.
    // "1\tGold\t0.99" gives three cells, and an empty row gives one empty cell.
    for (size_t i = 0; i <= row.size(); ++i)
      if (i == row.size() || row[i] == '\t') {
        cells.push_back(row.substr(s, i - s));
        s = i + 1;
      }
    // Cells after the third are ignored. A row refused here may already have written id, but not
    // name or price.
    if (cells.size() < 3 || !text::TryParseInt(cells[0], id)) return false;
    name = std::string(cells[1]);
    return text::TryParseFloat(cells[2], price);
  }
  // A bytes row holds the same tab-separated text, so it is viewed in place as characters and goes
  // through the text parser.
  bool ParseDataRow(std::span<const uint8_t> bytes, const UserData& ud) override {
    return ParseDataRow(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ud);
  }
};

// One report of a finished read, from either the event or the caller's callback, so the two can be
// compared field by field.
struct Outcome {
  std::string kind, asset, error;
  int frame;
  const void* userData;
};

struct DataTableFixture : fwtest::EngineFixture {
  EventComponent* events = nullptr;
  DataTableComponent* tables = nullptr;
  std::vector<Outcome> outcomes;
  void OnSuccess(const void*, const GameEventArgs& e) {
    // The cast relies on this handler being subscribed under the matching EventId only. The
    // strings are copied, so the record does not depend on the event object.
    auto& a = static_cast<const LoadDataTableSuccessEventArgs&>(e);
    outcomes.push_back({"success", a.assetName, "", eng::Time::frameCount(), a.userData.Address()});
  }
  void OnFailure(const void*, const GameEventArgs& e) {
    auto& a = static_cast<const LoadDataTableFailureEventArgs&>(e);
    outcomes.push_back({"failure", a.assetName, a.errorMessage, eng::Time::frameCount(), a.userData.Address()});
  }
  void SetUp() override {
    EngineFixture::SetUp();
    events = Add<EventComponent>();
    tables = Add<DataTableComponent>();
    events->Subscribe(LoadDataTableSuccessEventArgs::EventId, EventHandler::Of<&DataTableFixture::OnSuccess>(this));
    events->Subscribe(LoadDataTableFailureEventArgs::EventId, EventHandler::Of<&DataTableFixture::OnFailure>(this));
    // One frame passes after the components are added and subscribed, before a test makes its
    // first request.
    Frames(1);
  }
};

}  // namespace

TEST_F(DataTableFixture, EachReadRaisesExactlyOneEventInALaterFrameAndTellsItsCallerAFrameBefore) {
  struct Case {
    const char* name;
    const char* content;  // null: no file
    bool destroyBeforeArrival;
    const char* expected;
    int rows;
  };
  // The good file also has a comment line, a blank line and a CRLF ending, none of which counts as
  // a row. A bad line ends the read but keeps the rows before it: "unparsable" is left with 1 row,
  // without row 3, and "duplicate" with its first row. An empty file is a success with 0 rows.
  const Case cases[] = {
      {"good", "# id\tname\tprice\n1\tGold\t0.99\n\n2\tHammer\t1.5\r\n", false, "success", 2},
      {"unparsable", "1\tGold\t0.99\nnot-a-number\tX\t1\n3\tY\t2\n", false, "failure", 1},
      {"duplicate", "1\tGold\t0.99\n1\tAgain\t2\n", false, "failure", 1},
      {"empty", "", false, "success", 0},
      {"missing", nullptr, false, "failure", 0},
      {"destroyed", "1\tGold\t1\n", true, "failure", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    outcomes.clear();
    // Without content only the path is made up and no file is written, which gives the missing
    // case.
    std::string asset = "Assets/DataTables/" + std::string(c.name) + ".txt";
    if (c.content) asset = WriteAsset("DataTables/" + std::string(c.name) + ".txt", c.content);
    DataTable<ShopRow>* t = tables->CreateDataTable<ShopRow>(c.name);
    ASSERT_NE(t, nullptr);
    int requestFrame = eng::Time::frameCount();
    std::vector<Outcome> told;
    // The callback refers to told and asset by reference. Both live until the end of this pass
    // through the loop, after the frames in which the read reports.
    tables->ReadData(t, asset, 100, this, [&](bool ok, const std::string& message) {
      told.push_back({ok ? "success" : "failure", asset, message, eng::Time::frameCount(), nullptr});
    });
    // The table goes away while its read is still pending. The read must still report one failure,
    // without using the table.
    if (c.destroyBeforeArrival) tables->DestroyDataTable<ShopRow>(c.name);
    EXPECT_TRUE(outcomes.empty() && told.empty()) << "nothing is reported inside the request";
    // More frames than one read needs, so a second report would be caught as well.
    Frames(4);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, c.expected) << outcomes[0].error;
    // The caller hears in the frame the read ends; the event is delivered at the next frame's start.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, outcomes[0].kind);
    EXPECT_EQ(told[0].error, outcomes[0].error);
    EXPECT_EQ(told[0].frame + 1, outcomes[0].frame);
    EXPECT_EQ(outcomes[0].asset, asset);
    EXPECT_GT(outcomes[0].frame, requestFrame);
    EXPECT_EQ(outcomes[0].userData, this);
    // A destroyed table cannot be looked up, so its rows are not counted.
    if (!c.destroyBeforeArrival) {
      EXPECT_EQ(tables->GetDataTable<ShopRow>(c.name)->Count(), c.rows);
    }
  }
  EXPECT_EQ(tables->LoadingCount(), 0);
}

TEST_F(DataTableFixture, RowsByIdInFileOrderAndByPredicate) {
  DataTable<ShopRow>* t = tables->CreateDataTable<ShopRow>();
  // ParseData works at once on text already in memory, so no frames have to pass. The ids are out
  // of order on purpose, to tell file order from id order.
  ASSERT_TRUE(tables->ParseData(*t, "x.txt", "30\tC\t3\n10\tA\t1\n20\tB\t2\n"));
  ASSERT_NE(t->GetDataRow(20), nullptr);
  EXPECT_EQ(t->GetDataRow(20)->name, "B");
  EXPECT_EQ(t->GetDataRow(99), nullptr);
  std::string order;
  for (const ShopRow& r : *t) order += r.name;
  EXPECT_EQ(order, "CAB") << "file order, not id order";
  auto cheap = t->GetDataRows([](const ShopRow& r) { return r.price < 2.5f; });
  ASSERT_EQ(cheap.size(), 2u);
  EXPECT_EQ(cheap[0]->name, "A");
  EXPECT_EQ(cheap[1]->name, "B");
  EXPECT_EQ(t->MinIdDataRow()->id, 10);
  EXPECT_EQ(t->MaxIdDataRow()->id, 30);
  // The removed row is the middle one. C and B remain, so B moves from position 2 to 1 and its
  // entry in the id lookup has to move with it.
  EXPECT_TRUE(t->RemoveDataRow(10));
  EXPECT_EQ(t->GetDataRow(20)->name, "B") << "index stays right after a removal";
  EXPECT_EQ(t->GetDataRowAt(1)->name, "B");
}

TEST_F(DataTableFixture, RowClassesByRegisteredNameOnly) {
  DataRowRegistry::Register<ShopRow>("VYQLogic.TestShopRow");
  std::string asset = WriteAsset("DataTables/TestShopRow_en.txt", "5\tFive\t5\n");
  EXPECT_TRUE(tables->LoadDataTable("VYQLogic.TestShopRow", "en", asset, 100, UserData()));
  // The same row class and table name as the line above, so the load is refused although the first
  // one is still under way.
  EXPECT_FALSE(tables->LoadDataTable("VYQLogic.TestShopRow", "en", asset, 100, UserData())) << "exists";
  EXPECT_FALSE(tables->LoadDataTable("VYQLogic.NoSuchRow", "", asset, 100, UserData()));
  Frames(3);
  ASSERT_EQ(outcomes.size(), 1u) << "refused loads raise nothing";
  DataTable<ShopRow>* t = tables->GetDataTable<ShopRow>("en");
  ASSERT_NE(t, nullptr);
  // The full name is the registered class name, a dot and the table name. The lookup by type and
  // the lookup by name must find the same table.
  EXPECT_EQ(t->fullName(), "VYQLogic.TestShopRow.en");
  EXPECT_EQ(t->GetDataRow(5)->name, "Five");
  EXPECT_EQ(tables->GetDataTable("VYQLogic.TestShopRow", "en"), t);
}

TEST_F(DataTableFixture, BytesRowsAreLengthPrefixed) {
  DataTable<ShopRow>* t = tables->CreateDataTable<ShopRow>();
  std::string row1 = "1\tA\t1", row2(200, 'x');
  row2 = "2\t" + row2 + "\t2";  // longer than 127 bytes: a two-byte length
  std::string data;
  data.push_back(char(row1.size()));
  data += row1;
  // Row 2 has 2 + 200 + 2 = 204 bytes. The first length byte holds the low seven bits, 76, with
  // the top bit set to say that another follows. The second holds 204 >> 7 = 1, and 1 * 128 + 76 =
  // 204.
  data.push_back(char(0x80 | (row2.size() & 0x7f)));
  data.push_back(char(row2.size() >> 7));
  data += row2;
  ASSERT_TRUE(tables->ParseData(*t, "Assets/x.bytes", data));
  EXPECT_EQ(t->Count(), 2);
  EXPECT_EQ(t->GetDataRow(2)->name.size(), 200u);
  DataTable<ShopRow>* cut = tables->CreateDataTable<ShopRow>("cut");
  // Three bytes short, row 2 still announces 204 bytes but only 201 are left, so the parse has to
  // fail instead of reading past the end.
  EXPECT_FALSE(tables->ParseData(*cut, "Assets/x.bytes", data.substr(0, data.size() - 3))) << "truncated";
}
