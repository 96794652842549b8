// The analytics service: the picture buttons' reports carrying their parameters, the pending record
// emptied after each event; level names by picture type, the coin-use channels, the level events
// with their play values and the theme end after a picture not of type 1, the once-only event and
// the revive pair.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/vyq_analys_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/pictures_fixture.h"
#include "tests/game/support/ui_services_fixture.h"

namespace gametest {
namespace {

// Drives the analytics service and reads back what it sends, each event as its name and parsed
// JSON parameters. The service holds one pending record: callers fill it through GetEventData, and
// the next event takes it along and leaves it empty, so the order of sets and tracks decides which
// event carries a value. AnalysEvents hooks OnTracked to collect the events over picture tables of
// its own. Level time, time left and combo sit in other shared services, so a test sets them
// before it tracks and TearDown puts them back to 0.
TEST_F(UiServicesTest, PictureButtonReportsCarryTheirParameters) {
  auto* a = VYQAnalysService::Instance();
  a->TrackDownloadClick("pic_3", 1, 0);
  a->GetEventData()->SetValue("pic_id", "pic_4");
  a->TrackEvent("liked");
  a->TrackEvent("empty");
  ASSERT_EQ(tracked.size(), 3u);
  EXPECT_EQ(tracked[0].first, "download_click");
  EXPECT_EQ(tracked[0].second["pic_id"], "pic_3");
  EXPECT_EQ(tracked[0].second["scene"], "2") << "no picture form open";
  EXPECT_EQ(tracked[0].second["method"], 1);
  EXPECT_EQ(tracked[1].second["pic_id"], "pic_4");
  EXPECT_FALSE(tracked[2].second.contains("pic_id")) << "the pending record starts empty after each event";
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

/// The picture fixture with every tracked event caught as its name and parsed parameters.
struct AnalysEvents : Pictures {
  std::vector<std::pair<std::string, nlohmann::json>> tracked;
  void SetUp() override {
    Pictures::SetUp();
    VYQAnalysService::Instance()->ResetForTests();
    VYQGameService::Instance()->ResetForTests();
    // The hook holds this fixture's address, which is why TearDown clears it before anything else.
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string& json) {
      tracked.push_back({id, nlohmann::json::parse(json)});
    };
    // The first number is the InfoId the tests ask for: Record(1, ...) reports as LVGP_1, 201 as
    // LVSIN_1 and 401 as THEME_1.
    Rows("LVGP", 1, 2);
    Rows("LVGPAD", 101, 1);
    Rows("LVSIN", 201, 1, 2);
    Rows("THEME", 401, 1, 5);
  }
  void TearDown() override {
    VYQAnalyticsBase::OnTracked = nullptr;
    VYQAnalysService::Instance()->ResetForTests();
    VYQJGameService::Instance()->SetLevelTime(0);
    VYQJGameService::Instance()->SetTimeLeft(0);
    VYQGameService::Instance()->SetComboCount(0);
    Pictures::TearDown();
  }
  // Drops the parameters so that one comparison covers the full order of events, extra and missing
  // ones included.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& [name, params] : tracked) out.push_back(name);
    return out;
  }
};

TEST_F(AnalysEvents, LevelsAreNamedByTheirPictureType) {
  auto* a = VYQAnalysService::Instance();
  EXPECT_EQ(a->GetCurrentLevelId(), "-1") << "no current level";
  // InfoId 201 at level 12 gives "P12" while 101 at the same level gives "12"; 999, an id not
  // passed to Rows, falls back to the plain number.
  struct Case {
    int infoId, level;
    const char* id;
  } cases[] = {{1, 12, "12"}, {101, 12, "12"}, {201, 12, "P12"}, {401, 7, "P7"}, {999, 3, "3"}};
  for (const Case& c : cases) {
    VYQLevelData record;
    record.InfoId = c.infoId;
    record.Level = c.level;
    EXPECT_EQ(a->GetLevelId(record), c.id) << c.infoId;
  }
  levels()->CreatePlayData();
  levels()->PlayData().CurLevelData = Record(401, 7);
  levels()->PlayData().CurLevel = 7;
  EXPECT_EQ(a->GetCurrentLevelId(), "P7");

  // Taking the channel as the prop minus 103 would fit 104 (1) and 110 (7) but not 105 (0), 106
  // (4) or 113 (0), so the mapping has to stay a case by case choice.
  struct Channel {
    int prop, channel;
  } channels[] = {{103, 0}, {104, 1}, {105, 0}, {106, 4}, {110, 7}, {111, 8}, {112, 9}, {113, 0}};
  for (const Channel& c : channels) EXPECT_EQ(VYQAnalysService::CoinUseChannelOfProp(c.prop), c.channel) << c.prop;
}

TEST_F(AnalysEvents, LevelStartAndEndCarryTheLevelAndAThemeEndFollowsOtherPictures) {
  auto* a = VYQAnalysService::Instance();
  auto* clock = VYQJGameService::Instance();
  // Time played is the level time less the time left: 90 - 57.6 = 32.4, reported below as the
  // whole number 32.
  clock->SetLevelTime(90);
  clock->SetTimeLeft(57.6f);
  VYQGameService::Instance()->SetComboCount(4);

  VYQLevelData main = Record(1, 5), adPicture = Record(101, 6), other = Record(201, 8), theme = Record(401, 7);
  main.Level = 5, adPicture.Level = 6, other.Level = 8, theme.Level = 7;
  theme.StarNum = 2;
  // Five calls give seven events: the ends of the 401 and 201 pictures each add a theme_end right
  // after their level_end, the end of the main picture adds none.
  a->TrackLevelStart(main);
  a->TrackLevelStart(adPicture);
  a->TrackLevelEnd(main, true);
  a->TrackLevelEnd(theme, false);
  a->TrackLevelQuit(other);
  ASSERT_EQ(Names(), (std::vector<std::string>{"level_start", "level_start", "level_end", "level_end", "theme_end",
                                               "level_end", "theme_end"}));
  EXPECT_EQ(tracked[0].second, nlohmann::json::parse(R"({"level_id":"5","pic_id":"LVGP_1","method":"free",
                                                         "scene":"main","TrackType":3})"));
  EXPECT_EQ(tracked[1].second["method"], "ad");
  EXPECT_EQ(tracked[1].second["level_id"], "6") << "an ad picture of the main type";
  EXPECT_EQ(tracked[2].second, nlohmann::json::parse(R"({"level_id":"5","pic_id":"LVGP_1","scene":"main",
      "level_time":32,"level_relive_count":0,"level_star_count":0,"combo":4,"result":"win","TrackType":3})"));
  EXPECT_EQ(tracked[3].second["result"], "fail");
  EXPECT_EQ(tracked[3].second["level_star_count"], 2);
  EXPECT_EQ(tracked[4].second, nlohmann::json::parse(R"({"pic_id":"THEME_1","level_time":32,"level_relive_count":0,
      "level_star_count":2,"combo":4,"TrackType":3})"));
  EXPECT_EQ(tracked[5].second["result"], "quit");
  EXPECT_EQ(tracked[5].second["level_id"], "P8");
  EXPECT_EQ(tracked[6].second["pic_id"], "LVSIN_1");
}

TEST_F(AnalysEvents, OnceOnlyAndPairedEvents) {
  auto* a = VYQAnalysService::Instance();
  // Three calls, one event: the second is stopped within the run, the third by the stored flag
  // after the reset.
  a->TrackBeginnerPackShowOnce();
  a->TrackBeginnerPackShowOnce();
  // As after a restart: the flag is read from the store again.
  VYQAnalysService::Instance()->ResetForTests();
  a->TrackBeginnerPackShowOnce();
  EXPECT_EQ(Names(), (std::vector<std::string>{"beginner_pac_show"}));

  tracked.clear();
  levels()->CreatePlayData();
  levels()->PlayData().CurLevelData = Record(1, 3);
  levels()->PlayData().CurLevel = 3;
  // Left in the pending record as if by some other caller, this goes out with revive_success;
  // revive_click, sent by the same call, already starts from an empty record.
  a->GetEventData()->SetValue("stray", 1);
  a->TrackReviveSuccess();
  ASSERT_EQ(Names(), (std::vector<std::string>{"revive_success", "revive_click"}));
  EXPECT_EQ(tracked[0].second, nlohmann::json::parse(R"({"stray":1,"level_id":"3","TrackType":3})"))
      << "an event carries what was set since the previous one";
  EXPECT_EQ(tracked[1].second, nlohmann::json::parse(R"({"TrackType":3})"));
}

}  // namespace
}  // namespace gametest
