// The shipped levels end to end: each is started through the level launcher and played to its end
// by its hand-written input script (tests/fixtures/game/levels/level_<n>.input), pointer events
// that the real frame loop feeds to the event system and the board. Also: every shipped layout
// passes the layout checks, the clock of a shipped map runs out only while playing and not in the
// guide, and a map played again gets a fresh board.
#include <fstream>
#include <sstream>

#include "core/config/vyq_asset_utility.h"
#include "engine/assets/asset.h"
#include "engine/input/input.h"
#include "engine/runtime/time.h"
#include "engine/prefab/prefab.h"
#include "framework/setting/setting_component.h"
#include "play/board/vyq_block.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/level_launcher.h"
#include "play/level/level_layout.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"
#include "ui/forms/ui_extension.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "tests/support/test_text.h"

namespace playtest {
namespace {

/// The script with every frame number moved on by `offset` (scripts count from the level's start).
std::string Shifted(const std::string& text, int offset) {
  std::istringstream in(text);
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    int frame;
    if (line.empty() || line[0] == '#' || !(ls >> frame)) {
      out << line << '\n';
      continue;
    }
    std::string rest;
    std::getline(ls, rest);
    out << frame + offset << rest << '\n';
  }
  return out.str();
}

struct LevelCase {
  int map;
  GameEnumStatus end;
};

class ShippedLevels : public PlayFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ShippedLevels, ScriptPlaysTheLevelToItsEnd) {
  const LevelCase c = GetParam();
  LogCapture log;
  ASSERT_TRUE(StartLevel(c.map)) << "map " << c.map;
  auto* board = VYQMapEntity::Current();
  ASSERT_NE(board, nullptr);
  EXPECT_GT(board->Blocks().size(), 0u);
  EXPECT_GT(board->Doors().size(), 0u);

  const std::string path = std::string(SORVANE_FIXTURES) + "/game/levels/level_" + std::to_string(c.map) + ".input";
  auto script = std::make_unique<eng::InputScript>();
  std::string error;
  ASSERT_TRUE(script->LoadText(Shifted(ReadFileText(path), eng::Time::frameCount()), 1920, &error)) << error;
  const int last = script->lastFrame();
  engine->SetInputScript(std::move(script));
  auto* game = VYQJGameService::Instance();
  FramesUntil([&] { return game->Status() == GameEnumStatus::GameWin || game->Status() == GameEnumStatus::GameLose; },
              last - eng::Time::frameCount() + 120);
  EXPECT_EQ(game->Status(), c.end) << "map " << c.map;
  if (c.end == GameEnumStatus::GameLose) {
    EXPECT_EQ(game->LastLoseType(), GameRestartType::DoorCloseLose);
  }
  if (c.end == GameEnumStatus::GameWin) {
    // Only dark blocks, if any, are left.
    for (VYQBlockInt* b : board->Blocks())
      EXPECT_TRUE(b->GetSorvane() == BlockColor::Dark || b->GetSorvane() == BlockColor::DarkNoMove);
  }
  ASSERT_NE(VYQGameForm::Current(), nullptr);
  if (c.end == GameEnumStatus::GameWin) {
    // The win show plays once and hands the level to the results (the fixture plays the map
    // without a level record, so no win form follows here).
    EXPECT_TRUE(FramesUntil([] { return VYQGameService::Instance()->PlayState() == GameStatus::Finished; }, 600))
        << "the win show ends the level";
  } else EXPECT_TRUE(FramesUntil([] { return UIExtension::HasUIForm(VYQGameEntryBase::UI(), 12013); }, 5)) << "the time-up form";
  EXPECT_EQ(log.Errors(), 0) << "map " << c.map;
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedLevels,
                         ::testing::Values(LevelCase{1, GameEnumStatus::GameWin}, LevelCase{2, GameEnumStatus::GameWin},
                                           LevelCase{3, GameEnumStatus::GameWin}, LevelCase{4, GameEnumStatus::GameWin},
                                           LevelCase{5, GameEnumStatus::GameWin}, LevelCase{6, GameEnumStatus::GameWin},
                                           LevelCase{7, GameEnumStatus::GameWin}, LevelCase{8, GameEnumStatus::GameLose}),
                         [](const auto& info) { return "Map" + std::to_string(info.param.map); });

