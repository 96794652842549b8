// Picture, video, ladder and unlock tables: the picture row in both file forms and its failures,
// the ladder row of a step, reward icons, video unlocking, feature unlock levels, and the shipped
// rows pointing at pictures that exist, the local rows' pictures among the shipped textures.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/render/texture.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "tests/game/support/tables_fixture.h"
#include "startup/media/media_address.h"

using namespace VYQLogic;

namespace {

// Points the asset root at small fixture tables, so these tests can compare exact cell values and
// load deliberately broken files.
struct PictureFixtureTables : gametest::TablesFixture {
  std::string AssetsRoot() const override { return std::string(SORVANE_FIXTURES) + "/game/tables"; }
  std::string Fixture(const std::string& file) { return "Assets/GameMain/VYQResources/DataTables/" + file; }
  void LoadOk(const std::string& name, const std::string& file) {
    Answer a = Load(name, Fixture(file));
    ASSERT_TRUE(a.ok) << a.asset << ": " << a.error;
  }
};

}  // namespace

TEST_F(PictureFixtureTables, PictureRowsReadTheSameFromTextAndBytes) {
  LoadOk("ImageInfo", "Txt/ImageInfo.txt");
  // The part after the underscore becomes the variant: this table is fetched below as
  // GetDataTable<VYQImageInfo>("bin"). Both forms therefore stay loaded side by side, and the text
  // form has the empty variant.
  LoadOk("ImageInfo_bin", "Bytes/ImageInfo.bytes");
  auto* tables = VYQGameEntryBase::DataTable();
  // The rows are picked for what a reader could get wrong: a comma inside a name ("pack, big"), a
  // negative level (-1) and both values of IsLocal. Both variants are held to the same list.
  struct Want {
    int id;
    const char* name;
    int source;
    const char* root;
    int level, local;
  } want[] = {{7, "sunset", 1, "LVGP", 3, 1}, {8, "pack, big", 2, "BEACH", -1, 0}, {9, "clip", 8, "VIPVIDEO", 12, 0}};
  for (const char* variant : {"", "bin"}) {
    const auto* t = tables->GetDataTable<VYQImageInfo>(variant);
    ASSERT_NE(t, nullptr) << variant;
    ASSERT_EQ(t->Count(), 3) << variant;
    for (const Want& w : want) {
      const VYQImageInfo* r = t->GetDataRow(w.id);
      ASSERT_NE(r, nullptr) << variant << " " << w.id;
      EXPECT_EQ(r->ImageName, w.name);
      EXPECT_EQ(r->SourceType(), w.source);
      EXPECT_EQ(r->RootType(), w.root);
      EXPECT_EQ(r->Level, w.level);
      EXPECT_EQ(r->IsLocal, w.local);
    }
  }
  // What the picture widgets look up is the loaded table.
  ASSERT_NE(FindImageInfo(9), nullptr);
  EXPECT_EQ(FindImageInfo(9)->ImageName, "clip");
  EXPECT_EQ(FindImageInfo(10), nullptr);
}

TEST_F(PictureFixtureTables, BadPictureRowsFailTheTableNamingTheColumn) {
  // Each case names a part of the error, not all of it. The text error gives line, cell, column
  // and the bad value; for the cut binary file the test stops at "at byte" and leaves the offset
  // open.
  struct Case {
    const char* name;
    const char* file;
    const char* why;
  } cases[] = {
      {"ImageInfo_badcell", "Txt/ImageInfo_badcell.txt", "ImageInfo_badcell.txt:1: cell 4 (SourceType) 'one' is not an integer"},
      {"ImageInfo_cut", "Bytes/ImageInfo_cut.bytes", "field Level at byte"},
  };
  for (const Case& c : cases) {
    gametest::LogCapture log;
    Answer a = Load(c.name, Fixture(c.file));
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_NE(a.error.find(c.why), std::string::npos) << a.error;
  }
}

