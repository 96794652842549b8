// Data tables loaded by name through the row-class registry on the real frame loop (small fixture
// tables), the failure answers of bad names and unknown classes, the cell format, the model base's
// two JSON forms and the class factory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_fixture.h"
#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_model_base.h"
#include "core/data/vyq_network_extension.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"

namespace {

// A row as the start-up layer writes them: leading column, id, then its cells.
class TestShopInfo : public VYQModelBase {
  SV_MODEL(TestShopInfo)
 public:
  std::string name;
  using VYQModelBase::ParseDataRow;
  // Example: the row "\t2\tsecond" splits into "", "2" and "second", giving id 2 and name
  // "second". Cell 0 is the leading column and is skipped.
  bool ParseDataRow(std::string_view row, const fw::UserData&) override {
    auto cells = VYQLogic::DataTableExtension::SplitRow(row);
    // Guards the indexing of cells 1 and 2 below; a shorter row is refused.
    if (cells.size() < 3) return false;
    // std::stoi throws on text that is no number, so the id cells of the fixture tables must be
    // numeric.
    m_Id = std::stoi(std::string(cells[1]));
    name = std::string(cells[2]);
    return true;
  }
};

// failed and errors are filled together, so the same index in both describes one failed load.
struct Answers {
  std::vector<std::string> ok, failed, errors;
};

struct DataTableTest : coretest::ConfigFixture {
  Answers answers;
  void SetUp() override {
    // Has to come first: it creates the event component used below and resets the table extension
    // before the row class is registered.
    ConfigFixture::SetUp();
    // The key is the row-class prefix "VYQLogic.VYQ" followed by the table name "ShopInfo". No
    // other class is registered, which is what makes "NopeInfo" unknown.
    VYQLogic::DataTableExtension::RegisterRowClass<TestShopInfo>("VYQLogic.VYQShopInfo");
    auto* events = VYQGameEntryBase::Event();
    events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId,
                      fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
                        // The cast is valid because the subscription is for this event's id only.
                        answers.ok.push_back(static_cast<const fw::LoadDataTableSuccessEventArgs&>(e).assetName);
                      }));
    events->Subscribe(fw::LoadDataTableFailureEventArgs::EventId,
                      fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
                        const auto& f = static_cast<const fw::LoadDataTableFailureEventArgs&>(e);
                        answers.failed.push_back(f.assetName);
                        answers.errors.push_back(f.errorMessage);
                      }));
  }
  // Answers carry the asset path and not the table name, so the tests compare against this result.
  std::string Asset(const std::string& name) { return VYQAssetUtility::GetDataTableAsset(name, VYQLoadType::Text); }
  // Only starts the load. The result arrives in a later frame through the two subscriptions, so
  // callers must run frames before looking at the answers.
  void Load(const std::string& name) {
    VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), name, Asset(name), this);
  }
};

}  // namespace

