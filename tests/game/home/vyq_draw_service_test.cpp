// The drawing service over the shipped picture table (three "DRAW" rows, then three "DRAWSIN"
// rows): the feature opens once with its first drawing, finishing a drawing records the picture
// and opens the next one in the table's order, a SIN-channel player goes on with "DRAWSIN", the
// list counts the drawings still to come, and a damaged saved list is logged and read as none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/draw/vyq_draw_service.h"
#include "home/image/vyq_image_service.h"
#include "tests/game/support/meta_fixture.h"
#include "ui/images/vyq_image_records.h"

namespace gametest {
namespace {

struct Drawings : Meta {
  void SetUp() override {
    Meta::SetUp();
    draws()->ResetForTests();
    draws()->NowMillis = [this] { return now; };
    player()->Init();
  }
  void TearDown() override {
    draws()->ResetForTests();
    Meta::TearDown();
  }
  static VYQDrawService* draws() { return VYQDrawService::Instance(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    if (const auto& list = VYQDrawService::Instance()->DrawList())
      for (const VYQDrawData& d : list->List) names.push_back(d.ImageName);
    return names;
  }
  void FinishCurrent() {
    VYQDrawData* current = draws()->GetCurrentDrawData();
    ASSERT_NE(current, nullptr);
    draws()->CompleteDraw(current);
  }
};

TEST_F(Drawings, TheFeatureOpensOnceWithTheFirstDrawingAndIsSaved) {
  EXPECT_EQ(draws()->GetCurrentDrawData(), nullptr) << "nothing before the feature opens";
  EXPECT_EQ(draws()->GetDrawCount(), 0);
  EXPECT_EQ(setting->GetString(VYQDrawService::kDataKey, ""), "");

  draws()->StartDrawing();
  const VYQDrawData* first = draws()->GetCurrentDrawData();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Id, "501_draw_001");
  EXPECT_EQ(first->InfoId, 501);
  EXPECT_EQ(first->Progress, 0);
  EXPECT_EQ(first->PassTime, 0);
  EXPECT_EQ(draws()->GetDrawCount(), 1 + 2 + 3) << "the record, the DRAW rows after it and every DRAWSIN row";
  const std::string saved = setting->GetString(VYQDrawService::kDataKey, "");
  EXPECT_EQ(saved, R"({"List":[{"Id":"501_draw_001","InfoId":501,"ImageName":"draw_001","Progress":0,"PassTime":0}]})");

  // Half painted, then the home form opens the feature again: nothing changes.
  draws()->GetCurrentDrawData()->Progress = 48;
  draws()->SaveData();
  draws()->StartDrawing();
  EXPECT_EQ(Names(), std::vector<std::string>{"draw_001"});
  EXPECT_EQ(draws()->GetCurrentDrawData()->Progress, 48);

  // A new run reads the list back.
  draws()->ResetForTests();
  draws()->Init();
  ASSERT_NE(draws()->GetCurrentDrawData(), nullptr);
  EXPECT_EQ(draws()->GetCurrentDrawData()->Progress, 48);
}

TEST_F(Drawings, FinishingWalksDrawThenDrawSinAndEndsOnAFinishedRecord) {
  draws()->StartDrawing();
  FinishCurrent();
  const auto& list = draws()->DrawList()->List;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Progress, 100);
  EXPECT_EQ(list[0].PassTime, now);
  EXPECT_EQ(list[1].ImageName, "draw_002");
  EXPECT_EQ(list[1].PassTime, 0);
  // The finished drawing is a passed picture of the catalogue.
  auto record = VYQImageService::Instance()->FindImageData(FindImageInfo(501), "draw_001");
  ASSERT_NE(record, nullptr);
  EXPECT_GT(record->PassTime, 0);
  EXPECT_EQ(draws()->GetDrawCount(), 6) << "opening a drawing only turns a cell to come into a record";

  for (int i = 0; i < 5; ++i) FinishCurrent();
  EXPECT_EQ(Names(), (std::vector<std::string>{"draw_001", "draw_002", "draw_003", "drawsin_001", "drawsin_002", "drawsin_003"}));
  EXPECT_GT(draws()->GetCurrentDrawData()->PassTime, 0) << "no picture left: the last record stays finished";
  EXPECT_EQ(draws()->GetDrawCount(), 6);
  FinishCurrent();
  EXPECT_EQ(draws()->DrawList()->List.size(), 6u) << "finishing again appends nothing";
}

TEST_F(Drawings, ASinChannelPlayerDrawsFromTheSinPictures) {
  struct Case {
    const char* what;
    bool sinFromStart;
    std::vector<std::string> expected;
  } cases[] = {
      {"on the channel from the start", true, {"drawsin_001", "drawsin_002"}},
      {"joins after the first drawing", false, {"draw_001", "drawsin_001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draws()->ResetForTests();
    player()->SetSinChannel(c.sinFromStart ? 1 : 0);
    draws()->StartDrawing();
    player()->SetSinChannel(1);
    FinishCurrent();
    EXPECT_EQ(Names(), c.expected);
    EXPECT_EQ(draws()->GetDrawCount(), 2 + 2 - (c.sinFromStart ? 1 : 0))
        << "the records and the SIN rows after the current one";
    player()->SetSinChannel(0);
  }
}

TEST_F(Drawings, ADamagedSavedListIsLoggedAndReadAsNoneAndTheFeatureStartsAfresh) {
  const char* cases[] = {
      R"({"List":[{"Id":"501_draw_001","InfoId":501,"Imag)",       // cut short
      "not a list at all",                                           // not JSON
      R"([{"Id":"501_draw_001"}])",                                  // no "List"
      R"({"List":{"Id":"501_draw_001"}})",                           // "List" not a list
      R"({"List":[7]})",                                             // a record that is no object
      R"({"List":[{"Id":"501_draw_001","InfoId":"501","Progress":48}]})",  // a number as text
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    draws()->ResetForTests();
    setting->SetString(VYQDrawService::kDataKey, text);
    LogCapture log;
    draws()->Init();
    EXPECT_EQ(draws()->DrawList(), std::nullopt);
    EXPECT_EQ(draws()->GetCurrentDrawData(), nullptr);
    EXPECT_EQ(draws()->GetDrawCount(), 0);
    EXPECT_TRUE(log.Contains("'VYQDrawData_' is damaged"));
    // The home form then opens the feature as for a new player, and a good list is stored.
    draws()->StartDrawing();
    EXPECT_EQ(Names(), std::vector<std::string>{"draw_001"});
    EXPECT_EQ(setting->GetString(VYQDrawService::kDataKey, ""),
              R"({"List":[{"Id":"501_draw_001","InfoId":501,"ImageName":"draw_001","Progress":0,"PassTime":0}]})");
  }
  // A progress out of its range keeps the record and reads as 0, named once.
  draws()->ResetForTests();
  setting->SetString(VYQDrawService::kDataKey,
                     R"({"List":[{"Id":"501_draw_001","InfoId":501,"ImageName":"draw_001","Progress":250,"PassTime":0}]})");
  LogCapture log;
  draws()->Init();
  ASSERT_NE(draws()->GetCurrentDrawData(), nullptr);
  EXPECT_EQ(draws()->GetCurrentDrawData()->Progress, 0);
  EXPECT_TRUE(log.Contains("Progress"));
}

}  // namespace
}  // namespace gametest