TEST_F(PictureFixtureTables, LadderStepTakesTheLastRowNotAboveIt) {
  LoadOk("StepInfo", "Txt/StepInfo.txt");
  const auto* t = DataTables::Table<VYQStepInfo>();
  ASSERT_NE(t, nullptr);
  struct Case {
    // With rows 1 and 10, step 9 still takes row 1 and step 10 takes row 10. Past the end, 25
    // stays on row 10. Steps below the first row, 0 and -3, also get row 10, not row 1 and not
    // null.
    int step, row;
  } cases[] = {{5, 1}, {1, 1}, {9, 1}, {10, 10}, {25, 10}, {0, 10}, {-3, 10}};
  for (const Case& c : cases) {
    const VYQStepInfo* r = StepRowFor(*t, c.step);
    ASSERT_NE(r, nullptr) << c.step;
    EXPECT_EQ(r->Id(), c.row) << "step " << c.step;
  }
  EXPECT_EQ(t->GetDataRow(10)->ShopId(), 301);
  EXPECT_EQ(t->GetDataRow(10)->StepType(), 3);
  EXPECT_EQ(t->GetDataRow(1)->StepType(), 2);
  // StepRowFor also accepts a plain vector of rows. With no rows it returns null, so callers have
  // to check the result.
  std::vector<VYQStepInfo> none;
  EXPECT_EQ(StepRowFor(none, 3), nullptr);
}