TEST_F(DataTableTest, NameGivesRowClassAndVariant) {
  Load("ShopInfo");
  Load("ShopInfo_en");
  // Counts both lists, so a failed load ends the wait at once and shows up in the comparison below
  // instead of running to the frame limit.
  ASSERT_TRUE(FramesUntil([&] { return answers.ok.size() + answers.failed.size() == 2; }));
  EXPECT_EQ(answers.ok, (std::vector<std::string>{Asset("ShopInfo"), Asset("ShopInfo_en")}));
  auto* tables = VYQGameEntryBase::DataTable();
  auto* plain = tables->GetDataTable<TestShopInfo>();
  // The part after the underscore in "ShopInfo_en" names the table, so both tables share one row
  // class and are told apart by "en".
  auto* en = tables->GetDataTable<TestShopInfo>("en");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(en, nullptr);
  EXPECT_EQ(plain->rowTypeName(), "VYQLogic.VYQShopInfo");
  EXPECT_EQ(plain->Count(), 2);
  // The argument is the row's id, not its position: the table holds two rows, and id 2 is the
  // second.
  EXPECT_EQ(plain->GetDataRow(2)->name, "second");
  EXPECT_EQ(en->GetDataRow(1)->name, "first-en");

  std::vector<std::string> names;
  VYQLogic::DataTableExtension::ForEachRow(*plain, [&](const fw::DataRowBase& r) {
    // ForEachRow hands out the base type; the cast holds because this table was created for
    // TestShopInfo rows.
    names.push_back(static_cast<const TestShopInfo&>(r).name);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second"})) << "rows in file order";
}

TEST_F(DataTableTest, BadNamesAndUnknownClassesAnswerWithAFailure) {
  // A name splits at underscores into a class part and an optional variant. The empty name has no
  // class part and "Shop_Info_x" has one part too many, so both are refused before any class
  // lookup; "NopeInfo" is well formed but not registered.
  struct Case {
    std::string name, error;
  } cases[] = {
      {"", "Data table name is invalid."},
      {"Shop_Info_x", "Data table name is invalid."},
      {"NopeInfo", "Can not get data row type with class name 'VYQLogic.VYQNopeInfo'."},
  };
  for (const Case& c : cases) Load(c.name);
  EXPECT_TRUE(answers.failed.empty()) << "answered in a later frame, like a real load";
  ASSERT_TRUE(FramesUntil([&] { return answers.failed.size() == 3; }));
  // Answers come in the order of the calls, so index i matches case i.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(answers.failed[i], Asset(cases[i].name));
    EXPECT_EQ(answers.errors[i], cases[i].error);
  }
  EXPECT_TRUE(answers.ok.empty());
  EXPECT_EQ(VYQGameEntryBase::DataTable()->Count(), 0) << "no table was made";

  // A second load of a loaded table fails too instead of staying silent.
  Load("ShopInfo");
  ASSERT_TRUE(FramesUntil([&] { return answers.ok.size() == 1; }));
  Load("ShopInfo");
  // Four is the three bad names above plus this repeated load.
  ASSERT_TRUE(FramesUntil([&] { return answers.failed.size() == 4; }));
}

TEST_F(DataTableTest, PrefixComesFromConfigurationOnce) {
  // This read also fixes the prefix, built from the configured namespace and file prefix, so it
  // must come before the change below.
  EXPECT_EQ(VYQLogic::DataTableExtension::RowClassPrefix(), "VYQLogic.VYQ");
  // If the new value were used, the class would be "VYQLogic.XShopInfo", which is not registered,
  // and the load would fail.
  config->CustomDic().Set("CustomFilePrefix", VYQGroup(VYQGroup::DataType::String, "CustomFilePrefix", std::string("X")));
  Load("ShopInfo");
  ASSERT_TRUE(FramesUntil([&] { return answers.ok.size() == 1; })) << "the prefix was kept";

  // Without the configuration's names the load is answered with a failure.
  VYQLogic::DataTableExtension::ResetForTests();
  // Works only after the reset above, which drops the kept prefix; the next load then has to build
  // it again and finds no namespace.
  config->CustomDic().Remove("CustomNameSpace");
  Load("ShopInfo_en");
  ASSERT_TRUE(FramesUntil([&] { return answers.failed.size() == 1; }));
}

TEST_F(DataTableTest, FrameworkCopyNamesTheAssembly) {
  coretest::LogCapture log;
  // Set before the loads so that the class name looked up appears in the log.
  config->CustomDic().Set("ShowAllLog", VYQGroup(VYQGroup::DataType::Bool, "ShowAllLog", true));
  VYQFramework::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), "ShopInfo", Asset("ShopInfo"), this);
  VYQFramework::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), "NopeInfo", Asset("NopeInfo"), this,
                                                  std::string("Other"));
  ASSERT_TRUE(FramesUntil([&] { return answers.ok.size() + answers.failed.size() == 2; }));
  // The assembly follows the class name after a comma, VYQLogic unless the caller passes another.
  // It is not part of the registration: the class was registered without it, yet this load
  // succeeds.
  EXPECT_TRUE(log.Contains("VYQLogic.VYQShopInfo, VYQLogic"));
  ASSERT_EQ(answers.errors.size(), 1u);
  EXPECT_EQ(answers.errors[0], "Can not get data row type with class name 'VYQLogic.VYQNopeInfo, Other'.");
}

