// The analytics adapter: a new player's step counters and the level start report that carries the
// level name; every form of event, timer and user property as the simulated native side records
// it, one JSON line per call in its analytics file; and a file that cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics_file_sink.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "platform/vyq_slide_component.h"
#include "tests/game/support/bridge_fixture.h"
#include "tests/game/support/services_fixture.h"

namespace gametest {
namespace {

// Checks what the analytics adapter sends, first through the OnTracked hook and then as the lines
// the file sink writes, one JSON object with call, name and param for each call. AnalyticsFile
// points the shared sink at a temporary file, sets the platform component and creates the adapter
// over it. A test acts on the adapter and calls Lines, which reads the file and removes it, so the
// next read sees new lines only. The TrackType in the parameters is the routing code: DT goes out
// as 3, and the level reports, which are given no type, as 7.
TEST_F(Services, LevelStartReportCarriesTheLevelName) {
  std::vector<std::string> sent;
  VYQAnalyticsBase::OnTracked = [&](const std::string& id, const std::string& json) { sent.push_back(id + " " + json); };
  auto analytics = VYQAnalyticsBase::Create();
  EXPECT_EQ(analytics->m_NewPlayerStepIndex, 1);
  EXPECT_EQ(analytics->m_NewPlayerStepMaX, 10);
  analytics->TrackLevelStart("4");
  analytics->Track("tick", TrackType::DT);
  // The hook refers to the local list, so it has to go before the test returns.
  VYQAnalyticsBase::OnTracked = nullptr;
  EXPECT_EQ(sent, (std::vector<std::string>{R"(level_start {"level_name":"4","TrackType":7})",
                                            R"(tick {"TrackType":3})"}));
}

/// The adapter over a platform component whose simulated native side writes a file of our own.
struct AnalyticsFile : Bridge {
  std::string path;
  std::shared_ptr<VYQAnalyticsBase> adapter;
  void SetUp() override {
    Bridge::SetUp();
    // The process id in the name keeps test processes that run side by side out of each other's
    // file.
    path = (std::filesystem::temp_directory_path() / ("analytics_" + std::to_string(::getpid()) + ".jsonl")).string();
    std::filesystem::remove(path);
    AnalyticsFileSink::Instance().SetPath(path);
    VYQGameEntryBase::SetPlatform(Component());
    adapter = VYQAnalyticsBase::Create();
  }
  void TearDown() override {
    adapter.reset();
    VYQGameEntryBase::SetPlatform(nullptr);
    AnalyticsFileSink::Instance().SetPath("");
    std::filesystem::remove(path);
    Bridge::TearDown();
  }
  /// The lines written since the last call, each as "call name param".
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      // The ordered type keeps the keys as they were written, so the expected texts fix the order
      // of the parameters too; a line that does not parse gives a discarded value instead of an
      // exception.
      const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
      if (j.is_discarded()) {
        out.push_back("unreadable: " + line);
        continue;
      }
      out.push_back(j["call"].get<std::string>() + " " + j["name"].get<std::string>() + " " + j["param"].dump());
    }
    in.close();
    // The sink is given its path afresh and the file is removed, so the next call starts a new
    // one; otherwise each case would read the lines of the cases before it as well.
    AnalyticsFileSink::Instance().SetPath(path);
    std::filesystem::remove(path);
    return out;
  }
};