class LevelPlay : public PlayFixture {};

TEST_F(LevelPlay, EveryShippedLayoutPassesItsChecks) {
  for (const auto& row : *VYQLogic::DataTables::Table<VYQLogic::VYQMapLevelInfo>()) {
    const auto* entity = VYQLogic::DataTables::Row<VYQLogic::VYQEntityInfo>(row.EntityId());
    ASSERT_NE(entity, nullptr) << row.Id();
    auto prefab = eng::Assets::Load<eng::Prefab>(VYQAssetUtility::GetEntityAsset(entity->AssetName(), true));
    ASSERT_NE(prefab, nullptr) << entity->AssetName();
    std::vector<std::string> errors;
    LevelLayout::Validate(*prefab, errors);
    EXPECT_TRUE(errors.empty()) << entity->AssetName() << ": " << (errors.empty() ? "" : errors.front());
  }
}

TEST_F(LevelPlay, ClockRunsOutOnlyWhilePlayingAndNotInTheGuide) {
  auto* game = VYQJGameService::Instance();
  game->GameData().SetIsGuide(false);
  ASSERT_TRUE(StartLevel(2));
  VYQGameForm* form = VYQGameForm::Current();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ClockText(), "02:00");
  Frames(30);
  EXPECT_EQ(game->TimeLeft(), 120) << "nothing runs before the first touch";
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  game->SetTimeLeft(1.5f);
  Frames(30);
  EXPECT_NEAR(game->TimeLeft(), 1.0f, 0.02f);
  EXPECT_EQ(form->ClockText(), "00:01");
  // A frozen clock stands still.
  VYQGameService::Instance()->SelectProp(LevelProps::Freeze);
  Frames(60);
  EXPECT_NEAR(game->TimeLeft(), 1.0f, 0.02f);
  Frames(420);  // the freeze lasts 5 s ("Freeze_Duration"), then the last second runs out
  EXPECT_EQ(game->Status(), GameEnumStatus::GameLose);
  EXPECT_EQ(game->LastLoseType(), GameRestartType::None);
  EXPECT_TRUE(UIExtension::HasUIForm(VYQGameEntryBase::UI(), 12013)) << "the time-up form";
  UIExtension::CloseUIForm(VYQGameEntryBase::UI(), 12013);

  // In the guide the clock does not run at all.
  game->GameData().SetIsGuide(true);
  ASSERT_TRUE(StartLevel(2));
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  Frames(120);
  EXPECT_EQ(game->TimeLeft(), 120);
  EXPECT_FALSE(UIExtension::HasUIForm(VYQGameEntryBase::UI(), 12013));
}

TEST_F(LevelPlay, PlayingAMapAgainGivesAFreshBoard) {
  ASSERT_TRUE(StartLevel(1));
  auto* first = VYQMapEntity::Current();
  const size_t blocks = first->Blocks().size();
  // Take one block out through its door, as a finger would.
  VYQBlock* red = nullptr;
  for (VYQBlockInt* b : first->Blocks())
    if (auto* block = dynamic_cast<VYQBlock*>(b); block && block->colorName == BlockColor::Red) red = block;
  ASSERT_NE(red, nullptr);
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
  red->BrokenBlockByDoor(nullptr);
  Frames(40);
  EXPECT_EQ(first->Blocks().size(), blocks - 1);
  ASSERT_TRUE(StartLevel(1));
  auto* again = VYQMapEntity::Current();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Blocks().size(), blocks);
  for (VYQBlockInt* b : again->Blocks()) EXPECT_FALSE(b->IsBroken());
}

}  // namespace
}  // namespace playtest
