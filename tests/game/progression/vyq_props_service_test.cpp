// The props service: a new player's props and table rows added later, spending with the clamp and
// the change event, the entry prop spent only when held, reward lists in their doubled-quote text
// (damaged ones grant nothing), grants of props, pictures and whole reward lists, and the item id
// 10000 kept out of our tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "home/image/vyq_image_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "tests/game/support/meta_fixture.h"
#include "tests/game/support/services_fixture.h"

namespace gametest {
namespace {

TEST_F(Meta, NewPlayerPropsAndTableRowsAddedLater) {
  props()->Init();
  struct Case {
    int id, count;
  } cases[] = {{101, 100}, {102, 0}, {110, 2}, {111, 2}, {112, 2}, {3, 0}};
  for (const Case& c : cases) EXPECT_EQ(props()->GetPropNum(c.id), c.count) << c.id;
  EXPECT_TRUE(props()->HasEnoughProp(3, 0)) << "every table prop has an entry";
  EXPECT_FALSE(setting->HasSetting(VYQPropsService::PropDataKey)) << "nothing is stored before the first change";
  EXPECT_EQ(props()->GetPropName(111), "ui_Common_icon_6");
  EXPECT_EQ(props()->GetPropName(999), "");

  // A saved list from before the cleaner existed keeps its counts and gains the cleaner's default.
  setting->SetString(VYQPropsService::PropDataKey, R"({"3":1,"101":7,"102":4,"110":0,"111":9})");
  props()->ResetForTests();
  props()->Init();
  EXPECT_EQ(props()->GetPropNum(101), 7);
  EXPECT_EQ(props()->GetPropNum(110), 0);
  EXPECT_EQ(props()->GetPropNum(112), 2);

  // Spending and the clamp, with the change event on the next frame.
  Heard heard;
  VYQNotification::AddNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&Heard::OnEventHandle>(&heard));
  EXPECT_FALSE(props()->TryUseProp(101, 40));
  EXPECT_TRUE(props()->TryUseProp(101, 7));
  props()->AddProp(102, -50, true);
  EXPECT_EQ(props()->GetPropNum(102), 0);
  Frames(2);
  EXPECT_EQ(heard.props, (std::vector<int>{101, 102}));
  VYQNotification::RemoveNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&Heard::OnEventHandle>(&heard));
  props()->ResetForTests();
  props()->Init();
  EXPECT_EQ(props()->GetPropNum(101), 0) << "every change is stored at once";
}

TEST_F(Meta, RewardTextsReadWithDoubledQuotesAndDamagedOnesGrantNothing) {
  auto list = VYQPropsService::ParseRewardJson(R"([{""gid"":101,""nums"":50}])");
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].gid, 101);
  EXPECT_EQ((*list)[0].nums, 50);
  EXPECT_TRUE(VYQPropsService::ParseRewardJson("")->empty());

  props()->Init();
  for (const char* bad : {R"([{""gid"":101}])", "gold", R"({""gid"":101,""nums"":5})", R"([{""gid"":""x"",""nums"":5}])",
                          R"([{""gid"":101,""nums"":5},)"}) {
    gametest::LogCapture log;
    EXPECT_FALSE(props()->GrantRewardText(bad, false)) << bad;
    EXPECT_TRUE(log.Contains("a reward list does not read")) << bad;
    EXPECT_EQ(props()->GetPropNum(101), 100) << bad;
  }
  EXPECT_TRUE(props()->GrantRewardText(R"([{""gid"":101,""nums"":5},{""gid"":110,""nums"":1}])", true));
  EXPECT_EQ(props()->GetPropNum(101), 110);
  EXPECT_EQ(props()->GetPropNum(110), 4);
}

