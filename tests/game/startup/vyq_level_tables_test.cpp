// The level tables as shipped: every table with a row class loads from its text file, map rows
// point at entity rows whose layouts exist, the "Common" values that level play reads are there in
// the form they need, and the level summary table matches the layouts it describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/vyq_common_service.h"
#include "startup/datatable/vyq_level_tables.h"
#include "tests/game/support/tables_fixture.h"

using namespace VYQLogic;

namespace {

// Loads the tables afresh for each test. A fatal failure in SetUp keeps gtest from running the
// test body, so the bodies can join tables without checking each load again.
struct ShippedTables : gametest::TablesFixture {
  void SetUp() override {
    TablesFixture::SetUp();
    for (std::string_view name : VYQDataTableNameList) {
      // A listed name without a row class is passed over, not failed, so this loop alone would not
      // notice a class that went missing.
      if (!DataTables::HasRowClass(name)) continue;
      Answer a = Load(std::string(name));
      ASSERT_TRUE(a.ok) << a.asset << ": " << a.error;
    }
  }
  /// The layout prefab of an entity row, as JSON (null when missing).
  nlohmann::json Layout(const VYQEntityInfo& entity) {
    std::string path = VYQAssetUtility::GetEntityAsset(entity.AssetName(), true);
    // AssetsRoot() already stands for the Assets folder, so the seven characters of "Assets/" are
    // cut: "Assets/GameMain/x.prefab" is opened as the root plus "/GameMain/x.prefab".
    std::ifstream in(AssetsRoot() + "/" + path.substr(std::string("Assets/").size()));
    // The last argument turns parse exceptions off. Malformed text gives a discarded value and a
    // missing file gives null; neither is an object, so the is_object() checks of the callers
    // catch both.
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  }
};

}  // namespace

TEST_F(ShippedTables, EveryMapHasItsLayout) {
  // These names are spelled out because SetUp skips tables without a row class; losing one of
  // these classes has to fail here.
  for (const char* t : {"CommonInfo", "EntityInfo", "GameElementInfo", "GameLevelInfo", "GuideInfo", "MapLevelInfo",
                        "SceneInfo"})
    EXPECT_TRUE(DataTables::HasRowClass(t)) << t;
  const auto* maps = DataTables::Table<VYQMapLevelInfo>();
  ASSERT_NE(maps, nullptr);
  ASSERT_GE(maps->Count(), 8);
  int previous = 0;
  for (const VYQMapLevelInfo& map : *maps) {
    EXPECT_GT(map.Id(), previous) << "map rows stand in ascending id order";
    previous = map.Id();
    EXPECT_GT(map.LevelTime(), 0) << map.Id();
    EXPECT_FALSE(map.ResourceGroup().empty()) << map.Id();
    const VYQEntityInfo* entity = DataTables::Row<VYQEntityInfo>(map.EntityId());
    ASSERT_NE(entity, nullptr) << "map " << map.Id() << " names entity " << map.EntityId();
    // The entity's asset name must carry the map's own id: map 3 has to lead to Level_3.prefab, so
    // a row pointing at another map's layout fails even though that layout exists.
    EXPECT_EQ(VYQAssetUtility::GetEntityAsset(entity->AssetName(), true),
              "Assets/GameMain/VYQResources/Modules/Game/Entity/Level/Level_" + std::to_string(map.Id()) + ".prefab");
    EXPECT_TRUE(Layout(*entity).is_object()) << entity->AssetName();
    // Type 0 means the map introduces no element. Other values are matched against the ElementType
    // column, not the row id, hence the search by predicate.
    if (map.NewElementType() != 0) {
      auto* elements = DataTables::Table<VYQGameElementInfo>();
      EXPECT_NE(elements->GetDataRow([&](const VYQGameElementInfo& e) { return e.ElementType() == map.NewElementType(); }),
                nullptr)
          << "map " << map.Id() << " introduces an element without a row";
    }
  }
}

TEST_F(ShippedTables, CommonValuesLevelPlayReads) {
  VYQCommonService* common = VYQCommonService::Instance();
  // The service is a shared instance, so it is cleared before InitData fills it from the tables of
  // this test. The log capture has to stand before InitData, or its parse errors would go unseen.
  common->Clear();
  gametest::LogCapture log;
  common->InitData();
  EXPECT_FALSE(log.Contains("ParseData Error"));

  std::string star = common->GetValue<std::string>("Game_Star", "");
  // One string holds both limits. In "0.2,0.6" the comma is at 3, so the parts are substr(0, 3)
  // and substr(4). Without a comma, npos + 1 would wrap to 0 and the whole string would be parsed
  // as the upper limit, so the test stops first.
  size_t comma = star.find(',');
  ASSERT_NE(comma, std::string::npos) << star;
  float low = VYQCommonService::ParseFloat(star.substr(0, comma)), high = VYQCommonService::ParseFloat(star.substr(comma + 1));
  EXPECT_FLOAT_EQ(low, 0.2f);
  EXPECT_FLOAT_EQ(high, 0.6f);
  for (int stars = 1; stars <= 3; ++stars) {
    std::string gold = common->GetValue<std::string>("Game_Gold" + std::to_string(stars), "");
    int lo = 0, hi = 0;
    // sscanf returns how many numbers it converted, so 2 demands both ends of the range; "6" alone
    // gives 1 and stops the test.
    ASSERT_EQ(std::sscanf(gold.c_str(), "%d,%d", &lo, &hi), 2) << gold;
    EXPECT_GE(lo, 6);
    EXPECT_LE(hi, 9);
    EXPECT_LE(lo, hi);
  }
  // The fallback 0 differs from the expected value, so a missing key fails just as a wrong value
  // does.
  EXPECT_FLOAT_EQ(common->GetValue<float>("Bomb_TimerExplosion", 0), 30);
  EXPECT_FLOAT_EQ(common->GetValue<float>("Freeze_Duration", 0), 5);

  // The loop lies inside the maps, so a map past the last one always finds a row.
  int begin = common->GetValue<int>("Loop1_Begin", 0), end = common->GetValue<int>("Loop1_End", 0);
  const auto* maps = DataTables::Table<VYQMapLevelInfo>();
  EXPECT_NE(maps->GetDataRow(begin), nullptr);
  EXPECT_NE(maps->GetDataRow(end), nullptr);
  EXPECT_LE(begin, end);
  // GetDataRowAt takes a position where GetDataRow takes an id. The last position holds the
  // highest id only while the rows ascend, which EveryMapHasItsLayout checks.
  EXPECT_EQ(end, maps->GetDataRowAt(maps->Count() - 1)->Id());
}

