// A drawing's painting outlives a kill. The real game binary opens the drawing form and three
// presses of the draw button paint 12 %; the process is killed (SIGKILL, no quit) as soon as the
// store on disk holds them. The next start on the same data folder reads the drawing back, and
// one more press paints it on to 16 % with the star count carried on too.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "tests/app/game_process.h"

namespace {

namespace fs = std::filesystem;

// The draw button's centre on the 1080x1920 screen (top-left origin).
constexpr int kDrawX = 414, kDrawY = 1781;

/// Presses of the draw button, the first at frame `from`, one every `every` frames.
std::string Presses(int count, int from, int every) {
  std::string script;
  for (int i = 0; i < count; ++i) {
    const int f = from + i * every;
    script += std::to_string(f) + " down " + std::to_string(kDrawX) + " " + std::to_string(kDrawY) + "\n";
    script += std::to_string(f + 2) + " up " + std::to_string(kDrawX) + " " + std::to_string(kDrawY) + "\n";
  }
  return script;
}

struct Drawing {
  int progress = -1;
  int stars = -1;
  size_t records = 0;
};

/// The current drawing and the star count as the store file holds them.
std::optional<Drawing> SavedDrawing(const std::string& store) {
  const auto values = apptest::ReadStoreFile(store);
  auto draw = values.find("VYQDrawData_"), props = values.find("PropDataKey_");
  if (draw == values.end() || props == values.end() || !draw->second.is_string() || !props->second.is_string())
    return std::nullopt;
  const auto list = nlohmann::json::parse(draw->second.get<std::string>(), nullptr, false);
  const auto counts = nlohmann::json::parse(props->second.get<std::string>(), nullptr, false);
  if (!list.is_object() || !list.contains("List") || list["List"].empty() || !counts.is_object()) return std::nullopt;
  Drawing d;
  d.records = list["List"].size();
  d.progress = list["List"].back().value("Progress", -1);
  d.stars = counts.value("102", -1);
  return d;
}

TEST(DrawingKill, PaintingIsKeptAcrossAKillAndTheNextStartGoesOnFromIt) {
  const std::string dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/drawing-kill";
  fs::remove_all(dir);
  fs::create_directories(dir + "/data/sorvane");
  const std::string store = dir + "/data/sorvane/prefs.dat";
  // A returning player with ten stars.
  eng::PlayerPrefs::ResetForTests();
  eng::PlayerPrefs::SetFilePath(store);
  eng::PlayerPrefs::SetString("PropDataKey_", R"({"102":10})");
  eng::PlayerPrefs::SetString("Setting.Language", "English");
  eng::PlayerPrefs::Save(true);
  eng::PlayerPrefs::ResetForTests();

  std::ofstream(dir + "/paint.txt") << Presses(3, 10, 30);
  const pid_t pid = apptest::StartGameProcess(
      dir, {"--headless", "--form", "11019", "--frames", "100000", "--input", dir + "/paint.txt"});
  ASSERT_NE(pid, 0);
  std::optional<Drawing> seen;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < end) {
    seen = SavedDrawing(store);
    if (seen && seen->progress == 12 && seen->stars == 7) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended before the kill: " << status;
  ASSERT_TRUE(seen && seen->progress == 12 && seen->stars == 7)
      << "three presses never reached the store; log:\n" << testing::PrintToString(apptest::GameLog(dir));

  std::ofstream(dir + "/paint.txt") << Presses(1, 10, 30);
  const apptest::GameRun again =
      apptest::RunGameProcess(dir, {"--headless", "--form", "11019", "--frames", "60", "--input", dir + "/paint.txt"});
  ASSERT_TRUE(WIFEXITED(again.status) && WEXITSTATUS(again.status) == 0) << testing::PrintToString(again.log);
  const std::optional<Drawing> after = SavedDrawing(store);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->records, 1u) << "the same drawing, not a new list";
  EXPECT_EQ(after->progress, 16);
  EXPECT_EQ(after->stars, 6);
  for (const std::string& line : again.log) EXPECT_EQ(line.find("damaged"), std::string::npos) << line;
}

}  // namespace