TEST_F(Meta, GrantsOfPropsPicturesAndWholeRewardLists) {
  props()->Init();
  player()->Init();
  VYQPropRewardData freeze{110, 1};
  props()->GrantReward(&freeze, true, false);
  EXPECT_EQ(props()->GetPropNum(110), 4);
  props()->GrantReward(nullptr, true, false);

  // A doubled picture reward of one grants two pictures, in the row's order.
  VYQImageService* images = VYQImageService::Instance();
  VYQPropRewardData pictures{10001, 1};
  props()->GrantReward(&pictures, true, false);
  EXPECT_TRUE(images->HasImageOfType(401, 3));
  EXPECT_TRUE(images->HasImageOfType(402, 3));
  EXPECT_FALSE(images->HasImageOfType(403, 3));
  EXPECT_EQ(images->ImageLists().at(3).size(), 2u);
  // Owned pictures are skipped, not counted; when the pool runs out the rest is not granted.
  props()->GrantImageReward(10001, 3, false);
  EXPECT_EQ(images->ImageLists().at(3).size(), 5u);
  {
    gametest::LogCapture log;
    props()->GrantImageReward(10001, 2, false);
    EXPECT_EQ(images->ImageLists().at(3).size(), 6u);
    EXPECT_TRUE(log.Contains("this rewarId 10001 is not get full"));
  }
  const auto& rec = images->ImageLists().at(3).front();
  EXPECT_EQ(rec->Id, "401_reward_001");
  EXPECT_GT(rec->GetTime, 0);
  EXPECT_EQ(rec->PassTime, 0);

  // A whole list, and the SIN list only where the row has one.
  props()->GrantRewardById(2, false, false);
  EXPECT_EQ(props()->GetPropNum(101), 600);
  EXPECT_EQ(props()->GetRewardPropNum(2, 111), 2);
  player()->SetSinChannel(1);
  EXPECT_EQ(props()->GetRewardPropNum(2, 111), 3);
  EXPECT_EQ(props()->GetRewardPropNum(1, 101), 50) << "an empty SIN list gives the normal one";
  EXPECT_EQ(props()->GetRewardPropNum(77, 101), 0);
  EXPECT_FALSE(props()->GetRewardList(77).has_value());
  props()->GrantRewardById(77, true, true);  // no row: nothing, no form
  EXPECT_EQ(props()->GetPropNum(101), 600);
}

TEST_F(Meta, ItemId10000IsAPictureRewardAndNoTableUsesIt) {
  for (const auto& row : *VYQLogic::DataTables::Table<VYQLogic::VYQImageRewardInfo>())
    EXPECT_GE(row.Id(), 10001) << "picture rewards start at 10001";
  for (const auto& row : *VYQLogic::DataTables::Table<VYQLogic::VYQRewardInfo>())
    for (bool sin : {false, true})
      for (const auto& e : row.RewardsFor(sin)) EXPECT_NE(e.gid, 10000) << "reward " << row.Id();
  for (const auto& row : *VYQLogic::DataTables::Table<VYQLogic::VYQPropInfo>()) EXPECT_LT(row.Id(), 10000);
  for (const auto& row : *VYQLogic::DataTables::Table<VYQImageInfo>()) EXPECT_NE(row.Id(), 10000);
  // Granting it goes to the picture rewards, which have no such row: nothing becomes a prop.
  props()->Init();
  gametest::LogCapture log;
  VYQPropRewardData odd{10000, 1};
  props()->GrantReward(&odd, false, false);
  EXPECT_EQ(props()->GetPropNum(10000), 0);
  EXPECT_FALSE(props()->HasEnoughProp(10000, 0));
  EXPECT_TRUE(log.Contains("picture reward 10000 has no row"));
}

TEST_F(Services, EntryPropIsSpentOnlyWhenHeld) {
  VYQPropsService* props = VYQPropsService::Instance();
  props->Init();
  Heard heard;
  VYQNotification::AddNotification(VYQPropsService::RefreshChannel, fw::EventHandler::Of<&Heard::OnEventHandle>(&heard));

  // A player without the entry prop plays all the same: nothing is spent, stored or told.
  EXPECT_FALSE(props->TryUseProp(int(VYQPropEnum::Entry), 1));
  EXPECT_FALSE(setting->HasSetting(VYQPropsService::PropDataKey));
  EXPECT_FALSE(props->HasEnoughProp(99, 0)) << "a prop never granted has no entry";

  props->AddProp(int(VYQPropEnum::Entry), 2, false);
  props->AddProp(int(VYQPropEnum::Gold), 30, false);
  EXPECT_TRUE(props->TryUseProp(int(VYQPropEnum::Entry), 1));
  EXPECT_FALSE(props->TryUseProp(int(VYQPropEnum::Gold), 40));
  EXPECT_EQ(props->GetPropNum(int(VYQPropEnum::Gold)), 30);
  props->AddProp(int(VYQPropEnum::Gold), -50, true);  // clamped at 0
  EXPECT_EQ(props->GetPropNum(int(VYQPropEnum::Gold)), 0);
  EXPECT_TRUE(heard.props.empty()) << "the change event arrives on the next frame";
  Frames(2);
  EXPECT_EQ(heard.props, (std::vector<int>{3, 101}));
  EXPECT_EQ(setting->GetString(VYQPropsService::PropDataKey), R"({"3":1,"101":0})");
  VYQNotification::RemoveNotification(VYQPropsService::RefreshChannel,
                                      fw::EventHandler::Of<&Heard::OnEventHandle>(&heard));

  // The next run reads the counts back.
  props->ResetForTests();
  props->Init();
  EXPECT_EQ(props->GetPropNum(int(VYQPropEnum::Entry)), 1);
}

}  // namespace
}  // namespace gametest