TEST(DataTableCells, RowsSplitOnTabsAndCellsLoseTheirQuotes) {
  // Only tabs separate cells, so "x,y" stays whole. Quotes are removed at a cell's two ends, even
  // when doubled, and a closing carriage return goes too, but quotes inside the text stay. A
  // trailing tab adds an empty last cell, and an empty row is one empty cell, not none.
  struct Case {
    const char* row;
    std::vector<std::string> cells;
  } cases[] = {
      {"\t1\tint\tA\t12", {"", "1", "int", "A", "12"}},
      {"\t3\t\"x,y\"\t\"\"", {"", "3", "x,y", ""}},
      {"a\t\tb\t", {"a", "", "b", ""}},
      {"\"\"quoted\"\"\r", {"quoted"}},
      {"in \"side\" kept", {"in \"side\" kept"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    auto cells = VYQLogic::DataTableExtension::SplitRow(c.row);
    std::vector<std::string> got(cells.begin(), cells.end());
    EXPECT_EQ(got, c.cells) << c.row;
  }
}

TEST(DataTableCells, CompositeCells) {
  EXPECT_EQ(VYQLogic::DataTableExtension::ParseVector3("1,2.5,-3"), eng::Vector3(1, 2.5f, -3));
  // Blanks around the parts are ignored.
  EXPECT_EQ(VYQLogic::DataTableExtension::ParseVector2(" 4 , 5 "), eng::Vector2(4, 5));
  EXPECT_EQ(VYQLogic::DataTableExtension::ParseVector4("1,2,3,4"), eng::Vector4(1, 2, 3, 4));
  EXPECT_EQ(VYQLogic::DataTableExtension::ParseRect("0,0,10,20"), eng::Rect(0, 0, 10, 20));
  EXPECT_EQ(VYQLogic::DataTableExtension::ParseColor("1,0.5,0,1"), eng::Color(1, 0.5f, 0, 1));
  // Parts are whole bytes from 0 to 255 here, while ParseColor above takes fractions.
  EXPECT_EQ(VYQLogic::DataTableExtension::ParseColor32("255,128,0,255"), eng::Color32(255, 128, 0, 255));
  auto q = VYQLogic::DataTableExtension::ParseQuaternion("0,0,0.7071,0.7071");
  EXPECT_FLOAT_EQ(q.z, 0.7071f);
  // Too few parts, a part that is no number, a byte out of range: zeros, never a crash.
  EXPECT_EQ(VYQLogic::DataTableExtension::ParseVector3("1,2"), eng::Vector3());
  EXPECT_EQ(VYQLogic::DataTableExtension::ParseVector2("a,b"), eng::Vector2());
  EXPECT_EQ(VYQLogic::DataTableExtension::ParseColor32("256,0,0,0"), eng::Color32(0, 0, 0, 0));
}

TEST(DataTableCells, DirectionsAsVectors) {
  // The last row casts 9, which matches none of the four directions above it, and gets the same
  // vector as Top.
  struct Case {
    DirectionRotation d;
    eng::Vector2 v;
  } cases[] = {{DirectionRotation::Top, {0, 1}},
               {DirectionRotation::Left, {-1, 0}},
               {DirectionRotation::Right, {1, 0}},
               {DirectionRotation::Bottom, {0, -1}},
               {DirectionRotation(9), {0, 1}}};
  for (const Case& c : cases) EXPECT_EQ(CommonExtension::ToVector2(c.d), c.v);
}

namespace {
// Holds two separate field lists. Reflect serves Serialization and Deserialization; ReflectMapper
// serves Serialization2 and Create.
class TestAdData : public VYQModelBase {
  SV_MODEL(TestAdData)
 public:
  int mStatus = 0;
  std::string mPlacement;
  int shown = 0;  // a property of the reader/writer form only
  template <class B>
  static void Reflect(B& b) {
    // Writes the base's m_Id ahead of the class's own fields. ReflectMapper makes no such call, so
    // its form carries no id.
    VYQModelBase::Reflect(b);
    b.Field("mStatus", &TestAdData::mStatus);
    b.Field("mPlacement", &TestAdData::mPlacement);
  }
  template <class B>
  static void ReflectMapper(B& b) {
    b.Field("mStatus", &TestAdData::mStatus);
    b.Field("Shown", &TestAdData::shown);
  }
};

class TestPoint : public VYQModelBase {
  SV_MODEL(TestPoint)
 public:
  // Must be spelled out: the constructor below suppresses the implicit one, and registration
  // without arguments needs it.
  TestPoint() = default;
  TestPoint(int x, std::string label) : x(x), label(std::move(label)) {}
  int x = 0;
  std::string label;
};
}  // namespace

TEST(ModelBase, TwoJsonFormsInFieldOrder) {
  TestAdData ad;
  ad.mStatus = 1;
  ad.mPlacement = "reward";
  ad.shown = 3;
  EXPECT_EQ(ad.Serialization(), R"({"m_Id":0,"mStatus":1,"mPlacement":"reward"})");
  EXPECT_EQ(ad.Serialization2(), R"({"mStatus":1,"Shown":3})");

  auto read = VYQModelBase::Create<TestAdData>(R"({"mStatus":2,"Shown":5,"mPlacement":"ignored"})");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->mStatus, 2);
  EXPECT_EQ(read->shown, 5);
  EXPECT_EQ(read->mPlacement, "") << "not a field of the reader's form";
  auto stored = ad.Deserialization<TestAdData>(R"({"m_Id":4,"mPlacement":"x"})");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Id(), 4);
  EXPECT_EQ(stored->mPlacement, "x");
  EXPECT_EQ(VYQModelBase::Create<TestAdData>("not json"), nullptr);
  // Valid JSON, but an array where an object is needed, so the result is null as it is for broken
  // text.
  EXPECT_EQ(VYQClassFactory::GetClassByJsonMapper<TestAdData>("[1]"), nullptr);
}

