// A level ends once: a bomb's delayed loss dies with the board that exploded (replay, revive,
// leaving), and a win put back by a closed pause is not counted again.
#include <gtest/gtest.h>

#include <functional>

#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/play_fixture.h"

namespace playtest {
namespace {

using S = GameEnumStatus;

class LevelEndGuards : public PlayFixture {
 protected:
  VYQJGameService* game() { return VYQJGameService::Instance(); }
};

TEST_F(LevelEndGuards, ABombLossWaitingIsDroppedByAReplayARevivOrLeaving) {
  struct Case {
    const char* name;
    std::function<void(VYQJGameService*)> within;
    S after;
  } cases[] = {
      {"nothing", [](VYQJGameService*) {}, S::GameLose},
      {"replay", [](VYQJGameService* g) { g->RestartGame(); }, S::GamePlaying},
      {"leave", [](VYQJGameService* g) { g->QuitGame(); }, S::GamePlaying},
      // Lost on time while the bomb's loss waits, then revived: the bomb's board plays on.
      {"revive", [](VYQJGameService* g) {
         g->SetGameStatus(S::GameLose, GameRestartType::Rivive);
         g->Revive(GameRestartType::Rivive);
       }, S::GamePlaying},
  };
  for (const Case& c : cases) {
    game()->SetGameStatus(S::GamePlaying);
    game()->LoseByBombDelayed();
    Frames(2);
    c.within(game());
    game()->SetGameStatus(S::GamePlaying);  // the next board is being played
    Frames(40);
    EXPECT_EQ(game()->Status(), c.after) << c.name;
  }
}

TEST_F(LevelEndGuards, AWinPutBackAfterAPauseIsCountedOnce) {
  GameEvents events;
  const int wins = game()->WinCount();
  game()->SetGameStatus(S::GamePlaying);
  game()->SetGameStatus(S::GameWin);
  game()->SetGameStatus(S::GamePause);       // the pause form opens during the win show
  game()->RequestGameStatus(game()->PrevStatus());  // and closes
  Frames(2);
  EXPECT_EQ(game()->Status(), S::GameWin);
  EXPECT_EQ(game()->WinCount(), wins + 1);
  EXPECT_EQ(events.Count("Game_End"), 1);
  game()->RestartGame();  // a new board wins anew
  game()->SetGameStatus(S::GameWin);
  EXPECT_EQ(game()->WinCount(), wins + 2);
}

}  // namespace
}  // namespace playtest
