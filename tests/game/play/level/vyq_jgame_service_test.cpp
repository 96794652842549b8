// The level status service: the status machine's guarded and unguarded changes, revives and the
// bomb loss, the map-level catalogue and its loop, layout preloads and the layouts a left level
// gives back, the saved level record, and a level that ends once (a bomb's waiting loss dies with
// its board, a win put back by a closed pause counts once).
#include <functional>
#include <memory>
#include <vector>

#include "core/config/vyq_asset_utility.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/prefab/prefab.h"
#include "framework/resource/resource_component.h"
#include "framework/setting/setting_component.h"
#include "play/level/vyq_jgame_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "tests/game/support/play_fixture.h"

namespace playtest {
namespace {


class StatusMachine : public PlayFixture {
 protected:
  VYQJGameService* game() { return VYQJGameService::Instance(); }
};

TEST_F(StatusMachine, GuardedRequests) {
  struct Case {
    GameEnumStatus from, requested, after;
  };
  const Case cases[] = {
      {GameEnumStatus::GameReady, GameEnumStatus::GameReady, GameEnumStatus::GameReady},    {GameEnumStatus::GamePlaying, GameEnumStatus::GamePause, GameEnumStatus::GamePause},
      {GameEnumStatus::GameWin, GameEnumStatus::GamePause, GameEnumStatus::GameWin},        {GameEnumStatus::GameLose, GameEnumStatus::GamePause, GameEnumStatus::GameLose},
      {GameEnumStatus::GameWin, GameEnumStatus::GameLose, GameEnumStatus::GameWin},         {GameEnumStatus::GamePlaying, GameEnumStatus::GameLose, GameEnumStatus::GameLose},
      {GameEnumStatus::GameLose, GameEnumStatus::GameWin, GameEnumStatus::GameLose},        {GameEnumStatus::GamePause, GameEnumStatus::GameWin, GameEnumStatus::GameWin},
      {GameEnumStatus::GameLose, GameEnumStatus::None, GameEnumStatus::None},
  };
  for (const Case& c : cases) {
    game()->SetGameStatus(c.from);
    game()->RequestGameStatus(c.requested);
    EXPECT_EQ(game()->Status(), c.after) << int(c.from) << " -> " << int(c.requested);
  }
  // The pause form may set a pause in any state.
  game()->SetGameStatus(GameEnumStatus::GameWin);
  game()->SetGameStatus(GameEnumStatus::GamePause);
  EXPECT_EQ(game()->Status(), GameEnumStatus::GamePause);
  EXPECT_EQ(game()->PrevStatus(), GameEnumStatus::GameWin);
}

TEST_F(StatusMachine, AWinDuringALossWaitsForTheRevive) {
  GameEvents events;
  game()->SetGameStatus(GameEnumStatus::GamePlaying);
  game()->RequestGameStatus(GameEnumStatus::GameLose, GameRestartType::DoorCloseLose);
  game()->RequestGameStatus(GameEnumStatus::GameWin);
  EXPECT_EQ(game()->Status(), GameEnumStatus::GameLose);
  EXPECT_EQ(game()->PendingStatus(), GameEnumStatus::GameWin);
  game()->Revive(GameRestartType::DoorCloseLose);
  EXPECT_EQ(game()->Status(), GameEnumStatus::GameWin) << "the win comes in the same call";
  Frames(2);
  EXPECT_EQ(events.Count("Game_DoorRevive"), 1);
  EXPECT_EQ(events.Count("Game_End"), 2);  // false for the loss, then true
}

TEST_F(StatusMachine, ReviveSetsTheClockToSixtySeconds) {
  game()->SetTimeLeft(12);
  game()->SetGameStatus(GameEnumStatus::GameLose);
  game()->Revive(GameRestartType::Rivive);
  EXPECT_EQ(game()->TimeLeft(), 60);
  EXPECT_EQ(game()->Status(), GameEnumStatus::GamePlaying);
  game()->SetTimeLeft(5);
  game()->Revive(GameRestartType::Rivive);  // while playing: nothing
  EXPECT_EQ(game()->TimeLeft(), 5);
}

TEST_F(StatusMachine, BombLossFiresHalfASecondLaterEvenDuringAPause) {
  game()->SetGameStatus(GameEnumStatus::GamePlaying);
  game()->LoseByBombDelayed();
  game()->LoseByBombDelayed();  // two bombs at once lose once
  game()->SetGameStatus(GameEnumStatus::GamePause);
  Frames(40);
  EXPECT_EQ(game()->Status(), GameEnumStatus::GameLose);
  EXPECT_EQ(game()->LastLoseType(), GameRestartType::BombLose);
}

TEST_F(StatusMachine, LoopLookupAndMissingMaps) {
  // The shipped Common table loops the maps from Loop1_Begin to the last map.
  const int begin = game()->LoopBegin(), end = game()->LoopEnd();
  ASSERT_GT(begin, 1);
  ASSERT_LT(begin, end);
  ASSERT_NE(game()->GetLoopMapLevelInfo(end), nullptr);
  EXPECT_EQ(game()->GetLoopMapLevelInfo(end)->Id(), end);
  EXPECT_EQ(game()->GetLoopMapLevelInfo(end + 1)->Id(), begin + 1);
  EXPECT_EQ(game()->GetMapLevelInfo(5)->Id(), 5);
  // A map without a row falls back to the loop start.
  EXPECT_EQ(game()->GetMapLevelInfo(end + 40)->Id(), begin);
}

TEST_F(StatusMachine, SecondPreloadWhileTheFirstIsInFlightAnswersAtOnce) {
  const auto* row = game()->GetMapLevelInfo(2);
  ASSERT_NE(row, nullptr);
  std::vector<bool> answers;
  game()->PreloadMapLayout(*row, [&](bool ok) { answers.push_back(ok); }, nullptr);
  game()->PreloadMapLayout(*row, [&](bool ok) { answers.push_back(ok); }, nullptr);
  ASSERT_EQ(answers.size(), 1u) << "the second call answers before the load ends";
  EXPECT_TRUE(answers[0]);
  EXPECT_EQ(game()->PreloadedLayout(row->EntityId()), nullptr) << "still in flight";
  FramesUntil([&] { return answers.size() == 2; });
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[1]);
  EXPECT_NE(game()->PreloadedLayout(row->EntityId()), nullptr);
}

TEST_F(StatusMachine, ALeftLevelGivesItsLayoutBack) {
  // Every level's layout once stayed loaded for the whole session, one more per level played.
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  ASSERT_NE(res, nullptr);
  const auto* a = game()->GetMapLevelInfo(2);
  const auto* b = game()->GetMapLevelInfo(3);
  ASSERT_TRUE(a && b && a->EntityId() != b->EntityId());
  auto assetOf = [](const VYQLogic::VYQMapLevelInfo* row) {
    const auto* entity = VYQLogic::DataTables::Row<VYQLogic::VYQEntityInfo>(row->EntityId());
    return entity ? VYQAssetUtility::GetEntityAsset(entity->AssetName(), true) : std::string();
  };
  auto preload = [&](const VYQLogic::VYQMapLevelInfo* row) {
    game()->PreloadMapLayout(*row, nullptr, nullptr);
    return FramesUntil([&] { return game()->PreloadedLayout(row->EntityId()) != nullptr; });
  };
  ASSERT_TRUE(preload(a));
  EXPECT_EQ(res->AssetUseCount(assetOf(a)), 1);
  std::weak_ptr<eng::Prefab> layoutA = game()->PreloadedLayout(a->EntityId());
  ASSERT_TRUE(preload(b));
  EXPECT_EQ(game()->PreloadedLayout(a->EntityId()), nullptr);
  EXPECT_EQ(res->AssetUseCount(assetOf(a)), 0) << "the next level's entry gives the last one's layout back";
  EXPECT_EQ(res->AssetUseCount(assetOf(b)), 1);
  game()->QuitGame();
  EXPECT_EQ(res->AssetUseCount(assetOf(b)), 0) << "a left level holds no layout";
  res->ForceUnloadUnusedAssets();
  EXPECT_TRUE(layoutA.expired()) << "the resource module's release pass frees it";

  // Left while its layout is still loading: the use taken for it comes back when the load ends.
  game()->PreloadMapLayout(*a, nullptr, nullptr);
  game()->QuitGame();
  Frames(30);
  EXPECT_EQ(res->AssetUseCount(assetOf(a)), 0);
  EXPECT_EQ(game()->PreloadedLayout(a->EntityId()), nullptr);
}

TEST_F(StatusMachine, DamagedSavedRecordIsReplacedByANewOne) {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  for (const char* damaged : {"{not json", "[1,2]", "{\"mIsGuide\":\"yes\"}", "{}"}) {
    settings->SetString(VYQJGameService::GameDataKey, damaged);
    LogCapture log;
    game()->ResetForTests();
    EXPECT_TRUE(log.Contains("is damaged")) << damaged;
    EXPECT_TRUE(game()->GameData().IsGuide()) << damaged;
    auto stored = settings->GetObjectJson(VYQJGameService::GameDataKey);
    ASSERT_TRUE(stored.is_object()) << damaged;
    EXPECT_EQ(stored.dump(), R"({"mIsGuide":true,"mLoopLevelsList":[],"mLastLoopLevel":0,"mElementGuides":[]})");
  }
  // A sound record loads as it was saved.
  settings->SetString(VYQJGameService::GameDataKey,
                      R"({"mIsGuide":false,"mLoopLevelsList":[7],"mLastLoopLevel":0,"mElementGuides":[3]})");
  game()->ResetForTests();
  EXPECT_FALSE(game()->GameData().IsGuide());
  EXPECT_FALSE(game()->IsElementGuideNew(3));
  EXPECT_TRUE(game()->IsElementGuideNew(4));
}

// ---- a level ends once ---------------------------------------------------------------------------

class LevelEndGuards : public PlayFixture {
 protected:
  VYQJGameService* game() { return VYQJGameService::Instance(); }
};

TEST_F(LevelEndGuards, ABombLossWaitingIsDroppedByAReplayARevivOrLeaving) {
  struct Case {
    const char* name;
    std::function<void(VYQJGameService*)> within;
    GameEnumStatus after;
  } cases[] = {
      {"nothing", [](VYQJGameService*) {}, GameEnumStatus::GameLose},
      {"replay", [](VYQJGameService* g) { g->RestartGame(); }, GameEnumStatus::GamePlaying},
      {"leave", [](VYQJGameService* g) { g->QuitGame(); }, GameEnumStatus::GamePlaying},
      // Lost on time while the bomb's loss waits, then revived: the bomb's board plays on.
      {"revive", [](VYQJGameService* g) {
         g->SetGameStatus(GameEnumStatus::GameLose, GameRestartType::Rivive);
         g->Revive(GameRestartType::Rivive);
       }, GameEnumStatus::GamePlaying},
  };
  for (const Case& c : cases) {
    game()->SetGameStatus(GameEnumStatus::GamePlaying);
    game()->LoseByBombDelayed();
    Frames(2);
    c.within(game());
    game()->SetGameStatus(GameEnumStatus::GamePlaying);  // the next board is being played
    Frames(40);
    EXPECT_EQ(game()->Status(), c.after) << c.name;
  }
}

TEST_F(LevelEndGuards, AWinPutBackAfterAPauseIsCountedOnce) {
  GameEvents events;
  const int wins = game()->WinCount();
  game()->SetGameStatus(GameEnumStatus::GamePlaying);
  game()->SetGameStatus(GameEnumStatus::GameWin);
  game()->SetGameStatus(GameEnumStatus::GamePause);       // the pause form opens during the win show
  game()->RequestGameStatus(game()->PrevStatus());  // and closes
  Frames(2);
  EXPECT_EQ(game()->Status(), GameEnumStatus::GameWin);
  EXPECT_EQ(game()->WinCount(), wins + 1);
  EXPECT_EQ(events.Count("Game_End"), 1);
  game()->RestartGame();  // a new board wins anew
  game()->SetGameStatus(GameEnumStatus::GameWin);
  EXPECT_EQ(game()->WinCount(), wins + 2);
}

}  // namespace
}  // namespace playtest