TEST(ModelBase, FactoryMakesOnlyRegisteredNames) {
  VYQClassFactory::Register<TestPoint>("VYQ.Point");
  // The same name holds both a plain and an argument-taking maker; the call's arguments decide
  // which one is used.
  VYQClassFactory::RegisterWithArgs<TestPoint, int, std::string>("VYQ.Point");
  // Callers leave out the "VYQ." of the registered name; the factory adds it.
  auto p = VYQClassFactory::GetClassAs<TestPoint>("Point");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->x, 0);
  FactoryArg args[] = {7, std::string("seven")};
  auto made = std::static_pointer_cast<TestPoint>(VYQClassFactory::GetClassByName("Point", args));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->label, "seven");
  // 7.0 is a double and is not converted to the int the maker was registered with, so no object is
  // made.
  FactoryArg wrong[] = {7.0, std::string("seven")};
  EXPECT_EQ(VYQClassFactory::GetClassByName("Point", wrong), nullptr);
  EXPECT_EQ(VYQClassFactory::GetClassByName("Unknown"), nullptr);
  EXPECT_EQ(VYQClassFactory::GetClassAs<TestAdData>("Point"), nullptr) << "registered as another type";
  // Builds the type directly from the constructor arguments, with no registered name involved.
  EXPECT_EQ(VYQClassFactory::GetClass<TestPoint>(3, std::string("c"))->x, 3);
}

TEST(NetworkExtension, OnlyTheOptionFormQueues) {
  struct Service : UpdateResourceServiceBase {
    std::vector<std::pair<std::string, int>> queued;
    void UpdateResources(const std::string& group, Callback, int priority, Callback) override {
      queued.push_back({group, priority});
    }
  } service;
  // Of the four calls only the last reaches the service: the first two give no priority, and the
  // third gives one but has an empty group name.
  VYQNetworkExtension::TryUpdateResources(&service, std::vector<std::string>{"Base"}, {});
  VYQNetworkExtension::TryUpdateResources(&service, std::string("Base"), {});
  VYQNetworkExtension::TryUpdateResources(&service, std::string(""), {}, 3);
  VYQNetworkExtension::TryUpdateResources(&service, std::string("Level_12"), {}, 3);
  // Stops the test here if nothing was queued, since the next line reads element 0.
  ASSERT_EQ(service.queued.size(), 1u);
  EXPECT_EQ(service.queued[0], (std::pair<std::string, int>{"Level_12", 3}));
}
