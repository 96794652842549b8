// A new player's run of the real game binary, read back from the simulated native side's analytics
// file: the start's "sdk_init" and "loading_finish", then a level that is started, paused and left
// by real taps, its "level_start" and "level_end" naming the level by its level id text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/game_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Call {
  std::string call, name;
  json param;
};

std::vector<Call> ReadAnalytics(const std::string& path) {
  std::vector<Call> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const json j = json::parse(line, nullptr, false);
    if (!j.is_object()) {
      ADD_FAILURE() << "a line that is not a JSON object: " << line;
      continue;
    }
    out.push_back({j.value("call", ""), j.value("name", ""), j.value("param", json())});
  }
  return out;
}

TEST(AnalyticsRun, StartAndALevelLeftFromThePauseFormReachTheAnalyticsFile) {
  const std::string dir = (fs::temp_directory_path() / ("sorvane_analytics_run_" + std::to_string(::getpid()))).string();
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Level 3: "Got it" on the freeze prop's first-use popup, the pause button, then "Leave level"
  // on the pause form, each once it has had time to open.
  const std::string script = dir + "/input.txt";
  std::ofstream(script) << "30 down 539 1328\n31 up 539 1328\n"
                           "70 down 939 1598\n71 up 939 1598\n"
                           "110 down 539 1236\n111 up 539 1236\n";
  const apptest::GameRun run =
      apptest::RunGameProcess(dir, {"--headless", "--deterministic", "--level", "3", "--input", script, "--frames", "200"});
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;

  const std::vector<Call> calls = ReadAnalytics(dir + "/data/sorvane/analytics.jsonl");
  std::vector<std::string> tracked;
  const Call* start = nullptr;
  const Call* end = nullptr;
  bool levelProperty = false;
  for (const Call& c : calls) {
    if (c.call == "onTrack" && c.param.value("TrackType", 0) == 3) {
      tracked.push_back(c.name);
      if (c.name == "level_start" && !start) start = &c;
      if (c.name == "level_end" && !end) end = &c;
    }
    if (c.call == "onUserProperty" && c.name == "userAdd" && c.param.contains("Level_id")) levelProperty = true;
  }
  ASSERT_GE(tracked.size(), 4u);
  EXPECT_EQ(tracked[0], "sdk_init");
  EXPECT_EQ(tracked[1], "loading_finish");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(end, nullptr) << "the exit from the pause form ends the level";
  EXPECT_EQ(start->param.value("level_id", ""), "3");
  EXPECT_FALSE(start->param.value("pic_id", "").empty());
  EXPECT_EQ(start->param.value("scene", ""), "main");
  EXPECT_EQ(end->param.value("level_id", ""), "3");
  EXPECT_EQ(end->param.value("result", ""), "quit");
  EXPECT_EQ(end->param.value("pic_id", ""), start->param.value("pic_id", ""));
  EXPECT_TRUE(levelProperty) << "the level service reports the current level as a user property";
  fs::remove_all(dir);
}

}  // namespace