TEST_F(PictureFixtureTables, RewardIconsVideosAndUnlocks) {
  LoadOk("ImageRewardInfo", "Txt/ImageRewardInfo.txt");
  LoadOk("VideoInfo", "Txt/VideoInfo.txt");
  LoadOk("UnlockInfo", "Txt/UnlockInfo.txt");
  LoadOk("LongCollect", "Txt/LongCollect.txt");

  const VYQImageRewardInfo* reward = DataTables::Row<VYQImageRewardInfo>(10001);
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->ImageIds(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(reward->IconAtlas(), "UI/Atlas/Props") << "split at the last slash";
  EXPECT_EQ(reward->IconSprite(), "reward_icon");
  const VYQImageRewardInfo* plain = DataTables::Row<VYQImageRewardInfo>(10002);
  ASSERT_NE(plain, nullptr);
  // Without a slash the whole cell is the sprite name and the atlas stays empty.
  EXPECT_EQ(plain->IconAtlas(), "");
  EXPECT_EQ(plain->IconSprite(), "plain");

  // Opening and offering are separate answers. Video 1 is paid: it stays shut even at day 100, and
  // its purchase is hidden on day 0 but shown by day 2. Video 2 opens at day 3, and is not offered
  // for sale while still shut on day 2. Video 3 is open from day 0.
  struct VideoCase {
    int id, days;
    bool opens, buyShown;
  } videos[] = {{1, 0, false, false}, {1, 2, false, true}, {1, 100, false, true},  // paid: never by days
                {2, 2, false, false}, {2, 3, true, false},  {3, 0, true, false}};
  for (const VideoCase& c : videos) {
    const VYQVideoInfo* v = DataTables::Row<VYQVideoInfo>(c.id);
    ASSERT_NE(v, nullptr) << c.id;
    EXPECT_EQ(v->UnlocksByDays(c.days), c.opens) << "video " << c.id << " day " << c.days;
    EXPECT_EQ(v->OffersPurchase(c.days), c.buyShown) << "video " << c.id << " day " << c.days;
  }
  EXPECT_EQ(DataTables::Row<VYQVideoInfo>(1)->ImageIds().size(), 4u);
  EXPECT_EQ(DataTables::Row<VYQVideoInfo>(1)->ShopId(), 301);

  // A feature opens at its level and stays open above it: feature 16 is closed at 4, open at 5 and
  // still open at 40.
  struct UnlockCase {
    int feature, level;
    bool open;
  } unlocks[] = {{16, 4, false}, {16, 5, true}, {16, 40, true}, {17, 1, true},
                 {17, 0, false},  // before the level progress exists
                 {18, 99, false}};  // no row: closed
  for (const UnlockCase& c : unlocks)
    EXPECT_EQ(VYQUnlockInfo::IsOpen(c.feature, c.level), c.open) << "feature " << c.feature << " level " << c.level;

  const VYQLongCollect* lc = DataTables::Row<VYQLongCollect>(1);
  ASSERT_NE(lc, nullptr);
  // The empty middle entry has to survive the split; dropping it would move "b" from index 2 to
  // index 1.
  EXPECT_EQ(lc->Column2(), (std::vector<std::string>{"a", "", "b"})) << "cell 2 is data in this table";
}

namespace {
// Checks the row class before loading, so a missing class is reported by name and not as a load
// error. A fatal failure here keeps the test body from running, which is why the loops below may
// dereference most tables directly.
struct ShippedPictureTables : gametest::TablesFixture {
  void SetUp() override {
    TablesFixture::SetUp();
    for (const char* name :
         {"ImageInfo", "ImageRewardInfo", "VideoInfo", "StepInfo", "StepVideoInfo", "LongCollect", "UnlockInfo",
          "ShopInfo"}) {
      ASSERT_TRUE(DataTables::HasRowClass(name)) << name;
      Answer a = Load(name);
      ASSERT_TRUE(a.ok) << a.asset << ": " << a.error;
    }
  }
};
}  // namespace

TEST_F(ShippedPictureTables, RowsPointAtPicturesThatExist) {
  const std::set<std::string> roots = {"LVGP",  "LVGPAD", "LVSIN",    "LVSINAD",   "DRAW",    "DRAWSIN",
                                       "STEP",  "VIDEO",  "RWDVIDEO", "STEPVIDEO", "VIPVIDEO"};
  const auto* pictures = DataTables::Table<VYQImageInfo>();
  ASSERT_NE(pictures, nullptr);
  int levelPictures = 0;
  for (const VYQImageInfo& p : *pictures) {
    EXPECT_GE(p.SourceType(), 1) << p.Id();
    EXPECT_LE(p.SourceType(), 8) << p.Id();
    EXPECT_FALSE(p.ImageName.empty()) << p.Id();
    // Rows of source type 2 may carry a root outside the set, as the fixture row "pack, big" does
    // with BEACH. The other source types must use one of the listed names.
    if (p.SourceType() != 2) {
      EXPECT_TRUE(roots.count(p.RootType())) << p.Id() << " " << p.RootType();
    }
    // The comparison adds 1 for each LVGP row; the total must end above 0, so a table without
    // level pictures fails.
    levelPictures += p.RootType() == "LVGP";
  }
  EXPECT_GT(levelPictures, 0);
  for (const VYQVideoInfo& v : *DataTables::Table<VYQVideoInfo>()) {
    EXPECT_EQ(v.ImageIds().size(), 4u) << "video " << v.Id();
    for (int id : v.ImageIds()) EXPECT_NE(pictures->GetDataRow(id), nullptr) << "video " << v.Id() << " part " << id;
  }
  for (const VYQImageRewardInfo& r : *DataTables::Table<VYQImageRewardInfo>()) {
    EXPECT_GE(r.Id(), 10000);
    for (int id : r.ImageIds()) {
      const VYQImageInfo* p = pictures->GetDataRow(id);
      // Stops the test on a missing picture, because the next line reads its source type.
      ASSERT_NE(p, nullptr) << "reward " << r.Id() << " names picture " << id;
      EXPECT_EQ(p->SourceType(), 3) << "reward pictures are of source type 3: " << id;
    }
  }
  // The auto parameter lets one check serve both ladder row types. ASSERT leaves only the lambda,
  // so a missing StepInfo table does not keep StepVideoInfo from being checked.
  auto ascending = [](const auto* ladder, const char* name) {
    ASSERT_NE(ladder, nullptr) << name;
    int previous = 0;
    bool paid = false;
    for (const auto& s : *ladder) {
      // Once a step of type 3 is seen the flag stays set. It is tested after the loop, so an empty
      // ladder fails as well as one without a paid step.
      paid = paid || s.StepType() == 3;
      EXPECT_GT(s.Id(), previous) << name << " rows stand in ascending id";
      previous = s.Id();
      EXPECT_GE(s.StepType(), 1) << name << " " << s.Id() << ": free, advert or paid";
      EXPECT_LE(s.StepType(), 3) << name << " " << s.Id();
      // Only paid steps need a shop row; the shop id of types 1 and 2 is not checked.
      if (s.StepType() == 3) {
        EXPECT_NE(DataTables::Row<VYQShopInfo>(s.ShopId()), nullptr) << name << " " << s.Id() << " sells nothing";
      }
    }
    EXPECT_TRUE(paid) << name << " has a paid group";
  };
  ascending(DataTables::Table<VYQStepInfo>(), "StepInfo");
  ascending(DataTables::Table<VYQStepVideoInfo>(), "StepVideoInfo");
  // IsOpen treats a feature without a row as closed, as the fixture test shows for 18 at level 99.
  // A row dropped from the shipped table would therefore keep its feature shut at every level.
  for (int feature : {16, 17, 18}) EXPECT_NE(DataTables::Row<VYQUnlockInfo>(feature), nullptr) << feature;
}

namespace gametest {
namespace {

using LaunchTest = TablesFixture;

TEST_F(LaunchTest, ShippedRowsHaveTheirPicturesAndClipInTheGame) {
  ASSERT_TRUE(Load("ImageInfo").ok);
  auto* table = VYQLogic::DataTables::Table<VYQImageInfo>();
  ASSERT_NE(table, nullptr);
  std::set<int> local;
  // Sums both picture sizes and the clip of each local row. The budget grows with the rows: three
  // allow just under 1,800,000 bytes in total, so one large file can be offset by smaller ones.
  // With no local rows the strict comparison, 0 < 0, fails too.
  size_t bytes = 0;
  for (const VYQImageInfo& row : *table) {
    // Rows with any other IsLocal value are skipped, as only these must have their files among the
    // shipped assets.
    if (row.IsLocal != 1) continue;
    local.insert(row.Id());
    for (bool small : {true, false}) {
      const std::string path = "Assets/" + MediaAddress::ShippedPicture(row.RootType(), small, row.ImageName);
      auto text = eng::Assets::Load<eng::TextAsset>(path);
      ASSERT_TRUE(text) << path;
      // Decoding the bytes also catches a file that exists but is not a readable picture.
      EXPECT_TRUE(eng::Texture::Decode(text->bytes)) << path;
      bytes += text->bytes.size();
    }
    const std::string clip = "Assets/" + MediaAddress::ShippedClip(row.RootType(), row.ImageName);
    auto text = eng::Assets::Load<eng::TextAsset>(clip);
    ASSERT_TRUE(text) << clip;
    // An MP4 file starts with a four-byte box size followed by the type "ftyp", so bytes 4 to 7
    // identify the container without decoding the video.
    EXPECT_EQ(text->bytes.substr(4, 4), "ftyp") << clip;
    bytes += text->bytes.size();
  }
  // They live in the repository and the install: drawn full size for the first screens, but a
  // budget per row keeps them from growing unnoticed.
  EXPECT_LT(bytes, local.size() * 600'000) << bytes << " bytes for " << local.size() << " rows";
  // The first session needs no server: levels 1 to 3, and level 1's picture as the home background.
  for (int id : {1, 2, 3}) EXPECT_TRUE(local.count(id)) << id;
}

}  // namespace
}  // namespace gametest
