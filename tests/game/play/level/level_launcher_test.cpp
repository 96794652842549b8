// The level launcher with maps it cannot play: a layout the checks refuse is logged and never
// shown, one that is not even JSON is reported missing, an unknown map is refused, and another
// map plays afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset.h"
#include "play/board/vyq_map_entity.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/level_launcher.h"
#include "tests/game/support/board_builder.h"
#include "tests/game/support/layout_checks_fixture.h"

namespace playtest {
namespace {

TEST_F(LayoutChecks, ARefusedLayoutIsLoggedAndNeverShown) {
  // A package that replaces map 3's layout with one whose block stands off the board.
  const std::string root = std::string(std::getenv("SORVANE_TEST_TMP")) + "/bad_layout_package";
  const std::string dir = root + "/GameMain/VYQResources/Modules/Game/Entity/Level";
  std::filesystem::create_directories(dir);
  BoardJson bad(3, 3);
  bad.Block("Red", {{0, 0}, {1, 0}}, {{"cells", {{0, 0}, {5, 5}}}}).Door("Red", "Bottom", 0);
  std::ofstream(dir + "/Level_3.prefab") << bad.Text();
  eng::Assets::AddOverrideRoot(root);
  LogCapture log;
  EXPECT_TRUE(LevelLauncher::Play(3));
  FramesUntil([] { return LevelLauncher::Current()->state() != LevelLauncher::State::Loading; });
  eng::Assets::ClearOverrideRoots();
  EXPECT_EQ(LevelLauncher::Current()->state(), LevelLauncher::State::Failed);
  EXPECT_TRUE(log.Contains("Level_3.prefab' is refused")) << "the error names the layout";
  EXPECT_TRUE(log.Contains("outside the board")) << "and the fault";
  EXPECT_EQ(VYQMapEntity::Current(), nullptr);
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::None);
  EXPECT_TRUE(VYQJGameService::Instance()->IsLayoutRejected(10003));
  // A layout that is not even JSON cannot be loaded: the launcher reports it missing.
  std::ofstream(dir + "/Level_5.prefab") << "{ not json";
  eng::Assets::AddOverrideRoot(root);
  EXPECT_TRUE(LevelLauncher::Play(5));
  FramesUntil([] { return LevelLauncher::Current()->state() != LevelLauncher::State::Loading; });
  eng::Assets::ClearOverrideRoots();
  EXPECT_EQ(LevelLauncher::Current()->state(), LevelLauncher::State::Failed);
  EXPECT_TRUE(log.Contains("is missing"));
  EXPECT_EQ(VYQMapEntity::Current(), nullptr);
  // The game goes on: another map plays.
  EXPECT_TRUE(StartLevel(6));
}

TEST_F(LayoutChecks, UnknownMapIsRefusedByTheLauncher) {
  LogCapture log;
  EXPECT_FALSE(LevelLauncher::Play(4242));
  EXPECT_EQ(LevelLauncher::Current()->state(), LevelLauncher::State::Failed);
  EXPECT_TRUE(log.Contains("there is no map level 4242"));
}

}  // namespace
}  // namespace playtest