TEST_F(AnalyticsFile, EveryFormReachesTheNativeSideAsOneLine) {
  VYQAnalyticsBase& a = *adapter;
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a tracked event without parameters still carries its routing code", [&] { a.Track("tick", TrackType::DT); },
       {R"(onTrack tick {"TrackType":3})"}},
      {"typed single values", [&] {
         // A string literal converts to bool more readily than to std::string in C++, so this line
         // also shows that text does not go out as true.
         a.Track("t", "k", "v", TrackType::FB);
         a.Track("t", "k", 2, TrackType::SS);
         a.Track("t", "k", true, TrackType::AF);
         a.Track("t", "k", 0.5, TrackType::SS_DT);
       },
       {R"(onTrack t {"k":"v","TrackType":1})", R"(onTrack t {"k":2,"TrackType":2})",
        R"(onTrack t {"k":true,"TrackType":4})", R"(onTrack t {"k":0.5,"TrackType":8})"}},
      {"a failed level end without time", [&] { a.TrackLevelEnd("L3", 0, false); },
       {R"(onTrack level_end {"level_name":"L3","success":false,"TrackType":7})"}},
      {"a won level end with its time", [&] { a.TrackLevelEnd("L3", 12, true); },
       {R"(onTrack level_end {"level_name":"L3","success":true,"nf_time":12.0,"TrackType":7})"}},
      {"the timer forms", [&] {
         a.TrackTimerStart("load");
         a.TrackTimerPause("load");
         a.TrackTimerResume("load");
         VYQAnalyticsData* end = VYQAnalyticsData::Create();
         end->SetValue("ms", 40);
         // The caller's ms comes first and the adapter adds the action and the routing code behind
         // it; the call below shows that the data may be left out.
         a.TrackTimerEnd("load", end);
         a.TrackTimerEnd("load");
       },
       {R"(onTrackTimer load {"TrackTimerAction":"trackTimerStart","TrackType":3})",
        R"(onTrackTimer load {"TrackTimerAction":"trackTimerPause","TrackType":3})",
        R"(onTrackTimer load {"TrackTimerAction":"trackTimerResume","TrackType":3})",
        R"(onTrackTimer load {"ms":40,"TrackTimerAction":"trackTimerEnd","TrackType":3})",
        R"(onTrackTimer load {"TrackTimerAction":"trackTimerEnd","TrackType":3})"}},
      {"an added property goes out as a number in the typed form, as text in the map form", [&] {
         a.UserAdd("coins", 5, true);
         a.UserAddDic("coins", 5, true);
       },
       {R"(onUserProperty userAdd {"coins":5})", R"(onUserProperty userAdd {"coins":"5"})"}},
      {"a property set without update waits for the next flush of its own operation", [&] {
         // This name waits: the userSetOnce flush passes it by, the vip call sends both, and the
         // last call sends "bo" alone because a flush empties what waited.
         a.UserSetData("name", "ann", false);
         a.UserSetOnceData("first", 1, true);
         a.UserSetData("vip", true, true);
         a.UserSetData("name", "bo", true);
       },
       {R"(onUserProperty userSetOnce {"first":1})", R"(onUserProperty userSet {"name":"ann","vip":true})",
        R"(onUserProperty userSet {"name":"bo"})"}},
      {"the text maps and the public properties", [&] {
         a.UserSet("a", "1", false);
         a.UserSet("b", "2", true);
         a.UserSetOnce("c", "3", true);
         a.UserPublic("d", "4", true);
         // Waits for the next call and goes out with "f" under userPublic, still as the number
         // 1.5, where UserPublic above sends text.
         a.DynamicCommonProperties("e", 1.5, false);
         a.DynamicCommonProperties("f", "x", true);
       },
       {R"(onUserProperty userSet {"a":"1","b":"2"})", R"(onUserProperty userSetOnce {"c":"3"})",
        R"(onUserProperty userPublic {"d":"4"})", R"(onUserProperty userPublic {"e":1.5,"f":"x"})"}},
      {"plain events", [&] {
         // Time 0 and a failure leave out their keys here, whereas TrackLevelEnd still sends
         // success as false; the won level carries both as text, "12" and "True".
         a.LevelEnd("L3", 0, false);
         a.LevelEnd("L3", 12, true);
         a.LevelStart("L4");
         a.SendEvent(7);
         a.SendEvent(8, "k", "v");
         a.OnPageStart("Shop");
         a.DimensionName("d", "n");
       },
       {R"(onEventCount level_end {"level_name":"L3"})",
        R"(onEventCount level_end {"level_name":"L3","nf_time_long":"12","success_bool":"True"})",
        R"(onEventCount level_start {"level_name":"L4"})", R"(onEventCount Event7 "")",
        R"(onEventCount Event8 {"k":"v"})", R"(onEventCount Shop_Start {"game_event":"1"})",
        R"(onEventCount d {"nf_name":"n"})"}},
      {"an event's user property text passes unchanged", [&] { a.OnEventUserProperty("e", "not json"); },
       {R"(onEventUserProperty e "not json")"}},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(Lines(), c.lines) << c.what;
  }
}

TEST_F(AnalyticsFile, TutorialStepsReportTheJoinedStepsUpToTheTenth) {
  // Eleven steps are one more than the limit of 10 seen in m_NewPlayerStepMaX; each report repeats
  // all the steps so far, joined by "|", so the tenth holds the full path.
  for (int i = 1; i <= 11; ++i) adapter->NewPlayerStep("s" + std::to_string(i));
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 10u) << "the eleventh step sends nothing";
  EXPECT_EQ(lines[0], R"(onEventCount step {"step":"s1"})");
  EXPECT_EQ(lines[1], R"(onEventCount step {"step":"s1|s2"})");
  EXPECT_EQ(lines[9], R"(onEventCount step {"step":"s1|s2|s3|s4|s5|s6|s7|s8|s9|s10"})");
}

TEST_F(AnalyticsFile, AFileThatCannotBeWrittenIsToldOnceAndTheGameGoesOn) {
  // A folder in place of the file: every open fails.
  std::filesystem::create_directories(path);
  LogCapture log;
  adapter->Track("a", TrackType::DT);
  adapter->UserAdd("b", 1, true);
  int told = 0;
  // Adds 1 for each matching log line, so the total covers both failed calls: the tracked event
  // and the user property share one warning.
  for (const std::string& l : log.lines) told += l.find("cannot write") != std::string::npos;
  EXPECT_EQ(told, 1);
  std::filesystem::remove(path);
  // A new file (as at the next start) is written again.
  AnalyticsFileSink::Instance().SetPath(path);
  adapter->Track("c", TrackType::DT);
  EXPECT_EQ(Lines(), (std::vector<std::string>{R"(onTrack c {"TrackType":3})"}));
}

}  // namespace
}  // namespace gametest
