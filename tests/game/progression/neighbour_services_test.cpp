// What level play calls of the props, player, level, picture and analytics services: spending the
// entry prop, the saved counts and their change event, the level progress with its map counter and
// loop, pictures bound to maps, and damaged saved records replaced instead of failing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/tables_fixture.h"

namespace {

struct Services : gametest::TablesFixture {
  fw::SettingComponent* setting = nullptr;
  void SetUp() override {
    TablesFixture::SetUp();
    setting = VYQGameEntryBase::Setting();
  }
  struct Heard {
    std::vector<int> props;
    void OnEventHandle(const void*, const fw::GameEventArgs& e) {
      auto& args = static_cast<const VYQEventArgs&>(e);
      if (args.EventType != "PropRefreshUI") return;
      if (auto* id = args.UserData.Get<VYQPropEnum>()) props.push_back(int(*id));
    }
  };
};

}  // namespace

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

TEST_F(Services, DamagedSavedRecordsAreReplacedNotFatal) {
  struct Case {
    const char* text;
  } cases[] = {{"{\"CurLevel\":"}, {"[1,2]"}, {"{\"CurLevel\":\"x\",\"3\":true}"}, {"\"text\""}};
  for (const Case& c : cases) {
    setting->SetString(VYQPropsService::PropDataKey, c.text);
    setting->SetString(VYQLevelService::PlayDataKey, c.text);
    setting->SetString(VYQImageService::ImageMapKey, c.text);
    gametest::LogCapture log;
    VYQPropsService::Instance()->ResetForTests();
    VYQLevelService::Instance()->ResetForTests();
    VYQImageService::Instance()->ResetForTests();
    VYQPropsService::Instance()->Init();
    VYQLevelService::Instance()->Init();
    VYQImageService::Instance()->Init();
    EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(3), 0) << c.text;
    VYQLevelService* levels = VYQLevelService::Instance();
    ASSERT_TRUE(levels->HasPlayData()) << c.text;
    EXPECT_EQ(levels->PlayData().CurLevel, 1) << c.text;
    EXPECT_EQ(levels->PlayData().MapInfo, 1) << c.text;
    EXPECT_TRUE(levels->IsFirstLevel()) << c.text;
    // The level progress is stored afresh, so the next start reads a good record.
    auto stored = nlohmann::ordered_json::parse(setting->GetString(VYQLevelService::PlayDataKey), nullptr, false);
    ASSERT_TRUE(stored.is_object()) << c.text;
    EXPECT_EQ(stored["CurLevel"], 1);
    EXPECT_TRUE(log.Contains("'VYQLevelPlayData_' is damaged")) << c.text;
    EXPECT_TRUE(log.Contains("'PropDataKey_'")) << c.text;
  }
  // A partly damaged count list keeps its good entries.
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(101), 0);
  setting->SetString(VYQPropsService::PropDataKey, "{\"3\":\"x\",\"x\":2,\"101\":7}");
  VYQPropsService::Instance()->ResetForTests();
  VYQPropsService::Instance()->Init();
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(101), 7);
}

TEST_F(Services, LevelProgressRecordAndCurrentLevel) {
  VYQLevelService* levels = VYQLevelService::Instance();
  EXPECT_EQ(VYQPlayerService::Instance()->GetCurrentLevel(), -1) << "no play data yet";
  levels->Init();
  EXPECT_EQ(VYQPlayerService::Instance()->GetCurrentLevel(), 1);
  EXPECT_EQ(setting->GetString(VYQLevelService::PlayDataKey),
            R"({"CurLevel":1,"MapInfo":1,"IsSin":0,"IsRefreshed":0,)"
            R"("CurLevelData":{"Level":1,"InfoId":0,"ImageName":"","StarNum":0,"IsPass":0},)"
            R"("SkipLevelDatas":[],"SkipADLevelDatas":[]})");

  // A record written by an older build without some members reads with their defaults.
  setting->SetString(VYQLevelService::PlayDataKey, R"({"CurLevel":7,"MapInfo":4})");
  levels->ResetForTests();
  levels->Init();
  EXPECT_EQ(levels->PlayData().CurLevel, 7);
  EXPECT_EQ(levels->PlayData().MapInfo, 4);
  EXPECT_FALSE(levels->HasCurrentLevel());
  EXPECT_EQ(VYQPlayerService::Instance()->GetCurrentLevel(), 7);
}

TEST_F(Services, MapsAreHandedOutInTurnAndLoop) {
  VYQLevelService* levels = VYQLevelService::Instance();
  VYQImageService* images = VYQImageService::Instance();
  levels->Init();
  images->Init();
  levels->LoopBegin = 2;
  levels->LoopEnd = 8;
  levels->MaxMapId = 3;

  // Without saving, a new picture only looks at the next map.
  EXPECT_EQ(images->GetMapIdForLevel(501, false), 1);
  EXPECT_TRUE(images->ImageMapIds().empty());
  EXPECT_EQ(levels->PlayData().MapInfo, 1);

  struct Step {
    int picture, map, nextMapInfo;
  } steps[] = {{501, 1, 2}, {502, 2, 3}, {501, 1, 3}, {503, 3, 2}, {504, 2, 3}};
  for (const Step& s : steps) {
    EXPECT_EQ(images->GetMapIdForLevel(s.picture, true), s.map) << s.picture;
    EXPECT_EQ(levels->PlayData().MapInfo, s.nextMapInfo) << s.picture;
  }
  EXPECT_EQ(setting->GetString(VYQImageService::ImageMapKey), R"({"501":1,"502":2,"503":3,"504":2})");

  // A map id without a row: the counter falls back to the loop start.
  levels->ApplyPendingMapInfo();
  EXPECT_EQ(levels->PlayData().MapInfo, 2);

  // The next run keeps every binding.
  images->ResetForTests();
  images->Init();
  EXPECT_EQ(images->GetMapIdForLevel(503, false), 3);
}

TEST_F(Services, LevelStartReportCarriesTheLevelName) {
  std::vector<std::string> sent;
  VYQAnalyticsBase::OnTracked = [&](const std::string& id, const std::string& json) { sent.push_back(id + " " + json); };
  auto analytics = VYQAnalyticsBase::Create();
  EXPECT_EQ(analytics->m_NewPlayerStepIndex, 1);
  EXPECT_EQ(analytics->m_NewPlayerStepMaX, 10);
  analytics->TrackLevelStart("4");
  VYQAnalyticsBase::Track("tick", {}, TrackType::DT);
  VYQAnalyticsBase::OnTracked = nullptr;
  EXPECT_EQ(sent, (std::vector<std::string>{R"(level_start {"level_name":"4","TrackType":7})",
                                            R"(tick {"TrackType":3})"}));
}