// Recounts each summary row from its layout prefab and compares the two, so a changed layout needs
// its summary row changed with it.
TEST_F(ShippedTables, LevelSummaryMatchesTheLayouts) {
  // The codes must be listed, not computed: a star colour is its base plus 100 up to Yellow_Star
  // (9 to 109), but Khaki_Star is 120 and Brown_Star 121.
  static const std::map<std::string, int> colors = {
      {"Red", 0},       {"Blue", 1},       {"Cyan", 2},           {"DarkBlue", 3},        {"DarkGreen", 4},
      {"Green", 5},     {"Orange", 6},     {"Pink", 7},           {"Purple", 8},          {"Yellow", 9},
      {"Khaki", 10},    {"Brown", 11},     {"Dark", 12},          {"DarkNoMove", 13},     {"Red_Star", 100},
      {"Blue_Star", 101}, {"Cyan_Star", 102}, {"DarkBlue_Star", 103}, {"DarkGreen_Star", 104}, {"Green_Star", 105},
      {"Orange_Star", 106}, {"Pink_Star", 107}, {"Purple_Star", 108}, {"Yellow_Star", 109}, {"Khaki_Star", 120},
      {"Brown_Star", 121}};
  static const std::map<std::string, std::string> kinds = {
      {"VYQBlock", "Block"}, {"VYQDoor", "Door"}, {"VYQGD", "Gate"}, {"VYQWall", "Wall"}};
  const auto* summary = DataTables::Table<VYQGameLevelInfo>();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->Count(), DataTables::Table<VYQMapLevelInfo>()->Count()) << "one summary row per map";
  for (const VYQGameLevelInfo& row : *summary) {
    SCOPED_TRACE("map " + std::to_string(row.MapId()));
    const VYQMapLevelInfo* map = DataTables::Row<VYQMapLevelInfo>(row.MapId());
    ASSERT_NE(map, nullptr);
    nlohmann::json layout = Layout(*DataTables::Row<VYQEntityInfo>(map->EntityId()));
    ASSERT_TRUE(layout.is_object());
    int blocks = 0, doors = 0, exits = 0;
    // Vectors, not sets, because the comparison below includes order: colours met as Blue, Red,
    // Blue must be stored as 1, 0.
    std::vector<int32_t> seen;
    std::vector<std::string> pieces;
    // A std::function lets the lambda call itself. Each node's components are handled before its
    // children, depth first, and that order decides the order of colours and pieces.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
      for (const auto& c : node.value("components", nlohmann::json::array())) {
        std::string type = c.value("type", "");
        if (kinds.count(type) && std::find(pieces.begin(), pieces.end(), kinds.at(type)) == pieces.end())
          pieces.push_back(kinds.at(type));
        if (type == "VYQDoor") ++doors;
        if (type != "VYQBlock") continue;
        ++blocks;
        // A block counts once in blocks but brings one or two layers here. A layer without a
        // colour name reads as Red.
        std::vector<std::string> layers = {c.value("colorName", "Red")};
        if (c.value("isHasTopLayer", false)) layers.push_back(c.value("colorTopLayer", "Red"));
        for (const std::string& name : layers) {
          // The check comes before colors.at, which throws on an unknown name. ASSERT leaves only
          // this call of walk, so the callers further up the tree go on.
          ASSERT_TRUE(colors.count(name)) << name;
          if (std::find(seen.begin(), seen.end(), colors.at(name)) == seen.end()) seen.push_back(colors.at(name));
          // The comparison adds 1 or 0 per layer. A Red block with a Blue top adds 2, a Dark one
          // with a Green top adds 1; Dark still enters the colour list.
          exits += name != "Dark" && name != "DarkNoMove";
        }
      }
      for (const auto& child : node.value("children", nlohmann::json::array())) walk(child);
    };
    walk(layout);
    // The size is read from the first component of the root node; without a MapSize it counts as 0
    // by 0.
    auto size = layout["components"][0].value("MapSize", nlohmann::json::array({0, 0}));
    EXPECT_EQ(row.BlockCount(), blocks);
    EXPECT_EQ(row.DoorCount(), doors);
    EXPECT_EQ(row.Colors(), seen);
    EXPECT_EQ(row.Pieces(), pieces);
    EXPECT_EQ(row.Width(), size[0].get<int>());
    EXPECT_EQ(row.Height(), size[1].get<int>());
    EXPECT_EQ(row.Exits(), exits);
    EXPECT_FALSE(row.Rules().empty());
  }
}
